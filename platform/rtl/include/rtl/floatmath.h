#pragma once
// Floating-point arithmetic with the platform's traps: the hardware gives an
// infinity or a NaN quietly, the suite's rules expect an exception instead.
#include <QString>

namespace rtl {

// The extended-precision type of amounts (80 bits on x86-64 Linux).
using Extended = long double;

extern const QString kZeroDivideMessage;  // "Floating point division by zero"
extern const QString kInvalidOpMessage;   // "Invalid floating point operation"
extern const QString kOverflowMessage;    // "Floating point overflow"

// a / b: EInvalidOp for 0 / 0 (or a NaN operand), EZeroDivide for x / 0,
// EOverflow when the quotient is too large.
Extended FloatDiv(Extended a, Extended b);
// The value itself; EInvalidOp for a NaN and EOverflow for an infinity.
Extended CheckFloat(Extended value);
// 10 (or any base) to a whole power, checked like CheckFloat.
Extended IntPower(Extended base, int exponent);

} // namespace rtl
