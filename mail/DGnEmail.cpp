#include "DGnEmail.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLocale>
#include <QRegularExpression>
#include <QtDebug>
#include <vector>
#include "UGnLibre/ReConsultar.h"
#include "ZnMailPlugins.h"
#include "data/PField.h"
#include "db/database.h"
#include "db/errors.h"
#include "os/clock.h"
#include "os/paths.h"
#include "rtl/cp1252.h"
#include "rtl/datetime.h"
#include "rtl/inifile.h"

namespace {

const char* const kTextosIni = "C:\\ZORVAN\\Version\\Textos.ini";
const QString kCR = QStringLiteral("\r");
const char* const kErrorConexion = "Error Conectando al servidor SMTP :\r";
const char* const kErrorWeb = "Error enviando correo electrónico: \r\n";
const char* const kLibFunciones = "ZOpGnFunci.dll";
const char* const kLibOauth = "ZGnOauth.dll";
const char* const kLibWeb = "ZWSCorreo.dll";
const char* const kTextPlain = "text/plain; charset=UTF-8";
const char* const kMultipart = "multipart/mixed";
const int kEspera = 5000;
const int kMaxIntentos = 5;
const int kTextoLibreria = 4096; // capacity of the buffers handed to the suite's libraries

QString U(const char* s) { return QString::fromUtf8(s); }
bool EsS(const PField* f) { return f && f->AsString().trimmed() == QLatin1String("S"); }

QString Campo(const PQuery& q, const char* name)
{
    const PField* f = q.FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

struct Correo {
    QString cafile, dominio, librerias;
    bool authSinTls = false, tlsLegado = false;
};

Correo LeerCorreo()
{
    const rtl::TIniFile ini(os::MapPath(QString::fromLatin1(kTextosIni)));
    const QString sec = QStringLiteral("CORREO");
    Correo c;
    c.cafile = ini.ReadString(sec, QStringLiteral("CAFILE"), QString()).trimmed();
    c.dominio = ini.ReadString(sec, QStringLiteral("DOMINIO"), QString()).trimmed();
    c.librerias = ini.ReadString(sec, QStringLiteral("LIBRERIAS"), QString()).trimmed();
    c.authSinTls = ini.ReadString(sec, QStringLiteral("AUTHSINTLS"), QString()) == QLatin1String("S");
    c.tlsLegado = ini.ReadString(sec, QStringLiteral("TLSLEGADO"), QString()) == QLatin1String("S");
    return c;
}

void Borrar(QString& s)
{
    s.fill(QChar(0));
    s.clear();
}

void Borrar(QByteArray& s)
{
    s.fill(0);
    s.clear();
}

// A library of the suite, loaded only from an absolute path and only when it
// speaks our version of the calls. It is located at every use, so that a
// library kept loaded is given up when the configured one is another file.
struct Libreria {
    QLibrary lib;
    QString ruta;            // the file loaded
    bool encontrada = false; // the file is there
    QString motivo;          // why a file that is there did not load

    bool Cargar(const QString& logical)
    {
        encontrada = false;
        motivo.clear();
        QString path;
        try {
            path = UbicarArchivoSistema(logical);
        } catch (const rtl::Exception&) {
            return false;
        }
        encontrada = true;
        if (lib.isLoaded() && path == ruta)
            return true;
        ruta.clear();
        lib.setFileName(path);
        if (!lib.load()) {
            motivo = lib.errorString();
            return false;
        }
        auto version = reinterpret_cast<ZnMailPluginVersionFn>(lib.resolve("ZnMailPluginVersion"));
        if (!version || version() != ZN_MAIL_PLUGIN_VERSION) {
            motivo = version ? QStringLiteral("responde la versión %1 de las llamadas, no la %2")
                                   .arg(version())
                                   .arg(ZN_MAIL_PLUGIN_VERSION)
                             : QStringLiteral("no dice la versión de sus llamadas");
            lib.unload();
            return false;
        }
        ruta = path;
        return true;
    }
    template <typename F>
    F Funcion(const char* name)
    {
        return reinterpret_cast<F>(lib.resolve(name));
    }
};

std::u16string Utf16(const QString& s) { return s.toStdU16String(); }

QString DesdeUtf16(const std::vector<char16_t>& buf)
{
    const auto* p = buf.data();
    qsizetype n = 0;
    while (n < static_cast<qsizetype>(buf.size()) && p[n])
        ++n;
    return QString(reinterpret_cast<const QChar*>(p), n);
}

QString Identificacion(double d) { return QString::number(d, 'g', QLocale::FloatingPointShortest); }

} // namespace

QString UbicarArchivoSistema(const QString& name)
{
    // Logical names of the suite's libraries are Windows file names; here each
    // is its stem with the platform's suffix.
    const QFileInfo given(name);
    const QString file = given.completeBaseName() + QStringLiteral(".so");
    QStringList candidates;
    if (given.isAbsolute())
        candidates << name;
    const QString folder = LeerCorreo().librerias;
    // A relative folder would depend on the current one, which anyone may fill.
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder))
        candidates << QDir(folder).filePath(file);
    const QString appDir = QCoreApplication::applicationDirPath();
    if (QDir::isAbsolutePath(appDir))
        candidates << QDir(appDir).filePath(file);
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile())
            return c;
    throw rtl::Exception(QStringLiteral("No se encuentra el archivo '") + name + QLatin1Char('\''));
}

