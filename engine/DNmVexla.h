#pragma once
// The resolution engine's data module: the run parameters the workspace hands
// over, every data set the module reads through the application server, the
// buffers of the resolution types and the progress window, which it makes at
// creation and frees with itself.
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include "PelkoReconcile.h"
#include "data/PClientDataSet.h"
#include "data/PDataSource.h"
#include "data/PMemoRowSource.h"
#include "rtl/datetime.h"
#include "rtl/stringlist.h"

class PDCOMConnection;
class TDtmGnEmail;
class TDtmGnMailCliente;

class TDtmNmVexla : public QObject {
    Q_OBJECT
public:
    explicit TDtmNmVexla(QObject* owner = nullptr);
    ~TDtmNmVexla() override;

    // --- run parameters, written by the workspace before every run ----------
    int gInNroReso = 0;
    int gInCodProt = 0;
    rtl::TDateTime gDtFecInic = 0;
    rtl::TDateTime gDtFecFina = 0;
    rtl::TDateTime gDtFecProc = 0;
    rtl::TDateTime gDtFecPago = 0;
    QString gStExpReso;
    QString gStSubDire;
    QString gStProyect;
    QString gStRevisso;
    QString gStVisbuen;
    QString gStCarFirm;
    QString gStCarFirma;
    double gDoCodSuDir = 0;
    int gInSecEmpl = 0;
    QString gStNumCdp;
    rtl::TDateTime gDtFecCdp = 0;
    QString gStRutArch;

    // --- state of the session and of the last run ---------------------------
    QString gStCodiUsua;
    // Protocol-group name of the contract whose row was calculated last.
    QString gStNomGprot;
    QString gStImgFirm;
    int gSmCodEmpr = 0;
    QString gStRutaPdf;
    QString gStRutaLocalImgFirm;
    QString gStRutaLocalImgPiep;
    double gDoTotalIngreso = 0;
    double gDoTotalEgresos = 0;
    rtl::TStringList gSlEnviados;
    TDtmGnEmail* gDtmGnEmail = nullptr;
    TDtmGnMailCliente* gDtmGnEmailC = nullptr;
    // The mail list of the recruitment documents (not owned).
    PClientDataSet* gCdsMail = nullptr;
    QString gStDias;

    // --- data sets on the application server ------------------------------
    PClientDataSet* QryNmVexla;  // contract driver; statement set by the workspace
    PClientDataSet* QryBiEmple;
    PClientDataSet* QryTnomi;
    PClientDataSet* QryNivel;
    PClientDataSet* QryBiCargo;
    PClientDataSet* QryNmCarel;
    PClientDataSet* QryNmConce;
    PClientDataSet* CdsTemporal; // runs whatever statement it is given
    PClientDataSet* QryNmAcumu;
    PClientDataSet* QryAcPlant;
    PClientDataSet* QryNmVicap;
    PClientDataSet* QryRlNopro;
    PDataSource* DtsRlNopro;

    // The provider a server data set of this module reads from: "DtsP" + what
    // follows "Qry" in its name, but for the few the server names otherwise.
    static QString NombreProveedor(const QString& componentName);

    // Every server data set, made and still to be made, reads through this
    // connection (the workspace's, which exists only after the engine).
    void ConectarServidor(PDCOMConnection* connection);
    PDCOMConnection* Servidor() const { return m_servidor; }

    // A client data set of the engine named `name` on its provider, connected
    // when the engine is; for the data sets that come with the processes.
    PClientDataSet* NuevaConsulta(const QString& name, const QString& commandText = QString());

    // --- handlers -----------------------------------------------------------
    void DataModuleCreate(QObject* sender);
    void DataModuleDestroy(QObject* sender);

    // Whether the optional template permission table is there; never fails.
    bool ExisNmPacpe();

