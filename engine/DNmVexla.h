#pragma once
// The resolution engine's data module: the run parameters the workspace hands
// over, every data set the module reads through the application server, the
// buffers of the resolution types and the progress window, which it makes at
// creation and frees with itself.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include "PelkoReconcile.h"
#include "data/PClientDataSet.h"
#include "data/PDataSource.h"
#include "data/PMemoRowSource.h"
#include "rtl/datetime.h"
#include "rtl/stringlist.h"
#include "rtl/variant.h"

class PDCOMConnection;
namespace appsrv {
class ReadPass;
}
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
    // pStMensaje: what the window says while a contract is looked at.
    // On a server across a network the walk tells it ahead what the next
    // contracts will ask (their fields' look-ups and what `anunciar` tells of
    // porContrato's queries, for the contract QryNmVexla's fields show), so
    // that it answers them while the walk is busy with the one before.
    void RecorrerContratos(const std::function<void()>& porContrato, const char* pStMensaje = nullptr,
                           const std::function<bool()>& anunciar = {});
    // Tells the server ahead the look-ups of QryNmVexlaCalcFields that do not
    // come from the walk's memory, for the contract the fields show; false
    // when the server did not take them.
    bool AnunciarCamposContrato();
    // QryNmAcumu re-opened on the accruals of the current contract.
    void AbrirAcumulados();
    // The accrual query's parameters for the contract QryNmVexla's fields show.
    void LigarAcumulados(PParams& p) const;
    // ProcHorEx and ProcIndeComp: the accruals of every contract into `buffer`,
    // one row each made by `agregar`, then the document. `alAbrir` runs after
    // each opening of the accruals, before their rows.
    void ProcesarAcumulados(PClientDataSet& buffer, const std::function<void()>& agregar,
                            const std::function<void()>& alAbrir = {});
public:
    // --- end processes ---

    // --- Compensatory time, holidays and holiday changes ---
public:
    // Articles of the compensatory-time resolution (options 1 and 2): one per
    // pending request, then four closing articles; ordered by NRO_ARTI once run.
    PClientDataSet* CdsCompe = nullptr;
    PClientDataSet* QryNmCompe = nullptr;
    // Holiday periods paid on the pay date and not yet resolved (option 4),
    // read by identification and first day of enjoyment.
    PClientDataSet* CdsVacac = nullptr;
    PClientDataSet* QryNmVacac = nullptr;
    // The history of one holiday period whose newest approved change is being
    // resolved (options 5 to 9): the grant first, then the earlier changes.
    PClientDataSet* CdsAplva = nullptr;

    // Options 1 and 2. Fails with the loader's message before reading any
    // contract when the template is missing.
    void ProcCompe();
    // Option 4.
    void ProcVacac();
    // Options 5 to 9; pStTipInte is the kind of change the option resolves:
    // "A" postponement, "I" interruption, "D" enjoyment (not compared).
    void ProcAplva(const QString& pStTipInte);
    void CdsAplvaTIP_INTEValidate(PField& Sender);

    // One column of a write-back statement and the value it takes or is
    // compared with; the value's kind is the one bound.
    struct ValorColumna {
        QString columna;
        rtl::Variant valor;
    };
    // Stores a resolution number in the rows of pStTabla that the keys select
    // and whose pStCampoNumero is still null, with the audit columns; every
    // value bound. Fails with "Error Actualizando Resolucion :" + the server's
    // reason when the server refuses it.
    void UpdateReso(const QString& pStTabla, const QList<ValorColumna>& pValores,
                    const QList<ValorColumna>& pLlaves, const QString& pStCampoNumero);

private:
    void CrearDatosResoluciones();
    void CrearDatosVacaciones();
    void CrearDatosAplva();
public:
    // --- end compensatory time, holidays and holiday changes ---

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
    // The contract fields its calculated fields read and write, found once:
    // the contracts' fields are its own and live as long as it does.
    struct CamposDeContratos;
    std::unique_ptr<CamposDeContratos> m_camposContrato;
    // Where look-up `consulta` reads a catalogue from: the walk's memory when
    // one is running and the data set reads from the module's server, else its own.
    PRowSource* Catalogo(const PClientDataSet& consulta) const;
    // For as long as it lives, the catalogue look-ups are kept in memory and the
    // server reads its many small queries as one pass: over a walk, or over a
    // block that names a catalogue again for each of many rows. Inside another
    // one it changes nothing.
    class MemoriaCatalogos {
    public:
        explicit MemoriaCatalogos(TDtmNmVexla& motor);
        ~MemoriaCatalogos();
        MemoriaCatalogos(const MemoriaCatalogos&) = delete;
        MemoriaCatalogos& operator=(const MemoriaCatalogos&) = delete;

    private:
        TDtmNmVexla& m_motor;
        bool m_propia = false;
        std::unique_ptr<appsrv::ReadPass> m_pasada;
    };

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

    // --- RTF pictures, tables and list tags ---
    // The blocks the list tags stand for, built over the buffers they list.
    // Database values inside them have "\\", "{" and "}" escaped; the fixed
    // pieces of RTF are written as they are. Every builder walks its data set
    // from the first row to its end and leaves it there.
