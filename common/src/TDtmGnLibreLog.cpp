// The process log: the session's rows of GN_DLOGE (direct or cached), the
// client-side error list, the title file and the error report.
#include "UGnLibre/TDtmGnLibre.h"

#include "UGnLibre/Numeros.h"
#include "appserver/PDCOMConnection.h"
#include "os/clock.h"
#include "report/Report.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <QXmlStreamReader>

namespace {

const QString kSinPrograma = QStringLiteral(
    "Error al iniciar Log de Errores: El código de programa no ha sido encontrado en el maestro de programas.");
const QString kErrorGrabarLog = QStringLiteral("Error GrabarLog: ");
const QString kErrorBorrarDetalle = QStringLiteral("Error al Borrar el Detalle del Log de Errores: ");
const QString kErrorBorrarLog = QStringLiteral("Error al Borrar el Log de Errores: ");
const QString kErrorBorrarRegistro = QStringLiteral("Error al Borrar el Registro del Proceso: ");
const QString kPaqueteInvalido = QStringLiteral("Error al copiar los errores: el paquete de datos no es válido (%1)");
const QString kPaqueteGrande =
    QStringLiteral("Error al copiar los errores: el paquete de datos supera los %1 caracteres");
const QString kTituloDefecto = QStringLiteral("Reporte Errores");

// Matches the size of TXT_ERRO in CdsRptErrores, so a line cut to this length fits the client-side
// list.
constexpr int kLargoLinea = 1024;
constexpr int kFilasPorEscritura = 50;
// A packet of error lines is small; anything larger is no packet of ours.
constexpr qsizetype kMaxPaquete = 8 * 1024 * 1024;

// These are removed wherever they stand in a message, whatever their case: "[ODBC][SQL
// Server]Invalid object 'dbo.T'" becomes "Invalid object 'T'".
const char* const kPrefijosDriver[] = {
    "[Phys]", "[ODBC]", "[Microsoft]", "[SQL Server Native Client 10.0]", "[SQL Server Native Client 11.0]",
    "[SQL Server Native Client 12.0]", "[SQL Server]", "dbo.", "[Firedac]"};

// LimpiarLogErrores runs this text twice, the second time with GN_LOGPR in place of GN_DLOGE, so
// both tables need these four columns. The values must be listed in the order of the placeholders:
// company, session, user, program.
const QString kBorrarDetalle = QStringLiteral(
    " DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)"
    "    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))"
    "    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ");
const QString kBorrarRegistro = QStringLiteral(
    " DELETE FROM GN_RGPRO  WHERE (UPPER(COD_PROG) = UPPER(:PST_COD_PROG))"
    "    AND (UPPER(COD_USUA) = UPPER(:PST_COD_USUA))    AND (RMT_IPRO = :PIN_RMT_IPRO)"
    "    AND (COD_EMPR = :PSM_COD_EMPR) ");

QString Clave(const QString& s) { return rtl::UpperCase(rtl::Trim(s)); }

// Runs one clean-up statement on the server; a refusal fails with the prefix.
void EjecutarEnServidor(PDCOMConnection& conexion, const rtl::VariantArray& sentencia, const QString& prefijo)
{
    QString error;
    if (conexion.AppServer().EjecutarSQL(sentencia, {}, error) == 1)
        throw rtl::Exception(prefijo + error);
}

// The rows of a client data set's XML packet: DATAPACKET, ROWDATA, one ROW
// element per row with the field as an attribute. The reader resolves no
// entity of a document type and refuses one outright.
QStringList LeerPaquete(const QString& paquete, const QString& campo)
{
    if (paquete.size() > kMaxPaquete)
        throw rtl::Exception(kPaqueteGrande.arg(kMaxPaquete));
    QXmlStreamReader xml(paquete);
    QStringList filas;
    // raiz is set by the first element, which has to be DATAPACKET. enFilas is true between the
    // start and the end of ROWDATA, so a ROW element elsewhere is not taken as a line.
    bool raiz = false, enFilas = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            throw rtl::Exception(kPaqueteInvalido.arg(QStringLiteral("declaración de tipo de documento")));
        if (token == QXmlStreamReader::StartElement) {
            const auto nombre = xml.name();
            if (!raiz) {
                if (nombre != QLatin1String("DATAPACKET"))
                    throw rtl::Exception(kPaqueteInvalido.arg(QStringLiteral("falta DATAPACKET")));
                raiz = true;
            } else if (nombre == QLatin1String("ROWDATA")) {
                enFilas = true;
            } else if (enFilas && nombre == QLatin1String("ROW")) {
                // A ROW without the field gives an empty text and still counts as a line.
                filas.append(xml.attributes().value(campo).toString());
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("ROWDATA")) {
            enFilas = false;
        }
    }
    // atEnd is also true after an error, so the loop ends on a broken or cut packet just as it
    // does on a complete one. The rows read so far are then dropped with the exception.
    if (xml.hasError())
        throw rtl::Exception(kPaqueteInvalido.arg(xml.errorString()));
    if (!raiz)
        throw rtl::Exception(kPaqueteInvalido.arg(QStringLiteral("falta DATAPACKET")));
    return filas;
}

} // namespace