void TDtmGnEmail::TCuenta::Limpiar()
{
    NomUsua.clear();
    UsuMbox.clear();
    Borrar(PasMbox);
    RteDesc.clear();
    RteMail.clear();
}

TDtmGnEmail::TDtmGnEmail(QObject* owner)
    : QObject(owner), QryGnUsuar(QStringLiteral("QryGnUsuar")), QryGnEmpre(QStringLiteral("QryGnEmpre")),
      QryGnWebse(QStringLiteral("QryGnWebse")), QryGnInfno(QStringLiteral("QryGnInfno")),
      QryGnCorno(QStringLiteral("QryGnCorno")), QryBiEmple(QStringLiteral("QryBiEmple")),
      QryNmContr(QStringLiteral("QryNmContr")), QryBiEmpleMulti(QStringLiteral("QryBiEmpleMulti")),
      QryTemporal(QStringLiteral("QryTemporal")), gDtmGnLibre(std::make_unique<TDtmGnLibre>())
{
    setObjectName(QStringLiteral("DtmGnEmail"));
    QryGnUsuar.SetSQL(QStringLiteral("SELECT NOM_USUA, USU_MBOX, PAS_MBOX, RTE_DESC, RTE_MAIL FROM GN_USUAR "
                                     "WHERE UPPER (COD_USUA) = UPPER (:P_COD_USUA)"));
    QryGnEmpre.SetSQL(QStringLiteral("SELECT SER_CORR, PUE_RTOC, USA_ESSL, USA_EXCH, USA_ETLS, USA_GMAI, VER_TLSS, "
                                     "GRU_EMPR FROM GN_EMPRE WHERE COD_EMPR = :PSM_COD_EMPR"));
    QryGnWebse.SetSQL(QStringLiteral("SELECT WES_URLU, WES_SERV, WES_PEUR, BDE_SERV, BDE_NOBD, BDE_USER, BDE_PASS, "
                                     "BDE_MOTO FROM GN_WEBSE WHERE COD_EMPR = :PSM_COD_EMPR "
                                     "AND UPPER(TIP_SERV) = UPPER(:PST_TIP_SERV)"));
    QryGnInfno.SetSQL(QStringLiteral("SELECT * FROM GN_INFNO WHERE COD_EMPR = :P_COD_EMPR "
                                     "AND UPPER(LTRIM(RTRIM(COD_PROG))) = UPPER(LTRIM(RTRIM(:P_COD_PROG))) "
                                     "AND UPPER(LTRIM(RTRIM(TIP_MAIL))) = UPPER(LTRIM(RTRIM(:P_TIP_MAIL)))"));
    QryGnCorno.SetSQL(QStringLiteral("SELECT COD_EMPR, COD_PROG, COD_EMPL, NOM_EMPL, APE_EMPL, DIR_MAIL, TIP_MAIL, "
                                     "RMT_INFN FROM GN_CORNO WHERE COD_EMPR = :P_COD_EMPR "
                                     "AND UPPER(LTRIM(RTRIM(COD_PROG))) = UPPER(:P_COD_PROG) "
                                     "AND UPPER(LTRIM(RTRIM(TIP_MAIL))) = UPPER(:P_TIP_MAIL)"));
    QryBiEmple.SetSQL(QStringLiteral("SELECT COD_EMPL, NOM_EMPL, APE_EMPL, BOX_MAIL FROM BI_EMPLE "
                                     "WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL"));
    QryBiEmpleMulti.SetSQL(QStringLiteral("SELECT COD_EMPL, NOM_EMPL, APE_EMPL, BOX_MAIL FROM BI_EMPLE "
                                          "WHERE COD_EMPL = :P_COD_EMPL ORDER BY COD_EMPR"));
    QryNmContr.SetSQL(QStringLiteral("SELECT COD_FREP FROM NM_CONTR WHERE COD_EMPR = :P_COD_EMPR "
                                     "AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT"));
}

TDtmGnEmail::~TDtmGnEmail()
{
    CerrarTraza();
    if (SMTP)
        SMTP->Disconnect();
}

void TDtmGnEmail::SetConnection(PRowSource* connection)
{
    for (PQuery* q : {&QryGnUsuar, &QryGnEmpre, &QryGnWebse, &QryGnInfno, &QryGnCorno, &QryBiEmple, &QryNmContr,
                      &QryBiEmpleMulti, &QryTemporal}) {
        q->Close();
        q->SetConnection(connection);
    }
}

// --- account, web service ------------------------------------------------------

