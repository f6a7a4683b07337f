#pragma once
// Failures travel as exceptions that carry the message the user reads.
#include <QString>
#include <exception>
#include <string>

namespace rtl {

class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// Text that is no number or no date.
class EConvertError : public Exception { using Exception::Exception; };
// A variant that cannot take the asked type.
class EVariantError : public Exception { using Exception::Exception; };
// Index outside a list (parameter lists, string lists).
class EListError : public Exception { using Exception::Exception; };
// Data-set and database failures.
class EDatabaseError : public Exception { using Exception::Exception; };
// File and settings-file failures.
class EInOutError : public Exception { using Exception::Exception; };
// Floating-point faults, raised where the platform traps them (rtl/floatmath.h).
class EMathError : public Exception { using Exception::Exception; };
// x / 0 with x not 0.
class EZeroDivide : public EMathError { using EMathError::EMathError; };
// 0 / 0, and any operation whose result is no number.
class EInvalidOp : public EMathError { using EMathError::EMathError; };
// A result too large for the type.
class EOverflow : public EMathError { using EMathError::EMathError; };

} // namespace rtl
