/*
 * Gives the program one of two ways to send a mail, chosen by the settings file: writing it as an
 * .eml file into a folder, or delivering it over SMTP. Both replace the message's sender with the
 * configured one and compose the bytes before they touch the folder or the network.
 * CreateOutboundMail reads the settings once, so a changed file counts only for objects created
 * later.
 */
#include "OutboundMail.h"
#include <QDateTime>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <atomic>
#include "os/paths.h"
#include "rtl/inifile.h"

namespace {

const char* const kSeccion = "ENVIOCORREO";

// A blank setting falls back to what follows the @ of the sender: resoluciones@localhost gives
// localhost.
QString DomainOf(const QString& domain, const smtp::Address& from)
{
    if (!domain.trimmed().isEmpty())
        return domain.trimmed();
    const QString d = from.mailbox.section(QLatin1Char('@'), 1).trimmed();
    return d.isEmpty() ? QStringLiteral("localhost") : d;
}

} // namespace

// The domain comes from m_from, since the parameter has already been moved from; this needs m_from
// declared before m_domain, as members initialise in declaration order.
TDropFolderMail::TDropFolderMail(QString folder, smtp::Address from, QString domain)
    : m_folder(std::move(folder)), m_from(std::move(from)), m_domain(DomainOf(domain, m_from))
{
}

void TDropFolderMail::Send(smtp::Message message)
{
    message.from = m_from;
    const QByteArray data = smtp::Compose(message, QDateTime::currentDateTime(), m_domain);
    if (!QDir().mkpath(m_folder))
        throw rtl::EInOutError(QStringLiteral("No se puede crear la carpeta de correo ") + m_folder);
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    static std::atomic<int> sequence{0};
    // Time, process and counter together keep names apart: the first two mails of process 4120,
    // even in the same millisecond, end in -4120-1.eml and -4120-2.eml.
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")) + QLatin1Char('-')
                         + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-')
                         + QString::number(++sequence) + QStringLiteral(".eml");
    QSaveFile f(QDir(m_folder).filePath(name));
    // QSaveFile writes to a temporary file and renames it at commit, so a reader of the folder
    // does not meet half a mail under the final name; a short write stops before the commit.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw rtl::EInOutError(QStringLiteral("No se puede escribir el correo en ") + m_folder + QStringLiteral(": ")
                               + f.errorString());
}

TSmtpOutboundMail::TSmtpOutboundMail(smtp::Settings settings, smtp::Address from, QString domain)
    : m_settings(std::move(settings)), m_from(std::move(from)), m_domain(DomainOf(domain, m_from))
{
}

void TSmtpOutboundMail::Send(smtp::Message message)
{
    message.from = m_from;
    const QByteArray data = smtp::Compose(message, QDateTime::currentDateTime(), m_domain);
    smtp::Client client(m_settings); // a copy: the session wipes its own password
    client.Connect();
    client.Send(message, data);
    client.Disconnect();
}

std::unique_ptr<IOutboundMail> CreateOutboundMail()
{
    const rtl::TIniFile ini(os::MapPath(QStringLiteral("C:\\Zorvan\\Version\\Textos.ini")));
    const QString s = QString::fromLatin1(kSeccion);
    auto read = [&](const char* key, const QString& def = QString()) {
        return ini.ReadString(s, QString::fromLatin1(key), def).trimmed();
    };
    const smtp::Address from{read("NOMBRE"), read("REMITENTE", QStringLiteral("resoluciones@localhost"))};
    const QString domain = read("DOMINIO");
    // The folder is the default: only SMTP, in any letter case, goes on to the server settings.
    if (read("MODO", QStringLiteral("CARPETA")).compare(QLatin1String("SMTP"), Qt::CaseInsensitive) != 0) {
        const QString folder = os::MapPath(read("CARPETA", QStringLiteral("C:\\Zorvan\\Correo\\Salida")));
        return std::make_unique<TDropFolderMail>(folder, from, domain);
    }
    smtp::Settings st;
    st.host = read("SERVIDOR");
    st.port = ini.ReadInteger(s, QStringLiteral("PORT"), 0);
    if (read("USETLS") == QLatin1String("S"))
        st.security = smtp::Security::StartTls;
    else if (read("USEASSL") == QLatin1String("S"))
        st.security = smtp::Security::Implicit;
    st.user = read("USUARIO");
    // An empty USUARIO means the session does not log in.
    st.authenticate = !st.user.isEmpty();
    // Read once, then out of the environment, so no child process inherits it.
    st.password = qEnvironmentVariable("ZORVAN_MAIL_PASSWORD");
    // A second call in the same process therefore finds an empty password, so the object made here
    // has to be kept and reused.
    qunsetenv("ZORVAN_MAIL_PASSWORD");
    st.caFile = read("CAFILE");
    st.allowPlainAuth = read("AUTHSINTLS") == QLatin1String("S");
    return std::make_unique<TSmtpOutboundMail>(std::move(st), from, domain);
}