bool TDtmGnEmail::ConsultarCuentaCorreo(const QString& pStUsuario, TCuenta& c)
{
    c.Limpiar();
    UGnLibre::ReConsultar(QryGnUsuar, {pStUsuario.toUpper()}, true);
    QString almacenada;
    if (!QryGnUsuar.Eof()) {
        c.NomUsua = Campo(QryGnUsuar, "NOM_USUA").trimmed();
        c.UsuMbox = Campo(QryGnUsuar, "USU_MBOX").trimmed();
        almacenada = Campo(QryGnUsuar, "PAS_MBOX");
        c.RteDesc = Campo(QryGnUsuar, "RTE_DESC").trimmed();
        c.RteMail = Campo(QryGnUsuar, "RTE_MAIL").trimmed();
    }
    QryGnUsuar.Close();
    if (almacenada.trimmed().startsWith(QLatin1Char('`'))) {
        try {
            static Libreria funciones; // stays loaded once found
            if (!funciones.Cargar(U(kLibFunciones)))
                throw rtl::Exception(U("No fue posible encontrar la librería de funciones generales de Zorvan HCM."));
            auto desempaquetar = funciones.Funcion<FstGn_DesempaquetarFn>("FstGn_Desempaquetar");
            auto descifrar = funciones.Funcion<FStGn_DesencriptaClaveFn>("FStGn_DesencriptaClave");
            if (desempaquetar && descifrar) {
                QByteArray entrada = rtl::ToCp1252(almacenada);
                std::vector<char> salida(kTextoLibreria, 0);
                if (desempaquetar(entrada.constData(), salida.data(), kTextoLibreria) != 0)
                    throw rtl::Exception(rtl::FromCp1252(QByteArray(salida.data())));
                QByteArray resto = QByteArray(salida.data()).mid(1);
                std::fill(salida.begin(), salida.end(), 0);
                const int rc = descifrar(resto.constData(), salida.data(), kTextoLibreria);
                const QString texto = rtl::FromCp1252(QByteArray(salida.data()));
                Borrar(entrada);
                Borrar(resto);
                std::fill(salida.begin(), salida.end(), 0);
                if (rc != 0)
                    throw rtl::Exception(texto);
                Borrar(almacenada);
                almacenada = texto;
            }
        } catch (const rtl::Exception& e) {
            Borrar(almacenada);
            throw rtl::Exception(U("No fue posible validar la información de correo del usuario: ") + e.message());
        }
    }
    c.PasMbox = almacenada;
    Borrar(almacenada);
    return !c.UsuMbox.isEmpty() || !c.PasMbox.isEmpty();
}

bool TDtmGnEmail::ConsultarServicioWeb(const QString& pStTipServ, TServicioWeb& s)
{
    s = TServicioWeb();
    try {
        UGnLibre::ReConsultar(QryGnWebse, {QVariant(static_cast<int>(gSmCodigoEmpresa)), pStTipServ}, true);
        if (QryGnWebse.Eof()) {
            QryGnWebse.Close();
            return false;
        }
        s.WesUrlu = Campo(QryGnWebse, "WES_URLU").trimmed();
        s.WesServ = Campo(QryGnWebse, "WES_SERV").trimmed();
        s.WesPeur = Campo(QryGnWebse, "WES_PEUR").trimmed();
        s.BdeServ = Campo(QryGnWebse, "BDE_SERV").trimmed();
        s.BdeNobd = Campo(QryGnWebse, "BDE_NOBD").trimmed();
        s.BdeUser = Campo(QryGnWebse, "BDE_USER").trimmed();
        s.BdePass = Campo(QryGnWebse, "BDE_PASS").trimmed();
        s.BdeMoto = Campo(QryGnWebse, "BDE_MOTO").trimmed();
        QryGnWebse.Close();
        return true;
    } catch (const rtl::Exception&) {
        QryGnWebse.Close();
        s = TServicioWeb();
        return false;
    }
}

// --- SMTP ------------------------------------------------------------------------

