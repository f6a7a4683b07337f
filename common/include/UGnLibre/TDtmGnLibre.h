#pragma once
// The suite's general services data module: the database connection with its
// session set-up, the geography look-ups, the SQL text helpers, the process
// log with its error report, run markers, table sequences, free file names and
// the stopwatches. Creating it opens nothing; the stateless rules (dates,
// numbers, query re-run) need no instance and live beside it as free functions.
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include "data/PCachedQuery.h"
#include "data/PClientDataSet.h"
#include "data/PQuery.h"
#include "db/database.h"
#include "rtl/datetime.h"
#include "rtl/variant.h"

class PDCOMConnection;
class TZorvanDBgrid;
class QWidget;
namespace report { class Report; }

// A range's lower and upper bound.
using TArrayVar = std::array<rtl::Variant, 2>;

// A text file the caller opens and the module writes lines to, in code page
// 1252 with CR LF, as the suite's other text files.
struct TTextFile {
    QFile file;
    // Creates (rewrite) or appends; fails with the file's input/output error.
    void Open(const QString& path, bool append);
    void Close();
    bool IsOpen() const { return file.isOpen(); }
    // Fails with "File not open" when closed, or the write's error.
    void WriteLine(const QString& line);
};

class TDtmGnLibre : public QObject {
    Q_OBJECT
public:
    explicit TDtmGnLibre(QObject* owner = nullptr);
    ~TDtmGnLibre() override;

    // --- components ---------------------------------------------------------
    db::Database DBGnLibre;
    PClientDataSet QryPais, QryDpto, QryMpio, QryLoca;
    PQuery QryTemporal;
    PQuery QryGnProgr, QryGnDlogeCount, QryGnDlogeIns, QryUpdGnDloge;
    PCachedQuery QryInsGnDlogeCache;
    PClientDataSet QryGnDloge;
    PClientDataSet CdsRptErrores, CdsRptErrorAux;

    // --- connection and SQL text --------------------------------------------
    // After each connect of DBGnLibre: "MSSQL" sets the session's counting and
    // date order, "ORA" its date format, any other driver nothing.
    void DBGnLibreAfterConnect(PDatabase& Sender);
    // Key MSSQL of section VERSION of the settings file; 65 when missing or no number.
    static int16_t VersionMSSQL();
    // The WHERE clause of the command text, in its letter case; empty without one.
    static QString SentenciaWhere(const PClientDataSet& pQry);
    // Re-opens the query ordered by the list (column names, each with ASC or
    // DESC, separated by commas; blank: no order). Another list is refused
    // before the query is touched.
    static void VerOrden(PQuery& pQuery, const QString& pStFiltro);
    static PDataSet* BuscarDataset(PDataSet* pDataset);
    // Index of the grid's first column on that field (letter case counts);
    // a missing one fails with the list's index error.
    static int NumeroColumna(const TZorvanDBgrid& Grilla, const QString& NomCampo);
    // The overlap of two ranges, or two nulls.
    static TArrayVar IntersecRangNum(const rtl::Variant& pVrRango1Izq, const rtl::Variant& pVrRango1Der,
                                     const rtl::Variant& pVrRango2Izq, const rtl::Variant& pVrRango2Der);
    // Names of country, department, municipality and locality; "NO EXISTE" for a
    // code not found; a null or 0 locality leaves its name empty. The look-up
    // tables are read once per instance.
    void LocalQuerys(PDCOMConnection& DComConnection, const rtl::Variant& Pais, const rtl::Variant& Dpto,
                     const rtl::Variant& Mpio, const rtl::Variant& Loca, QString& NomPais, QString& NomDpto,
                     QString& NomMpio, QString& NomLoca);
    // The server's geography names into the named fields, as text.
    static void DiviPol(PDCOMConnection& DComConnection, PDataSet& DataSet, const rtl::VariantArray& Valores,
                        const QStringList& Campos);

    // --- process log --------------------------------------------------------
    int16_t gSmCodigoEmpresa = 0;
    QString gStCodUsua;
    QString gStCodProg;
    rtl::TDateTime gDtFecProc = 0;
    int gInRmtLogP = 0;
    int gInRmtThrd = 0;
    TTextFile gTxArcErro;
    bool gBoIndErro = false;
    bool gBoArchivoAbierto = false;
    QString gStRptDefinicion;
    QString gStTituloRpt;