public:
    // Incapacity buffer (option 16) and appointee buffer (options 17 and 18),
    // declared here because the list tags read them; their processes fill them.
    PClientDataSet* CdsNmIncap = nullptr;
    PClientDataSet* CdsRlNopro = nullptr;
    // Accruals of a protocol's concepts for the income and deduction tables.
    PClientDataSet* QryTgLista = nullptr;

    // Header row: borders on every cell, titles bold and centred.
    static QString FilaTitulosRtf(int pInColumnas, const QList<int>& pBordes, const QStringList& pTitulos);
    // One data row without a row definition (the header's holds). pStAlineacion
    // has one letter per column: 'C', 'L', 'R' (an 'R' cell is an amount, "$ #,##0"),
    // anything else or nothing for no alignment code.
    static QString FilaDatosRtf(bool pBoNegrita, const QString& pStAlineacion, const QList<rtl::Variant>& pValores);

    // <<hisinca>>: one recital paragraph per CdsNmIncap row; CdsNmIncap becomes the mail list.
    QString HistoriaIncapacidades(int pInCodEmpr, const QString& pStNroCont, double pFlCodEmpl);
    // The recital of CdsNmIncap's current row.
    QString ParrafoIncapacidad(int pInCodEmpr, const PDataSet& pCds, const QString& pStExpedida);
    // <<lisempl>>: the incapacities of CdsNmIncap as a table.
    QString TablaIncapacidades(int pInCodEmpr, const QString& pStNroCont, double pFlCodEmpl);
    // <<lisemail>>: names and mailboxes of gCdsMail; empty before any list is designated.
    QString TablaCorreos();
    // <<proingr>>, <<proegre>>: the accruals of the protocol's concepts in the
    // period from pStTabla ("NM_PRENO" or "NM_ACUMU") and a bold total row; the
    // total is left in pDoTotal (zeroed first).
    QString TablaConceptosProtocolo(int pSmCodEmpr, const QString& pStNroCont, double pFlCodEmpl,
                                    const QString& pStTipNomi, int pSmCodProt, rtl::TDateTime pDtFecInic,
                                    rtl::TDateTime pDtFecFina, const QString& pStTitTotal, const QString& pStTabla,
                                    double& pDoTotal);
    // <<listdir>>: the dependencies of CdsRlNopro's appointees.
    QString TablaDirecciones();

    // The picture named by a template field fetched into the per-user folder
    // (and proved decodable when asked); pStRutaLocal then names the local copy.
    // An empty field does nothing; a failure leaves pStRutaLocal as it was.
    void ProcesarImagen(const PField& pCampo, QString& pStRutaLocal, bool pBoValidarImg);

private:
    bool CrearDatosListas();
    bool m_datosListas = CrearDatosListas();
    // --- end RTF pictures, tables and list tags ---

    // --- Final settlement ---
    // Option 14. With the institution flag: one resolution over every leaver
    // with income accruals of the definitive-settlement payroll, its concepts,
    // severance bases and total. Without it: one document per contract, made
    // into a PDF, uploaded and mailed by the server as the check boxes ask.
public:
    // Header, one row per settled contract.
    PClientDataSet* CdsLiqDe = nullptr;
    // Accrual sets of one layout: incomes, deductions, contributions, payroll
    // loans, garnishments (never filled) and refunds.
    PClientDataSet* CdsAcumIngr = nullptr;
    PClientDataSet* CdsAcumEgr = nullptr;
    PClientDataSet* CdsAcumApo = nullptr;
    PClientDataSet* CdsAcumLib = nullptr;
    PClientDataSet* CdsAcumEmb = nullptr;
    PClientDataSet* CdsAcumRei = nullptr;
    // Severance bases, one row per base concept after merging.
    PClientDataSet* CdsBaseCes = nullptr;
    PClientDataSet* QryAcumLiqDe = nullptr;
    PClientDataSet* QryPerVacas = nullptr;
    PClientDataSet* QryNmRcedi = nullptr;
    PClientDataSet* QryNmBases = nullptr;
    PClientDataSet* QryConCes = nullptr;
    PClientDataSet* QryNmProto = nullptr;

    void ProcLiqDe();
    void ProcLiqDeEst();

    // "Enviar Correo": where the results of the mails are written.
    static QString RutaResultadoCorreo();
    // "Enviar Correo" without "Generar PDFs": where the PDFs live until mailed.
    static QString RutaTemporalPdf();