// ---------------------------------------------------------------------------
// Opening

void TDtmGnLibre::CrearListaErrores()
{
    // CreateDataSet runs only for a set that is not active yet; otherwise the call just clears the
    // lines of the previous run.
    for (PClientDataSet* ds : {&CdsRptErrores, &CdsRptErrorAux}) {
        if (!ds->Active())
            ds->CreateDataSet();
        ds->EmptyDataSet();
    }
}

// InicBanderas and AbrirLog both come through here, so the later of them decides which database
// the log uses. pDataBase is kept as a plain pointer without ownership and must outlive the
// logging.
void TDtmGnLibre::ApuntarQuerys(PDatabase& pDataBase)
{
    for (PQuery* q : {&QryTemporal, &QryGnProgr, &QryGnDlogeCount, &QryGnDlogeIns, &QryUpdGnDloge,
                      static_cast<PQuery*>(&QryInsGnDlogeCache)})
        q->SetConnection(&pDataBase);
    m_logDb = &pDataBase;
}

// Common start of both log modes: keeps the session's keys in the module, empties the error lists,
// resolves the program code and builds the two statements whose text depends on the driver. A log
// row is identified by company, session, user, program and thread. The methods that write to
// GN_DLOGE read these from the members set here, so this has to run before them.
void TDtmGnLibre::AbrirLog(const QString& pStNomProg, int16_t pSmCodigoEmpresa, int pInSessionID,
                           PDatabase& pDataBase, const QString& pStCodUsua, rtl::TDateTime pDtFecProc,
                           int pInThreadID)
{
    // Direct writing is the default; InicLogCache raises the flag after this method returns. If
    // the start fails, the log is not left in cached mode.
    gBoCacheLogErrores = false;
    if (rtl::Trim(gStCodUsua).isEmpty())
        gStCodUsua = pStCodUsua;
    gStCodProg = pStNomProg;
    gSmCodigoEmpresa = pSmCodigoEmpresa;
    gBoIndErro = false;
    CrearListaErrores();
    ApuntarQuerys(pDataBase);

    if (rtl::Trim(gStCodProg).isEmpty())
        gStCodProg = NombrePrograma();
    if (rtl::Trim(gStCodProg).isEmpty())
        throw rtl::Exception(kSinPrograma);
    try {
        QryGnProgr.Close();
        QryGnProgr.Params().ParamByName(QStringLiteral("PSTCODPROG")).SetAsString(gStCodProg);
        QryGnProgr.Open();
        // The search ignores case, and the spelling stored in GN_PROGR is the one kept: "abc01"
        // becomes "ABC01" if the master has it that way.
        gStCodProg = QryGnProgr.IsEmpty() ? QString() : rtl::Trim(QryGnProgr.FieldByName(QStringLiteral("COD_PROG")).AsString());
    } catch (...) {
        QryGnProgr.Close();
        throw;
    }
    QryGnProgr.Close();

    gDtFecProc = pDtFecProc;
    gInRmtLogP = pInSessionID;
    gInRmtThrd = pInThreadID;

    const QString driver = pDataBase.DriverName();
    // Adds a line break and the new text to the stored text, in the syntax of each driver. The
    // cast lets + work on SQL Server even where the column has the old text type, which + does not
    // accept.
    QString agregar;
    if (driver == QLatin1String("MSSQL"))
        agregar = QStringLiteral(" TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + :PST_TXT_ERRO ");
    else if (driver == QLatin1String("SQLite"))
        // SQLite has no CHR; its CHAR makes the same characters.
        agregar = QStringLiteral(" TXT_ERRO = TXT_ERRO || CHAR(13)||CHAR(10) || :PST_TXT_ERRO ");
    else
        agregar = QStringLiteral(" TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO ");
    QryUpdGnDloge.SetSQL(QStringList{QStringLiteral(" UPDATE GN_DLOGE SET "), agregar,
                                     QStringLiteral(" WHERE COD_EMPR = :PSM_COD_EMPR "),
                                     QStringLiteral("   AND RMT_LOGP = :PIN_RMT_LOGP "),
                                     QStringLiteral("   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA) "),
                                     QStringLiteral("   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG) "),
                                     QStringLiteral("   AND RMT_THRD = :PIN_RMT_THRD ")}
                             .join(QLatin1Char('\n')));

    // On Oracle the insert carries RMT_ERRO as an extra column and parameter; for the other
    // drivers both placeholders become empty. GrabarLinea therefore searches for PIN_RMT_ERRO and
    // does not assume that it exists.
    const bool oracle = driver == QLatin1String("ORA");
    QryGnDlogeIns.SetSQL(
        QStringLiteral("INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG,"
                       " FEC_PROC, RMT_THRD, TXT_ERRO%1)\nVALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA,"
                       " :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, :PST_COD_PROG, :PDT_FEC_PROC, :PIN_RMT_THRD,"
                       " :PST_TXT_ERRO%2)")
            .arg(oracle ? QStringLiteral(", RMT_ERRO") : QString(), oracle ? QStringLiteral(", :PIN_RMT_ERRO") : QString()));
}

