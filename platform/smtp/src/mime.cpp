// Our own MIME writer: plain text in quoted-printable UTF-8, files in base64,
// headers in RFC 2047 words where they leave ASCII.
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include "smtp/smtp.h"

namespace smtp {

namespace {

// RfcDate indexes these two tables directly, so their order matters: Monday first and January
// first, as QDate numbers them from 1. The English names are fixed here because mail dates use
// them whatever the user's locale.
const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// An empty string passes. Callers rely on a true answer to convert with toLatin1 without losing a
// character; tabs, line breaks and DEL (0x7F) all make it false.
bool IsPrintableAscii(const QString& s)
{
    for (QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

QByteArray RfcDate(const QDateTime& when)
{
    // An invalid date means now, in local time.
    const QDateTime t = when.isValid() ? when : QDateTime::currentDateTime();
    const int offset = t.offsetFromUtc() / 60;
    // The sign is printed apart from the digits, so hours and minutes are taken from the absolute
    // value. An offset of -210 minutes gives '-', 210 / 60 = 3 and 210 % 60 = 30, written "-0330".
    const int absOff = offset < 0 ? -offset : offset;
    const QDate d = t.date();
    const QTime h = t.time();
    return QByteArray(kDays[d.dayOfWeek() - 1]) + ", " + QByteArray::number(d.day()) + ' '
           + kMonths[d.month() - 1] + ' ' + QByteArray::number(d.year()) + ' '
           + QString::asprintf("%02d:%02d:%02d %c%02d%02d", h.hour(), h.minute(), h.second(),
                               offset < 0 ? '-' : '+', absOff / 60, absOff % 60)
                 .toLatin1();
}

// Answers two hex digits for each byte drawn from the system generator, so RandomHex(12) is 24
// characters long.
QByteArray RandomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        raw[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}

QByteArray AddressList(const QVector<Address>& list)
{
    QByteArray out;
    for (int i = 0; i < list.size(); ++i) {
        // Folds after each comma: the space that starts the next line marks it as a continuation
        // of the same header.
        if (i > 0)
            out += ",\r\n ";
        out += FormatAddress(list[i]);
    }
    return out;
}

// A parameter value of a content header: quoted ASCII, or RFC 2231 for the rest.
QByteArray Parameter(const char* name, const QString& value)
{
    // A quote or backslash would need escaping inside the quoted form, so such names take the
    // percent-encoded form too. "año.pdf" becomes name*=UTF-8''a%C3%B1o.pdf.
    bool plain = IsPrintableAscii(value) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\\'));
    if (plain)
        return QByteArray(name) + "=\"" + value.toLatin1() + '"';
    return QByteArray(name) + "*=UTF-8''" + value.toUtf8().toPercentEncoding();
}

} // namespace

QByteArray EncodeQuotedPrintable(const QByteArray& utf8)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(utf8.size() * 3 / 2 + 16);
    int lineLen = 0;
    // Adds one indivisible piece, a literal character or a whole =XX escape, so a soft break never
    // splits an escape. Content stops at 75 characters because the "=" of the soft break is the
    // 76th, the longest line quoted-printable allows.
    auto put = [&](const QByteArray& piece) {
        if (lineLen + piece.size() > 75) {
            out += "=\r\n";
            lineLen = 0;
        }
        out += piece;
        lineLen += piece.size();
    };
    const int n = utf8.size();
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '\r' || c == '\n') {
            // CRLF, a lone CR and a lone LF each come out as one CRLF; skipping the LF of a pair
            // keeps it from counting as a second break.
            if (c == '\r' && i + 1 < n && utf8[i + 1] == '\n')
                ++i;
            out += "\r\n";
            lineLen = 0;
            continue;
        }
        // A space or tab that ends a line is escaped (=20 or =09), since mail transport may strip
        // trailing blanks. The end of the input counts as a line end.
        const bool atLineEnd = i + 1 == n || utf8[i + 1] == '\r' || utf8[i + 1] == '\n';
        if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !atLineEnd)) {
            put(QByteArray(1, static_cast<char>(c)));
        } else {
            // The high half of the byte comes first: 0xE9 gives "=E9".
            const char e[3] = {'=', hex[c >> 4], hex[c & 15]};
            put(QByteArray(e, 3));
        }
    }
    return out;
}

// Every line, the last one included, ends in CRLF, so a boundary can follow directly. 100 bytes
// make 136 base64 characters, written as lines of 76 and 60; empty data gives an empty result.
QByteArray EncodeBase64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        out.append(b64.constData() + i, std::min<qsizetype>(76, b64.size() - i));
        out.append("\r\n", 2);
    }
    return out;
}

QByteArray EncodeHeaderWords(const QString& text)
{
    if (IsPrintableAscii(text))
        return text.toLatin1();
    // 45 bytes make 60 base64 characters: with "=?UTF-8?B?" and "?=" a word of 72.
    QByteArray out;
    QByteArray chunk;
    // Closes the current word. Words are separated by a fold, and readers drop the blank between
    // adjacent encoded words, so the text joins up again without added spaces.
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one unit, because each half converted alone would not give
        // valid UTF-8.
        int len = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            len = 2;
        const QByteArray bytes = text.mid(i, len).toUtf8();
        // Flushing before the character is added keeps it whole within one word, as each word is
        // decoded on its own. With "ñ" at 2 bytes, 22 of them fill 44 bytes and the 23rd would
        // make 46, so it opens the next word.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += len - 1;
    }
    flush();
    return out;
}

