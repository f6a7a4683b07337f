/*
 * Sets up the engine's server data sets and works out the calculated columns of the contract and
 * accrual rows. NuevaConsulta makes each data set, picks its provider and registers it, so that
 * ConectarServidor can later join them all to the server. Opening or closing QryNmVexla updates
 * the workspace's buttons and count, and calculating one of its rows re-opens the small look-ups
 * on that row's codes. While a MemoriaCatalogos lives, the catalogue look-ups share one memory
 * over the module's connection; employee look-ups always bypass it. CdsTemporal and gStNomGprot
 * are shared state that a calculated row overwrites.
 */
#include "DNmVexla.h"
#include "Reabrir.h"

#include <QLabel>
#include <QPushButton>

#include "ModuleTrace.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "appserver/PDCOMConnection.h"
#include "parareport/Upararep.h"

TDtmNmVexla* DtmNmVexla = nullptr;

bool gBoVesk = false;
bool gBoExisNmPacpe = false;
int gInSecReso = 0;
QString gStTexEnca;

namespace {

// Providers the server names otherwise than "DtsP" + stem.
struct Proveedor {
    const char* componente;
    const char* proveedor;
};
// Read before the general naming rule, by exact name. CdsTemporal needs its entry because the rule
// covers only names starting with "Qry"; QryAnexos is sent to the provider that the rule gives
// QryNmPacad, since both read the same templates.
constexpr Proveedor kProveedoresPropios[] = {
    {"QryActelet", "DtsAcTelet"},   {"QryGnIteMo", "DtsGnItems"},  {"QryNmIncap", "DtsNmIncap"},
    {"QryRlNopro", "DtSRlNopro"},   {"QryDependen", "DtsDepende"}, {"QryNmEscar", "DtsNmEscar"},
    {"QryBiRoles", "DtsBiRoles"},   {"QryRlDsope", "DtsRlDsope"},  {"QryRlEmple", "DtsRlEmple"},
    {"QryAnexos", "DtsPNmPacad"},   {"CdsTemporal", "DtsPTemporal"}, {"QryTemporal", "DtsPTemporal"},
};

// Statements of the look-ups the contract driver and the accrual query make per row.
const char* const kSqlBiEmple =
    "SELECT COD_EMPL, NOM_EMPL, APE_EMPL, DIR_RESI, PAI_RESI, DTO_RESI, MPI_RESI "
    "FROM BI_EMPLE WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL";
const char* const kSqlTnomi = "SELECT NOM_TNOM FROM NM_TNOMI WHERE COD_EMPR = :P_COD_EMPR AND COD_TNOM = :P_COD_TNOM";
// The node is found by company and RMT_ANIV; its six key columns then lead to the level's name.
const char* const kSqlNivel =
    "SELECT B.NOM_NIVE FROM GN_ANIVE A, GN_NIVEL B "
    "WHERE B.COD_EMPR = A.COD_EMPR AND B.COD_ARBO = A.COD_ARBO AND B.IDE_ARBO = A.IDE_ARBO "
    "AND B.COD_NIVE = A.COD_NIVE AND B.IDE_NIVE = A.IDE_NIVE AND B.NUM_NIVE = A.NUM_NIVE "
    "AND A.COD_EMPR = :P_COD_EMPR AND A.RMT_ANIV = :P_RMT_NIVE";
const char* const kSqlBiCargo =
    "SELECT NOM_CARG, GRA_CARG FROM BI_CARGO WHERE COD_EMPR = :P_COD_EMPR AND COD_CARG = :P_COD_CARG";
const char* const kSqlNmCarel = "SELECT NOM_CARE FROM NM_CAREL WHERE COD_EMPR = :P_COD_EMPR AND COD_CARE = :P_COD_CARE";
const char* const kSqlNmConce = "SELECT NOM_CONC FROM NM_CONCE WHERE COD_EMPR = :P_COD_EMPR AND COD_CONC = :P_COD_CONC";
const char* const kSqlNmVexla = "SELECT * FROM NM_CONTR";
// Kept as the server has always received it.
const char* const kSqlGprot =
    " SELECT NOM_GPRO  FROM NM_GPROT    WHERE COD_EMPR =:PCODEMPR    AND COD_GPRO =:PCODGPRO ";
// Only whether this opens matters, so a table without rows also counts as present.
const char* const kSqlProbePacpe = "SELECT 1 FROM NM_PACPE";

const char* const kRegistros = "Nro. de Registros: ";

// For plain ASCII literals only: each byte becomes one character, so an accented letter stored as
// UTF-8 would turn into two. Accented texts go through fromUtf8.
QString Latin(const char* text) { return QString::fromLatin1(text); }

// The session company as the look-ups take it.
int Empresa() { return ApplicationTag(); }

// The employee look-up of a contract.
void LigarEmpleado(PParams& p, int empresa, const PField& codEmpl) {
    // Both the row calculation and the announcement bind through here, so what the server is told
    // ahead is exactly what is asked later. The employee code goes as a float because COD_EMPL is
    // a float field.
    p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(empresa);
    p.ParamByName(QStringLiteral("P_COD_EMPL")).SetAsFloat(codEmpl.AsFloat());
}

void Copiar(PField& destino, const PDataSet& origen, const QString& columna) {
    destino.SetAsString(origen.FieldByName(columna).AsString());
}

} // namespace

