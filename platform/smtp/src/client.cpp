// SMTP sessions over libcurl. Connect runs a NOOP so that greeting, STARTTLS
// and authentication happen there and their failures are told apart from a
// refused mail; the session then stays open in the handle for Send.
#include <QRegularExpression>
#include <QSet>
#include <curl/curl.h>
#include <cstring>
#include <mutex>
#include <string>
#include "smtp/smtp.h"

namespace smtp {

namespace {

void GlobalInit()
{
    static std::once_flag once;
    // Several clients may connect from different threads; the flag lets the process-wide set-up
    // run once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Claims all bytes as handled, since a smaller count makes libcurl abort the transfer. Without a
// write callback the server's replies would go to standard output.
size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

// A read position over bytes it does not own; they must outlive the transfer.
struct Upload {
    const QByteArray* data = nullptr;
    qsizetype pos = 0;
};

// Hands out the next piece, at most size * n bytes, and returns 0 at the end of the data. With 100
// bytes left and room for 64, the calls return 64, 36 and 0.
size_t ReadUpload(char* buffer, size_t size, size_t n, void* user)
{
    auto* up = static_cast<Upload*>(user);
    const qsizetype room = static_cast<qsizetype>(size * n);
    const qsizetype left = up->data->size() - up->pos;
    const qsizetype take = left < room ? left : room;
    if (take > 0) {
        std::memcpy(buffer, up->data->constData() + up->pos, static_cast<size_t>(take));
        up->pos += take;
    }
    return static_cast<size_t>(take);
}

void Wipe(std::string& s)
{
    // Writing through volatile keeps the compiler from dropping the zeros as dead stores. The loop
    // must run before clear(), which sets the size to 0.
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i)
        p[i] = 0;
    s.clear();
}

// libcurl keeps the lower bound in the low bits and the upper bound in the high bits of one value,
// so Connect can join two results with a bitwise or. A Default lower bound gives TLS 1.2; a
// Default upper bound is left to libcurl.
long CurlTls(TlsVersion v, bool max)
{
    switch (v) {
    case TlsVersion::V1_0: return max ? static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_0) : static_cast<long>(CURL_SSLVERSION_TLSv1_0);
    case TlsVersion::V1_1: return max ? static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_1) : static_cast<long>(CURL_SSLVERSION_TLSv1_1);
    case TlsVersion::V1_2: return max ? static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2) : static_cast<long>(CURL_SSLVERSION_TLSv1_2);
    case TlsVersion::V1_3: return max ? static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_3) : static_cast<long>(CURL_SSLVERSION_TLSv1_3);
    case TlsVersion::Default: break;
    }
    return max ? static_cast<long>(CURL_SSLVERSION_MAX_DEFAULT) : static_cast<long>(CURL_SSLVERSION_TLSv1_2);
}

} // namespace

TlsRange TlsRangeForCode(const std::optional<int>& code)
{
    const int c = code.value_or(-1);
    switch (c) {
    case 1: return {TlsVersion::V1_0, TlsVersion::V1_1};
    case 2: return {TlsVersion::V1_0, TlsVersion::V1_2};
    default: return {TlsVersion::V1_0, TlsVersion::V1_0};
    }
}

// No mechanisms give an empty string, which Connect takes as libcurl's own choice.
QString LoginOptionsFor(const QStringList& mechanisms)
{
    QStringList parts;
    for (const QString& m : mechanisms)
        parts << QStringLiteral("AUTH=") + m;
    return parts.join(QLatin1Char(';'));
}

