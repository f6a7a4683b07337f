#pragma once
// Outbound mail: addresses, the MIME message we write ourselves, and an SMTP
// client over libcurl (TLS through OpenSSL, certificates always checked).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QIODevice>
#include <memory>
#include <optional>
#include "rtl/exceptions.h"

namespace smtp {

// Refused input (a control character in a header, an unusable address) and
// failures of the server or the network; the message is the reader's text.
class ESmtpError : public rtl::Exception { using rtl::Exception::Exception; };
// The connection, its TLS or its authentication failed.
class EConnectError : public ESmtpError { using ESmtpError::ESmtpError; };
// The server refused the mail or the connection dropped while sending.
class ESendError : public ESmtpError { using ESmtpError::ESmtpError; };

struct Address {
    QString name;    // display name, may be empty
    QString mailbox; // local@domain
};

// Splits a recipient text on "," and ";" outside double quotes and angle
// brackets. "Name <a@b>" and bare "a@b" are both read; empty items are
// skipped; an address given twice (letter case aside) is kept once. Throws
// ESmtpError for an address holding a control character, a blank or brackets.
QVector<Address> ParseAddressList(const QString& text);
// One address, checked as above.
Address ParseAddress(const QString& text);

// Throws ESmtpError when the text holds CR, LF or any other control character.
void CheckHeaderValue(const QString& what, const QString& value);

struct Attachment {
    QString fileName;    // name shown to the reader, without folder
    QString contentType; // "application/pdf" ...
    QString contentId;   // without the angle brackets; empty for none
    QByteArray content;
};

// The file as an attachment part named after it, "application/pdf" when the
// name ends in ".pdf" (lower case), else "application/octet-stream". Refuses
// files over 64 MB (no document of the suite comes near; reading one whole
// would only exhaust memory) and unreadable ones, with the reader's text.
Attachment ReadAttachment(const QString& path);

struct Message {
    Address from;
    QVector<Address> to;
    QVector<Address> cc;
    QVector<Address> bcc; // envelope only: never written as a header
    QString subject;
    QString body;
    QVector<Attachment> attachments;
    // "multipart/mixed" also without attachments when set (some callers ask it).
    bool forceMultipart = false;
};

// The message in RFC 5322 form with CR LF line ends: Date, Message-ID (on
// `domain`), MIME-Version; RFC 2047 words for non-ASCII subjects and names; the
// body quoted-printable UTF-8; attachments base64 in 76-column lines. Checks
// every header value first.
QByteArray Compose(const Message& message, const QDateTime& date, const QString& domain);

// Pieces of the writer, for callers and tests.
QByteArray EncodeQuotedPrintable(const QByteArray& utf8);
QByteArray EncodeBase64Lines(const QByteArray& data);
// "=?UTF-8?B?...?=" words (each at most 75 characters, whole characters)
// joined by CR LF blank, or the text itself when it is printable ASCII.
QByteArray EncodeHeaderWords(const QString& text);
QByteArray FormatAddress(const Address& a);

enum class Security {
    None,     // plain SMTP
    StartTls, // plain greeting, then STARTTLS, required
    Implicit  // TLS from the first byte
};

// Protocol versions of a TLS session; Default leaves the bound to the library.
enum class TlsVersion { Default, V1_0, V1_1, V1_2, V1_3 };

struct TlsRange {
    TlsVersion min = TlsVersion::V1_2;
    TlsVersion max = TlsVersion::Default;
    bool operator==(const TlsRange&) const = default;
};

// The versions a company's mail settings allow by their number: 0 TLS 1.0; 1 TLS
// 1.0 and 1.1; 2 TLS 1.0 to 1.2; anything else (null included) TLS 1.0. Only a
// legacy setting lets these ranges reach a connection (see Settings::tls).
TlsRange TlsRangeForCode(const std::optional<int>& code);

// SASL mechanisms that may authenticate, for libcurl's login options
// ("AUTH=CRAM-MD5;AUTH=PLAIN"); libcurl picks the strongest the server offers.
QString LoginOptionsFor(const QStringList& mechanisms);

struct Settings {
    QString host;
    int port = 0; // 0: 25 for None and StartTls, 465 for Implicit
    Security security = Security::None;
    bool authenticate = true;
    QString user;
    QString password;
    // Extra certificate authorities (PEM file) for a private CA; empty: the system's.
    QString caFile;
    // Credentials are sent without TLS only to a loopback host, unless this is set.
    bool allowPlainAuth = false;
    // Highest wait for the server, in seconds.
    int timeoutSeconds = 60;
    // TLS 1.2 or later unless a caller's explicit legacy setting widens it.
    TlsRange tls;
    // Empty: libcurl's default choice of mechanism; else LoginOptionsFor(...).
    QString loginOptions;
};

bool IsLoopbackHost(const QString& host);
int EffectivePort(const Settings& s);

// One SMTP session: Connect greets, switches to TLS and authenticates as the
// settings say; Send hands one message to the server on that session;
// Disconnect says QUIT. The password is wiped from memory on Disconnect.
class Client {
public:
    explicit Client(Settings settings);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void Connect();               // EConnectError
    bool Connected() const;
    // A NOOP on the open session; false when it is gone (then Connected() is false).
    bool Noop();
    // Envelope sender and recipients (to, cc and bcc of the message) and the
    // composed data. ESendError on a refusal.
    void Send(const Message& message, const QByteArray& data);
    void Disconnect();

    // Writes the conversation (commands and answers, not the mail's data) to
    // the open device while attached; nullptr detaches. The authentication
    // exchange never reaches it: its commands and answers are left out, one
    // placeholder line stands for them. The caller keeps the device.
    void SetTrace(QIODevice* device);

    const Settings& settings() const { return m_settings; }

private:
    struct Impl;
    Settings m_settings;
    std::unique_ptr<Impl> d;
};

} // namespace smtp
