// Amounts in words over a temporary suite root holding its own Textos.ini.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "MontoEscrito.h"
#include "os/paths.h"
#include "rtl/exceptions.h"

using MontoEscrito::MontoEnLetras;

namespace {

// Each test has its own root, so it never finds a Textos.ini left by another. The words last read
// do stay in the unit between calls, which is why a test writes its file before its first
// conversion.
class MontoEnLetrasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        os::SetRoot(root.path());
        ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/Version")));
    }
    // Runs before the member directory is destroyed, so the root path never names a deleted
    // directory.
    void TearDown() override { os::SetRoot(QString()); }

    QString IniPath() const { return root.path() + QStringLiteral("/Version/Textos.ini"); }

    // Truncating replaces the whole former file, so keys from an earlier call in the same test are
    // gone. The file is closed when f leaves scope, so the text is on disk before the next
    // conversion. A failed ASSERT here returns from this helper only; the calling test goes on,
    // marked as failed.
    void WriteIni(const QByteArray& text)
    {
        QFile f(IniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // A settings file without the amount's keys: every word takes its default.
    void WriteDefaults() { WriteIni("[VERSION]\r\nMSSQL=N\r\n"); }

    QTemporaryDir root;
};

// The text is compared character by character, spacing included: two spaces before the closing
// word and five asterisks after it, except for zero, which has one space and no asterisks.
struct Caso {
    long double monto;
    const char* texto;
};

} // namespace

// The amount is read in groups of six digits, each split into thousands and units: 12345678901 is
// 12345 millions, then 678 thousand, then 901. "DE" comes before the currency only when nothing
// follows the millions or billions, so 1000000 has it and 1000001 does not.
TEST_F(MontoEnLetrasTest, DefaultWordsAcrossEveryGroupAndTheCents)
{
    WriteDefaults();
    const Caso casos[] = {
        {0, "CERO PESOS MCTE"},
        {1, "UN PESOS  MCTE *****"},
        {21, "VEINTIUN PESOS  MCTE *****"},
        {100, "CIEN PESOS  MCTE *****"},
        {101, "CIENTO  UN PESOS  MCTE *****"},
        {115, "CIENTO  QUINCE PESOS  MCTE *****"},
        {1000, "UN MIL PESOS  MCTE *****"},
        {21000, "VEINTIUN MIL PESOS  MCTE *****"},
        {1500.50L, "UN MIL QUINIENTOS PESOS CON CINCUENTA CENTAVOS  MCTE *****"},
        {1000000, "UN MILLON DE PESOS  MCTE *****"},
        {1001000, "UN MILLON UN MIL PESOS  MCTE *****"},
        {2500000, "DOS MILLONES QUINIENTOS MIL PESOS  MCTE *****"},
        {1000000000, "UN MIL MILLONES DE PESOS  MCTE *****"},
        {12345678901LL,
         "DOCE MIL TRESCIENTOS CUARENTA Y CINCO MILLONES SEISCIENTOS SETENTA Y OCHO MIL NOVECIENTOS UN PESOS  "
         "MCTE *****"},
        {1000000000000LL, "UN BILLON DE PESOS  MCTE *****"},
        {-35.05, "MENOS TREINTA Y CINCO PESOS CON CINCO CENTAVOS  MCTE *****"},
        {0.50, "PESOS CON CINCUENTA CENTAVOS  MCTE *****"},
        // Around the table: tens, the twenties, millions without "DE", billions.
        {10, "DIEZ PESOS  MCTE *****"},
        {20, "VEINTE PESOS  MCTE *****"},
        {30, "TREINTA PESOS  MCTE *****"},
        {31, "TREINTA Y UN PESOS  MCTE *****"},
        {110, "CIENTO  DIEZ PESOS  MCTE *****"},
        {999, "NOVECIENTOS NOVENTA Y NUEVE PESOS  MCTE *****"},
        {1001, "UN MIL UN PESOS  MCTE *****"},
        {1000001, "UN MILLON UN PESOS  MCTE *****"},
        {2000000, "DOS MILLONES DE PESOS  MCTE *****"},
        {2000001000LL, "DOS MIL MILLONES UN MIL PESOS  MCTE *****"},
        {1000002000000LL, "UN BILLON DOS MILLONES DE PESOS  MCTE *****"},
        {2000000000005LL, "DOS BILLONES CINCO PESOS  MCTE *****"},
        {999999999999999LL,
         "NOVECIENTOS NOVENTA Y NUEVE BILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE "
         "MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE PESOS  MCTE *****"},
        // Cents: words of their own, halves to the even hundredth, and a full
        // hundred carried into the units.
        {0.21, "PESOS CON VEINTIUN CENTAVOS  MCTE *****"},
        {7.99, "SIETE PESOS CON NOVENTA Y NUEVE CENTAVOS  MCTE *****"},
        {0.125L, "PESOS CON DOCE CENTAVOS  MCTE *****"},
        {0.375L, "PESOS CON TREINTA Y OCHO CENTAVOS  MCTE *****"},
        {0.996L, "UN PESOS  MCTE *****"},
        {-0.5, "MENOS PESOS CON CINCUENTA CENTAVOS  MCTE *****"},
    };
    // Cents in numbers: 0.125 is 12.5 hundredths and goes to 12, 0.375 is 37.5 and goes to 38, and
    // 0.996 reaches 100 hundredths and becomes one unit without cents. With only cents the units
    // have no word, but the sign is still written.
    for (const Caso& c : casos)
        EXPECT_EQ(MontoEnLetras(c.monto).toStdString(), c.texto) << static_cast<double>(c.monto);
}

