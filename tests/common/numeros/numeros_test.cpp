/*
 * Checks the numeric, conversion and text helpers of UGnLibre, mostly with tables of inputs and
 * expected results walked by a loop that prints the failing input. The fixture resets the shared
 * format settings before and after each test, because expected texts and conversions depend on the
 * decimal sign and the date order. Rounding results come back as Extended and are narrowed to
 * double before they are compared. Arithmetic and conversion failures are expected as rtl
 * exceptions.
 */
#include "UGnLibre/Numeros.h"
#include "rtl/exceptions.h"
#include "rtl/formatsettings.h"

#include <gtest/gtest.h>

using namespace UGnLibre;

namespace {

class Numeros : public ::testing::Test {
protected:
    // The tables count on what the reset gives: a decimal comma, as in "2,35", and day before
    // month, as in "30/12/2026".
    void SetUp() override { rtl::ResetFormatSettings(); }
    void TearDown() override { rtl::ResetFormatSettings(); }
};

// EXPECT_DOUBLE_EQ takes doubles and allows a few units in the last place, so the narrowing does
// not disturb the comparison.
double D(Extended x) { return static_cast<double>(x); }

TEST_F(Numeros, RedondearFloatCutsNegativesTowardsZero)
{
    // potencia is a power of ten: 2 rounds to hundreds, 0 to units, -2 to hundredths. The results
    // fit adding one half and cutting towards zero: 1250 gives 12.5 + 0.5 = 13, so 1300, while
    // -270 gives -2.7 + 0.5 = -2.2, cut to -2, so -200.
    struct Caso { double numero; int16_t potencia; double esperado; };
    const Caso casos[] = {
        {1234.5, 2, 1200}, {1234.5, 0, 1235}, {1234.5, -2, 1234.5}, {1250, 2, 1300}, {1249.99, 2, 1200},
        {0.5, 0, 1}, {0.49, 0, 0},
        {-250, 2, -200}, {-270, 2, -200}, {-1234.5, 0, -1234}, {-0.7, 0, 0},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(D(RedondearFloat(c.numero, c.potencia)), c.esperado) << c.numero << " p=" << c.potencia;
}

TEST_F(Numeros, RedondearValorLeavesExactMultiplesAndNegatives)
{
    // unidad is the step itself, not a power of ten. An exact multiple such as 1200 stays in every
    // mode, a remainder of 1 is enough for trPorArriba to go from 1201 to 2000, and negative
    // values come back unrounded.
    struct Caso { double numero; int unidad; TTipoRedondeo modo; double esperado; };
    const Caso casos[] = {
        {1250, 100, trNormal, 1300}, {1250, 100, trPorArriba, 1300}, {1250, 100, trPorAbajo, 1200},
        {1249, 100, trNormal, 1200}, {1249, 100, trPorArriba, 1300}, {1249, 100, trPorAbajo, 1200},
        {1200, 100, trNormal, 1200}, {1200, 100, trPorArriba, 1200}, {1200, 100, trPorAbajo, 1200},
        {1201, 1000, trPorArriba, 2000}, {0.4, 1, trPorArriba, 1},
        {-1250, 100, trNormal, -1250}, {-1250, 100, trPorArriba, -1250}, {-1249, 100, trPorAbajo, -1249},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(D(RedondearValor(c.numero, c.unidad, c.modo)), c.esperado)
            << c.numero << " / " << c.unidad << " mode " << c.modo;
}

TEST_F(Numeros, RedondearVenezRoundsTheThirdDecimalFirst)
{
    // Two roundings in a row can differ from one: 12.3449 becomes 12.345 and then 12.35, where a
    // single rounding would give 12.34. With 12.3444 the first step gives 12.344, so it ends at
    // 12.34. Negatives mirror positives here, unlike in RedondearFloat.
    struct Caso { double numero; double esperado; };
    const Caso casos[] = {
        {12.344, 12.34}, {12.345, 12.35}, {12.3449, 12.35}, {12.3444, 12.34}, {12.355, 12.36},
        {0.005, 0.01}, {7, 7}, {99.999, 100}, {-12.345, -12.35}, {-12.344, -12.34},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(D(RedondearVenez(c.numero)), c.esperado) << c.numero;
}

TEST_F(Numeros, ZeroUnitAndOverflowingStepRaiseTheFloatingPointErrors)
{
    // Zero by zero is an invalid operation, while any other number by zero is a division by zero,
    // so the two raise different classes.
    EXPECT_THROW(RedondearValor(0, 0, trNormal), rtl::EInvalidOp);
    EXPECT_THROW(RedondearValor(5, 0, trNormal), rtl::EZeroDivide);
    EXPECT_THROW(RedondearFloat(5, 5000), rtl::EOverflow);
    // EXPECT_THROW also accepts classes derived from the one named, so this line leaves the exact
    // kind of math error open.
    EXPECT_THROW(RedondearFloat(5, -5000), rtl::EMathError);
    try {
        RedondearValor(0, 0, trPorArriba);
    } catch (const rtl::EInvalidOp& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid floating point operation"));
    }
}

TEST_F(Numeros, FormatearNumeroRoundsTheDecimalTheValueStandsFor)
{
    // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
    // 1,00; the expected 1,01 needs the decimal digits. Halves go away from zero on both sides. A
    // result of zero loses its minus sign, and the separator is written even with no decimals, as
    // in "3,".
    struct Caso { double numero; const char* separador; int16_t decimales; const char* esperado; };
    const Caso casos[] = {
        {2.05, ",", 2, "2,05"}, {2.999, ",", 2, "3,00"}, {7, ",", 2, "7,00"}, {1.005, ",", 2, "1,01"},
        {2.675, ",", 2, "2,68"}, {2.7, ".", 2, "2.70"}, {2.7, "", 2, "270"}, {2.5, ",", 0, "3,"},
        {-2.5, ",", 0, "-3,"}, {-1.005, ",", 2, "-1,01"}, {-0.001, ",", 2, "0,00"}, {1234567.891, ",", 1, "1234567,9"},
        {0.125, " y ", 2, "0 y 13"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormatearNumero(c.numero, QString::fromUtf8(c.separador), c.decimales), QString::fromUtf8(c.esperado))
            << c.numero;
}

TEST_F(Numeros, NumberTextsFollowTheLocaleOrAPoint)
{
    // These texts use a point although the settings in force have a decimal comma.
    EXPECT_EQ(FStFormatearFlotante(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(FStFormatearFlotante(100), QStringLiteral("100"));
    EXPECT_EQ(FStFormatearFlotante(-0.25), QStringLiteral("-0.25"));
    EXPECT_EQ(FStFormatearFlotante(1e20), QStringLiteral("1E20"));

    // The last argument replaces a value that is not a number: "abc" gives 0 and Null gives 3. The
    // text "1,25" does convert, by the decimal comma, and is then rounded to 1,3.
    EXPECT_EQ(FormatFloatDef(QStringLiteral("0.00"), QStringLiteral("abc"), 0), QStringLiteral("0,00"));
    EXPECT_EQ(FormatFloatDef(QStringLiteral("0.00"), rtl::Null(), 3), QStringLiteral("3,00"));
    EXPECT_EQ(FormatFloatDef(QStringLiteral("0.00"), 2.345, 0), QStringLiteral("2,35"));
    EXPECT_EQ(FormatFloatDef(QStringLiteral("0.0"), QStringLiteral("1,25"), 0), QStringLiteral("1,3"));

    // The result is a number again, so the formatted text has to convert back. A mask with
    // grouping works for 12.5, which needs no thousands separator, and fails for 1234.5, which
    // gets one; literal text such as the currency sign fails too.
    EXPECT_DOUBLE_EQ(D(FormatearFloat(QStringLiteral("0.00"), 2.345)), 2.35);
    EXPECT_DOUBLE_EQ(D(FormatearFloat(QStringLiteral("0"), 2.5)), 3);
    EXPECT_DOUBLE_EQ(D(FormatearFloat(QStringLiteral("#,##0.00"), 12.5)), 12.5);
    EXPECT_THROW(FormatearFloat(QStringLiteral("#,##0.00"), 1234.5), rtl::EConvertError);
    EXPECT_THROW(FormatearFloat(QStringLiteral("'$' 0.00"), 1.5), rtl::EConvertError);
}

TEST_F(Numeros, EsNumeroAndEsFechaTellConvertibleValues)
{
    // The two answers are independent: Null counts as a date but not as a number, true the other
    // way round, and an unassigned or a date value as both. Text must be readable as the kind
    // asked for, so "15" is a number only.
    struct Caso { rtl::Variant valor; bool numero; bool fecha; };
    const Caso casos[] = {
        {15, true, true},
        {QStringLiteral("15"), true, false},
        {QStringLiteral("1,5"), true, false},
        {QStringLiteral("abc"), false, false},
        {QStringLiteral(""), false, false},
        {rtl::Null(), false, true},
        {rtl::Unassigned(), true, true},
        {true, true, false},
        {QStringLiteral("30/12/2026"), false, true},
        {rtl::VarFromDateTime(rtl::EncodeDate(2026, 12, 30)), true, true},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(EsNumero(c.valor), c.numero) << c.valor.toString().toStdString();
        EXPECT_EQ(EsFecha(c.valor), c.fecha) << c.valor.toString().toStdString();
    }
}

TEST_F(Numeros, CorregirLongitudCutsAndFillsByUpperCaseCodes)
{
    // For trunc, 'D' cuts at the right and keeps the start, 'I' cuts at the left: "12345" to 2
    // gives "12" or "45". For just, 'D' puts the text at the right, 'I' at the left. An unknown or
    // lower-case code gives an empty text, but only if that code is needed: at the exact width,
    // 'x' does no harm.
    struct Caso { int16_t ancho; const char* texto; char trunc, relleno, just; const char* esperado; };
    const Caso casos[] = {
        {5, "12", 'D', '0', 'D', "00012"}, {5, "12", 'D', '0', 'I', "12000"},
        {2, "12345", 'D', ' ', 'D', "12"}, {2, "12345", 'I', ' ', 'D', "45"},
        {5, "12345", 'x', ' ', 'x', "12345"}, {5, "12", 'D', '0', 'd', ""}, {2, "12345", 'd', ' ', 'D', ""},
        {0, "abc", 'D', ' ', 'D', ""}, {3, "", 'D', '*', 'I', "***"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CorregirLongitud(c.ancho, QString::fromLatin1(c.texto), QLatin1Char(c.trunc), QLatin1Char(c.relleno),
                                   QLatin1Char(c.just)),
                  QString::fromLatin1(c.esperado))
            << c.texto << " to " << c.ancho;
}

TEST_F(Numeros, SepararPalabrasSplitsAtBlanksOnly)
{
    EXPECT_EQ(SepararPalabras(QStringLiteral("  hola   mundo ")), (QStringList{"hola", "mundo"}));
    EXPECT_TRUE(SepararPalabras(QString()).isEmpty());
    EXPECT_TRUE(SepararPalabras(QStringLiteral("    ")).isEmpty());
    EXPECT_EQ(SepararPalabras(QStringLiteral("a\tb c")), (QStringList{"a\tb", "c"}));
    // A word of tabs alone is blank after trimming and left out.
    EXPECT_EQ(SepararPalabras(QStringLiteral("a \t b")), (QStringList{"a", "b"}));
    // Only the first 32,767 characters are read.
    const QString largo = QString(32766, QLatin1Char('x')) + QStringLiteral(" yz");
    // The 32766 letters and the blank fill the 32,767 characters, so "yz" starts just past the
    // limit and is never seen.
    const QStringList p = SepararPalabras(largo);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].size(), 32766);
}

} // namespace