// References to the fields one data set's calculation uses, so that FieldByName is not repeated
// for every row. References cannot be pointed elsewhere, so another data set needs a new object;
// ds tells which one this belongs to.
struct TDtmNmVexla::CamposDeContratos {
    const PDataSet* ds;
    PField &codEmpr, &codEmpl, &codTnom, &codGpro, &rmtNive, &codCarg, &codCare;
    PField &nmbEmpl, &apeEmpl, &dirResi, &nmbTnom, &nmbNive, &nmbCarg, &graCarg, &nmbCare;

    explicit CamposDeContratos(PDataSet& d)
        : ds(&d), codEmpr(d.FieldByName(QStringLiteral("COD_EMPR"))), codEmpl(d.FieldByName(QStringLiteral("COD_EMPL"))),
          codTnom(d.FieldByName(QStringLiteral("COD_TNOM"))), codGpro(d.FieldByName(QStringLiteral("COD_GPRO"))),
          rmtNive(d.FieldByName(QStringLiteral("RMT_NIVE"))), codCarg(d.FieldByName(QStringLiteral("COD_CARG"))),
          codCare(d.FieldByName(QStringLiteral("COD_CARE"))), nmbEmpl(d.FieldByName(QStringLiteral("DtfNmbEmpl"))),
          apeEmpl(d.FieldByName(QStringLiteral("DtfApeEmpl"))), dirResi(d.FieldByName(QStringLiteral("DtfDirResi"))),
          nmbTnom(d.FieldByName(QStringLiteral("DtfNmbTnom"))), nmbNive(d.FieldByName(QStringLiteral("DtfNmbNive"))),
          nmbCarg(d.FieldByName(QStringLiteral("DtfNmbCarg"))), graCarg(d.FieldByName(QStringLiteral("DtfGraCarg"))),
          nmbCare(d.FieldByName(QStringLiteral("DtfNmbCare"))) {}
};