private:
    bool CrearDatosLiqDe();
    bool m_datosLiqDe = CrearDatosLiqDe();
    void AbrirPeriodosVacaciones(int pSmCodEmpr, const QString& pStNroCont, const QString& pStTipLiqu,
                                 double pFlCodEmpl);
    void AbrirAcumLiqDe(PClientDataSet& pQry, const QString& pStTipNomi, const QString& pStTipConc,
                        const QString& pStCondicion);
    // Every row of QryAcumLiqDe into pCds for the current contract.
    void CopiarAcumLiqDe(PClientDataSet& pCds, const QString& pStMensaje);
    void CargarDescuentosLiqDe();
    void CargarBasesCesantias();
    // The header row of the current contract, posted. pBoPeriodos: its holiday
    // span from QryPerVacas; otherwise from revision to leaving.
    void AgregarEncabezadoLiqDe(bool pBoPeriodos);
    // --- end final settlement ---

    // --- Staff-plan appointments and their mail ---
public:
    // Position rows of option 3, in front of the row posted before.
    PClientDataSet* CdsNombr = nullptr;
    PClientDataSet* QryNomNive = nullptr; // level name by tree, level number and code
    PClientDataSet* QryDivGrup = nullptr; // organisational unit by its node
    PClientDataSet* QryGnInfno = nullptr; // the company's mail templates of the program

    // Option 3: one position row and one document per selected staff-plan
    // position, numbered on from gInSecReso; with "Enviar Correo" each document
    // is also written as a PDF and mailed to the appointee.
    void ProcNombr();
    // The appointee of CdsNombr's current row gets the PDF with the template
    // pStTipMail's subject and body; a person without a mailbox is noted in
    // pSlEnviados. Failures of the sender end the run.
    void EnviarMail(const QString& pStTipMail, const QString& pStAdjunto, rtl::TStringList& pSlEnviados);
    QString NombreNivelArbol(int pInCodArbo, int pInNumNive, int pInCodNive, const QString& pStIdeArbo);
    QString NombreDivision(int pInCodArbo, int pInRmtNive, const QString& pStIdeArbo);

    void QryAcPlantCalcFields(PDataSet& dataSet);
    void QryAcPlantAfterOpen(PDataSet& dataSet);
    void QryAcPlantAfterClose(PDataSet& dataSet);

private:
    void CrearDatosNombramientos();
public:
    // --- end staff-plan appointments ---

    // --- Teleworking, commissions and enjoyment authorisations ---
public:
    // Active teleworking agreements of one contract whose course was taken;
    // the calculated fields give the address, the mode and the day text.
    PClientDataSet* QryActelet = nullptr;
    PClientDataSet* QryGnIteMo = nullptr; // teleworking mode by item code
    // One row per contract with an agreement, numbered from 1, read by CON_EMPL.
    PClientDataSet* CdsTelet = nullptr;

    // Option 15. Fails with "No existen empleados que cumplan con la
    // condición!!" when no selected contract has such an agreement.
    void ProcTelet();
    void QryActeletCalcFields(PDataSet& dataSet);
    // Clears gStDias, which the day text is built in.
    void QryActeletBeforeScroll(PDataSet& dataSet);

    // Service commissions of one contract wholly within the period, and the
    // organisational node of one commission.
    PClientDataSet* QryNmComis = nullptr;
    PClientDataSet* QryGnAnive = nullptr;
    // One row per commission, read by its first and last day; TEX_COMI is the
    // template's body filled for that commission.
    PClientDataSet* CdsComis = nullptr;

    // Option 13. Fails with "No existen empleados que cumplan con la
    // condición!!" when no selected contract has a commission in the period.
    void ProcComis();

private:
    bool CrearDatosTeletrabajo();
    bool m_datosTeletrabajo = CrearDatosTeletrabajo();
    bool CrearDatosComisiones();
    bool m_datosComisiones = CrearDatosComisiones();
public:
    // --- end teleworking, commissions and enjoyment authorisations ---

    // --- Incapacity, recruitment and travel-allowance resolutions ---