    void QryNmVexlaAfterOpen(PDataSet& dataSet);
    void QryNmVexlaAfterClose(PDataSet& dataSet);
    void QryNmVexlaCalcFields(PDataSet& dataSet);
    void QryNmVexlaReconcileError(PDataSet& dataSet, const rtl::EDatabaseError& error, PUpdateKind updateKind,
                                  PReconcileAction& action);
    void QryNmAcumuCalcFields(PDataSet& dataSet);

    // --- Processes ---
public:
    // Buffers of the resolution types: in memory, without index, living as long
    // as the engine; each process empties its own at its start.
    PClientDataSet* CdsHorEx = nullptr;
    PClientDataSet* CdsIndeComp = nullptr;

    // Option 0, overtime: one CdsHorEx row per accrual of the protocol's concepts
    // on the pay date and in the period, for every selected contract, then one
    // document row. Fails with "No existen empleados que cumplan con la
    // condición!!" when no contract has such an accrual.
    void ProcHorEx();
    // Option 12, indemnity of compensatory time and rest days: the same walk and
    // accrual query into CdsIndeComp.
    void ProcIndeComp();

private:
    void CrearBuffersProcesos();
    // tabla: "NM_ACUMU" or "NM_PRENO".
    void ArmarSqlAcumulados(const QString& tabla);
    // The walk every process makes over the selected contracts, driving the
    // progress window and stopping between contracts when asked to.
    void RecorrerContratos(const std::function<void()>& porContrato);
    // QryNmAcumu re-opened on the accruals of the current contract.
    void AbrirAcumulados();
    // ProcHorEx and ProcIndeComp: the accruals of every contract into `buffer`,
    // one row each made by `agregar`, then the document.
    void ProcesarAcumulados(PClientDataSet& buffer, const std::function<void()>& agregar);
public:
    // --- end processes ---

    // --- Template loader, tag filler and look-ups ---
public:
    // The company's document templates (NM_PACAD), read by code; the annex the
    // workspace edits lives in template 0's second body (QryAnexos).
    PClientDataSet* QryNmPacad = nullptr;
    PClientDataSet* QryAnexos = nullptr;
    // One row per document made: header, body, second body, footer, annex and
    // pictures, as the reports and the Word export read them.
    PClientDataSet* CdsDocPlan = nullptr;
    // Statements kept on the application server; here only their parameters
    // and fields.
    PClientDataSet* QryResVacac = nullptr;
    PClientDataSet* QryTgCuent = nullptr;
    PClientDataSet* QryTgAreas = nullptr;
    PClientDataSet* QryGnNivel = nullptr;
    PClientDataSet* QryGnDivip = nullptr;
    PClientDataSet* QryTemporal = nullptr; // ad-hoc statements, as CdsTemporal
    // Approved holiday-change requests; the holiday-change process gives it its
    // statement, and the request tags read the row it leaves current.
    PClientDataSet* QryNmAplva = nullptr;

    // One more document row in CdsDocPlan from template pInCodDocu, its parts
    // filled against the current row of pCds; the new row is left current.
    // Fails with "No Existe el Documento Seleccionado!!" without a template.
    void CargaPlaDocu(int pInCodDocu, PDataSet& pCds);
    // The text with every tag it holds replaced, in the vocabulary's order.
    // pBoModo on: job and location tags read pCds's row; off: the contract's.
    QString ReemplazaTags(const QString& pStTexto, PDataSet& pCds, bool pBoModo);
    // "5 de Marzo de 2024".
    QString FechaEnLetras(rtl::TDateTime pDtFecha) const;

