// Run markers, table sequences, free file names and the stopwatches.
#include "UGnLibre/TDtmGnLibre.h"

#include "os/clock.h"
#include "os/files.h"
#include "os/paths.h"
#include "rtl/cp1252.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kAccionInvalida = QStringLiteral("Accion inválida para la función Cronometro");
const QString kCronometroInvalido = QStringLiteral("Número de cronómetro inválido: %1; los cronómetros van de 1 a 5");
const QString kIdentificadorInvalido =
    QStringLiteral("GenerarRMT: \"%1\" no es un nombre válido de tabla o columna (solo letras, dígitos y _)");
const QString kPedidoInvalido =
    QStringLiteral("GenerarRMT: el pedido debe traer la empresa, la tabla y la columna de la llave");
const QString kSinBanderas = QStringLiteral("GenerarBandera: las banderas no han sido iniciadas (InicBanderas)");
const QString kSinNombreLibre =
    QStringLiteral("No se encontró un nombre de archivo libre para \"%1\" después de %2 intentos");

// GenerarRMT retries a key collision only before its tenth pass, and a busy database until the
// hundredth refusal.
constexpr int kIntentosContador = 10;
constexpr int kIntentosOcupada = 100;
constexpr int kSorteosNombre = 1000;

// SQLite tells a writer that waited out its timeout behind the others that the
// database is locked; nothing of the attempt was written, so it may try again.
bool BaseOcupada(const db::Connection& conn, const db::EDbError& e)
{
    if (conn.dialect() != db::Dialect::SQLite)
        return false;
    // SQLite's extended codes keep the basic one in the low byte: 261 & 0xff is 5, busy, and 6 is
    // locked. A code that is no number becomes 0, and then the message decides.
    const int codigo = e.nativeCode().toInt() & 0xff;
    return codigo == 5 || codigo == 6 || e.message().contains(QLatin1String("locked"));
}

// Table and column names cannot be bound as parameters, so GenerarRMT writes them into the SQL and
// needs this test first. An empty name fails, and so does a qualified one such as dbo.GN_DLOGF.
bool EsIdentificador(const QString& nombre)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]+$"));
    return re.match(nombre).hasMatch();
}

// Returned by reference so that SetNombrePrograma can write it. There is one value for the whole
// program, empty until it is set.
QString& NombreProgramaFijado()
{
    static QString nombre;
    return nombre;
}

// Program-wide, not per instance: one run's timings span its modules.
std::array<rtl::TDateTime, 5>& Cronometros()
{
    static std::array<rtl::TDateTime, 5> inicios{};
    return inicios;
}

// Folder (with its separator), base and extension (with its point) of a file name
// written with either separator.
struct PartesNombre {
    QString carpeta, base, extension;
};

// "c:\tmp\a.b.txt" gives "c:\tmp\", "a.b" and ".txt". Without a separator lastIndexOf returns -1
// and the folder is empty. The point is looked for after the folder was cut off, so one in a
// folder name does not count.
PartesNombre Partir(const QString& nombre)
{
    PartesNombre p;
    const qsizetype sep = std::max(nombre.lastIndexOf(QLatin1Char('\\')), nombre.lastIndexOf(QLatin1Char('/')));
    p.carpeta = nombre.left(sep + 1);
    const QString archivo = nombre.mid(sep + 1);
    const qsizetype punto = archivo.lastIndexOf(QLatin1Char('.'));
    p.extension = punto >= 0 ? archivo.mid(punto) : QString();
    // The base ends where the extension first stands in the file name.
    p.base = p.extension.isEmpty() ? archivo : archivo.left(archivo.indexOf(p.extension));
    return p;
}

bool SePuedeEscribir(const QString& ruta)
{
    // Append mode opens the file without emptying it. It would create a missing one, but the
    // caller asks only about files that exist.
    QFile f(os::MapPath(ruta));
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Append);
    f.close();
    return ok;
}

} // namespace

// ---------------------------------------------------------------------------
// Text files

void TTextFile::Open(const QString& path, bool append)
{
    Close();
    file.setFileName(os::MapPath(path));
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate);
    if (!file.open(mode))
        throw rtl::EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
}

void TTextFile::Close()
{
    if (file.isOpen())
        file.close();
}