public:
    // Option 16: the incapacities of one contract that start in the period.
    PClientDataSet* QryNmIncap = nullptr;
    // Option 16: one CdsNmIncap row per selected contract with an incapacity
    // starting in the period, ordered by identification, then one document.
    void ProcResIncap();

    // Options 17 and 18 read the appointees of one resolution (QryRlNopro, in the
    // session company). CdsEmplCarr lists those who already hold a career job.
    PClientDataSet* CdsEmplCarr = nullptr;
    PClientDataSet* QryDependen = nullptr;
    PClientDataSet* QryNmEscar = nullptr;
    PClientDataSet* QryBiRoles = nullptr;
    PClientDataSet* QryRlDsope = nullptr;
    PClientDataSet* QryRlEmple = nullptr;
    // Option 17: one CdsRlNopro row and one document per appointee; every
    // document lists the appointees made so far.
    void ProcNombramiento();
    // Option 18: the taking of office, one document per appointee.
    void ProcPosesion();
    // The look-ups answer empty texts (or 0) when nothing is found.
    void DependenciaVinculacion(int pInCodEmpr, int pInRmtPlan, int pInRmtDepe, QString& pStNomDepe,
                                QString& pStTipPose);
    QString NombreRol(int pInCodEmpr, const QString& pStNumRole);
    int NumeroPuesto(int pInCodEmpr, int pInNumOpec, double pFlCodEmpl);
    QString CorreoCandidato(int pInCodEmpr, double pFlCodEmpl);
    // The job of the candidate's active contract of prototype group 1.
    void CargoCarrera(int pInCodEmpr, double pFlCodEmpl, QString& pStCodCarg, QString& pStNomCarg);
    void QryRlNoproAfterOpen(PDataSet& dataSet);
    void QryRlNoproAfterClose(PDataSet& dataSet);

    // Option 10: the travel allowances of one pay date are the rows of the
    // report; QryBiEmpleViat names requester and traveller, CdsViaticos is the
    // buffer the document reads (the traveller of QryNmVicap's current row).
    PClientDataSet* QryBiEmpleViat = nullptr;
    PClientDataSet* CdsViaticos = nullptr;
    void ProcViat();
    void QryNmVicapCalcFields(PDataSet& dataSet);
    void QryNmVicapAfterOpen(PDataSet& dataSet);
    void QryNmVicapAfterClose(PDataSet& dataSet);

    // Option 11: the pending compensatory-time requests of the selected
    // contracts (CdsCompDesc) and the enjoyments already granted of each
    // (CdsCompDisf), both read by COD_EMPL;SEC_EMPL;SEC_APLA.
    PClientDataSet* QryComSoli = nullptr;
    PClientDataSet* QryDiaToma = nullptr;
    PClientDataSet* QryLugExpe = nullptr;
    PClientDataSet* CdsCompDesc = nullptr;
    PClientDataSet* CdsCompDisf = nullptr;
    void ProcCompDesc();

private:
    void CrearDatosIncapacidad();
    void CrearDatosReclutamiento();
    void CrearDatosViaticos();
    void CrearDatosCompDesc();
    // The recognition cited by the enjoyment authorisation: read from step 1
    // of a request and kept for the requests read after it in the same run (a
    // request without a recognition cites the last one read); every run
    // starts without one.
    struct ReconocimientoCompDesc {
        QString nroReso;
        rtl::Variant fecReso;
        int diaApla = 0;
        QString lugExpe;
    } m_reconocimiento;
    // ProcNombramiento and ProcPosesion: the walk over the appointees.
    void ProcesarNombrados(bool pBoNombramiento);
    // --- end incapacity, recruitment and travel allowances ---
};

extern TDtmNmVexla* DtmNmVexla;

// State of the engine's unit.
extern bool gBoVesk;          // institution flag, read at every company change
extern bool gBoExisNmPacpe;   // answer of ExisNmPacpe at the workspace's start-up
extern int gInSecReso;        // sequence of the appointment runs
extern QString gStTexEnca;    // copy of the template header

// Pictures of the documents (free functions of the engine's unit). Paths take
// '/' or '\\' as separator.
// Every occurrence of strStringToReplace (same letter case) in strRTFFile by the
// RTF picture group of the JPEG or PNG file; a bitmap is converted to a JPEG
// beside it first. A missing file or another format leaves the text as it is.
void ReplaceRTFStringWithJPGOrPNGImage(QString& strRTFFile, const QString& strImageFile,
                                       const QString& strStringToReplace);
// The server's file into the module's per-user folder, under its bare name; the local path.
QString RecibeArchivo(const QString& gStNomArchivo);
// Fails when a .jpg or .png file does not decode; other files pass.
void ValidarImagen(const QString& pStRuta);
// Pixel size of a JPEG (pBoPng false) or PNG picture, decoded whole.
void DimensionesImagen(const QString& pStRuta, bool pBoPng, int& pInAncho, int& pInAlto);
void ConvertirBmpAJpg(const QString& pStBmp, const QString& pStJpg);
