/*
 * Answers the application server's calls in process: statements go to one database connection,
 * file transfers to the file store. Fetch and Announce pick the statement by the same provider
 * rules, so what is sent ahead matches what is fetched later. Fetch reports failure by throwing,
 * while EjecutarSQL, Generic and DiviPol answer a code and a text. The connection is held by
 * reference and must outlive the server.
 */
#include "appserver/localserver.h"

#include <QDateTime>
#include "db/connection.h"
#include "filestore.h"
#include "rtl/exceptions.h"
#include "serverstatements.h"

namespace appsrv {

namespace {

const QString kNoExiste = QStringLiteral("NO EXISTE");

PParamValue Param(const QString& name, const rtl::Variant& value)
{
    PParamValue p;
    p.name = name;
    p.value = value;
    return p;
}

// File contents travel as QByteArray; a list of byte values is read as well.
bool ContentOf(const rtl::Variant& v, QByteArray& out)
{
    // Missing content counts as an empty file, not as an error.
    if (rtl::VarIsEmptyOrNull(v)) {
        out.clear();
        return true;
    }
    if (v.typeId() == QMetaType::QByteArray) {
        out = v.toByteArray();
        return true;
    }
    if (v.typeId() == QMetaType::QVariantList) {
        out.clear();
        for (const QVariant& b : v.toList()) {
            bool ok = false;
            const int n = b.toInt(&ok);
            // One element outside 0..255 rejects the whole list; out may then hold the bytes
            // before it, so the caller must not use it after false.
            if (!ok || n < 0 || n > 255)
                return false;
            out.append(static_cast<char>(n));
        }
        return true;
    }
    return false;
}

} // namespace

LocalServer::LocalServer(db::Connection& conn, const QString& fileStoreRoot, Clock clock)
    : m_conn(conn), m_files(std::make_unique<FileStore>(fileStoreRoot)), m_clock(std::move(clock))
{
    // An empty std::function would throw when called, so BuscarFechaServidor relies on a clock
    // being set here.
    if (!m_clock)
        m_clock = [] { return rtl::FromQDateTime(QDateTime::currentDateTime()); };
}

// Defined here because the header only forward-declares FileStore, and unique_ptr needs the
// complete type to delete it.
LocalServer::~LocalServer() = default;

PResultSet LocalServer::Fetch(const QString& providerName, const QString& commandText,
                              const QVector<PParamValue>& params)
{
    // Looked up before the name check: a provider with its own statement ignores commandText, so
    // an empty text is no error for it.
    if (const ServerStatement* stmt = FindServerStatement(providerName))
        return ShapeResult(m_conn.Fetch(providerName, stmt->sql, params), *stmt);
    if (!providerName.startsWith(QLatin1String("Dts"), Qt::CaseInsensitive))
        throw rtl::EDatabaseError(
            QStringLiteral("El servidor de aplicaciones no tiene el proveedor \"%1\"").arg(providerName));
    if (commandText.trimmed().isEmpty())
        throw rtl::EDatabaseError(QStringLiteral("El proveedor \"%1\" no recibió sentencia").arg(providerName));
    return m_conn.Fetch(providerName, commandText, params);
}

bool LocalServer::SendsAhead() const { return m_conn.SendsAhead(); }

bool LocalServer::Announce(const QString& providerName, const QString& commandText,
                           const QVector<PParamValue>& params)
{
    // What Fetch would run; a provider it refuses is never sent.
    if (const ServerStatement* stmt = FindServerStatement(providerName))
        return m_conn.Announce(providerName, stmt->sql, params);
    // Answers false where Fetch would throw; the error then surfaces when the data is really
    // fetched.
    if (!providerName.startsWith(QLatin1String("Dts"), Qt::CaseInsensitive) || commandText.trimmed().isEmpty())
        return false;
    return m_conn.Announce(providerName, commandText, params);
}

int LocalServer::Announced() const { return m_conn.Announced(); }

namespace {

// Ties the database's pass to the lifetime of the answer: freeing this object destroys the member
// and with it the pass.
class DatabaseReadPass : public ReadPass {
public:
    explicit DatabaseReadPass(db::Connection& conn) : m_pass(conn) {}

private:
    db::ReadPass m_pass;
};

} // namespace

std::unique_ptr<ReadPass> LocalServer::BeginReadPass() { return std::make_unique<DatabaseReadPass>(m_conn); }

int LocalServer::EjecutarSQL(const rtl::VariantArray& statement, const rtl::VariantArray& /*extra*/, QString& error)
{
    if (statement.isEmpty() || !rtl::VarIsStr(statement[0]) || statement[0].toString().trimmed().isEmpty()) {
        error = QStringLiteral("EjecutarSQL no recibió sentencia");
        return 1;
    }
    try {
        // The text is split from its values here: {"... WHERE A = ? AND B = ?", 5, 7} passes the
        // text and {5, 7}.
        m_conn.ExecutePositional(statement[0].toString(), statement.mid(1));
    } catch (const rtl::Exception& e) {
        error = e.message();
        return 1;
    }
    error.clear();
    return 0;
}

rtl::Variant LocalServer::BuscarFechaServidor() { return rtl::VarFromDateTime(m_clock()); }

int LocalServer::Generic(rtl::VariantArray& request, rtl::Variant& reply)
{
    // Puts the message at reply[0] and gives the code 1, so each refusal below is a single return.
    auto fail = [&](const QString& message) {
        reply = rtl::VariantArray{message};
        return 1;
    };
    const QString action = request.isEmpty() ? QString() : rtl::VarToStr(request[0]);
    QString error;
    if (action.compare(QLatin1String("PutFile"), Qt::CaseInsensitive) == 0) {
        if (request.size() < 4)
            return fail(QStringLiteral("PutFile espera nombre, carpeta y contenido"));
        QByteArray content;
        if (!ContentOf(request[3], content))
            return fail(QStringLiteral("PutFile: el contenido no es un arreglo de bytes"));
        // The request carries the name before the folder, but Put takes the folder first, hence
        // index 2 before 1.
        if (!m_files->Put(rtl::VarToStr(request[2]), rtl::VarToStr(request[1]), content, error))
            return fail(error);
        return 0;
    }
    if (action.compare(QLatin1String("GetFile"), Qt::CaseInsensitive) == 0) {
        if (request.size() < 2)
            return fail(QStringLiteral("GetFile espera el nombre del archivo"));
        QByteArray content;
        if (!m_files->Get(rtl::VarToStr(request[1]), content, error))
            return fail(error);
        // Element 0 is the error text's place, left empty here so that the content stays at index
        // 1.
        reply = rtl::VariantArray{QString(), content};
        return 0;
    }
    return fail(QStringLiteral("Acción desconocida para Generic: \"%1\"").arg(action));
}

int LocalServer::DiviPol(const rtl::VariantArray& request, rtl::VariantArray& reply, QString& error)
{
    reply.clear();
    if (request.isEmpty() || request.size() > 4) {
        error = QStringLiteral("DiviPol espera de uno a cuatro códigos (país, departamento, municipio, localidad)");
        return 1;
    }
    // Each level is named by its own code under the codes above it.
    static const char* const kLevels[] = {
        "SELECT NOM_PAIS FROM GN_PAISE WHERE COD_PAIS = :P0",
        "SELECT NOM_MPIO FROM GN_DIVIP WHERE COD_PAIS = :P0 AND COD_DPTO = :P1 AND COD_MPIO = 0 AND COD_LOCA = 0",
        "SELECT NOM_MPIO FROM GN_DIVIP WHERE COD_PAIS = :P0 AND COD_DPTO = :P1 AND COD_MPIO = :P2 AND COD_LOCA = 0",
        "SELECT NOM_MPIO FROM GN_DIVIP WHERE COD_PAIS = :P0 AND COD_DPTO = :P1 AND COD_MPIO = :P2 AND COD_LOCA = :P3",
    };
    try {
        QVector<PParamValue> codes;
        // A null code becomes 0, which the loop below treats as "no name wanted".
        for (int i = 0; i < request.size(); ++i)
            codes << Param(QStringLiteral("P%1").arg(i), rtl::VarIsEmptyOrNull(request[i]) ? 0 : rtl::VarToInt(request[i]));
        rtl::VariantArray names;
        for (int i = 0; i < request.size(); ++i) {
            // Besides saving a query, this keeps names apart: with municipality 0 the third
            // statement would match the department's own row and repeat its name. A 0 skips just
            // its own level; later codes are still looked up.
            if (codes[i].value.toInt() == 0) {
                names << QString();
                continue;
            }
            // Binds just the parameters this level's statement names. For {57, 5, 0}, i = 0 binds
            // P0 = 57, i = 1 binds P0 and P1, and i = 2 gives an empty name without a query.
            const PResultSet rs = m_conn.Fetch({}, QString::fromLatin1(kLevels[i]), codes.mid(0, i + 1));
            names << (rs.rows.isEmpty() ? kNoExiste : rtl::VarToStr(rs.rows.first().first()));
        }
        // Set after the last look-up, so a failure halfway leaves reply empty rather than partly
        // filled.
        reply = names;
    } catch (const rtl::Exception& e) {
        error = e.message();
        return 1;
    }
    error.clear();
    return 0;
}

void LocalServer::BuscarPathProgramaArreglo(rtl::VariantArray& programs, const QString& /*user*/,
                                            QString& /*userType*/, QString& /*userCode*/, rtl::Variant& reply)
{
    const QString list = programs.isEmpty() ? QString() : rtl::VarToStr(programs[0]);
    QStringList paths;
    if (!list.trimmed().isEmpty()) {
        // Empty parts are kept and each part adds one path, so the paths stay in step with the
        // codes. There is no catch here: a database error reaches the caller as an exception.
        for (QString code : list.split(QLatin1Char(','))) {
            code = code.trimmed();
            // The length check keeps a lone quote from counting as both opening and closing one.
            // For "AB" with its quotes, size 4, mid(1, 2) leaves AB; an unquoted code is used as
            // it is.
            if (code.size() >= 2 && code.startsWith(QLatin1Char('"')) && code.endsWith(QLatin1Char('"')))
                code = code.mid(1, code.size() - 2);
            const PResultSet rs = m_conn.Fetch({}, QStringLiteral("SELECT RUT_PROG FROM GN_PROGR WHERE COD_PROG = :COD_PROG"),
                                               {Param(QStringLiteral("COD_PROG"), code)});
            paths << (rs.rows.isEmpty() ? QString() : rtl::VarToStr(rs.rows.first().first()));
        }
    }
    // Element 0 exists even for an empty list, where it is an empty text.
    reply = rtl::VariantArray{paths.join(QLatin1Char(','))};
}

std::unique_ptr<IAppServer> CreateLocalServer(db::Connection& conn, const QString& fileStoreRoot, Clock clock)
{
    return std::make_unique<LocalServer>(conn, fileStoreRoot, std::move(clock));
}

} // namespace appsrv