// The workspace, list and settlement data sets are made by member initialisers in the class, so
// they already exist when this body starts. They can use m_consultas and m_servidor only because
// those members are declared before them.
TDtmNmVexla::TDtmNmVexla(QObject* owner) : QObject(owner) {
    setObjectName("DtmNmVexla");
    TraceCreated(objectName());

    QryNmVexla = NuevaConsulta("QryNmVexla", Latin(kSqlNmVexla));
    QryBiEmple = NuevaConsulta("QryBiEmple", Latin(kSqlBiEmple));
    QryTnomi = NuevaConsulta("QryTnomi", Latin(kSqlTnomi));
    QryNivel = NuevaConsulta("QryNivel", Latin(kSqlNivel));
    QryBiCargo = NuevaConsulta("QryBiCargo", Latin(kSqlBiCargo));
    QryNmCarel = NuevaConsulta("QryNmCarel", Latin(kSqlNmCarel));
    QryNmConce = NuevaConsulta("QryNmConce", Latin(kSqlNmConce));
    CdsTemporal = NuevaConsulta("CdsTemporal");
    QryNmAcumu = NuevaConsulta("QryNmAcumu");
    QryAcPlant = NuevaConsulta("QryAcPlant");
    QryNmVicap = NuevaConsulta("QryNmVicap");
    QryRlNopro = NuevaConsulta("QryRlNopro");
    DtsRlNopro = new PDataSource(this);
    DtsRlNopro->setObjectName("DtsRlNopro");
    DtsRlNopro->SetDataSet(QryRlNopro);

    // The calculated fields must be defined before the first row is calculated, because
    // CamposDeContratos looks all of them up by name.
    DefinirCamposContratos();
    QryNmVexla->AfterOpen = [this](PDataSet& ds) { QryNmVexlaAfterOpen(ds); };
    QryNmVexla->AfterClose = [this](PDataSet& ds) { QryNmVexlaAfterClose(ds); };
    QryNmVexla->OnCalcFields = [this](PDataSet& ds) { QryNmVexlaCalcFields(ds); };

    // The accrual query takes its columns from the table it reads; only the
    // concept name is its own.
    QryNmAcumu->AddCalcField("DtfNmbConc", PFieldType::String, 40);
    QryNmAcumu->OnCalcFields = [this](PDataSet& ds) { QryNmAcumuCalcFields(ds); };
    CrearBuffersProcesos();
    CrearDatosPlantilla();
    CrearDatosNombramientos();
    CrearDatosResoluciones();
    CrearDatosIncapacidad();
    CrearDatosReclutamiento();
    CrearDatosViaticos();
    CrearDatosCompDesc();

    DataModuleCreate(this);
}

TDtmNmVexla::~TDtmNmVexla() {
    TraceFreed(objectName());
    DataModuleDestroy(this);
}

void TDtmNmVexla::DataModuleCreate(QObject*) { FrmInfoP50 = new TFrmInfoP50(); }

void TDtmNmVexla::DataModuleDestroy(QObject*) {
    // The pointer is global and outlives the module, so it is cleared to keep later tests of it
    // valid.
    delete FrmInfoP50;
    FrmInfoP50 = nullptr;
}

// "QryNmVexla" is not in the table, so its first three letters are dropped and it becomes
// "DtsPNmVexla"; "QryNmIncap" is in the table and gives "DtsNmIncap". Other names give an empty
// provider.
QString TDtmNmVexla::NombreProveedor(const QString& componentName) {
    for (const Proveedor& p : kProveedoresPropios)
        if (componentName == QLatin1String(p.componente))
            return Latin(p.proveedor);
    if (componentName.startsWith(QLatin1String("Qry")))
        return QStringLiteral("DtsP") + componentName.mid(3);
    return QString();
}

// Before the engine is connected m_servidor is null and the data set starts without a server. The
// entry in m_consultas is what lets ConectarServidor reach it later, so server data sets must be
// made here.
PClientDataSet* TDtmNmVexla::NuevaConsulta(const QString& name, const QString& commandText) {
    auto* ds = new PClientDataSet(name, this);
    ds->SetProviderName(NombreProveedor(name));
    ds->SetCommandText(commandText);
    ds->SetRemoteServer(m_servidor);
    m_consultas.append(ds);
    return ds;
}

// The connection is remembered as well as handed out, so data sets made after this call get it
// too.
void TDtmNmVexla::ConectarServidor(PDCOMConnection* connection) {
    m_servidor = connection;
    for (PClientDataSet* ds : std::as_const(m_consultas))
        ds->SetRemoteServer(connection);
}