void TDtmGnLibre::InicLog(const QString& pStNomProg, int16_t pSmCodigoEmpresa, int pInSessionID,
                          PDatabase& pDataBase, const QString& pStCodUsua, rtl::TDateTime pDtFecProc,
                          const QString& /*pStSqlQbe*/, int pInThreadID)
{
    AbrirLog(pStNomProg, pSmCodigoEmpresa, pInSessionID, pDataBase, pStCodUsua, pDtFecProc, pInThreadID);
}

void TDtmGnLibre::InicLogCache(const QString& pStNomProg, int16_t pSmCodigoEmpresa, int pInSessionID,
                               PDatabase& pDataBase, const QString& pStCodUsua, rtl::TDateTime pDtFecProc,
                               const QString& /*pStSqlQbe*/, int pInThreadID)
{
    AbrirLog(pStNomProg, pSmCodigoEmpresa, pInSessionID, pDataBase, pStCodUsua, pDtFecProc, pInThreadID);
    // Oracle has no identity column: the rows carry a 0 of their own there.
    if (pDataBase.DriverName() == QLatin1String("ORA") && !QryInsGnDlogeCache.Active())
        QryInsGnDlogeCache.SetGeneratedField(QStringLiteral("RMT_ERRO"), false);
    gBoCacheLogErrores = true;
}

// Clears the flags and both lists but keeps session, program and queries. That is enough for the
// client-side methods, which store their lines in CdsRptErrores.
void TDtmGnLibre::InicLog()
{
    gBoCacheLogErrores = false;
    gBoIndErro = false;
    CrearListaErrores();
}

// ---------------------------------------------------------------------------
// Lines

QString TDtmGnLibre::LimpiarMensajeError(const QString& pStMensaje)
{
    QString s = pStMensaje;
    for (const char* prefijo : kPrefijosDriver)
        s.remove(QLatin1String(prefijo), Qt::CaseInsensitive);
    return s;
}

