#pragma once
#include "rtl/formatsettings.h"

#include <gtest/gtest.h>

// Tests that read or change the process-wide format profile start from the
// defaults and leave them so.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { rtl::ResetFormatSettings(); }
    void TearDown() override { rtl::ResetFormatSettings(); }
};