// The names must match the columns of the statement the contract query runs. The row calculation
// also depends on COD_EMPR, COD_EMPL, COD_TNOM, COD_GPRO, RMT_NIVE, COD_CARG and COD_CARE being
// here: renaming one means changing CamposDeContratos too.
void TDtmNmVexla::DefinirCamposContratos() {
    PClientDataSet& q = *QryNmVexla;
    using T = PFieldType;
    q.AddField("COD_EMPR", T::SmallInt).SetVisible(false);
    q.AddField("COD_EMPL", T::Float, 0, QString::fromUtf8("Identificación"));
    q.AddField("NRO_CONT", T::String, 12);
    q.AddField("TIP_CONT", T::String, 1);
    q.AddField("FEC_CONT", T::DateTime);
    q.AddField("FEC_INGR", T::DateTime);
    q.AddField("FEC_VENC", T::DateTime);
    q.AddField("IND_SIND", T::String, 1);
    q.AddField("COD_CARG", T::String, 6, "Cargo");
    q.AddField("COD_CARE", T::String, 6, "Cargo Relacionado");
    q.AddField("COD_ESCA", T::String, 5);
    q.AddField("COD_CENP", T::SmallInt);
    q.AddField("COD_CCOS", T::SmallInt);
    q.AddField("IND_ACTI", T::String, 1);
    q.AddField("FEC_NOMB", T::DateTime);
    q.AddField("RES_NOMB", T::String);
    q.AddField("FEC_POSE", T::DateTime);
    q.AddField("RES_POSE", T::String);
    q.AddField("COD_MDEJ", T::String, 5);
    q.AddField("RES_DEJA", T::String, 10);
    q.AddField("FEC_DEJA", T::DateTime, 0, "Fecha Retiro");
    q.AddField("COD_TNOM", T::SmallInt, 0, QString::fromUtf8("Clase de Nómina"));
    q.AddField("COD_GPRO", T::SmallInt, 0, "Grupo Prototipo");
    q.AddField("TIP_SALA", T::String, 1);
    q.AddField("TIP_RETE", T::String, 1);
    q.AddField("REG_SALA", T::String, 1);
    q.AddField("SUE_BASI", T::Float);
    q.AddField("FEC_SUEL", T::DateTime);
    q.AddField("SUE_ANTE", T::Float);
    // Adds nine fields, three per turn: the first turn gives CON_FIJ1, FEC_FIJ1 and ANT_FIJ1.
    for (const char* n : {"1", "2", "3"}) {
        q.AddField(QStringLiteral("CON_FIJ") + Latin(n), T::Float);
        q.AddField(QStringLiteral("FEC_FIJ") + Latin(n), T::DateTime);
        q.AddField(QStringLiteral("ANT_FIJ") + Latin(n), T::Float);
    }
    q.AddField("COD_ARBO", T::SmallInt);
    q.AddField("IDE_ARBO", T::String, 2);
    for (int n = 1; n <= 7; ++n)
        q.AddField(QStringLiteral("COD_NIV%1").arg(n), T::Integer);
    q.AddField("RMT_NIVE", T::Integer, 0, "Identificador Nivel");
    q.AddField("OBS_ERVA", T::String, 120);
    q.AddField("ACT_USUA", T::String, 8);
    q.AddField("ACT_HORA", T::DateTime);
    q.AddField("ACT_ESTA", T::String, 1);
    q.AddField("COD_AREA", T::Integer);
    q.AddField("FOL_CONT", T::String);
    q.AddField("COD_FREP", T::Float);
    q.AddField("FEC_RESO", T::DateTime);
    q.AddField("FEC_REVI", T::DateTime);
    q.AddField("FEC_NOVE", T::DateTime);
    q.AddField("MAN_TURN", T::String, 1);
    q.AddField("COD_GTUR", T::SmallInt);
    q.AddField("MAR_TARJ", T::String, 1);

    // These have no column in the table; QryNmVexlaCalcFields fills them from the look-ups.
    q.AddCalcField("DtfNmbEmpl", T::String, 25, "Nombres");
    q.AddCalcField("DtfApeEmpl", T::String, 40, "Apellidos");
    q.AddCalcField("DtfNmbTnom", T::String, 40, QString::fromUtf8("Nombre Clase de Nómina"));
    q.AddCalcField("DtfNmbNive", T::String, 90, "Nombre Nivel");
    q.AddCalcField("DtfNmbCarg", T::String, 40);
    q.AddCalcField("DtfGraCarg", T::String, 4);
    q.AddCalcField("DtfDirResi", T::String, 100);
    q.AddCalcField("DtfNmbCare", T::String, 128);
}

bool TDtmNmVexla::ExisNmPacpe() {
    // A missing table, a missing right and an unreachable server all read as absent.
    try {
        // The probe borrows CdsTemporal, so whatever statement and rows it held before are gone
        // afterwards.
        CdsTemporal->Close();
        CdsTemporal->SetCommandText(Latin(kSqlProbePacpe));
        CdsTemporal->Open();
        CdsTemporal->Close();
        return true;
    } catch (...) {
        return false;
    }
}