// The format "0" prints a numeric code without decimals or separators, so 1500 stays "1500". A
// code that is no number goes out as its own text.
QString TDtmGnLibre::TextoCodigo(const rtl::Variant& pVaCodigo)
{
    if (UGnLibre::EsNumero(pVaCodigo))
        return rtl::FormatFloat(QStringLiteral("0"), rtl::VarToFloat(pVaCodigo));
    return rtl::VarToStr(pVaCodigo);
}

// Adds one row per line, unlike the direct mode, where a session's lines grow inside a single row.
void TDtmGnLibre::AgregarCache(const QString& pStLinea)
{
    const bool oracle = m_logDb && m_logDb->DriverName() == QLatin1String("ORA");
    PCachedQuery& q = QryInsGnDlogeCache;
    if (!q.Active())
        q.Open();
    q.Append();
    q.FieldByName(QStringLiteral("ACT_USUA")).SetAsString(gStCodUsua);
    q.FieldByName(QStringLiteral("ACT_HORA")).SetAsDateTime(os::Now());
    q.FieldByName(QStringLiteral("ACT_ESTA")).SetAsString(QStringLiteral("A"));
    q.FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(gSmCodigoEmpresa);
    q.FieldByName(QStringLiteral("RMT_LOGP")).SetAsInteger(gInRmtLogP);
    q.FieldByName(QStringLiteral("COD_USUA")).SetAsString(gStCodUsua);
    q.FieldByName(QStringLiteral("COD_PROG")).SetAsString(gStCodProg);
    q.FieldByName(QStringLiteral("FEC_PROC")).SetAsDateTime(gDtFecProc);
    if (oracle)
        q.FieldByName(QStringLiteral("RMT_ERRO")).SetAsInteger(0);
    q.FieldByName(QStringLiteral("RMT_THRD")).SetAsInteger(gInRmtThrd);
    q.FieldByName(QStringLiteral("TXT_ERRO")).SetAsString(pStLinea);
    q.Post();
    // The fiftieth pending row triggers the write. If that fails, the rows remain and the next
    // line tries again; fewer than 50 rows wait until AplicarLogCache is called.
    if (q.PendingCount() >= kFilasPorEscritura)
        AplicarLogCache();
}

// In direct mode the first line of a session inserts its row and later ones are appended to that
// row's TXT_ERRO, so each call counts first. In cached mode the line only joins the pending rows.
void TDtmGnLibre::GrabarLinea(const QString& pStLinea, bool pBoCortar)
{
    const QString primera = pBoCortar ? pStLinea.left(kLargoLinea) : pStLinea;
    if (gBoCacheLogErrores) {
        AgregarCache(primera);
        return;
    }
    try {
        // Trims and uppercases the codes because the statements trim only the column side. A user
        // stored as "ana" with padding is found with "ANA".
        auto claves = [this](PParams& p) {
            p.ParamByName(QStringLiteral("PSM_COD_EMPR")).SetAsSmallInt(gSmCodigoEmpresa);
            p.ParamByName(QStringLiteral("PIN_RMT_LOGP")).SetAsInteger(gInRmtLogP);
            p.ParamByName(QStringLiteral("PST_COD_USUA")).SetAsString(Clave(gStCodUsua));
            p.ParamByName(QStringLiteral("PST_COD_PROG")).SetAsString(Clave(gStCodProg));
            p.ParamByName(QStringLiteral("PIN_RMT_THRD")).SetAsInteger(gInRmtThrd);
        };
        QryGnDlogeCount.Close();
        claves(QryGnDlogeCount.Params());
        QryGnDlogeCount.Open();
        const int conteo = QryGnDlogeCount.FieldByName(QStringLiteral("CONTEO")).AsInteger();
        QryGnDlogeCount.Close();
        if (conteo == 0) {
            PParams& p = QryGnDlogeIns.Params();
            claves(p);
            // The row keeps the codes as the session has them; the keys compare trimmed.
            p.ParamByName(QStringLiteral("PST_COD_USUA")).SetAsString(gStCodUsua);
            p.ParamByName(QStringLiteral("PST_COD_PROG")).SetAsString(gStCodProg);
            p.ParamByName(QStringLiteral("PST_ACT_USUA")).SetAsString(gStCodUsua);
            p.ParamByName(QStringLiteral("PDT_ACT_HORA")).SetAsDateTime(os::Now());
            p.ParamByName(QStringLiteral("PST_ACT_ESTA")).SetAsString(QStringLiteral("A"));
            p.ParamByName(QStringLiteral("PDT_FEC_PROC")).SetAsDateTime(gDtFecProc);
            p.ParamByName(QStringLiteral("PST_TXT_ERRO")).SetAsString(primera);
            if (PParam* erro = p.FindParam(QStringLiteral("PIN_RMT_ERRO")))
                erro->SetAsInteger(0);
            QryGnDlogeIns.ExecSQL();
        } else {
            claves(QryUpdGnDloge.Params());
            // The appended text goes in whole: the cut to 1024 applies to primera, which is used
            // for a new row.
            QryUpdGnDloge.Params().ParamByName(QStringLiteral("PST_TXT_ERRO")).SetAsString(pStLinea);
            QryUpdGnDloge.ExecSQL();
        }
    } catch (const rtl::Exception& e) {
        // The count query may still be open when something fails, so it is closed for the next
        // line. The new exception carries the prefix and the message, not the original type.
        QryGnDlogeCount.Close();
        throw rtl::Exception(kErrorGrabarLog + e.message());
    }
}