QByteArray FormatAddress(const Address& a)
{
    // Without a name the mailbox stands bare, with no angle brackets.
    if (a.name.isEmpty())
        return a.mailbox.toUtf8();
    QByteArray name;
    if (IsPrintableAscii(a.name)) {
        // These characters have a meaning of their own in an address header, so a name holding one
        // must be quoted: the comma in "Pérez, Ana" without its accent would otherwise split it
        // into two addresses. Blanks at either end also need quotes to survive.
        static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
        bool needsQuotes = a.name != a.name.trimmed();
        for (QChar c : a.name)
            needsQuotes = needsQuotes || specials.contains(c);
        if (needsQuotes) {
            QString q = a.name;
            // Backslashes are doubled before quotes are escaped; in the other order the
            // backslashes added for the quotes would be doubled as well.
            q.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
            q.replace(QLatin1Char('"'), QStringLiteral("\\\""));
            name = '"' + q.toLatin1() + '"';
        } else {
            name = a.name.toLatin1();
        }
    } else {
        // Encoded words go outside quotes, since readers do not decode them inside a quoted
        // string.
        name = EncodeHeaderWords(a.name);
    }
    return name + " <" + a.mailbox.toUtf8() + '>';
}

// Checks all the header values first, then writes the headers, and last either a single text body
// or a multipart one. Bcc addresses are checked but written to no header, so the text does not
// reveal them.
QByteArray Compose(const Message& m, const QDateTime& date, const QString& domain)
{
    auto checkAll = [](const QString& what, const QVector<Address>& list) {
        for (const Address& a : list) {
            CheckHeaderValue(what, a.name);
            // The parsed result is dropped; the call is made for its check alone.
            ParseAddress(a.mailbox);
        }
    };
    CheckHeaderValue(QStringLiteral("Asunto"), m.subject);
    CheckHeaderValue(QStringLiteral("Dominio"), domain);
    checkAll(QStringLiteral("De"), {m.from});
    checkAll(QStringLiteral("Para"), m.to);
    checkAll(QStringLiteral("Copia"), m.cc);
    checkAll(QStringLiteral("Copia oculta"), m.bcc);
    for (const Attachment& a : m.attachments) {
        CheckHeaderValue(QStringLiteral("Adjunto"), a.fileName);
        CheckHeaderValue(QStringLiteral("Adjunto"), a.contentType);
        CheckHeaderValue(QStringLiteral("Adjunto"), a.contentId);
    }

    QByteArray out;
    out += "Date: " + RfcDate(date) + "\r\n";
    out += "From: " + FormatAddress(m.from) + "\r\n";
    // A message with no To recipients gets an empty group, which is valid address syntax where an
    // empty header would not be.
    out += "To: " + (m.to.isEmpty() ? QByteArray("undisclosed-recipients:;") : AddressList(m.to)) + "\r\n";
    if (!m.cc.isEmpty())
        out += "Cc: " + AddressList(m.cc) + "\r\n";
    out += "Subject: " + EncodeHeaderWords(m.subject) + "\r\n";
    out += "Message-ID: <" + RandomHex(12) + '.'
           + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '@' + domain.toUtf8() + ">\r\n";
    out += "MIME-Version: 1.0\r\n";

    const QByteArray textHeaders =
        "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n";
    QByteArray body = EncodeQuotedPrintable(m.body.toUtf8());
    // The body must end in CRLF so that a following boundary starts its own line. An empty body
    // becomes a single CRLF.
    if (!body.endsWith("\r\n"))
        body += "\r\n";

    if (m.attachments.isEmpty() && !m.forceMultipart) {
        out += textHeaders + "\r\n" + body;
        return out;
    }
    // The "=_" at the start cannot occur in the encoded parts: in quoted-printable "=" is followed
    // by a hex digit or a line break, and base64 has no underscore.
    const QByteArray boundary = "=_zn_" + RandomHex(12);
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + textHeaders + "\r\n" + body;
    for (const Attachment& a : m.attachments) {
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + a.contentType.toLatin1() + "; " + Parameter("name", a.fileName) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; " + Parameter("filename", a.fileName) + "\r\n";
        if (!a.contentId.isEmpty())
            out += "Content-ID: <" + a.contentId.toUtf8() + ">\r\n";
        // The blank line ends the part's headers; what follows is content.
        out += "\r\n";
        out += EncodeBase64Lines(a.content);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

Attachment ReadAttachment(const QString& path)
{
    const QFileInfo info(path);
    // The size is tested before readAll brings the whole file into memory. Exactly 64 MiB
    // (67108864 bytes) still passes. A missing file reports size 0 and so fails at open instead.
    if (info.size() > 64 * 1024 * 1024)
        throw ESmtpError(QStringLiteral("El archivo adjunto ") + info.fileName()
                         + QStringLiteral(" es demasiado grande para enviarlo por correo."));
    QFile f(info.filePath());
    if (!f.open(QIODevice::ReadOnly))
        throw ESmtpError(QStringLiteral("No se puede leer el archivo adjunto ") + info.fileName() + QStringLiteral(": ")
                         + f.errorString());
    // contentId stays empty, so Compose writes no Content-ID for these attachments.
    Attachment a;
    a.fileName = info.fileName();
    a.contentType = a.fileName.endsWith(QLatin1String(".pdf")) ? QStringLiteral("application/pdf")
                                                               : QStringLiteral("application/octet-stream");
    a.content = f.readAll();
    return a;
}

} // namespace smtp
