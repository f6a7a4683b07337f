#pragma once
// Tests that need the word processor: true (the test then skips) when soffice
// is missing, a failure besides when CI is set, where it must be installed.
#include <QtGlobal>
#include <gtest/gtest.h>

#include "docx/office.h"

namespace docxtest {

inline bool OfficeMissing()
{
    if (!docx::OfficeProgram().isEmpty())
        return false;
    if (!qEnvironmentVariableIsEmpty("CI"))
        ADD_FAILURE() << "CI is set and soffice is missing";
    return true;
}

} // namespace docxtest