// A new selection makes earlier results stale, so preview, print and update are switched off until
// a run produces new ones, and generating is offered only when there is at least one contract.
// Without a workspace window there is nothing to update.
void TDtmNmVexla::QryNmVexlaAfterOpen(PDataSet& dataSet) {
    TFrmNmVexla* w = FrmNmVexla;
    if (!w)
        return;
    w->BitBtnGenerar->setEnabled(dataSet.RecordCount() > 0);
    w->BitBtnPrelimin->setEnabled(false);
    w->BitBtnImprimir->setEnabled(false);
    w->BitBtnActualiza->setEnabled(false);
    w->PnlEmple->setText(Latin(kRegistros) + QString::number(dataSet.RecordCount()));
}

void TDtmNmVexla::QryNmVexlaAfterClose(PDataSet&) {
    TFrmNmVexla* w = FrmNmVexla;
    if (!w)
        return;
    w->BitBtnGenerar->setEnabled(false);
    w->PnlEmple->setText(Latin(kRegistros) + QStringLiteral("0 "));
}

// Null means that the data set asks its own server. The memory is built over m_servidor, so a data
// set joined to another connection must not be answered from it.
PRowSource* TDtmNmVexla::Catalogo(const PClientDataSet& consulta) const {
    if (!m_catalogos || !m_servidor || consulta.RemoteServer() != m_servidor)
        return nullptr;
    return m_catalogos.get();
}

// Only the outermost object creates the memory. One made during a walk finds m_catalogos already
// set, leaves m_propia false and later removes nothing. Without a server it does nothing either.
TDtmNmVexla::MemoriaCatalogos::MemoriaCatalogos(TDtmNmVexla& motor) : m_motor(motor) {
    if (m_motor.m_catalogos || !m_motor.m_servidor)
        return;
    m_motor.m_catalogos = std::make_unique<PMemoRowSource>(*m_motor.m_servidor);
    m_propia = true;
    // A read pass needs the live application server, so it is begun only on an open connection;
    // the memory itself is set up either way.
    if (m_motor.m_servidor->Connected())
        m_pasada = m_motor.m_servidor->AppServer().BeginReadPass();
}

TDtmNmVexla::MemoriaCatalogos::~MemoriaCatalogos() {
    // The read pass ends before the memory it served is dropped. In a nested object m_pasada is
    // null and this has no effect.
    m_pasada.reset();
    if (m_propia)
        m_motor.m_catalogos.reset();
}

