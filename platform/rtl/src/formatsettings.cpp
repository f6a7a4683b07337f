/*
 * Keeps one process-wide settings object, built on first use; replacing it shows through
 * references handed out earlier.
 */
#include "rtl/formatsettings.h"

namespace rtl {

namespace {
TFormatSettings& Profile()
{
    static TFormatSettings profile;
    return profile;
}
} // namespace

TFormatSettings& FormatSettings() { return Profile(); }

void SetFormatSettings(const TFormatSettings& settings) { Profile() = settings; }

void ResetFormatSettings() { Profile() = TFormatSettings(); }

} // namespace rtl
