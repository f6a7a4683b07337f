#pragma once
// The suite's fuller mailer. A mail goes by the first road that takes it: the
// OAuth mail library, the mail web-service library (when the company has a
// GN_WEBSE row of type "E"), then SMTP with the company's GN_EMPRE settings.
// The SMTP connection stays open between mails and is reused while it answers
// and belongs to the same company, host, port, TLS mode and user. Its queries
// run on the connection the caller gives them (SetConnection); creating the
// module opens nothing.
//
// Settings of our own, section CORREO of the settings file: CAFILE (PEM file
// of a private certificate authority), AUTHSINTLS ("S": credentials may go
// without TLS to a server other than this machine), TLSLEGADO ("S": the
// company's VER_TLSS ranges, TLS 1.0 to 1.2, are used instead of TLS 1.2 or
// later; logged at every connect), LIBRERIAS (absolute folder of the suite's
// mail libraries), DOMINIO (domain of message identifiers).
#include <QFile>
#include <QObject>
#include <QString>
#include <memory>
#include "UGnLibre/TDtmGnLibre.h"
#include "data/PQuery.h"
#include "smtp/smtp.h"

class PRowSource;

class TDtmGnEmail : public QObject {
    Q_OBJECT
public:
    explicit TDtmGnEmail(QObject* owner = nullptr);
    ~TDtmGnEmail() override;

    PQuery QryGnUsuar, QryGnEmpre, QryGnWebse, QryGnInfno, QryGnCorno, QryBiEmple, QryNmContr, QryBiEmpleMulti;
    PQuery QryTemporal;
    std::unique_ptr<smtp::Client> SMTP;
    smtp::Message Mensaje;

    QString gStCueMail;
    std::unique_ptr<TDtmGnLibre> gDtmGnLibre;
    int16_t gSmCodigoEmpresa = 0;

    // Gives every query of the module the caller's database connection.
    void SetConnection(PRowSource* connection);

    // --- mail by the three roads ----------------------------------------------
    void EnvMailSrv(const QString& pStUsuario, const QString& pStAsunto, const QString& pStMensaje,
                    const QString& pStDestinarios, const QString& pStCopiaA, const QString& pStBCCopia,
                    const QString& pStAdjunto, int16_t pSmCodEmpr, bool pBoTraza);
    // 0 sent, 4 road not available, anything else not sent by this road; the
    // library's 1 raises its error text.
    int16_t EnviarMailOauth(const QString& pStUsuario, const QString& pStAsunto, const QString& pStMensaje,
                            const QString& pStDestinarios, const QString& pStCopiaA, const QString& pStBCCopia,
                            const QString& pStAdjunto, int16_t pSmCodEmpr);

    // --- notifications --------------------------------------------------------
    bool ConsultarMail(int16_t pSmCodEmpr, const QString& pStCodProg, const QString& pStTipMail);
    void EnvCorreo(const QString& pStUsuario, const QString& pStMensaje, const QString& pStAdjunto,
                   int16_t pSmCodEmpr, double pDoCodEmpl, const QString& pStNroCont, const QString& pStDestinatario,
                   const QString& pStAsunto);
    void NotificacionMail(const QString& pStUsuario, const QString& pStAsunto, const QString& pStMensaje,
                          const QString& pStAdjunto, const QString& pStCodProg, const QString& pStTipMail);
    void ActualizaEstadoProceso(int pInRegTota, int pInRegActu, const QString& pStMensaje,
                                const QString& pStArchivoErrores, const QString& pStCodiUsua,
                                const QString& pStNomProc, QString& pStResult, bool pBoIndErro,
                                const QString& pStCodProg, const QString& pStTipMail);
    void ProcesarAdjuntos(const QString& pStAdjuntos);
    // Longer texts than this are refused: they are no address list of a mail.
    static constexpr int kMaxEmail = 4096;
    static bool ValidarEmail(const QString& pStEmail);

    // --- connection and account (shared by the roads and the notifications) ---
    struct TCuenta {
        QString NomUsua, UsuMbox, PasMbox, RteDesc, RteMail;
        void Limpiar();
    };
    bool ConectarSMTP(const QString& pStUsuario);
    bool ConsultarCuentaCorreo(const QString& pStUsuario, TCuenta& pCuenta);
    struct TServicioWeb {
        QString WesUrlu, WesServ, WesPeur, BdeServ, BdeNobd, BdeUser, BdePass, BdeMoto;
    };
    bool ConsultarServicioWeb(const QString& pStTipServ, TServicioWeb& pServicio);
    void EnviarMensajeSMTP(const QString& pStUsuario);

    // The message's declared type as the last ProcesarAdjuntos left it.
    const QString& ContentType() const { return m_contentType; }
    // The trace file of the last traced mail.
    const QString& UltimaTraza() const { return m_ultimaTraza; }

private:
    // Connected and with the account read (its password wiped); false: stop.
    bool Preparar(const QString& pStUsuario, TCuenta& cuenta);
    void VaciarMensaje();
    QByteArray Componer() const;
    void AbrirTraza(const QString& pStUsuario);
    void CerrarTraza();

    int FInIntentosFall = 0;
    QString m_contentType = QStringLiteral("text/plain; charset=UTF-8");
    QString m_dominio = QStringLiteral("localhost");
    QString m_reuso; // company, host, port, TLS mode and user of the open connection
    QFile m_traza;
    QString m_ultimaTraza;
};

// The file itself when it exists, else the suite's library folder (setting
// LIBRERIAS, absolute paths only), else the host program's folder; fails with
// "No se encuentra el archivo '<name>'".
QString UbicarArchivoSistema(const QString& name);