// Code 12 with "Sin saldo" gives "<b>12:</b>  Sin saldo", and the report shows the tags as bold.
// The cut to 1024 counts tags and code too. gBoIndErro goes up before the write, so it stands even
// if the write fails.
void TDtmGnLibre::GrabarLog(const rtl::Variant& pVaCodigo, const QString& pStMenErro)
{
    const QString mensaje = LimpiarMensajeError(pStMenErro);
    gBoIndErro = true;
    GrabarLinea(QStringLiteral("<b>") + TextoCodigo(pVaCodigo) + QStringLiteral(":</b>  ") + mensaje, true);
}

void TDtmGnLibre::GrabarLogQ2(const QString& pStMenErro)
{
    const QString mensaje = LimpiarMensajeError(pStMenErro);
    gBoIndErro = true;
    GrabarLinea(mensaje, false);
}

// Stays in memory: the line goes to CdsRptErrores, which must already be active, and not to
// GN_DLOGE. The cut comes after the trim and the prefix.
void TDtmGnLibre::GrabarLogCli(const rtl::Variant& pVaCodigo, const QString& pStMenErro)
{
    gBoIndErro = true;
    const QString mensaje = LimpiarMensajeError(pStMenErro);
    CdsRptErrores.Append();
    CdsRptErrores.FieldByName(QStringLiteral("TXT_ERRO"))
        .SetAsString((QStringLiteral("<b>") + TextoCodigo(pVaCodigo) + QStringLiteral(":</b>  ") + rtl::Trim(mensaje))
                         .left(kLargoLinea));
    CdsRptErrores.Post();
}

void TDtmGnLibre::GrabarLogQ2Cli(const QString& pStMenErro)
{
    const QString mensaje = LimpiarMensajeError(pStMenErro);
    gBoIndErro = true;
    CdsRptErrores.Append();
    CdsRptErrores.FieldByName(QStringLiteral("TXT_ERRO")).SetAsString(rtl::Trim(mensaje).left(kLargoLinea));
    CdsRptErrores.Post();
}

// gTxArcErro must have been opened before, as WriteLine fails on a closed file.
void TDtmGnLibre::GrabarTitulo(const QString& pStMenErro)
{
    gTxArcErro.WriteLine(pStMenErro + QLatin1Char(' '));
}

// Hands back the closing time and writes nothing, so cached lines need their own call to
// AplicarLogCache.
void TDtmGnLibre::CerrarLog(rtl::TDateTime /*pDtHorInic*/, rtl::TDateTime& pDtHorFina)
{
    pDtHorFina = os::Now();
}

