#pragma once
// The 8-bit Windows code page 1252: RTF texts, settings files and piece files are
// bytes in this code page at their boundaries and QString inside.
#include <QByteArray>
#include <QString>

namespace rtl {

// Every byte maps to one character; the five bytes the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same number,
// so any byte sequence survives a round trip.
QString FromCp1252(const QByteArray& bytes);

// Characters outside the code page become '?' (one per character, also for
// characters outside the basic plane).
QByteArray ToCp1252(const QString& text);

// The byte of one code point, or -1 when the code page has none.
int Cp1252ByteOf(char32_t codePoint);

} // namespace rtl
