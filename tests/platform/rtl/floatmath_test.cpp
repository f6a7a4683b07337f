/*
 * Checks that extended-precision division and powers report bad results as typed exceptions
 * instead of returning infinity or NaN.
 */
#include "rtl/exceptions.h"
#include "rtl/floatmath.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace rtl;

TEST(FloatMath, DivisionRaisesThePlatformsErrors)
{
    EXPECT_EQ(FloatDiv(7, 2), 3.5L);
    EXPECT_EQ(FloatDiv(-1, 4), -0.25L);
    // Zero by zero is an invalid operation, not a division by zero; the numerator decides which
    // error is raised.
    EXPECT_THROW(FloatDiv(0, 0), EInvalidOp);
    EXPECT_THROW(FloatDiv(5, 0), EZeroDivide);
    EXPECT_THROW(FloatDiv(-5, 0), EZeroDivide);
    EXPECT_THROW(FloatDiv(std::numeric_limits<Extended>::max(), 0.5L), EOverflow);
    EXPECT_THROW(FloatDiv(std::nanl(""), 1), EInvalidOp);
    try {
        FloatDiv(1, 0);
        FAIL();
    } catch (const EMathError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Floating point division by zero"));
    }
}

TEST(FloatMath, PowersAndChecks)
{
    EXPECT_EQ(IntPower(10, 3), 1000.0L);
    EXPECT_NEAR(static_cast<double>(IntPower(10, -2)), 0.01, 1e-18);
    EXPECT_THROW(IntPower(10, 6000), EOverflow);
    // Underflow quietly gives zero, although the opposite exponent raises an overflow.
    EXPECT_EQ(IntPower(10, -6000), 0.0L);
    EXPECT_THROW(CheckFloat(std::numeric_limits<Extended>::infinity()), EOverflow);
    EXPECT_EQ(CheckFloat(2.5L), 2.5L);
}