bool TDtmGnEmail::ConectarSMTP(const QString& pStUsuario)
{
    TCuenta cuenta;
    try {
        const Correo cfg = LeerCorreo();
        QString host, nota;
        int port = 0;
        bool etls = false, gmai = false;
        std::optional<int> verTlss;
        try {
            UGnLibre::ReConsultar(QryGnEmpre, {QVariant(static_cast<int>(gSmCodigoEmpresa))});
            if (!QryGnEmpre.FindField(QStringLiteral("SER_CORR")))
                throw rtl::Exception(U("No se encontró campo con parametrización de servidor de correo."));
            host = Campo(QryGnEmpre, "SER_CORR").trimmed();
            if (QryGnEmpre.Eof() || host.isEmpty())
                throw rtl::Exception(U("No se encontró el Servidor de Correos, Verificar Maestro Empresas"));
            const PField* p = QryGnEmpre.FindField(QStringLiteral("PUE_RTOC"));
            port = p && !p->IsNull() ? p->AsInteger() : 0;
            etls = EsS(QryGnEmpre.FindField(QStringLiteral("USA_ETLS")));
            gmai = EsS(QryGnEmpre.FindField(QStringLiteral("USA_GMAI")));
            const PField* v = QryGnEmpre.FindField(QStringLiteral("VER_TLSS"));
            if (v && !v->IsNull())
                verTlss = v->AsInteger();
        } catch (const rtl::Exception& e) {
            QString msg = e.message();
            if (const auto* dbe = dynamic_cast<const db::EDbError*>(&e);
                dbe && dbe->kind() == db::DbErrorKind::ObjectNotFound)
                msg = U("Uno o más objetos no fueron encontrados: ") + msg;
            nota = U("Verificar parametrización de envío de correos en el Maestro Empresas. ") + msg;
            host.clear();
        }
        if (host.isEmpty())
            throw rtl::Exception(U("No se encontró el Servidor de Correos, ") + nota);
        ConsultarCuentaCorreo(pStUsuario, cuenta);
        if (cuenta.UsuMbox.isEmpty() || cuenta.PasMbox.isEmpty())
            throw rtl::Exception(QStringLiteral("El Usuario ") + pStUsuario
                                 + QStringLiteral(" no tiene correo asignado en Mail Box, En el Maestro de Usuarios"));

        smtp::Settings s;
        s.host = host;
        s.port = port;
        s.caFile = cfg.cafile;
        s.allowPlainAuth = cfg.authSinTls;
        if (etls) {
            s.security = smtp::Security::StartTls;
            s.authenticate = !gmai;
            // libcurl also offers DIGEST-MD5 and would prefer it; the others of
            // the suite's list it does not have.
            s.loginOptions = smtp::LoginOptionsFor({QStringLiteral("CRAM-MD5"), QStringLiteral("PLAIN"),
                                                    QStringLiteral("LOGIN")});
            if (cfg.tlsLegado) {
                s.tls = smtp::TlsRangeForCode(verTlss);
                qWarning("Correo: TLSLEGADO permite versiones antiguas de TLS con %s", qPrintable(host));
            }
        }
        s.user = cuenta.UsuMbox;
        s.password = cuenta.PasMbox;
        m_dominio = !cfg.dominio.isEmpty() ? cfg.dominio : cuenta.UsuMbox.section(QLatin1Char('@'), 1).trimmed();
        if (m_dominio.isEmpty())
            m_dominio = QStringLiteral("localhost");

        const QString reuso = QStringList{QString::number(gSmCodigoEmpresa), host.toLower(),
                                          QString::number(smtp::EffectivePort(s)), QString::number(etls ? 1 : 0),
                                          QString::number(s.authenticate ? 1 : 0), cuenta.UsuMbox.toLower()}
                                  .join(QLatin1Char('|'));
        if (SMTP && SMTP->Connected() && reuso == m_reuso && SMTP->Noop()) {
            Borrar(s.password);
            cuenta.Limpiar();
            return true;
        }
        if (SMTP)
            SMTP->Disconnect();
        m_reuso.clear();
        SMTP = std::make_unique<smtp::Client>(std::move(s));
        if (m_traza.isOpen())
            SMTP->SetTrace(&m_traza);
        cuenta.Limpiar();
        SMTP->Connect();
        m_reuso = reuso;
        return true;
    } catch (const rtl::Exception& e) {
        cuenta.Limpiar();
        throw smtp::EConnectError(QString::fromLatin1(kErrorConexion) + e.message());
    }
}

QByteArray TDtmGnEmail::Componer() const
{
    smtp::Message m = Mensaje;
    m.forceMultipart = m_contentType == QLatin1String(kMultipart);
    return smtp::Compose(m, QDateTime::currentDateTime(), m_dominio);
}

void TDtmGnEmail::EnviarMensajeSMTP(const QString& pStUsuario)
{
    // Written once: a refusal of the writer (a header with a line break) is
    // no refusal of the server and is not retried.
    const QByteArray data = Componer();
    for (;;) {
        try {
            if (!SMTP)
                throw smtp::ESendError(QStringLiteral("No hay conexión con el servidor de correo."));
            SMTP->Send(Mensaje, data);
            return;
        } catch (const smtp::ESendError& e) {
            os::Sleeper().Sleep(kEspera);
            SMTP->Disconnect();
            ++FInIntentosFall;
            ConectarSMTP(pStUsuario);
            if (FInIntentosFall >= kMaxIntentos)
                throw smtp::ESendError(U("El servidor de correo generó una excepción con el siguiente mensaje: ")
                                       + e.message());
        }
    }
}

bool TDtmGnEmail::Preparar(const QString& pStUsuario, TCuenta& cuenta)
{
    const bool ok = ConectarSMTP(pStUsuario) && ConsultarCuentaCorreo(pStUsuario, cuenta);
    Borrar(cuenta.PasMbox); // the session holds what it needs
    return ok;
}