    // Look-ups: each answers the empty text when nothing is found.
    // pStTipo "N" first names, "A" surnames, "C" both.
    QString NombreEmpleado(int pSmCodEmpr, const QString& pStTipo, double pFlCodEmpl);
    QString NombreConcepto(int pSmCodEmpr, int pSmCodConc);
    // The node of the session company's trees whose RMT_ANIV is pInRmtNive.
    QString NombreNivel(int pInRmtNive);
    // "node - parent - ... - root".
    QString UbicacionNivel(const QString& pStCodEmpr, const QString& pStCodArbo, const QString& pStIdeArbo,
                           int pInRmtNive);
    void ArmarUbicacion(int pInRmtNive, const QString& pStIdeNive);
    QString SexoEmpleado(int pSmCodEmpr, double pFlCodEmpl);
    // pCodCarg keeps what the caller gave when the staff plan has no row.
    void CargoTitular(int pCodEmpr, double pCodEmpl, QString& pCodCarg, QString& pNomCarg, QString& pStGracarg);
    // In the session company.
    void NombreCargo(const QString& pStCodCarg, QString& pStNomCarg, QString& pStGraCarg);
    void NombreGradoCargo(int pInCodEmpr, const QString& pStCodCarg, QString& pStGraCarg, QString& pStNomCarg);
    // Occupational-risk insurer for incapacity type "ATR", health insurer otherwise.
    QString NombreEntidad(int pInCodEmpr, int pInCodEnti, const QString& pStTipInca);
    QString NombreMunicipio(int pSmCodPais, int pSmCodDpto, int pSmCodMpio);

private:
    void CrearDatosPlantilla();
public:
    // --- end template loader ---

private:
    void DefinirCamposContratos();

    // Location text being built by the look-ups.
    QString gStNomUbic;

    PDCOMConnection* m_servidor = nullptr;
    QList<PClientDataSet*> m_consultas;
    // While a walk runs over the contracts: the catalogue look-ups it has made
    // (classes, groups, levels, jobs, concepts), which the walk never writes.
    std::unique_ptr<PMemoRowSource> m_catalogos;
    // Where look-up `consulta` reads a catalogue from: the walk's memory when
    // one is running and the data set reads from the module's server, else its own.
    PRowSource* Catalogo(const PClientDataSet& consulta) const;

    // --- Workspace look-ups ---
    // The data sets behind the workspace's coded parameters: the checks of a typed
    // code and the link queries that follow each code edit (opened on a found code,
    // closed on an empty or unknown one). They are made as the engine is, ahead of
    // its constructor's body, so this block stays after the catalogue they join.
public:
    PClientDataSet* QryNmTprot = nullptr; // NOM_PROT by company and protocol, any type
    PClientDataSet* QryNmbDocu = nullptr; // document check; the workspace sets its statement
    PClientDataSet* QryLinDocu = nullptr; // COD_TREP, COD_PROF of the checked document
    PClientDataSet* QryLinProt = nullptr; // COD_PROT of the checked protocol
    PClientDataSet* QryLinDire = nullptr; // COD_EMPL of the sub-director
    PClientDataSet* QryLinProy = nullptr; // ... of the drafter
    PClientDataSet* QryLinRevi = nullptr; // ... of the reviewer
    PClientDataSet* QryLinVbno = nullptr; // ... of the approver
    PClientDataSet* QryWfNefir = nullptr; // registered signer with the employee's names
    PDataSource* DtsLinDocu = nullptr;
    PDataSource* DtsLinProt = nullptr;
    PDataSource* DtsLinDire = nullptr;
    PDataSource* DtsLinProy = nullptr;
    PDataSource* DtsLinRevi = nullptr;
    PDataSource* DtsLinVbno = nullptr;
    // Over QryAnexos; the annex editor shows its TEX_REP2.
    PDataSource* DtsAnexos = nullptr;

private:
    bool CrearConsultasEspacio();
    bool m_consultasEspacio = CrearConsultasEspacio();
    // --- end workspace look-ups ---
};

extern TDtmNmVexla* DtmNmVexla;

// State of the engine's unit.
extern bool gBoVesk;          // institution flag, read at every company change
extern bool gBoExisNmPacpe;   // answer of ExisNmPacpe at the workspace's start-up
extern int gInSecReso;        // sequence of the appointment runs
extern QString gStTexEnca;    // copy of the template header