void TDtmGnLibre::AplicarLogCache()
{
    if (!QryInsGnDlogeCache.UpdatesPending() || !m_logDb)
        return;
    PDatabase& db = *m_logDb;
    try {
        // A transaction already open on the log's database is rolled back, so callers must commit
        // their own work there before a flush. AgregarCache can start one on any line that reaches
        // the limit.
        if (db.InTransaction())
            db.Rollback();
        db.StartTransaction();
        // With -1 there is no limit on errors, so all rows are tried; a result of 0 means that
        // none failed. One refused row rolls back the whole batch, and the rows stay pending.
        if (QryInsGnDlogeCache.ApplyUpdates(-1) == 0) {
            // The change log goes only once the rows are committed, so that a
            // failed commit keeps them for the next flush.
            db.Commit();
            QryInsGnDlogeCache.CommitUpdates();
        } else {
            db.Rollback();
        }
    } catch (...) {
        // A failed flush is not reported to the caller. The inner try keeps a failing rollback,
        // for instance on a lost connection, from escaping the handler.
        try {
            if (db.InTransaction())
                db.Rollback();
        } catch (...) {
        }
    }
}

void TDtmGnLibre::CopiarErrores(const QString& pStErrores)
{
    // The whole packet is read before anything is appended, so a bad one
    // leaves the list as it was.
    const QStringList filas = LeerPaquete(pStErrores, QStringLiteral("TEX_EROR"));
    if (!CdsRptErrorAux.Active())
        CdsRptErrorAux.CreateDataSet();
    // CdsRptErrorAux holds only the latest packet, while its lines are added to those that
    // CdsRptErrores already has.
    CdsRptErrorAux.EmptyDataSet();
    for (const QString& fila : filas) {
        CdsRptErrorAux.Append();
        CdsRptErrorAux.FieldByName(QStringLiteral("TEX_EROR")).SetAsString(fila);
        CdsRptErrorAux.Post();
    }
    // The appends left the cursor on the last row; without going back to the first one, the loop
    // would not copy the earlier lines.
    CdsRptErrorAux.First();
    while (!CdsRptErrorAux.Eof()) {
        CdsRptErrores.Append();
        CdsRptErrores.FieldByName(QStringLiteral("TXT_ERRO"))
            .SetAsString(CdsRptErrorAux.FieldByName(QStringLiteral("TEX_EROR")).AsString().left(kLargoLinea));
        CdsRptErrores.Post();
        CdsRptErrorAux.Next();
    }
}

// ---------------------------------------------------------------------------
// Clean-up through the application server

void TDtmGnLibre::LimpiarLogErrores(PDCOMConnection& pDcomCnction, int16_t pSmCodEmpr, int pInSessionID,
                                    const QString& pStCodUsua, const QString& pStCodProg)
{
    // Follows the order of the placeholders in kBorrarDetalle. The detail goes first; if that
    // delete is refused, the exception ends the method before GN_LOGPR is touched.
    const rtl::VariantArray valores{QVariant::fromValue<qint16>(pSmCodEmpr), pInSessionID, Clave(pStCodUsua),
                                    Clave(pStCodProg)};
    EjecutarEnServidor(pDcomCnction, rtl::VariantArray{kBorrarDetalle} + valores, kErrorBorrarDetalle);
    QString logpr = kBorrarDetalle;
    logpr.replace(QLatin1String("GN_DLOGE"), QLatin1String("GN_LOGPR"));
    EjecutarEnServidor(pDcomCnction, rtl::VariantArray{logpr} + valores, kErrorBorrarLog);
}

void TDtmGnLibre::LimpiarRegistroProc(PDCOMConnection& pDcomCnction, int16_t pSmCodEmpr, int pInSessionID,
                                      const QString& pStCodUsua, const QString& pStCodProg)
{
    // Here the order is program, user, session, company. The codes are sent as given, with their
    // spaces, and the statement ignores only case.
    const rtl::VariantArray valores{pStCodProg, pStCodUsua, pInSessionID, QVariant::fromValue<qint16>(pSmCodEmpr)};
    EjecutarEnServidor(pDcomCnction, rtl::VariantArray{kBorrarRegistro} + valores, kErrorBorrarRegistro);
    QString totrg = kBorrarRegistro;
    totrg.replace(QLatin1String("GN_RGPRO"), QLatin1String("GN_TOTRG"));
    EjecutarEnServidor(pDcomCnction, rtl::VariantArray{totrg} + valores, kErrorBorrarRegistro);
}

// ---------------------------------------------------------------------------
// Error report