void TDtmGnEmail::VaciarMensaje()
{
    Mensaje = smtp::Message();
    m_contentType = U(kTextPlain);
}

void TDtmGnEmail::AbrirTraza(const QString& pStUsuario)
{
    QString usuario;
    for (QChar ch : pStUsuario.trimmed())
        usuario += (ch.isLetterOrNumber() && ch.unicode() < 128) || ch == QLatin1Char('-') ? ch : QLatin1Char('_');
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString carpeta = os::LocalAppDataDir() + QStringLiteral("/zorvan/trazas");
    if (!os::EnsureDir(carpeta))
        throw rtl::EInOutError(U("No se pudo crear la carpeta de trazas ") + carpeta);
    QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString nombre = QStringLiteral("CORREO_") + programa + QLatin1Char('_') + usuario + QLatin1Char('_')
                           + rtl::ToQDateTime(os::Now()).toString(QStringLiteral("yyyyMMddhhmmsszzz"))
                           + QStringLiteral(".TXT");
    m_traza.setFileName(QDir(carpeta).filePath(nombre));
    if (!m_traza.open(QIODevice::WriteOnly | QIODevice::Append))
        throw rtl::EInOutError(U("No se pudo crear el archivo de traza ") + nombre + QStringLiteral(": ")
                               + m_traza.errorString());
    m_traza.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    m_ultimaTraza = m_traza.fileName();
    if (SMTP)
        SMTP->SetTrace(&m_traza);
}

void TDtmGnEmail::CerrarTraza()
{
    if (SMTP)
        SMTP->SetTrace(nullptr);
    if (m_traza.isOpen())
        m_traza.close();
}

// --- the three roads ---------------------------------------------------------------

int16_t TDtmGnEmail::EnviarMailOauth(const QString&, const QString& pStAsunto, const QString& pStMensaje,
                                      const QString& pStDestinarios, const QString& pStCopiaA,
                                      const QString& pStBCCopia, const QString& pStAdjunto, int16_t pSmCodEmpr)
{
    Libreria oauth;
    if (!oauth.Cargar(U(kLibOauth)))
        return 4;
    auto send = oauth.Funcion<SendMailFn>("SendMail");
    if (!send)
        return 4;
    QString user, password;
    if (const auto* base = dynamic_cast<const db::Database*>(QryGnUsuar.Connection())) {
        user = base->UserName;
        password = base->Password;
    }
    std::u16string u = Utf16(user), p = Utf16(password), to = Utf16(pStDestinarios), cc = Utf16(pStCopiaA),
                   bcc = Utf16(pStBCCopia), adj = Utf16(pStAdjunto), subj = Utf16(pStAsunto), body = Utf16(pStMensaje);
    Borrar(password);
    const ZnMailData data{pSmCodEmpr, u.c_str(), p.c_str(), to.c_str(), cc.c_str(), bcc.c_str(),
                          adj.c_str(), subj.c_str(), body.c_str()};
    std::vector<char16_t> error(kTextoLibreria, 0);
    const int rc = send(&data, error.data(), kTextoLibreria);
    std::fill(p.begin(), p.end(), u'\0');
    oauth.lib.unload();
    const auto result = static_cast<int16_t>(rc & 0xFFFF);
    if (result == 1)
        throw rtl::Exception(DesdeUtf16(error));
    return result;
}

