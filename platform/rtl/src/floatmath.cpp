/*
 * Turns floating-point results that are not finite into exceptions, with CheckFloat as the common
 * gate for division and powers.
 */
#include "rtl/floatmath.h"
#include "rtl/exceptions.h"

#include <cmath>

namespace rtl {

const QString kZeroDivideMessage = QStringLiteral("Floating point division by zero");
const QString kInvalidOpMessage = QStringLiteral("Invalid floating point operation");
const QString kOverflowMessage = QStringLiteral("Floating point overflow");

Extended CheckFloat(Extended value)
{
    if (std::isnan(value))
        throw EInvalidOp(kInvalidOpMessage);
    if (std::isinf(value))
        throw EOverflow(kOverflowMessage);
    return value;
}

Extended FloatDiv(Extended a, Extended b)
{
    // 0/0 is an invalid operation, while 5/0 is a division by zero, so this test comes first.
    if (std::isnan(a) || std::isnan(b) || (a == 0 && b == 0))
        throw EInvalidOp(kInvalidOpMessage);
    if (b == 0)
        throw EZeroDivide(kZeroDivideMessage);
    // An infinite dividend raises overflow before the division.
    return CheckFloat(CheckFloat(a) / b);
}

Extended IntPower(Extended base, int exponent)
{
    return CheckFloat(std::pow(base, static_cast<Extended>(exponent)));
}

} // namespace rtl