void TDtmGnLibre::RptErroresGetValue(const QString& VarName, rtl::Variant& Value) const
{
    // A name that matches none leaves Value as it came, and OnGetValue reads that as not handled.
    // A title of one space stands for no title and gives kTituloDefecto; an empty one stays empty.
    if (VarName.compare(QLatin1String("gStCodUsua"), Qt::CaseInsensitive) == 0)
        Value = gStCodUsua;
    else if (VarName.compare(QLatin1String("gStNomProg"), Qt::CaseInsensitive) == 0)
        Value = gStCodProg;
    else if (VarName.compare(QLatin1String("gStTituloReporte"), Qt::CaseInsensitive) == 0)
        Value = gStTituloRpt == QLatin1String(" ") ? kTituloDefecto : gStTituloRpt;
    else if (VarName.compare(QLatin1String("gStRptDefinicion"), Qt::CaseInsensitive) == 0)
        Value = gStRptDefinicion;
}

// Builds the layout in code, with sizes in millimetres, when PrepararRptError finds no report yet.
// QryGnEmpre is named in the header but registered only by that method, because the data set
// belongs to the caller.
void TDtmGnLibre::ConstruirRptErrores()
{
    using namespace report;
    m_rptErrores = std::make_unique<Report>();
    Report& rpt = *m_rptErrores;
    Template& t = rpt.Design();
    t.name = QStringLiteral("RptErrores");
    t.title = kTituloDefecto;
    t.variables = {QStringLiteral("gStCodUsua"), QStringLiteral("gStNomProg"), QStringLiteral("gStTituloReporte"),
                   QStringLiteral("gStRptDefinicion")};
    ReportPage& page = t.page;
    page.paperWidth = 215.9;
    page.paperHeight = 279.4;
    page.marginLeft = page.marginRight = page.marginTop = page.marginBottom = 10;
    // 215.9 less two margins of 10 leaves 195.9, the full width of the list rows.
    const double ancho = page.paperWidth - page.marginLeft - page.marginRight;

    auto memo = [](Band& band, const QString& name, const QString& text, double left, double top, double width,
                   double height) -> ReportObject& {
        ReportObject& o = band.AddObject(ObjectKind::Memo, name);
        o.text = text;
        o.left = left;
        o.top = top;
        o.width = width;
        o.height = height;
        o.font.size = 9;
        return o;
    };

    Band& header = t.AddBand(BandKind::PageHeader, QStringLiteral("PageHeader1"));
    header.height = 25;
    ReportObject& logo = header.AddObject(ObjectKind::Picture, QStringLiteral("ImgLogo"));
    logo.left = 0;
    logo.top = 0;
    logo.width = 40;
    logo.height = 25;
    logo.dataField = QStringLiteral("QryGnEmpre.\"BMP_REPO\"");
    // A logo of any size fits the box whole.
    logo.pictureMode = PictureMode::KeepAspect;
    memo(header, QStringLiteral("MemNomEmpr"), QStringLiteral("[QryGnEmpre.\"NOM_EMPR\"]"), 42, 0, 110, 5).font.bold = true;
    memo(header, QStringLiteral("MemNitEmpr"), QStringLiteral("NIT: [QryGnEmpre.\"NIT_EMPR\"]"), 42, 5, 110, 5);
    memo(header, QStringLiteral("MemTitulo"), QStringLiteral("[gStTituloReporte]"), 42, 10, 110, 5).font.bold = true;
    memo(header, QStringLiteral("MemDefinicion"), QStringLiteral("[gStRptDefinicion]"), 42, 15, 110, 10);
    // 195.9 less 40 puts the right column at 155.9. The middle one ends at 42 + 110 = 152, so the
    // two do not overlap.
    const double derecha = ancho - 40;
    memo(header, QStringLiteral("MemPagina"), QStringLiteral("Página: [Page#]"), derecha, 0, 40, 5);
    memo(header, QStringLiteral("MemFecha"), QStringLiteral("Fecha: [Date]"), derecha, 5, 40, 5);
    memo(header, QStringLiteral("MemHora"), QStringLiteral("Hora: [Time]"), derecha, 10, 40, 5);

    // One box per line, full width, growing with its text; odd lines on grey.
    auto lista = [&](const QString& bandName, const QString& dataSet, const QString& objectName) {
        Band& band = t.AddBand(BandKind::MasterData, bandName);
        band.dataSet = dataSet;
        band.height = 5;
        band.stretch = true;
        band.allowSplit = true;
        ReportObject& o = memo(band, objectName, QStringLiteral("[%1.\"TXT_ERRO\"]").arg(dataSet), 0, 0, ancho, 5);
        // GrabarLog puts bold tags around the code; without this they would be printed as text.
        o.allowHtml = true;
        o.stretch = true;
        // Runs while the report is prepared, after this function has ended, so it captures the
        // report and none of the local lambdas or names. An invalid QColor on even lines means no
        // fill.
        o.OnBeforePrint = [&rpt](Component& c) {
            static_cast<ReportObject&>(c).fill = rpt.LineNo() % 2 != 0 ? QColor(233, 233, 233) : QColor();
        };
    };
    lista(QStringLiteral("MasterData1"), QStringLiteral("CdsRptErrores"), QStringLiteral("MemTxtErro1"));
    lista(QStringLiteral("MasterData2"), QStringLiteral("QryGnDloge"), QStringLiteral("MemTxtErro2"));

    Band& footer = t.AddBand(BandKind::PageFooter, QStringLiteral("PageFooter1"));
    footer.height = 6;
    memo(footer, QStringLiteral("MemPrograma"), QStringLiteral("ZorvaN: [gStNomProg]"), 0, 1, 45, 5).hAlign =
        HAlign::Right;
    memo(footer, QStringLiteral("MemUsuario"), QStringLiteral("Usuario: [gStCodUsua]"), 50, 1, 50, 5);
    memo(footer, QStringLiteral("MemMarca"), QStringLiteral("Zorvan by Marwick"), 105, 1, 45, 5);
    memo(footer, QStringLiteral("MemFirma"), QStringLiteral("Quillmere"), 155, 1, ancho - 155, 5).font.italic = true;

    rpt.RegisterDataSet(QStringLiteral("CdsRptErrores"), &CdsRptErrores);
    rpt.RegisterDataSet(QStringLiteral("QryGnDloge"), &QryGnDloge);
    // An empty text is still a valid variant, so a blank value counts as answered; only an unknown
    // name returns false.
    rpt.OnGetValue = [this](const QString& name, QVariant& value) {
        rtl::Variant v;
        RptErroresGetValue(name, v);
        if (!v.isValid())
            return false;
        value = v;
        return true;
    };
}

