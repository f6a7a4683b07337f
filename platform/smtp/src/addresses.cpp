// Recipient lists as users type them: "a@b.co; Ana <ana@b.co>, \"Pérez, J\" <j@b.co>".
#include <QSet>
#include "smtp/smtp.h"

namespace smtp {

namespace {

bool IsControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

QString Unquote(QString s)
{
    s = s.trimmed();
    // The size test keeps a lone quote, which both starts and ends the text, from being taken as a
    // pair.
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"'))) {
        s = s.mid(1, s.size() - 2);
        s.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        s.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    }
    return s;
}

void CheckMailbox(const QString& original, const QString& mailbox)
{
    for (QChar c : original) {
        if (IsControl(c))
            throw ESmtpError(QStringLiteral("La dirección de correo contiene caracteres de control."));
    }
    bool bad = mailbox.isEmpty();
    for (QChar c : mailbox) {
        if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('"')
            || c == QLatin1Char(',') || c == QLatin1Char(';'))
            bad = true;
    }
    if (bad)
        throw ESmtpError(QStringLiteral("Dirección de correo no válida: ") + original.trimmed());
}

} // namespace

void CheckHeaderValue(const QString& what, const QString& value)
{
    for (QChar c : value) {
        if (IsControl(c))
            throw ESmtpError(QStringLiteral("El campo \"") + what
                             + QStringLiteral("\" del correo contiene caracteres de control."));
    }
}

Address ParseAddress(const QString& text)
{
    Address a;
    const QString t = text.trimmed();
    // The last "<" opens the mailbox, so one inside a quoted name does no harm.
    const int lt = t.lastIndexOf(QLatin1Char('<'));
    if (lt >= 0 && t.endsWith(QLatin1Char('>'))) {
        a.name = Unquote(t.left(lt));
        a.mailbox = t.mid(lt + 1, t.size() - lt - 2).trimmed();
    } else {
        a.mailbox = t;
    }
    CheckMailbox(text, a.mailbox);
    CheckHeaderValue(QStringLiteral("Nombre"), a.name);
    return a;
}

// Walks the text once, collecting characters in item and handing it to flush at each separator
// that counts. One bad address throws, and the caller gets no partial list.
QVector<Address> ParseAddressList(const QString& text)
{
    QVector<Address> out;
    QSet<QString> seen;
    QString item;
    bool quoted = false;
    int angle = 0;
    auto flush = [&] {
        if (!item.trimmed().isEmpty()) {
            Address a = ParseAddress(item);
            const QString key = a.mailbox.toLower();
            // The first occurrence wins, with its display name and spelling.
            if (!seen.contains(key)) {
                seen.insert(key);
                out.push_back(a);
            }
        }
        item.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Copies the backslash and the character after it together, so an escaped quote does
            // not end the quoted part. The backslash stays for Unquote to resolve.
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                item += c;
                item += text.at(++i);
                continue;
            }
            if (c == QLatin1Char('"'))
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('<')) {
            ++angle;
        } else if (c == QLatin1Char('>')) {
            // A stray ">" must not push the depth below zero, or later separators would no longer
            // split.
            if (angle > 0)
                --angle;
        } else if ((c == QLatin1Char(',') || c == QLatin1Char(';')) && angle == 0) {
            flush();
            continue;
        }
        item += c;
    }
    // The last item has no separator behind it.
    flush();
    return out;
}

} // namespace smtp