// Judges the text alone, without a name lookup. Connect uses the answer to decide whether
// credentials may go out without TLS.
bool IsLoopbackHost(const QString& host)
{
    const QString h = host.trimmed().toLower();
    if (h == QLatin1String("localhost") || h.endsWith(QLatin1String(".localhost")))
        return true;
    static const QRegularExpression v4(QStringLiteral("^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    return h == QLatin1String("::1") || h == QLatin1String("[::1]") || v4.match(h).hasMatch();
}

int EffectivePort(const Settings& s)
{
    if (s.port > 0)
        return s.port;
    return s.security == Security::Implicit ? 465 : 25;
}

// libcurl holds raw pointers to error and to this object while the handle lives, so the object
// must stay at one address until the handle is cleaned up.
struct Client::Impl {
    CURL* handle = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    std::string user;
    std::string password;
    std::string loginOptions;
    // Borrowed from the caller and kept across Disconnect; a later Connect traces to it again.
    QIODevice* trace = nullptr;
    bool inAuth = false; // between our AUTH command and the server's final answer
    QByteArray pendingIn; // a partial answer line

    void TraceLine(char dir, const QByteArray& line)
    {
        if (!trace || line.isEmpty())
            return;
        // The AUTH command can carry the credentials on its own line, so a fixed line is written
        // in its place.
        if (dir == '>' && line.left(5).toUpper() == "AUTH ") {
            inAuth = true;
            trace->write("> AUTH (omitido)\r\n");
            return;
        }
        if (inAuth) {
            // After "AUTH LOGIN" each 334 challenge and each line we send is dropped. The first
            // other answer, such as 235 or 535, ends the exchange and is written, so the trace
            // still shows how the login went.
            if (dir == '>' || line.startsWith("334"))
                return; // a challenge or our answer to it
            inAuth = false;
        }
        trace->write(QByteArray(1, dir) + ' ' + line + "\r\n");
    }

    // Static because libcurl calls a plain function; user brings back the Impl set as
    // CURLOPT_DEBUGDATA.
    static int Debug(CURL*, curl_infotype type, char* data, size_t size, void* user)
    {
        auto* self = static_cast<Impl*>(user);
        // Only protocol lines pass; the mail's data, TLS records and libcurl's own notes have
        // other types.
        if (!self->trace || (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT))
            return 0;
        const char dir = type == CURLINFO_HEADER_IN ? '<' : '>';
        const QByteArray chunk(data, static_cast<qsizetype>(size));
        // A chunk may hold several lines. The empty piece after the last line feed is dropped by
        // TraceLine.
        for (const QByteArray& l : chunk.split('\n'))
            self->TraceLine(dir, l.trimmed());
        return 0;
    }

    // Prefers the detail libcurl left in the buffer and falls back on the general text for the
    // code.
    QString Text(CURLcode code) const
    {
        const QString detail = QString::fromUtf8(error).trimmed();
        return detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : detail;
    }

    CURLcode Perform()
    {
        // The buffer is emptied first so that Text cannot report the message of an earlier
        // transfer.
        error[0] = 0;
        return curl_easy_perform(handle);
    }
};

Client::Client(Settings settings) : m_settings(std::move(settings)), d(std::make_unique<Impl>()) {}

Client::~Client() { Disconnect(); }

// Tells only that a handle is held, without asking the server; a dropped connection shows up at
// the next Noop or Send.
bool Client::Connected() const { return d->handle != nullptr; }

// Checks the settings before any traffic, builds a handle, then runs one NOOP to open the session.
// Disconnect, which a failure here also calls, empties the stored password, so a new attempt that
// must log in needs a new Client.
void Client::Connect()
{
    // Closes the old handle directly, because Disconnect would also wipe the password needed
    // below.
    if (d->handle) {
        curl_easy_cleanup(d->handle);
        d->handle = nullptr;
    }
    const QString host = m_settings.host.trimmed();
    if (host.isEmpty())
        throw EConnectError(QStringLiteral("No se indicó el servidor de correo."));
    // The host goes into a URL, where these characters would end it or turn part of it into a user
    // name, path or query.
    for (QChar c : host) {
        if (c.unicode() <= 0x20 || c == QLatin1Char('/') || c == QLatin1Char('@') || c == QLatin1Char('?')
            || c == QLatin1Char('#'))
            throw EConnectError(QStringLiteral("Nombre de servidor de correo no válido: ") + host.simplified());
    }
    if (m_settings.authenticate && m_settings.security == Security::None && !m_settings.allowPlainAuth
        && !IsLoopbackHost(host))
        throw EConnectError(QStringLiteral("El servidor de correo ") + host
                            + QStringLiteral(" no usa TLS: no se envían credenciales sin cifrar."));

    GlobalInit();
    d->handle = curl_easy_init();
    if (!d->handle)
        throw EConnectError(QStringLiteral("No se pudo iniciar la conexión de correo."));
    CURL* h = d->handle;
    const bool ipv6 = host.contains(QLatin1Char(':'));
    const std::string url = (m_settings.security == Security::Implicit ? std::string("smtps://") : std::string("smtp://"))
                            + (ipv6 ? "[" + host.toStdString() + "]" : host.toStdString()) + ":"
                            + std::to_string(EffectivePort(m_settings));
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, d->error);
    // Keeps libcurl from using signals for timeouts, which do not go well with threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_settings.timeoutSeconds));
    // Gives up when less than 1 byte per second moves for timeoutSeconds. A large mail may
    // therefore take longer than that in all, as long as it keeps moving.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_settings.timeoutSeconds));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Discard);
    if (m_settings.security != Security::None) {
        // CURLUSESSL_ALL makes TLS a condition: a server that does not offer STARTTLS fails the
        // connection instead of going on in plain text.
        curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(h, CURLOPT_SSLVERSION,
                         CurlTls(m_settings.tls.min, false) | CurlTls(m_settings.tls.max, true));
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 demands that the certificate names this host; the peer check above covers
        // only the chain of trust.
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_settings.caFile.isEmpty()) {
            const std::string ca = m_settings.caFile.toStdString();
            curl_easy_setopt(h, CURLOPT_CAINFO, ca.c_str());
        }
    } else {
        curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
    }
    if (m_settings.authenticate) {
        d->user = m_settings.user.toStdString();
        d->password = m_settings.password.toStdString();
        curl_easy_setopt(h, CURLOPT_USERNAME, d->user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, d->password.c_str());
        // libcurl copied the string when the option was set, so this copy can go at once.
        Wipe(d->password);
        if (!m_settings.loginOptions.isEmpty()) {
            d->loginOptions = m_settings.loginOptions.toStdString();
            curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, d->loginOptions.c_str());
        }
    }
    // Set even without a trace, so that SetTrace can later switch tracing on with CURLOPT_VERBOSE
    // alone.
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &Impl::Debug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, d.get());
    curl_easy_setopt(h, CURLOPT_VERBOSE, d->trace ? 1L : 0L);
    d->inAuth = false;
    // With no upload and no request of its own, libcurl would send HELP; NOOP has no side effect
    // on the server.
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "NOOP");
    const CURLcode rc = d->Perform();
    if (rc != CURLE_OK) {
        const QString text = d->Text(rc);
        Disconnect();
        throw EConnectError(text);
    }
}