void TTextFile::WriteLine(const QString& line)
{
    if (!file.isOpen())
        throw rtl::EInOutError(QStringLiteral("File not open"));
    const QByteArray bytes = rtl::ToCp1252(line) + "\r\n";
    // Flushing each line hands it to the system at once, so lines already written survive a later
    // crash of the program. A short write counts as an error.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw rtl::EInOutError(QStringLiteral("I/O error: %1").arg(file.errorString()));
}

// ---------------------------------------------------------------------------
// Program name

QString TDtmGnLibre::NombrePrograma()
{
    QString nombre = NombreProgramaFijado();
    if (nombre.isEmpty()) {
        const QString ruta = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                          : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        nombre = QFileInfo(ruta).fileName();
    }
    // nombre is a copy, so cutting "Nomina.EXE" to "Nomina" leaves the fixed name as it was.
    return nombre.remove(QLatin1String(".exe"), Qt::CaseInsensitive);
}

void TDtmGnLibre::SetNombrePrograma(const QString& name) { NombreProgramaFijado() = name; }

// ---------------------------------------------------------------------------
// Run markers

void TDtmGnLibre::InicBanderas(const QString& pStArchivoBanderas, PDatabase& pDataBase, const QString& pStCodUsua,
                               rtl::TDateTime pDtFecProc)
{
    const QString ruta = os::MapPath(pStArchivoBanderas);
    os::EnsureDir(QFileInfo(ruta).absolutePath());
    ApuntarQuerys(pDataBase);
    // Marker rows and their numbers both go through DBGnLibre, while ApuntarQuerys points the
    // log's queries to pDataBase.
    gQrTemporalB = std::make_unique<PQuery>(QStringLiteral("gQrTemporalB"));
    gQrTemporalB->SetConnection(&DBGnLibre);
    if (gStCodProg.isEmpty())
        gStCodProg = NombrePrograma();
    if (gStCodUsua.isEmpty())
        gStCodUsua = pStCodUsua;
    gDtFecProc = pDtFecProc;
    // The request that GenerarRMT receives for each marker. The company is copied here, so it must
    // be set beforehand; a later change does not reach the numbering.
    gDataIB = {gSmCodigoEmpresa, QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")};
    // The markers of every run go to the end of the same file.
    gTxArcBand.Open(ruta, true);
    gBoBanderasAbierto = true;
}

void TDtmGnLibre::GenerarBandera(const QString& pStMenBand)
{
    if (gBoBanderasAbierto)
        gTxArcBand.WriteLine(pStMenBand);
    // With the file open, the text line is already in it at this point and is kept even if the row
    // cannot be stored. Before InicBanderas and after CerrarBanderas there is no query, and the
    // call fails here.
    if (!gQrTemporalB)
        throw rtl::EDatabaseError(kSinBanderas);
    PQuery& q = *gQrTemporalB;
    q.Close();
    q.SetSQL(QStringLiteral(
        "INSERT INTO GN_DLOGF (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC,"
        " RMT_FLAG, TXT_FLAG) VALUES (:PSTACT_USUA, :PDTACT_HORA, :PSTACT_ESTA, :PSMCOD_EMPR, :PINRMT_LOGP,"
        " :PSTCOD_USUA, :PSTCOD_PROG, :PDTFEC_PROC, :PINRMT_FLAG, :PSTTXT_FLAG)"));
    PParams& p = q.Params();
    p.ParamByName(QStringLiteral("PSTACT_USUA")).SetAsString(gStCodUsua);
    p.ParamByName(QStringLiteral("PDTACT_HORA")).SetAsDateTime(os::Now());
    p.ParamByName(QStringLiteral("PSTACT_ESTA")).SetAsString(QStringLiteral("A"));
    p.ParamByName(QStringLiteral("PSMCOD_EMPR")).SetAsSmallInt(gSmCodigoEmpresa);
    p.ParamByName(QStringLiteral("PINRMT_LOGP")).SetAsInteger(gInRmtLogP);
    p.ParamByName(QStringLiteral("PSTCOD_USUA")).SetAsString(gStCodUsua);
    p.ParamByName(QStringLiteral("PSTCOD_PROG")).SetAsString(gStCodProg);
    p.ParamByName(QStringLiteral("PDTFEC_PROC")).SetAsDateTime(gDtFecProc);
    // GenerarRMT commits the number in its own transaction before this insert runs; if the insert
    // then fails, that number is skipped.
    p.ParamByName(QStringLiteral("PINRMT_FLAG")).SetAsInteger(GenerarRMT(gDataIB));
    p.ParamByName(QStringLiteral("PSTTXT_FLAG")).SetAsString(pStMenBand);
    q.ExecSQL();
}

// May be called twice: the second call finds the flag down and nothing to release. The two times
// are not used.
void TDtmGnLibre::CerrarBanderas(rtl::TDateTime /*pDtHorInic*/, rtl::TDateTime /*pDtHorFina*/)
{
    if (gBoBanderasAbierto)
        gTxArcBand.Close();
    gBoBanderasAbierto = false;
    gQrTemporalB.reset();
}

// ---------------------------------------------------------------------------
// Table sequences

int TDtmGnLibre::GenerarRMT(const rtl::VariantArray& pDataIn)
{
    // pDataIn holds company, table and key column in that order; further elements are ignored.
    if (pDataIn.size() < 3)
        throw rtl::Exception(kPedidoInvalido);
    const int16_t empresa = static_cast<int16_t>(rtl::VarToInt(pDataIn[0]));
    const QString tabla = rtl::VarToStr(pDataIn[1]);
    const QString llave = rtl::VarToStr(pDataIn[2]);
    for (const QString& nombre : {tabla, llave})
        if (!EsIdentificador(nombre))
            throw rtl::Exception(kIdentificadorInvalido.arg(nombre));

    db::Connection& conn = DBGnLibre.connection();
    const QVector<PParamValue> claves{
        {QStringLiteral("P_COD_EMPR"), PFieldType::SmallInt, PParamType::Input, empresa},
        {QStringLiteral("P_NOM_TABL"), PFieldType::String, PParamType::Input, tabla}};
    const QString maximo = QStringLiteral("SELECT MAX(%1) AS SECUENCIAL FROM %2 WHERE COD_EMPR = :P_COD_EMPR")
                               .arg(llave, tabla);
    // The counter row is changed first, in the transaction that reads it back:
    // the update holds the row against every other session until the commit,
    // and a session that waited computes from the number the first one stored.
    // A null counter counts as 0.
    const QString avanzar = QStringLiteral(
        "UPDATE GN_CORMT SET RMT_MAXI = CASE WHEN COALESCE(RMT_MAXI, 0) >= :P_SECUENCIAL"
        " THEN COALESCE(RMT_MAXI, 0) ELSE :P_SECUENCIAL END + 1"
        " WHERE COD_EMPR = :P_COD_EMPR AND UPPER(NOM_TABL) = UPPER(:P_NOM_TABL)");
    const QString leer = QStringLiteral(
        "SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = :P_COD_EMPR AND UPPER(NOM_TABL) = UPPER(:P_NOM_TABL)");
    const QString insertar = QStringLiteral(
        "INSERT INTO GN_CORMT (COD_EMPR, NOM_TABL, RMT_MAXI) VALUES (:P_COD_EMPR, :P_NOM_TABL, :P_RMT_MAXI)");

    int ocupada = 0;
    // Each pass reads the maximum again and opens a new transaction, since another session may
    // have moved both numbers in the meantime.
    for (int intento = 1;; ++intento) {
        // The table's own highest key, read before the transaction so that on
        // SQLite the first statement of the transaction is its write.
        const PResultSet alto = conn.Fetch(QString(), maximo, claves);
        const int secuencial =
            alto.rows.isEmpty() || alto.rows[0].isEmpty() ? 0 : rtl::VarToInt(alto.rows[0][0]);
        QVector<PParamValue> valores = claves;
        valores.append({QStringLiteral("P_SECUENCIAL"), PFieldType::Integer, PParamType::Input, secuencial});
        try {
            db::Transaction tx(conn);
            int numero = 0;
            // The counter moves past whichever number is higher: counter 7 with highest key 9
            // stores 10, counter 12 with highest key 9 stores 13. Zero rows changed means that the
            // table has no counter yet.
            if (conn.Execute(avanzar, valores) > 0) {
                const PResultSet r = conn.Fetch(QString(), leer, claves);
                numero = rtl::VarToInt(r.rows.value(0).value(0));
            } else {
                // First number for this table: a highest key of 9 gives 10, which is both stored
                // and returned.
                numero = secuencial + 1;
                QVector<PParamValue> fila = claves;
                // Element 1 is the table name in claves, so the order of that list matters. The
                // name is stored in capitals.
                fila[1].value = rtl::UpperCase(tabla);
                fila.append({QStringLiteral("P_RMT_MAXI"), PFieldType::Integer, PParamType::Input, numero});
                conn.Execute(insertar, fila);
            }
            // The number is returned only after the commit, so one whose transaction failed is not
            // handed out.
            tx.Commit();
            return numero;
        } catch (const db::EDbError& e) {
            // The short circuit makes ocupada grow only on busy errors. The wait varies between 1
            // and 7 (2 on the first refusal, 7 on the sixth, 1 on the seventh), so that waiting
            // sessions do not keep colliding in step.
            if (BaseOcupada(conn, e) && ++ocupada < kIntentosOcupada) {
                os::Sleeper().Sleep(1 + ocupada % 7);
                continue;
            }
            // Another session inserted the counter row meanwhile: take its row.
            if (e.kind() != db::DbErrorKind::Constraint || intento >= kIntentosContador)
                throw;
        }
    }
}

// ---------------------------------------------------------------------------
// Free file names

QString TDtmGnLibre::GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist)
{
    // "c:\tmp\log.txt" gives "c:\tmp\log_001.txt", then _002 and so on; three digits are a
    // minimum, so _1000 follows _999. Nothing is created here: the caller must make the file.
    const PartesNombre p = Partir(pStFileName);
    for (int n = 1;; ++n) {
        const QString candidato = QString::asprintf("%s%s_%s%s", qPrintable(p.carpeta), qPrintable(p.base),
                                                    qPrintable(QString::asprintf("%.3d", n)), qPrintable(p.extension));
        if (!os::FileExists(candidato))
            return candidato;
        // With pBoUseExist an existing file will do too, unless someone holds its lock.
        if (pBoUseExist && !ArchivoenUso(candidato))
            return candidato;
    }
}

