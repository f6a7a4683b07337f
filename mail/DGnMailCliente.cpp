/*
 * Sends one mail from a user's own account in a single pass: a query turns the user code into
 * mailbox and password, the settings file adds server and TLS choices, and the connected client
 * carries the composed message. EnvCorreo drives it and must bind the dataset to the caller's
 * server before ConectarSMTP, which runs the account query itself. ConectarSMTP also leaves the
 * mail domain in m_dominio, which the attachment identifier and the composed message then use, so
 * it has to come first.
 */
#include "DGnMailCliente.h"
#include <QFile>
#include <QFileInfo>
#include "data/PClientDataSet.h"
#include "os/paths.h"
#include "rtl/inifile.h"

namespace {

const char* const kTextosIni = "C:\\ZORVAN\\Version\\Textos.ini";
const char* const kCuentaSql =
    "SELECT NOM_USUA, USU_MBOX, PAS_MBOX FROM GN_USUAR WHERE UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:P_COD_USUA))";
const char* const kErrorConexion = "Error Conectando al SMTP :\r";
const char* const kSinServidor = "No se encontró el Servidor de Correos, Verificar Textos.ini";

// A missing key reads as "N", so a switch absent from the section counts as off.
bool EsS(const rtl::TIniFile& ini, const char* key)
{
    return ini.ReadString(QStringLiteral("CORREO"), QString::fromLatin1(key), QStringLiteral("N")) == QLatin1String("S");
}

} // namespace

TDtmGnMailCliente::TDtmGnMailCliente(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DtmGnMailCliente"));
    QryTemporal = new PClientDataSet(QStringLiteral("QryTemporal"), this);
    QryTemporal->SetProviderName(QStringLiteral("DtsPTemporal"));
}

TDtmGnMailCliente::~TDtmGnMailCliente() = default;

// An unknown user is no error here: the account comes back with empty fields and the caller
// decides. Codes match without regard to case or trailing blanks, so "ana " finds ANA.
TDtmGnMailCliente::TCuentaCorreo TDtmGnMailCliente::ConsultarCuentaCorreo(const QString& pStUsuario)
{
    TCuentaCorreo c;
    QryTemporal->Close();
    QryTemporal->SetCommandText(QString::fromLatin1(kCuentaSql));
    QryTemporal->Params().ParamByName(QStringLiteral("P_COD_USUA")).SetAsString(pStUsuario);
    QryTemporal->Open();
    if (!QryTemporal->Eof()) {
        c.NomUsua = QryTemporal->FieldByName(QStringLiteral("NOM_USUA")).AsString().trimmed();
        c.UsuMbox = QryTemporal->FieldByName(QStringLiteral("USU_MBOX")).AsString().trimmed();
        c.PasMbox = QryTemporal->FieldByName(QStringLiteral("PAS_MBOX")).AsString().trimmed();
    }
    QryTemporal->Close();
    // True with either half present: an account with a password but no mailbox has TieneDatos
    // true, yet ConectarSMTP refuses it.
    c.TieneDatos = !c.UsuMbox.isEmpty() || !c.PasMbox.isEmpty();
    return c;
}

std::unique_ptr<smtp::Client> TDtmGnMailCliente::ConectarSMTP(const QString& pStUsuario)
{
    try {
        const rtl::TIniFile ini(os::MapPath(QString::fromLatin1(kTextosIni)));
        const QString seccion = QStringLiteral("CORREO");
        smtp::Settings s;
        s.host = ini.ReadString(seccion, QStringLiteral("SERVIDOR"), QString());
        if (s.host.trimmed().isEmpty())
            throw smtp::ESmtpError(QString::fromUtf8(kSinServidor));
        const bool exchange = EsS(ini, "USEAEXCHANGE");
        TCuentaCorreo cuenta = ConsultarCuentaCorreo(pStUsuario);
        // With USEAEXCHANGE on, the client does not authenticate, so an empty password is
        // accepted; the mailbox is required either way because it is also the sender address.
        if (cuenta.UsuMbox.isEmpty() || (cuenta.PasMbox.isEmpty() && !exchange))
            throw smtp::ESmtpError(QStringLiteral("El Usuario ") + pStUsuario
                                   + QStringLiteral(" no tiene asignados los datos de Mail Box."));
        s.port = ini.ReadInteger(seccion, QStringLiteral("PORT"), 0);
        if (EsS(ini, "USETLS"))
            s.security = smtp::Security::StartTls;
        else if (EsS(ini, "USEASSL"))
            s.security = smtp::Security::Implicit;
        s.authenticate = !exchange;
        s.user = cuenta.UsuMbox;
        s.password = cuenta.PasMbox;
        // This leaves s.password intact, because QString detaches from a shared buffer before
        // writing.
        cuenta.PasMbox.fill(QChar(0));
        s.caFile = ini.ReadString(seccion, QStringLiteral("CAFILE"), QString());
        s.allowPlainAuth = EsS(ini, "AUTHSINTLS");
        m_dominio = ini.ReadString(seccion, QStringLiteral("DOMINIO"), QString()).trimmed();
        if (m_dominio.isEmpty())
            m_dominio = cuenta.UsuMbox.section(QLatin1Char('@'), 1).trimmed();
        if (m_dominio.isEmpty())
            m_dominio = QStringLiteral("localhost");
        auto client = std::make_unique<smtp::Client>(std::move(s));
        client->Connect();
        return client;
    } catch (const rtl::Exception& e) {
        throw smtp::EConnectError(QString::fromLatin1(kErrorConexion) + e.message());
    }
}

void TDtmGnMailCliente::EnvCorreo(PRowSource* pRemoteServer, const QString& pStUsuario, const QString& pStAsunto,
                                  const QString& pStMensaje, const QString& pStAdjunto, const QString& pStDestino,
                                  const QString& pStTerMail, const QString& pStBcc)
{
    // Closed first, so that the dataset is not open while its server changes.
    QryTemporal->Close();
    QryTemporal->SetRemoteServer(pRemoteServer);
    QryTemporal->SetProviderName(QStringLiteral("DtsPTemporal"));

    // The client disconnects and frees itself on every way out of here.
    std::unique_ptr<smtp::Client> client = ConectarSMTP(pStUsuario);
    // Read again because ConectarSMTP hands back only the client; this supplies the display name
    // and the sender address.
    const TCuentaCorreo cuenta = ConsultarCuentaCorreo(pStUsuario);

    smtp::Message m;
    m.from = {cuenta.NomUsua, cuenta.UsuMbox};
    m.to = smtp::ParseAddressList(pStDestino);
    if (!pStTerMail.trimmed().isEmpty())
        m.cc = smtp::ParseAddressList(pStTerMail);
    if (!pStBcc.isEmpty())
        m.bcc = smtp::ParseAddressList(pStBcc);
    m.subject = pStAsunto;
    m.body = pStMensaje;
    // An attachment that names no file leaves a plain-text mail.
    if (!pStAdjunto.isEmpty()) {
        const QFileInfo info(pStAdjunto);
        if (info.isFile()) {
            smtp::Attachment a = smtp::ReadAttachment(info.filePath());
            a.contentId = a.fileName + QLatin1Char('@') + m_dominio;
            m.attachments.push_back(std::move(a));
        }
    }
    const QByteArray data = smtp::Compose(m, QDateTime::currentDateTime(), m_dominio);
    client->Send(m, data);
    client->Disconnect();
}