bool Client::Noop()
{
    if (!d->handle)
        return false;
    // Undoes what a Send may have set, and puts back the NOOP that Send cleared. On failure the
    // handle is closed, so Connected() turns false.
    curl_easy_setopt(d->handle, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(d->handle, CURLOPT_MAIL_RCPT, static_cast<curl_slist*>(nullptr));
    curl_easy_setopt(d->handle, CURLOPT_CUSTOMREQUEST, "NOOP");
    if (d->Perform() != CURLE_OK) {
        Disconnect();
        return false;
    }
    return true;
}

// Builds the envelope from all three recipient lists and sends data exactly as the message body.
// The headers inside data are not consulted, so bcc recipients get the mail without being named by
// this method.
void Client::Send(const Message& message, const QByteArray& data)
{
    if (!d->handle)
        throw ESendError(QStringLiteral("No hay conexión con el servidor de correo."));
    CURL* h = d->handle;
    const std::string from = "<" + message.from.mailbox.toStdString() + ">";
    curl_slist* rcpts = nullptr;
    QSet<QString> seen;
    for (const QVector<Address>* list : {&message.to, &message.cc, &message.bcc}) {
        for (const Address& a : *list) {
            // An address in both to and bcc, or differing only in letter case, gets one RCPT
            // command.
            if (seen.contains(a.mailbox.toLower()))
                continue;
            seen.insert(a.mailbox.toLower());
            const std::string r = "<" + a.mailbox.toStdString() + ">";
            rcpts = curl_slist_append(rcpts, r.c_str());
        }
    }
    if (!rcpts)
        throw ESendError(QStringLiteral("El correo no tiene destinatarios."));
    // Lives on the stack, which is enough because Perform returns only when the transfer is over.
    Upload up{&data, 0};
    // Removes the NOOP left by Connect or Noop, so that libcurl runs its normal MAIL, RCPT and
    // DATA sequence.
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr));
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpts);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &up);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
    const CURLcode rc = d->Perform();
    // libcurl does not copy the recipient list, so the handle must let go of it before it is freed
    // below.
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, static_cast<curl_slist*>(nullptr));
    curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
    curl_slist_free_all(rcpts);
    // The handle stays open after a failure; Noop tells whether the session can still be used.
    if (rc != CURLE_OK)
        throw ESendError(d->Text(rc));
}

// Works before Connect and during a session. The device must stay alive until it is detached or
// the client is gone.
void Client::SetTrace(QIODevice* device)
{
    d->trace = device;
    d->inAuth = false;
    if (d->handle)
        curl_easy_setopt(d->handle, CURLOPT_VERBOSE, device ? 1L : 0L);
}

// May be called repeatedly, as the destructor does after an explicit call. Cleaning up the handle
// closes its connection, with QUIT where it is still usable.
void Client::Disconnect()
{
    if (d->handle) {
        curl_easy_cleanup(d->handle);
        d->handle = nullptr;
    }
    Wipe(d->user);
    Wipe(d->password);
    m_settings.password.fill(QChar(0));
    m_settings.password.clear();
}

} // namespace smtp
