#pragma once
// The simple mail sender: one mail, at most one attached file, through the
// SMTP server of the settings file's CORREO section, from the sending user's
// own mail account. Everything is read, opened and closed within one send.
//
// CORREO keys: SERVIDOR, PORT, USEASSL, USEAEXCHANGE, USETLS (only the exact
// "S" switches one on), and ours: DOMINIO (the domain of attachment
// content identifiers; the sender's own domain when missing), CAFILE (PEM file
// of a private certificate authority), AUTHSINTLS ("S" lets credentials go to
// a server other than this machine without TLS; refused otherwise).
// TLS: USETLS "S" is STARTTLS, required, whatever USEASSL says; USEASSL "S"
// alone is TLS from the first byte; PORT 0 is 25, or 465 for the latter.
#include <QObject>
#include <QString>
#include <memory>
#include "smtp/smtp.h"

class PClientDataSet;
class PRowSource;

class TDtmGnMailCliente : public QObject {
    Q_OBJECT
public:
    explicit TDtmGnMailCliente(QObject* owner = nullptr);
    ~TDtmGnMailCliente() override;

    struct TCuentaCorreo {
        QString NomUsua; // display name
        QString UsuMbox; // sender address and SMTP user
        QString PasMbox; // SMTP password
        bool TieneDatos = false; // mailbox or password not empty
    };

    // Returns once the server accepted the mail; raises otherwise.
    void EnvCorreo(PRowSource* pRemoteServer, const QString& pStUsuario, const QString& pStAsunto,
                   const QString& pStMensaje, const QString& pStAdjunto, const QString& pStDestino,
                   const QString& pStTerMail, const QString& pStBcc);

    // A connected client for the user's account; failures raise
    // "Error Conectando al SMTP :" + CR + the reason.
    std::unique_ptr<smtp::Client> ConectarSMTP(const QString& pStUsuario);
    TCuentaCorreo ConsultarCuentaCorreo(const QString& pStUsuario);

    PClientDataSet* QryTemporal = nullptr;

private:
    QString m_dominio;
};
