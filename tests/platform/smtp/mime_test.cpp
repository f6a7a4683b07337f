/*
 * Checks the text side of the mail code without any network: parsing address lists, the
 * quoted-printable, base64 and header-word encoders, and the composed message as a whole. Inputs
 * go straight to the functions, and the results are compared as bytes or decoded again and
 * compared with the source. Compose takes the date as an argument, which lets the test expect an
 * exact Date header.
 */
#include <gtest/gtest.h>
#include <QDateTime>
#include <QTimeZone>
#include "smtp/smtp.h"

using namespace smtp;

namespace {

QString Join(const QVector<Address>& list)
{
    QStringList out;
    for (const Address& a : list)
        out << (a.name.isEmpty() ? a.mailbox : a.name + "|" + a.mailbox);
    return out.join(" ; ");
}

} // namespace

TEST(SmtpAddresses, ListsSplitOutsideQuotesAndBracketsAndKeepEachAddressOnce)
{
    // The comma in the quoted name must not split the entry. Repeated addresses are dropped
    // without regard to case, keeping the first spelling, and empty entries between separators are
    // skipped.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a@b.co", "a@b.co"},
        {"a@b.co; c@d.co,e@f.co", "a@b.co ; c@d.co ; e@f.co"},
        {"\"Pérez, Juan\" <jp@b.co>; Ana <ana@b.co>", "Pérez, Juan|jp@b.co ; Ana|ana@b.co"},
        {"a@b.co; A@B.CO ;; , ", "a@b.co"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Join(ParseAddressList(QString::fromUtf8(c.text))), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(SmtpAddresses, ControlCharactersAndBrokenAddressesAreRefused)
{
    // A line break inside an address could start a header of its own, such as the Bcc here, so the
    // whole list is refused rather than cleaned up. A trailing LF is refused too.
    for (const char* text : {"<odd,name@b.co>", "a@b.co\r\nBcc: x@y.co", "a@b.co\n", "a b@c.co", "Ana <a@b.co\r>", "x\x01@b.co"}) {
        EXPECT_THROW(ParseAddressList(QString::fromLatin1(text)), ESmtpError) << text;
    }
    Message m;
    m.from = {"", "a@b.co"};
    m.to = {{"", "c@d.co"}};
    // Compose makes the same check on fields that did not pass through the parser: first the
    // subject, then a recipient's display name.
    m.subject = "Hola\r\nBcc: x@y.co";
    EXPECT_THROW(Compose(m, QDateTime::currentDateTime(), "b.co"), ESmtpError);
    m.subject = "Hola";
    m.to = {{"Ana\nB", "c@d.co"}};
    EXPECT_THROW(Compose(m, QDateTime::currentDateTime(), "b.co"), ESmtpError);
}

TEST(SmtpMime, QuotedPrintableKeepsLinesShortAndEncodesWhatIsNotPlain)
{
    EXPECT_EQ(EncodeQuotedPrintable("a=b"), QByteArray("a=3Db"));
    // A space at the end of a line is written as =20, because mail transport may strip trailing
    // blanks.
    EXPECT_EQ(EncodeQuotedPrintable("fin \nx"), QByteArray("fin=20\r\nx"));
    EXPECT_EQ(EncodeQuotedPrintable(QString::fromUtf8("resolución").toUtf8()), QByteArray("resoluci=C3=B3n"));
    EXPECT_EQ(EncodeQuotedPrintable("a\r\nb\rc"), QByteArray("a\r\nb\r\nc"));
    // The 200 plain characters test ordinary wrapping. The 40 accented letters are 80 bytes, each
    // written as a three-character escape, so breaks also fall among escapes.
    const QByteArray longLine = EncodeQuotedPrintable(QByteArray(200, 'x') + QString::fromUtf8("ñ").toUtf8().repeated(40));
    for (const QByteArray& line : longLine.split('\n')) {
        EXPECT_LE(line.trimmed().size(), 76);
    }
    // A soft break never cuts an escape in two.
    EXPECT_EQ(longLine.count("=\r\n") + 1, longLine.split('\n').size());
    EXPECT_FALSE(longLine.contains("=C\r\n"));
}

TEST(SmtpMime, Base64InLinesOfSeventySixAndHeaderWordsInWholeCharacters)
{
    const QByteArray lines = EncodeBase64Lines(QByteArray(1000, '\xAB'));
    for (const QByteArray& line : lines.split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_LE(line.size(), 77); // 76 and the CR
        }
    }
    EXPECT_EQ(QByteArray::fromBase64(QByteArray(lines).replace("\r\n", "")), QByteArray(1000, '\xAB'));

    EXPECT_EQ(EncodeHeaderWords("Resolucion 12"), QByteArray("Resolucion 12"));
    const QString spanish = QString::fromUtf8("Notificación de nombramiento — Resolución No. 1234 de la Subdirección");
    const QByteArray words = EncodeHeaderWords(spanish);
    QString decoded;
    // Each word is decoded on its own before joining, so a character split between two words would
    // not survive. The prefix has 10 characters and the suffix 2, hence mid(10, size - 12).
    for (QByteArray w : words.split('\n')) {
        w = w.trimmed();
        ASSERT_TRUE(w.startsWith("=?UTF-8?B?") && w.endsWith("?=")) << w.constData();
        EXPECT_LE(w.size(), 75);
        decoded += QString::fromUtf8(QByteArray::fromBase64(w.mid(10, w.size() - 12)));
    }
    EXPECT_EQ(decoded, spanish);
}

TEST(SmtpMime, MessageCarriesItsHeadersAndNeverItsBlindCopies)
{
    Message m;
    m.from = {QString::fromUtf8("Gestión Humana"), "gh@inst.gov.co"};
    m.to = {{"", "ana@inst.gov.co"}};
    m.cc = {{"Jefe, Area", "jefe@inst.gov.co"}};
    m.bcc = {{"", "archivo@inst.gov.co"}};
    m.subject = "Acta";
    m.body = "Cuerpo";
    // The offset is given in seconds: -5 * 3600 is five hours behind UTC and must print as -0500.
    const QDateTime when(QDate(2026, 12, 30), QTime(8, 5, 9), QTimeZone(-5 * 3600));
    const QByteArray data = Compose(m, when, "inst.gov.co");
    EXPECT_TRUE(data.startsWith("Date: Wed, 30 Dec 2026 08:05:09 -0500\r\n")) << data.constData();
    EXPECT_TRUE(data.contains("\r\nFrom: =?UTF-8?B?"));
    // The comma in the display name requires quotes, or the header would read as two addresses.
    EXPECT_TRUE(data.contains("\r\nCc: \"Jefe, Area\" <jefe@inst.gov.co>\r\n"));
    EXPECT_TRUE(data.contains("\r\nMIME-Version: 1.0\r\n"));
    EXPECT_TRUE(data.contains("@inst.gov.co>\r\n"));
    EXPECT_TRUE(data.contains("Content-Type: text/plain; charset=UTF-8\r\n"));
    EXPECT_FALSE(data.contains("archivo@"));
    EXPECT_FALSE(data.toLower().contains("\nbcc:"));
}
