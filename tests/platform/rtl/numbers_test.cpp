/*
 * Covers conversions between numbers and text: integers, hex, floats, currency and format
 * patterns. The default expectations use a comma for decimals and a point for thousands, taken
 * from the shared FormatSettings(), while some cases pass a TFormatSettings of their own. Failed
 * conversions are checked by message, because the message repeats the rejected text.
 */
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <gtest/gtest.h>
#include "profile_fixture.h"

using namespace rtl;

namespace {
using Numbers = ProfileTest;

// Runs fn and returns the text of its EConvertError. Other exception types pass through and fail
// the test, and the marker returned without an error cannot match an expected message.
template <typename Fn>
QString MessageOf(Fn fn)
{
    try {
        fn();
    } catch (const EConvertError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}
} // namespace

TEST_F(Numbers, StrToIntAcceptsTheIntegerForms)
{
    // Hex may fill all 32 bits, so $FFFFFFFF wraps to -1, while decimal has to fit the signed
    // range. The lowest value is written as a subtraction because 2147483648 does not fit an int
    // literal.
    const struct { const char* text; int value; } cases[] = {
        {"42", 42}, {"  42", 42}, {"-7", -7}, {"+7", 7}, {"$FF", 255}, {"0x1a", 26},
        {"$FFFFFFFF", -1}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST_F(Numbers, StrToIntRefusesWithTheTextInTheMessage)
{
    // Leading blanks are accepted above, but a trailing one is refused. $1FFFFFFFF needs 33 bits.
    for (const char* text : {"", "12 ", "1.5", "abc", "2147483648", "- 1", "$", "$1FFFFFFFF"}) {
        const QString t = QString::fromLatin1(text);
        EXPECT_EQ(MessageOf([&] { StrToInt(t); }), QStringLiteral("'%1' is not a valid integer value").arg(t)) << text;
        EXPECT_EQ(StrToIntDef(t, -99), -99) << text;
    }
    // This is 2^53 + 1, which a double cannot hold, so a conversion through floating point would
    // be noticed.
    EXPECT_EQ(StrToInt64(QStringLiteral("9007199254740993")), 9007199254740993LL);
    EXPECT_EQ(IntToHex(255, 4), QStringLiteral("00FF"));
    // The digit count is a minimum: -1 still shows its full eight digits.
    EXPECT_EQ(IntToHex(-1, 2), QStringLiteral("FFFFFFFF"));
}

TEST_F(Numbers, StrToFloatReadsTheProfileDecimalSeparatorOnly)
{
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("1,5")), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral(" -2,25E2 ")), -225.0);
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral(",5")), 0.5);
    // Thousand separators are not accepted on input, so "1.000,5" fails although the formatter can
    // write that form.
    for (const char* text : {"1.5", "1.000,5", "", "e5", "1,5x", "1E"}) {
        const QString t = QString::fromLatin1(text);
        EXPECT_EQ(MessageOf([&] { StrToFloat(t); }), QStringLiteral("'%1' is not a valid floating point value").arg(t))
            << text;
    }
    EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("x"), 3.0), 3.0);
    TFormatSettings point;
    point.DecimalSeparator = QLatin1Char('.');
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("1.5"), point), 1.5);
}

TEST_F(Numbers, FloatToStrIsTheShortestFifteenDigitForm)
{
    // Rounding to 15 digits hides binary noise: 0.1 + 0.2 is 0.30000000000000004 and prints 0,3.
    // Exponents appear for small values from 0.00001 down in these cases, and for large ones
    // beyond 15 digits.
    const struct { double value; const char* text; } cases[] = {
        {1.5, "1,5"}, {100, "100"}, {0.1 + 0.2, "0,3"}, {-2.5, "-2,5"}, {0, "0"},
        {1e20, "1E20"}, {1.5e-7, "1,5E-7"}, {0.0001, "0,0001"}, {0.00001, "1E-5"},
        {123456789012345678.0, "1,23456789012346E17"}, {999999999999999.0, "999999999999999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST_F(Numbers, FormatFloatPatterns)
{
    // Rounding works on the decimal digits, so 2.675 gives 2,68 although its binary value lies
    // slightly below. The section is chosen after rounding: 0.04 under "0.0" becomes zero and
    // takes the third section, and -0.4 loses its sign. An empty negative section falls back to
    // the first with a minus, so -2 gives -2,0. Two integer places before E shift the exponent:
    // 1234 becomes 12,3E+2.
    const struct { const char* pattern; double value; const char* text; } cases[] = {
        {"#,##0", 1234567.4, "1.234.567"},
        {"#,##0", 234567.6, "234.568"},
        {"#,##0", 0.5, "1"},
        {"#,##0", -0.4, "0"},
        {"#,##0", 1e15, "1.000.000.000.000.000"},
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", -1234.567, "-1.234,57"},
        {"0.00", 2.675, "2,68"},
        {"0.00", -1.005, "-1,01"},
        {"0", 0, "0"},
        {"#", 0, ""},
        {"#.##", 0.5, ",5"},
        {"0.##", 1, "1"},
        {"0.0#", 1.234, "1,23"},
        {"000", 7, "007"},
        {"00", 1234, "1234"},
        {" #,##0", 1234, " 1.234"},
        {"\"$\" #,##0", 1234, "$ 1.234"},
        {"'Total: '0 'u.'", 5, "Total: 5 u."},
        {"0;(0)", -5, "(5)"},
        {"0;(0);'cero'", 0, "cero"},
        {"0.0;-0.0;'cero'", 0.04, "cero"},
        {"0.0;;'cero'", -2, "-2,0"},
        {"0.00E+00", 1234.5, "1,23E+03"},
        {"0.0E-0", 0.00012, "1,2E-4"},
        {"00.0E+0", 1234, "12,3E+2"},
        {"", 1.5, "1,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.text))
            << c.pattern << " with " << c.value;
}

TEST_F(Numbers, FormatFloatFollowsTheProfileSeparators)
{
    TFormatSettings us;
    us.DecimalSeparator = QLatin1Char('.');
    us.ThousandSeparator = QLatin1Char(',');
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234567.891, us), QStringLiteral("1,234,567.89"));
    // Changes the shared settings, which the next call uses because it passes none.
    FormatSettings().ThousandSeparator = QLatin1Char(' ');
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0"), 1234567), QStringLiteral("1 234 567"));
}

TEST_F(Numbers, CurrencyAndFixedForms)
{
    EXPECT_EQ(CurrToStr(1234.56), QStringLiteral("$ 1.234,56"));
    EXPECT_EQ(CurrToStr(-1234.56), QStringLiteral("-$ 1.234,56"));
    EXPECT_EQ(CurrToStrF(1234.5, TFloatFormat::ffNumber, 2), QStringLiteral("1.234,50"));
    // 1.005 is stored slightly below its decimal value, yet rounds up as written.
    EXPECT_EQ(FloatToStrF(1.005, TFloatFormat::ffFixed, 15, 2), QStringLiteral("1,01"));
    EXPECT_EQ(FloatToStrF(1234.5, TFloatFormat::ffExponent, 4, 2), QStringLiteral("1,235E+03"));
    // Positive and negative amounts have separate layouts: 3 puts the symbol after the number,
    // while 14 puts it in front, inside parentheses.
    FormatSettings().CurrencyFormat = 3;
    FormatSettings().NegCurrFormat = 14;
    EXPECT_EQ(CurrToStr(5), QStringLiteral("5,00 $"));
    EXPECT_EQ(CurrToStr(-5), QStringLiteral("($ 5,00)"));
}