    void InicLog(const QString& pStNomProg, int16_t pSmCodigoEmpresa, int pInSessionID, PDatabase& pDataBase,
                 const QString& pStCodUsua, rtl::TDateTime pDtFecProc, const QString& pStSqlQbe, int pInThreadID);
    void InicLogCache(const QString& pStNomProg, int16_t pSmCodigoEmpresa, int pInSessionID, PDatabase& pDataBase,
                      const QString& pStCodUsua, rtl::TDateTime pDtFecProc, const QString& pStSqlQbe,
                      int pInThreadID);
    // The client-side list only.
    void InicLog();
    void GrabarLog(const rtl::Variant& pVaCodigo, const QString& pStMenErro);
    void GrabarLogQ2(const QString& pStMenErro);
    void GrabarLogCli(const rtl::Variant& pVaCodigo, const QString& pStMenErro);
    void GrabarLogQ2Cli(const QString& pStMenErro);
    void GrabarTitulo(const QString& pStMenErro);
    void CerrarLog(rtl::TDateTime pDtHorInic, rtl::TDateTime& pDtHorFina);
    void AplicarLogCache();
    // Appends the rows of a data packet (rows with TEX_EROR) to the client-side
    // list. A packet that cannot be read fails and leaves the list as it was.
    void CopiarErrores(const QString& pStErrores);
    // Previews the error report of the session.
    void GenerarRptError(int pInSessionID, PClientDataSet& pQryGnEmpre, bool pBoCliente, QWidget* parent = nullptr);
    // The report, made and prepared, without showing it.
    report::Report& PrepararRptError(int pInSessionID, PClientDataSet& pQryGnEmpre);
    void RptErroresGetValue(const QString& VarName, rtl::Variant& Value) const;
    static void LimpiarLogErrores(PDCOMConnection& pDcomCnction, int16_t pSmCodEmpr, int pInSessionID,
                                  const QString& pStCodUsua, const QString& pStCodProg);
    static void LimpiarRegistroProc(PDCOMConnection& pDcomCnction, int16_t pSmCodEmpr, int pInSessionID,
                                    const QString& pStCodUsua, const QString& pStCodProg);
    // The message without the database drivers' prefixes.
    static QString LimpiarMensajeError(const QString& pStMensaje);
    // The code as a log line shows it: a number without decimals, else its text.
    static QString TextoCodigo(const rtl::Variant& pVaCodigo);

    // --- run markers and sequences ------------------------------------------
    TTextFile gTxArcBand;
    bool gBoBanderasAbierto = false;
    std::unique_ptr<PQuery> gQrTemporalB;
    PDCOMConnection* gDtsProvider = nullptr;
    rtl::VariantArray gDataIB;

    // Makes the folder of the marker file and opens it for appending (the
    // markers of each run go to the end of it).
    void InicBanderas(const QString& pStArchivoBanderas, PDatabase& pDataBase, const QString& pStCodUsua,
                      rtl::TDateTime pDtFecProc);
    void GenerarBandera(const QString& pStMenBand);
    void CerrarBanderas(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina);
    // The next number of the table's key for the company, on DBGnLibre; request:
    // company, table name, key column.
    int GenerarRMT(const rtl::VariantArray& pDataIn);

    static QString GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist);
    static void GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt,
                                        QString& pStArchivoError);
    // Whether another holder has the file: a lock of another process, or no
    // write permission. Linux has no exclusive sharing mode, so a program that
    // holds the file open without a lock goes unnoticed.
    static bool ArchivoenUso(const QString& pStFileName);

    // Five program-wide stopwatches, 1 to 5; action "I" starts, "R" reads.
    static rtl::TDateTime Cronometro(uint8_t pByCronometro, QChar pChAccion);
    static void IniciarCronometro(uint8_t pByCronometro);
    static rtl::TDateTime GetTiempoCronometro(uint8_t pByCronometro);

    // The host program's file name without ".exe"; tests may set it.
    static QString NombrePrograma();
    static void SetNombrePrograma(const QString& name);

private:
    void AbrirLog(const QString& pStNomProg, int16_t pSmCodigoEmpresa, int pInSessionID, PDatabase& pDataBase,
                  const QString& pStCodUsua, rtl::TDateTime pDtFecProc, int pInThreadID);
    void CrearListaErrores();
    void ApuntarQuerys(PDatabase& pDataBase);
    void GrabarLinea(const QString& pStLinea, bool pBoCortar);
    void AgregarCache(const QString& pStLinea);
    void ConstruirRptErrores();

    bool gBoCacheLogErrores = false;
    PDatabase* m_logDb = nullptr;
    std::unique_ptr<report::Report> m_rptErrores;
};