report::Report& TDtmGnLibre::PrepararRptError(int pInSessionID, PClientDataSet& pQryGnEmpre)
{
    if (!m_rptErrores)
        ConstruirRptErrores();
    // Registered on each call, since the caller may pass another data set. That set must stay
    // alive for as long as the returned report uses it.
    m_rptErrores->RegisterDataSet(QStringLiteral("QryGnEmpre"), &pQryGnEmpre);
    QryGnDloge.SetRemoteServer(pQryGnEmpre.RemoteServer());
    // Closed before the parameters change, so that Open fetches the rows of this session and not
    // those of the previous report. The company comes from the log's start, the session from the
    // argument.
    QryGnDloge.Close();
    QryGnDloge.Params().ParamByName(QStringLiteral("PSM_COD_EMPR")).SetAsSmallInt(gSmCodigoEmpresa);
    QryGnDloge.Params().ParamByName(QStringLiteral("PIN_RMT_LOGP")).SetAsInteger(pInSessionID);
    QryGnDloge.Open();
    // A report can be requested without a log having been started; an empty list then prints no
    // lines where a closed one could not be read.
    if (!CdsRptErrores.Active())
        CdsRptErrores.CreateDataSet();
    m_rptErrores->PrepareReport();
    return *m_rptErrores;
}

void TDtmGnLibre::GenerarRptError(int pInSessionID, PClientDataSet& pQryGnEmpre, bool /*pBoCliente*/,
                                  QWidget* parent)
{
    PrepararRptError(pInSessionID, pQryGnEmpre).ShowPreview(parent);
}