// Runs for each contract row calculated. Each look-up is skipped when its code is null, and its
// columns are copied only when Reabrir answers true. All of them but the related job's ask in the
// session company.
void TDtmNmVexla::QryNmVexlaCalcFields(PDataSet& ds) {
    const int empresa = Empresa();
    // The fields are looked up on the first row and again only if a different data set comes in.
    if (!m_camposContrato || m_camposContrato->ds != &ds)
        m_camposContrato = std::make_unique<CamposDeContratos>(ds);
    const CamposDeContratos& c = *m_camposContrato;

    // No Catalogo here: employees differ from contract to contract, so keeping them would gain
    // little. This is the look-up that AnunciarCamposContrato tells the server ahead.
    if (!c.codEmpl.IsNull() && Reabrir(*QryBiEmple, [&](PParams& p) { LigarEmpleado(p, empresa, c.codEmpl); })) {
        Copiar(c.nmbEmpl, *QryBiEmple, QStringLiteral("NOM_EMPL"));
        Copiar(c.apeEmpl, *QryBiEmple, QStringLiteral("APE_EMPL"));
        Copiar(c.dirResi, *QryBiEmple, QStringLiteral("DIR_RESI"));
    }

    if (!c.codTnom.IsNull() && Reabrir(*QryTnomi, [&](PParams& p) {
            p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(empresa);
            p.ParamByName(QStringLiteral("P_COD_TNOM")).SetAsSmallInt(c.codTnom.AsInteger());
        }, Catalogo(*QryTnomi)))
        Copiar(c.nmbTnom, *QryTnomi, QStringLiteral("NOM_TNOM"));

    // The processes read the group name from here, so it must never outlive its contract.
    gStNomGprot.clear();
    if (!c.codGpro.IsNull()) {
        // CdsTemporal runs other statements between rows, so it is closed and given this one again
        // each time.
        CdsTemporal->Close();
        CdsTemporal->SetCommandText(Latin(kSqlGprot));
        if (Reabrir(*CdsTemporal, [&](PParams& p) {
                p.ParamByName(QStringLiteral("PCODEMPR")).SetAsInteger(empresa);
                p.ParamByName(QStringLiteral("PCODGPRO")).SetAsInteger(c.codGpro.AsInteger());
            }, Catalogo(*CdsTemporal)))
            gStNomGprot = CdsTemporal->FieldByName(QStringLiteral("NOM_GPRO")).AsString();
    }

    if (!c.rmtNive.IsNull() && Reabrir(*QryNivel, [&](PParams& p) {
            p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(empresa);
            p.ParamByName(QStringLiteral("P_RMT_NIVE")).SetAsInteger(c.rmtNive.AsInteger());
        }, Catalogo(*QryNivel)))
        Copiar(c.nmbNive, *QryNivel, QStringLiteral("NOM_NIVE"));

    if (!c.codCarg.IsNull() && Reabrir(*QryBiCargo, [&](PParams& p) {
            p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(empresa);
            p.ParamByName(QStringLiteral("P_COD_CARG")).SetAsString(c.codCarg.AsString());
        }, Catalogo(*QryBiCargo))) {
        Copiar(c.nmbCarg, *QryBiCargo, QStringLiteral("NOM_CARG"));
        Copiar(c.graCarg, *QryBiCargo, QStringLiteral("GRA_CARG"));
    }

    // Related jobs are a catalogue of the contract's own company, which in a
    // selection across companies is not the session's.
    c.nmbCare.Clear();
    if (!c.codCare.IsNull() && Reabrir(*QryNmCarel, [&](PParams& p) {
            p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(c.codEmpr.AsInteger());
            p.ParamByName(QStringLiteral("P_COD_CARE")).SetAsString(c.codCare.AsString());
        }, Catalogo(*QryNmCarel)))
        Copiar(c.nmbCare, *QryNmCarel, QStringLiteral("NOM_CARE"));
}

// False before the first calculation, when the fields are not yet known. A contract without an
// employee code answers true, as there is nothing to ask. Only the employee look-up is announced,
// since the others can be answered from the walk's memory.
bool TDtmNmVexla::AnunciarCamposContrato() {
    // The fields are found at the contracts' first calculation.
    if (!m_camposContrato || m_camposContrato->ds != QryNmVexla)
        return false;
    const CamposDeContratos& c = *m_camposContrato;
    if (c.codEmpl.IsNull())
        return true;
    const int empresa = Empresa();
    return QryBiEmple->Announce([&](PParams& p) { LigarEmpleado(p, empresa, c.codEmpl); });
}

// The choice goes back to the caller through action, which is passed on by reference.
void TDtmNmVexla::QryNmVexlaReconcileError(PDataSet& dataSet, const rtl::EDatabaseError& error,
                                           PUpdateKind updateKind, PReconcileAction& action) {
    PelkoReconcileError(dataSet, error, updateKind, action);
}

// The name is cleared first, so a row with a null or unknown concept shows none. The fields are
// found by name on every call, unlike the contracts', because this query's columns come from
// whichever table it reads.
void TDtmNmVexla::QryNmAcumuCalcFields(PDataSet& ds) {
    ds.FieldByName(QStringLiteral("DtfNmbConc")).Clear();
    if (!ds.FieldByName(QStringLiteral("COD_CONC")).IsNull() && Reabrir(*QryNmConce, [&](PParams& p) {
            p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(Empresa());
            p.ParamByName(QStringLiteral("P_COD_CONC")).SetAsSmallInt(ds.FieldByName(QStringLiteral("COD_CONC")).AsInteger());
        }, Catalogo(*QryNmConce)))
        Copiar(ds.FieldByName(QStringLiteral("DtfNmbConc")), *QryNmConce, QStringLiteral("NOM_CONC"));
}