void TDtmGnEmail::EnvMailSrv(const QString& pStUsuario, const QString& pStAsunto, const QString& pStMensaje,
                             const QString& pStDestinarios, const QString& pStCopiaA, const QString& pStBCCopia,
                             const QString& pStAdjunto, int16_t pSmCodEmpr, bool pBoTraza)
{
    if (EnviarMailOauth(pStUsuario, pStAsunto, pStMensaje, pStDestinarios, pStCopiaA, pStBCCopia, pStAdjunto,
                        pSmCodEmpr)
        == 0)
        return;
    gSmCodigoEmpresa = pSmCodEmpr;

    TServicioWeb web;
    if (ConsultarServicioWeb(QStringLiteral("E"), web)) {
        try {
            TCuenta cuenta;
            if (!ConsultarCuentaCorreo(pStUsuario, cuenta))
                throw rtl::Exception(U("No se ha definido una Cuenta de correo válida para el usuario actual."));
            Borrar(cuenta.PasMbox); // the service is not given it
            Libreria ws;
            if (!ws.Cargar(U(kLibWeb))) {
                // A library that is there but does not load must not pass for a sent mail.
                if (ws.encontrada)
                    throw rtl::Exception(QStringLiteral("No se pudo cargar la librería '") + U(kLibWeb)
                                         + QStringLiteral("': ") + ws.motivo);
                UbicarArchivoSistema(U(kLibWeb)); // raises its "not found"
            }
            auto enviar = ws.Funcion<EnviarCorreoWSFn>("EnviarCorreoWS");
            if (!enviar)
                throw rtl::Exception(QStringLiteral("La librería '") + U(kLibWeb)
                                     + QStringLiteral("' no tiene la función EnviarCorreoWS."));
            const std::u16string a1 = Utf16(web.WesUrlu), a2 = Utf16(web.WesServ), a3 = Utf16(web.WesPeur),
                                 a4 = Utf16(cuenta.NomUsua), a5 = Utf16(pStDestinarios), a6 = Utf16(pStAsunto),
                                 a7 = Utf16(pStMensaje), a8;
            std::vector<char16_t> error(kTextoLibreria, 0);
            enviar(a1.c_str(), a2.c_str(), a3.c_str(), a4.c_str(), a5.c_str(), a6.c_str(), a7.c_str(), a8.c_str(), 0,
                   error.data(), kTextoLibreria);
            const QString texto = DesdeUtf16(error);
            if (!texto.isEmpty())
                throw rtl::Exception(texto);
        } catch (const rtl::Exception& e) {
            throw rtl::Exception(U(kErrorWeb) + e.message());
        }
        return;
    }

    if (!ValidarEmail(pStDestinarios))
        throw rtl::Exception(U("El correo del destinatario no cumple con un formato de correo válido."));
    for (const QString* copia : {&pStCopiaA, &pStBCCopia})
        if (!copia->trimmed().isEmpty() && !ValidarEmail(*copia))
            throw rtl::Exception(U("El correo de copia ") + *copia + U(" no cumple con un formato de correo válido."));

    TCuenta cuenta;
    if (!Preparar(pStUsuario, cuenta))
        return;
    struct Limpieza {
        TDtmGnEmail* self;
        ~Limpieza()
        {
            self->VaciarMensaje();
            self->CerrarTraza();
        }
    } limpieza{this};
    if (pBoTraza)
        AbrirTraza(pStUsuario);
    Mensaje.subject = pStAsunto;
    Mensaje.from = {cuenta.RteDesc.isEmpty() ? cuenta.NomUsua : cuenta.RteDesc,
                    cuenta.RteMail.isEmpty() ? cuenta.UsuMbox : cuenta.RteMail};
    Mensaje.to = smtp::ParseAddressList(pStDestinarios);
    Mensaje.body = pStMensaje;
    if (!pStCopiaA.isEmpty())
        Mensaje.cc = smtp::ParseAddressList(pStCopiaA);
    if (!pStBCCopia.isEmpty())
        Mensaje.bcc = smtp::ParseAddressList(pStBCCopia);
    ProcesarAdjuntos(pStAdjunto);
    FInIntentosFall = 0;
    EnviarMensajeSMTP(pStUsuario);
}

// --- notifications -----------------------------------------------------------------

void TDtmGnEmail::ProcesarAdjuntos(const QString& pStAdjuntos)
{
    QString tipo = U(kTextPlain);
    if (!pStAdjuntos.trimmed().isEmpty()) {
        for (const QString& pieza : pStAdjuntos.split(QLatin1Char(';'))) {
            tipo = U(kMultipart);
            const QFileInfo info(pieza);
            if (pieza.isEmpty() || !info.isFile())
                continue;
            smtp::Attachment a = smtp::ReadAttachment(info.filePath());
            Mensaje.attachments.push_back(std::move(a));
        }
    }
    m_contentType = tipo;
}

bool TDtmGnEmail::ValidarEmail(const QString& pStEmail)
{
    static const QRegularExpression patron(QStringLiteral(
        R"RE((?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*")@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-z0-9-]*[a-z0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))RE"));
    if (pStEmail.isEmpty() || pStEmail.size() > kMaxEmail || !patron.isValid())
        return false;
    // A matcher that gives up (its backtracking limit) answers no match.
    return patron.match(pStEmail.toLower()).hasMatch();
}

bool TDtmGnEmail::ConsultarMail(int16_t pSmCodEmpr, const QString& pStCodProg, const QString& pStTipMail)
{
    UGnLibre::ReConsultar(QryGnInfno, {QVariant(static_cast<int>(pSmCodEmpr)), pStCodProg.trimmed().toUpper(),
                                       pStTipMail.trimmed().toUpper()},
                          true);
    gStCueMail = QryGnInfno.Eof() ? QString() : Campo(QryGnInfno, "CUE_RPOM");
    return !QryGnInfno.IsEmpty();
}