void TDtmGnLibre::GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt,
                                          QString& pStArchivoError)
{
    std::mt19937 azar(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> numero(0, 99);
    // Numbers from 0 to 99 are padded to three digits, so "err" and "txt" give names such as
    // "err007.txt". There are 100 names for up to 1000 draws, and a draw may repeat. An existing
    // file that can be written to is accepted, so the caller may receive one that already has
    // content.
    for (int sorteo = 0; sorteo < kSorteosNombre; ++sorteo) {
        const QString candidato =
            pStFileName + QString::number(numero(azar)).rightJustified(3, QLatin1Char('0')) + QLatin1Char('.') + pStFileExt;
        if (!os::FileExists(candidato) || SePuedeEscribir(candidato)) {
            pStArchivoError = candidato;
            return;
        }
    }
    throw rtl::EInOutError(kSinNombreLibre.arg(pStFileName).arg(kSorteosNombre));
}

bool TDtmGnLibre::ArchivoenUso(const QString& pStFileName)
{
    if (!os::FileExists(pStFileName))
        return false;
    const QByteArray ruta = QFile::encodeName(os::MapPath(pStFileName));
    // A file that cannot be opened for reading and writing counts as in use, also when permissions
    // are the reason.
    const int fd = ::open(ruta.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    // The lock the suite's own exclusive opens take (os::OpenExclusive).
    const bool enUso = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    // The lock was taken only as a test, without waiting, and is given back. flock is advisory: it
    // shows holders that also use flock, not a program that simply has the file open.
    if (!enUso)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return enUso;
}

// ---------------------------------------------------------------------------
// Stopwatches

rtl::TDateTime TDtmGnLibre::Cronometro(uint8_t pByCronometro, QChar pChAccion)
{
    if (pChAccion != QLatin1Char('I') && pChAccion != QLatin1Char('R'))
        throw rtl::Exception(kAccionInvalida);
    if (pByCronometro < 1 || pByCronometro > 5)
        throw rtl::Exception(kCronometroInvalido.arg(pByCronometro));
    rtl::TDateTime& inicio = Cronometros()[pByCronometro - 1];
    const rtl::TDateTime ahora = os::Now();
    if (pChAccion == QLatin1Char('I')) {
        inicio = ahora;
        return ahora;
    }
    // Reading does not restart the stopwatch, so it can be read again for a running total. One
    // that was never started counts from the array's initial value.
    return ahora - inicio;
}

void TDtmGnLibre::IniciarCronometro(uint8_t pByCronometro) { Cronometro(pByCronometro, QLatin1Char('I')); }

rtl::TDateTime TDtmGnLibre::GetTiempoCronometro(uint8_t pByCronometro)
{
    return Cronometro(pByCronometro, QLatin1Char('R'));
}
