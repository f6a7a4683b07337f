#pragma once
// How the server side hands over a mail it sends on its own account (the
// per-employee settlement documents): to a drop folder, one message file per
// mail, or to an SMTP server. Settings file "C:\Zorvan\Version\Textos.ini",
// section ENVIOCORREO:
//   MODO       CARPETA (default) or SMTP
//   CARPETA    drop folder (a suite path or a local one); default C:\Zorvan\Correo\Salida
//   REMITENTE  sender address (default "resoluciones@localhost"), NOMBRE its display name
//   DOMINIO    domain of message and content identifiers (default: the sender's)
//   SMTP: SERVIDOR, PORT, USETLS, USEASSL (as in CORREO), USUARIO (no AUTH when
//   empty), CAFILE, AUTHSINTLS. The password is never in the file: it comes from
//   the environment variable ZORVAN_MAIL_PASSWORD.
#include <QString>
#include <memory>
#include "smtp/smtp.h"

class IOutboundMail {
public:
    virtual ~IOutboundMail() = default;
    // Sender, domain and date are filled in here. Throws rtl::Exception with
    // the reason when the mail cannot be handed over.
    virtual void Send(smtp::Message message) = 0;
};

// One ".eml" file per mail, written whole under a temporary name and renamed.
class TDropFolderMail : public IOutboundMail {
public:
    TDropFolderMail(QString folder, smtp::Address from, QString domain);
    void Send(smtp::Message message) override;
    const QString& Folder() const { return m_folder; }

private:
    QString m_folder;
    smtp::Address m_from;
    QString m_domain;
};

// One SMTP session per mail.
class TSmtpOutboundMail : public IOutboundMail {
public:
    TSmtpOutboundMail(smtp::Settings settings, smtp::Address from, QString domain);
    void Send(smtp::Message message) override;

private:
    smtp::Settings m_settings;
    smtp::Address m_from;
    QString m_domain;
};

// The road the settings choose.
std::unique_ptr<IOutboundMail> CreateOutboundMail();