TEST_F(MontoEnLetrasTest, DaysInWordsAreTheTextBeforePesos)
{
    WriteDefaults();
    // The first element spells out the pair type, which the plain braces after it need to be
    // deduced.
    for (const auto& [dias, palabras] : {std::pair{15, "QUINCE"}, {1, "UN"}, {30, "TREINTA"}, {26, "VEINTISEIS"}}) {
        const QString texto = MontoEnLetras(dias);
        // The search text starts with the space, so the cut leaves none behind: "QUINCE PESOS" is
        // cut at 6 and gives "QUINCE". A missing word gives -1, which the assertion stops before
        // left() would return the whole text.
        const qsizetype corte = texto.indexOf(QLatin1String(" PESOS"));
        ASSERT_GT(corte, 0) << dias;
        EXPECT_EQ(texto.left(corte).toStdString(), palabras);
    }
}

TEST_F(MontoEnLetrasTest, FifteenDigitsAreTheLimit)
{
    WriteDefaults();
    // The last amount has fifteen whole digits, but its cents round up to a full hundred, and the
    // carry makes it 1000000000000000, one digit too many.
    for (long double monto : {1.0e15L, -1.0e15L, 1.0e18L, 999999999999999.999L}) {
        try {
            MontoEnLetras(monto);
            ADD_FAILURE() << "accepted " << static_cast<double>(monto);
        } catch (const rtl::EConvertError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(MontoEscrito::kMontoFueraDeRango));
        }
    }
    // A refusal leaves the unit usable.
    EXPECT_EQ(MontoEnLetras(2).toStdString(), "DOS PESOS  MCTE *****");
}

TEST_F(MontoEnLetrasTest, WordsComeFromTheMonto0SectionKeyByKey)
{
    // The other section with the same keys is not the one read; a key missing from
    // MONTO0 keeps its default; keys are found in any letter case.
    WriteIni("[MONTOESCRITO]\r\nunidades=EUROS\r\nterminal=XXX\r\n"
             "[monto0]\r\nUNIDADES=DOLARES\r\ncentavos=CENTS\r\n");
    // DOLARES and CENTS come from the lower-case section name, and MCTE is the default, since the
    // terminal key stands only in the other section.
    EXPECT_EQ(MontoEnLetras(3.5).toStdString(), "TRES DOLARES CON CINCUENTA CENTS  MCTE *****");
    // Zero takes a shorter form of its own, yet it uses the configured currency word too.
    EXPECT_EQ(MontoEnLetras(0).toStdString(), "CERO DOLARES MCTE");
}

// Any format here other than words puts the digits in place of the first U: 50 cents with "UU"
// give "50U". "CIFRA" has no U, so the digits stand alone.
TEST_F(MontoEnLetrasTest, CentsFormatOtherThanWords)
{
    const struct {
        const char* formato;
        const char* texto;
    } casos[] = {
        {"U/100", "DOS PESOS CON 50/100 CENTAVOS  M/CTE *****"},
        {"(U)", "DOS PESOS CON (50) CENTAVOS  M/CTE *****"},
        {"UU", "DOS PESOS CON 50U CENTAVOS  M/CTE *****"},
        {"CIFRA", "DOS PESOS CON 50 CENTAVOS  M/CTE *****"},
    };
    for (const auto& c : casos) {
        WriteIni(QByteArray("[MONTO0]\r\nterminal=M/CTE\r\nformato_centavo=") + c.formato + "\r\n");
        EXPECT_EQ(MontoEnLetras(2.5).toStdString(), c.texto) << c.formato;
    }
    // Cents as digits carry no leading zero.
    WriteIni("[MONTO0]\r\nformato_centavo=U/100\r\n");
    // This file has no terminal key, so the closing word is the default again and not the M/CTE
    // that the loop wrote.
    EXPECT_EQ(MontoEnLetras(2.05).toStdString(), "DOS PESOS CON 5/100 CENTAVOS  MCTE *****");
}

TEST_F(MontoEnLetrasTest, WithoutTheFileTheLastWordsRead)
{
    WriteIni("[MONTO0]\r\nunidades=DOLARES\r\nterminal=USD\r\n");
    EXPECT_EQ(MontoEnLetras(1).toStdString(), "UN DOLARES  USD *****");
    // Asserted because with the file still there the next expectation would pass without showing
    // that the words are kept.
    ASSERT_TRUE(QFile::remove(IniPath()));
    EXPECT_EQ(MontoEnLetras(2).toStdString(), "DOS DOLARES  USD *****");
    // Once the file is back, it is read again.
    WriteDefaults();
    // The defaults replace DOLARES and USD, so a key missing from the new file does not keep its
    // former word.
    EXPECT_EQ(MontoEnLetras(2).toStdString(), "DOS PESOS  MCTE *****");
}

TEST_F(MontoEnLetrasTest, TheDemoSettingsFileReadsAsTheResolutionsPrint)
{
    // QFile::copy does not overwrite and returns false if the target exists; the fresh root has no
    // file yet. M/CTE in the result, where the default is MCTE, shows that the copied file was
    // read.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZN_SOURCE_DIR "/db/demo/Textos.ini"), IniPath()));
    EXPECT_EQ(MontoEnLetras(1500.5).toStdString(), "UN MIL QUINIENTOS PESOS CON CINCUENTA CENTAVOS  M/CTE *****");
}