void TDtmGnEmail::EnvCorreo(const QString& pStUsuario, const QString& pStMensaje, const QString& pStAdjunto,
                            int16_t pSmCodEmpr, double pDoCodEmpl, const QString& pStNroCont,
                            const QString& pStDestinatario, const QString& pStAsunto)
{
    gSmCodigoEmpresa = pSmCodEmpr;
    TCuenta cuenta;
    if (!Preparar(pStUsuario, cuenta))
        return;
    struct Limpieza {
        TDtmGnEmail* self;
        ~Limpieza() { self->VaciarMensaje(); }
    } limpieza{this};
    if (!QryGnInfno.Active() || QryGnInfno.IsEmpty())
        throw rtl::Exception(QStringLiteral("No se ha parametrizado Correo en ZGnInfno"));
    const QString id = Identificacion(pDoCodEmpl);
    Mensaje.subject = pStAsunto.trimmed().isEmpty() ? Campo(QryGnInfno, "ASU_NTOM").trimmed() : pStAsunto.trimmed();
    Mensaje.from = {cuenta.RteDesc.isEmpty() ? cuenta.NomUsua : cuenta.RteDesc,
                    cuenta.RteMail.isEmpty() ? cuenta.UsuMbox : cuenta.RteMail};
    Mensaje.body = pStMensaje;
    auto enviar = [&](const QString& destino) {
        ProcesarAdjuntos(pStAdjunto);
        Mensaje.to = smtp::ParseAddressList(destino);
        EnviarMensajeSMTP(pStUsuario);
        Mensaje.to.clear();
        Mensaje.attachments.clear();
    };
    const QString empresa = QString::number(pSmCodEmpr);

    if (EsS(QryGnInfno.FindField(QStringLiteral("COR_JEES")))) {
        UGnLibre::ReConsultar(QryGnCorno, {QVariant(static_cast<int>(pSmCodEmpr)),
                                           Campo(QryGnInfno, "COD_PROG").trimmed().toUpper(),
                                           Campo(QryGnInfno, "TIP_MAIL").trimmed().toUpper()},
                              true);
        if (QryGnCorno.IsEmpty())
            throw rtl::Exception(QStringLiteral("No se encontro registro en el Listado de Correo en ZGnInfno"));
        QStringList lista;
        for (QryGnCorno.First(); !QryGnCorno.Eof(); QryGnCorno.Next()) {
            const QString dir = Campo(QryGnCorno, "DIR_MAIL");
            if (dir.trimmed().isEmpty())
                continue;
            if (!ValidarEmail(dir))
                throw rtl::Exception(U("Hay direcciones de correos especificos no válidos."));
            lista << dir;
        }
        enviar(lista.join(QLatin1Char(';')));
    }
    auto buzon = [&](PQuery& q, const QVariantList& values) -> std::optional<QString> {
        UGnLibre::ReConsultar(q, values, true);
        if (q.Eof())
            return std::nullopt;
        return Campo(q, "BOX_MAIL").trimmed();
    };
    if (EsS(QryGnInfno.FindField(QStringLiteral("COR_EMPL")))) {
        QString destino = pStDestinatario.trimmed();
        if (pStDestinatario.isEmpty()) {
            const auto b = buzon(QryBiEmple, {QVariant(static_cast<int>(pSmCodEmpr)), pDoCodEmpl});
            if (!b || b->isEmpty())
                throw rtl::Exception(U("La identificación: ") + id
                                     + U(" no tiene parametrizado el campo Mail Box en el Maestro de Empleado.") + kCR
                                     + U("Revise por favor."));
            destino = *b;
        }
        if (!ValidarEmail(destino))
            throw rtl::Exception(U("La Identificación ") + id + U(" no tiene una dirección correo válido"));
        enviar(destino);
    }
    if (EsS(QryGnInfno.FindField(QStringLiteral("COR_JEIN")))) {
        if (pStNroCont.isEmpty())
            throw rtl::Exception(U("Por favor verifique el número de contrato para consultar el Jefe inmediado del "
                                   "empleado: ")
                                 + id);
        UGnLibre::ReConsultar(QryNmContr, {QVariant(static_cast<int>(pSmCodEmpr)), pDoCodEmpl, pStNroCont}, true);
        const PField* f = QryNmContr.FindField(QStringLiteral("COD_FREP"));
        const double jefe = QryNmContr.Eof() || !f || f->IsNull() ? 0 : f->AsFloat();
        if (jefe == 0)
            throw rtl::Exception(U("El empleado: ") + id
                                 + U(" no tiene asignado un Jefe Inmediato en el Maestro de Contratación.") + kCR
                                 + U("Revise por Favor"));
        std::optional<QString> b = buzon(QryBiEmple, {QVariant(static_cast<int>(pSmCodEmpr)), jefe});
        if (!b && QryGnEmpre.Active() && EsS(QryGnEmpre.FindField(QStringLiteral("GRU_EMPR"))))
            b = buzon(QryBiEmpleMulti, {jefe});
        if (b && b->isEmpty())
            throw rtl::Exception(U("La cédula: ") + Identificacion(jefe)
                                 + U(" no tiene parametrizado el campo Mail Box en el Maestro de Empleado.") + kCR
                                 + U("Revise por favor."));
        const QString destino = b.value_or(QString());
        if (!ValidarEmail(destino))
            throw rtl::Exception(U("La Identificacón ") + id
                                 + U(" del jefe inmediado no tiene una dirección correo valido"));
        enviar(destino);
    }
}

void TDtmGnEmail::NotificacionMail(const QString& pStUsuario, const QString& pStAsunto, const QString& pStMensaje,
                                   const QString& pStAdjunto, const QString& pStCodProg, const QString& pStTipMail)
{
    try {
        struct Limpieza {
            TDtmGnEmail* self;
            ~Limpieza() { self->VaciarMensaje(); }
        } limpieza{this};
        TCuenta cuenta;
        if (!Preparar(pStUsuario, cuenta))
            return;
        const bool vigente = QryGnCorno.Active() && !QryGnCorno.Eof()
                             // CHAR columns come back padded on some databases
                             && Campo(QryGnCorno, "COD_PROG").trimmed() == pStCodProg.trimmed()
                             && Campo(QryGnCorno, "TIP_MAIL").trimmed() == pStTipMail.trimmed();
        if (!vigente)
            UGnLibre::ReConsultar(QryGnCorno, {QVariant(static_cast<int>(gSmCodigoEmpresa)), pStCodProg, pStTipMail},
                                  true);
        QStringList copias;
        for (QryGnCorno.First(); !QryGnCorno.Eof(); QryGnCorno.Next()) {
            const QString dir = Campo(QryGnCorno, "DIR_MAIL").trimmed();
            if (!dir.isEmpty())
                copias << dir;
        }
        // The list goes unvalidated, as the suite keeps it; the writer still
        // refuses an address that would break a header.
        Mensaje.cc = smtp::ParseAddressList(copias.join(QLatin1Char(';')));
        m_contentType = U(kTextPlain);
        if (!pStAdjunto.trimmed().isEmpty()) {
            const QFileInfo info(pStAdjunto);
            const QString ext = QLatin1Char('.') + info.suffix();
            if (info.isFile()) {
                ProcesarAdjuntos(pStAdjunto);
                m_contentType = ext == QLatin1String(".pdf") || ext == QLatin1String(".html") ? U(kMultipart)
                                                                                            : QString();
            }
        }
        Mensaje.subject = pStAsunto;
        Mensaje.from = {cuenta.RteDesc.isEmpty() ? cuenta.UsuMbox : cuenta.RteDesc,
                        cuenta.RteMail.isEmpty() ? cuenta.UsuMbox : cuenta.RteMail};
        Mensaje.body = pStMensaje;
        Mensaje.to = {smtp::Address{QString(), cuenta.UsuMbox}};
        if (!SMTP)
            throw smtp::ESendError(QStringLiteral("No hay conexión con el servidor de correo."));
        SMTP->Send(Mensaje, Componer());
    } catch (const rtl::Exception& e) {
        gDtmGnLibre->GrabarLogQ2(e.message());
    }
}

void TDtmGnEmail::ActualizaEstadoProceso(int pInRegTota, int pInRegActu, const QString& pStMensaje,
                                         const QString& pStArchivoErrores, const QString& pStCodiUsua,
                                         const QString& pStNomProc, QString& pStResult, bool pBoIndErro,
                                         const QString& pStCodProg, const QString& pStTipMail)
{
    pStResult.clear();
    if (pInRegTota == 0)
        throw rtl::EZeroDivide(QStringLiteral("Division by zero"));
    const qint64 p = 100LL * pInRegActu / pInRegTota;
    const qint64 q = 100LL * (static_cast<qint64>(pInRegActu) - 1) / pInRegTota;
    const qint64 decena = p / 10;
    if (!(decena > q / 10 && decena >= 1 && decena <= 10))
        return;
    QString cuerpo = pStNomProc + QStringLiteral(" se Encuentra en el ") + QString::number(p) + QStringLiteral(" %.")
                     + kCR + QStringLiteral("Registro Actual en Proceso: ") + pStMensaje + kCR + kCR;
    QString adjunto;
    if (pBoIndErro) {
        const QString copia = QString(pStArchivoErrores)
                                  .replace(QStringLiteral(".err"), QStringLiteral("-Err.txt"), Qt::CaseInsensitive);
        try {
            if (copia != pStArchivoErrores) {
                if (QFile::exists(copia) && !QFile::remove(copia))
                    throw rtl::EInOutError(U("No se pudo borrar ") + copia);
                QFile origen(pStArchivoErrores);
                if (!origen.copy(copia))
                    throw rtl::EInOutError(origen.errorString());
            }
            adjunto = copia;
        } catch (const rtl::Exception& e) {
            pStResult = U("Error Creando el Archivo Adjunto de Errores para Notificación!") + kCR + e.message();
        }
        cuerpo += QStringLiteral("Se Han Generado las Inconsistencias del Archivo Adjunto.");
    } else {
        cuerpo += QStringLiteral("No se Han Generado Inconsistencias.");
    }
    if (!pStResult.trimmed().isEmpty())
        return;
    try {
        NotificacionMail(pStCodiUsua, QStringLiteral("Estado ") + pStNomProc, cuerpo, adjunto, pStCodProg,
                         pStTipMail);
    } catch (const rtl::Exception& e) {
        pStResult = U("Error Enviando Correo de Notificación!.") + kCR + e.message();
    }
}
