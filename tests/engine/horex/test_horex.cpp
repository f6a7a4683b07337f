// The overtime and indemnity processes over a fixture whose accruals hit and
// miss every condition of the accrual query, and the walk they share with every
// process: the progress window, its stop, an empty result, a failing query.
#include <QLabel>
#include <QLineEdit>

#include "controls/RadioGroup.h"
#include "engine_session.h"
#include "horex_fixture.h"
#include "UINFOP50.h"

using zntest::EngineSession;

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

const char* const kSinEmpleados = "No existen empleados que cumplan con la condición!!";
// ORDER BY makes the walk go 1001, 1002, 1003. The expected buffer order, the "1 de 3" of the
// stopped run and the contract hit by a failing second fetch all rest on it.
const char* const kTresContratos =
    "SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND NRO_CONT IN ('C1001', 'C1002', 'C1003') ORDER BY COD_EMPL";

// The database is built once for the suite, while each test gets its own session: googletest makes
// a new fixture object per test, and Open puts a session in it. A change written to the database
// would be seen by later tests; the engine's buffers and settings go with their session.
class Horex : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApp();
        s_db = new zntest::FixtureDatabase(zntest::FixtureText("tests/engine/horex/horex.sql"));
    }
    static void TearDownTestSuite() {
        delete s_db;
        s_db = nullptr;
    }

    // The engine on `server` (the fixture's unless given), with the December run
    // of protocol 10 from template 1 over the three contracts.
    void Open(appsrv::IAppServer* server = nullptr, const char* selection = kTresContratos) {
        // Assigning the new session straight over the old one would build it first, so the globals
        // would already point to the new engine and workspace when the old destructor deletes
        // through them. Resetting first lets each session free its own objects, which matters to
        // tests that call Open more than once.
        m_session.reset(); // the session frees the module objects by their globals
        m_session = std::make_unique<EngineSession>(server ? *server : s_db->server(), 1);
        TDtmNmVexla& e = engine();
        e.gDtFecPago = rtl::EncodeDate(2026, 12, 31);
        e.gDtFecInic = rtl::EncodeDate(2026, 12, 1);
        e.gDtFecFina = rtl::EncodeDate(2026, 12, 31);
        e.gInCodProt = 10;
        m_session->workspace().EdtCodDocu->setText("1");
        e.QryNmVexla->SetCommandText(QString::fromUtf8(selection));
        e.QryNmVexla->Open();
    }

    TDtmNmVexla& engine() { return m_session->engine(); }
    TFrmNmVexla& workspace() { return m_session->workspace(); }

    // An empty answer means the process ended without an rtl::Exception, so comparing with ""
    // asserts success. A test that ignores the answer has to check the result in another way, as
    // through the buffer's rows.
    static QString Run(const std::function<void()>& process) { return zntest::MensajeDeFalla(process); }

    static zntest::FixtureDatabase& db() { return *s_db; }

private:
    static inline zntest::FixtureDatabase* s_db = nullptr;
    std::unique_ptr<EngineSession> m_session;
};

struct FilaHorEx {
    double codEmpl;
    const char* nroCont;
    const char* nomEmpl;
    const char* apeEmpl;
    int codTnom;
    const char* nomTnom;
    int rmtNive;
    const char* nomNive;
    int codConc;
    const char* nomConc;
    double canAcum;
    double valAcum;
};

// The names of the long-named employee, cut to 25 and 40 characters.
const char* const kNom1002 = "MARIA DE LOS ANGELES CONS";
const char* const kApe1002 = "VALDERRAMA DE LA TORRE Y ARISTIZABAL MON";

// In these fixtures the quantity tells the accruals apart, so one list of CAN_ACUM checks which
// rows are there, how many and in what order. An empty buffer gives an empty list. The cursor is
// left at the end, so a caller that reads a field afterwards must first move to a row.
void ExpectBufferRows(PDataSet& b, const std::vector<double>& cantidades) {
    std::vector<double> leidas;
    for (b.First(); !b.Eof(); b.Next())
        leidas.push_back(b.FieldByName("CAN_ACUM").AsFloat());
    EXPECT_EQ(leidas, cantidades);
}

} // namespace

TEST_F(Horex, OvertimeBufferHoldsTheQualifyingAccrualsLastContractFirst) {
    Open();
    PClientDataSet& doc = *engine().CdsDocPlan;
    // The count is taken before the run and compared as a difference, so the check does not depend
    // on what CdsDocPlan holds after Open.
    const int documentos = doc.RecordCount();
    EXPECT_EQ(Run([&] { engine().ProcHorEx(); }), "");
    EXPECT_EQ(doc.RecordCount(), documentos + 1);
    EXPECT_EQ(doc.FieldByName("COD_DOCU").AsInteger(), 1);

    // Walked 1001 (1, 2, 3), 1002 (4, 5), 1003 (6, 7); read backwards. Accrual 2 has
    // group 2 and level 6 on a contract of group 1 and level 5; 6 and 7 have no group.
    const FilaHorEx esperadas[] = {
        {1003, "C1003", "PEDRO", "GOMEZ", 1, "EMPLEADOS PUBLICOS", 5, "GRUPO DE NOMINA", 102, "HORA EXTRA NOCTURNA", 7, 70000},
        {1003, "C1003", "PEDRO", "GOMEZ", 1, "EMPLEADOS PUBLICOS", 5, "GRUPO DE NOMINA", 101, "HORA EXTRA DIURNA", 6, 60000},
        {1002, "C1002", kNom1002, kApe1002, 2, "TRABAJADORES OFICIALES", 6, "GRUPO DE TESORERIA", 101,
         "HORA EXTRA DIURNA", 5, 50000},
        {1002, "C1002", kNom1002, kApe1002, 2, "TRABAJADORES OFICIALES", 6, "GRUPO DE TESORERIA", 103,
         "RECARGO DOMINICAL Y FESTIVO", 4, 40000},
        {1001, "C1001", "ANA LUCIA", "ROJAS PEREZ", 1, "EMPLEADOS PUBLICOS (NOMINA MENSUAL)", 5, "GRUPO DE NOMINA", 103,
         "RECARGO DOMINICAL Y FESTIVO", 3, 30000},
        {1001, "C1001", "ANA LUCIA", "ROJAS PEREZ", 1, "EMPLEADOS PUBLICOS", 6, "GRUPO DE NOMINA", 102,
         "HORA EXTRA NOCTURNA", 2, 20000},
        {1001, "C1001", "ANA LUCIA", "ROJAS PEREZ", 1, "EMPLEADOS PUBLICOS (NOMINA MENSUAL)", 5, "GRUPO DE NOMINA", 101,
         "HORA EXTRA DIURNA", 1, 10000},
    };
    PClientDataSet& b = *engine().CdsHorEx;
    // The row made last is the current one: the document's tags read it.
    EXPECT_EQ(b.FieldByName("CAN_ACUM").AsFloat(), 7);
    ASSERT_EQ(b.RecordCount(), 7);
    // The cursor moves only now: accrual 7 is also the first row in reading order, so calling
    // First() earlier would hide a wrong current row after the run.
    b.First();
    for (const FilaHorEx& f : esperadas) {
        SCOPED_TRACE(f.canAcum);
        EXPECT_EQ(b.FieldByName("COD_EMPL").AsFloat(), f.codEmpl);
        EXPECT_EQ(b.FieldByName("NRO_CONT").AsString(), f.nroCont);
        EXPECT_EQ(b.FieldByName("NOM_EMPL").AsString(), f.nomEmpl);
        EXPECT_EQ(b.FieldByName("APE_EMPL").AsString(), f.apeEmpl);
        EXPECT_EQ(b.FieldByName("COD_TNOM").AsInteger(), f.codTnom);
        EXPECT_EQ(b.FieldByName("NOM_TNOM").AsString(), f.nomTnom);
        EXPECT_EQ(b.FieldByName("RMT_NIVE").AsInteger(), f.rmtNive);
        EXPECT_EQ(b.FieldByName("NOM_NIVE").AsString(), f.nomNive);
        EXPECT_EQ(b.FieldByName("COD_CONC").AsInteger(), f.codConc);
        EXPECT_EQ(b.FieldByName("NOM_CONC").AsString(), f.nomConc);
        EXPECT_EQ(b.FieldByName("CAN_ACUM").AsFloat(), f.canAcum);
        EXPECT_EQ(b.FieldByName("VAL_ACUM").AsFloat(), f.valAcum);
        b.Next();
    }

    // The window went through every contract and finished.
    EXPECT_EQ(FrmInfoP50->LItemActual->text(), "3 de 3");
    EXPECT_EQ(FrmInfoP50->LMensajeDelProceso->text(), "PROCESO TERMINADO");
}

TEST_F(Horex, PrenominaReadsThePrePayrollAndEachRunStartsFromAnEmptyBuffer) {
    Open();
    Run([&] { engine().ProcHorEx(); });
    // The first run must really leave seven rows, otherwise the second could not show that the
    // buffer is emptied.
    ASSERT_EQ(engine().CdsHorEx->RecordCount(), 7);

    // Index 0 switches the source to the pre-payroll. The next run must leave just 12 and 11; rows
    // added to those of the first run would make nine.
    workspace().RdGrpTabla->SetItemIndex(0);
    Run([&] { engine().ProcHorEx(); });
    // Other pay date and concept outside the protocol miss here too.
    ExpectBufferRows(*engine().CdsHorEx, {12, 11});
}

TEST_F(Horex, IndemnityBufferTakesTheSameAccrualsWithSixFields) {
    Open();
    engine().gInCodProt = 11;
    Run([&] { engine().ProcIndeComp(); });

    PClientDataSet& b = *engine().CdsIndeComp;
    QStringList campos;
    for (const PField* f : b.Fields())
        campos << f->FieldName();
    EXPECT_EQ(campos, QStringList({"COD_EMPL", "NRO_CONT", "NOM_EMPL", "APE_EMPL", "CAN_ACUM", "VAL_ACUM"}));
    // Newest first, as in the overtime buffer: the walk meets 94, then 97, then 8.
    ExpectBufferRows(b, {8, 97, 94});
    // ExpectBufferRows left the cursor at the end, so the row has to be located before its fields
    // are read.
    ASSERT_TRUE(b.Locate("CAN_ACUM", {97.0}));
    EXPECT_EQ(b.FieldByName("COD_EMPL").AsFloat(), 1002);
    EXPECT_EQ(b.FieldByName("NRO_CONT").AsString(), "C1002");
    EXPECT_EQ(b.FieldByName("NOM_EMPL").AsString(), kNom1002);
    EXPECT_EQ(b.FieldByName("APE_EMPL").AsString(), kApe1002);
    EXPECT_EQ(b.FieldByName("VAL_ACUM").AsFloat(), 97000);
    // The overtime buffer is not the indemnity's.
    EXPECT_EQ(engine().CdsHorEx->RecordCount(), 0);
}

TEST_F(Horex, NoQualifyingAccrualIsRefusedAfterTheWindowFinished) {
    struct Caso {
        const char* nombre;
        const char* seleccion;
        double fechaPago;
    };
    const Caso casos[] = {
        {"empty selection", "SELECT * FROM NM_CONTR WHERE 1 = 0", rtl::EncodeDate(2026, 12, 31)},
        {"only misses", kTresContratos, rtl::EncodeDate(2026, 10, 31)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new session per case, so neither the buffers nor the window text of the case before
        // can satisfy the checks.
        Open(nullptr, c.seleccion);
        // Has to follow Open, which sets the pay date to 31 December. With 31 October the three
        // contracts are still walked but none of their accruals qualifies.
        engine().gDtFecPago = c.fechaPago;
        EXPECT_EQ(Run([&] { engine().ProcHorEx(); }), U(kSinEmpleados));
        EXPECT_EQ(Run([&] { engine().ProcIndeComp(); }), U(kSinEmpleados));
        EXPECT_EQ(FrmInfoP50->LMensajeDelProceso->text(), "PROCESO TERMINADO");
    }
}

TEST_F(Horex, AStopDuringTheFirstOfThreeContractsKeepsAllOfItsRowsAndNoOthers) {
    Open();
    int abiertas = 0;
    // The accrual query opens once per contract, so the first opening falls inside contract 1001,
    // before its rows are taken. Clicking stop there shows that the request is honoured between
    // contracts: accruals 1, 2 and 3 still reach the buffer and 1002 is not queried.
    engine().QryNmAcumu->AfterOpen = [&](PDataSet&) {
        if (++abiertas == 1)
            FrmInfoP50->BDetenerProceso->click();
    };
    const QString mensaje = Run([&] { engine().ProcHorEx(); });

    EXPECT_EQ(abiertas, 1);
    ExpectBufferRows(*engine().CdsHorEx, {3, 2, 1});
    // The rows gathered make the document.
    EXPECT_EQ(mensaje, "");
    EXPECT_EQ(FrmInfoP50->LItemActual->text(), "1 de 3");
    // A stopped walk keeps this text and does not go on to "PROCESO TERMINADO", though the run
    // itself succeeds and the exit button is enabled.
    EXPECT_EQ(FrmInfoP50->LMensajeDelProceso->text(), "DETENIENDO EL PROCESO...");
    EXPECT_TRUE(FrmInfoP50->BSalir->isEnabled());
}

TEST_F(Horex, AWalkReadsEachCatalogueEntryOnceAndEveryEmployeeAndAccrualQuery) {
    zntest::WatchingServer server(db().server());
    Open(&server);
    // Opening the selection has already made look-ups for the current contract, so the counts are
    // taken here and only the differences belong to the walk.
    const int conceptos = server.Fetches("DtsPNmConce");
    const int empleados = server.Fetches("DtsPBiEmple");
    const int niveles = server.Fetches("DtsPNivel");
    const int acumulados = server.Fetches("DtsPNmAcumu");

    ASSERT_EQ(Run([&] { engine().ProcHorEx(); }), "");
    ExpectBufferRows(*engine().CdsHorEx, {7, 6, 5, 4, 3, 2, 1});
    // Seven qualifying accruals of three concepts, three contracts on two levels.
    EXPECT_EQ(server.Fetches("DtsPNmConce") - conceptos, 3);
    // An upper bound: the contracts sit on levels 5 and 6, so more than two fetches would mean a
    // level was read twice.
    EXPECT_LE(server.Fetches("DtsPNivel") - niveles, 2);
    // Employees are not shared between contracts, so three contracts cost three fetches, and the
    // accrual query likewise runs once for each.
    EXPECT_EQ(server.Fetches("DtsPBiEmple") - empleados, 3);
    EXPECT_EQ(server.Fetches("DtsPNmAcumu") - acumulados, 3);

    // Outside a walk every look-up asks the server again.
    const int antes = server.Fetches("DtsPNmConce");
    engine().QryNmAcumu->First();
    // Moving to another row calculates its names again. The check asks only for more fetches than
    // before, since the exact number depends on how often rows are calculated.
    engine().QryNmAcumu->Next();
    EXPECT_GT(server.Fetches("DtsPNmConce"), antes);
}

TEST_F(Horex, TheWalkReadsInOneReadPassThatEndsWithIt) {
    Open();
    QVector<bool> durante;
    // Sampled while the accrual query of each contract opens, giving one entry per contract; three
    // times true means the transaction was held at every one of them.
    engine().QryNmAcumu->AfterOpen = [&](PDataSet&) { durante << db().connection().HoldsReadTransaction(); };
    ASSERT_EQ(Run([&] { engine().ProcHorEx(); }), "");
    EXPECT_EQ(durante, QVector<bool>({true, true, true}));
    EXPECT_FALSE(db().connection().HoldsReadTransaction());

    // A failing walk ends its pass as well.
    zntest::WatchingServer server(db().server());
    // The second accrual fetch belongs to contract 1002, so the walk breaks with its pass open.
    // WatchingServer hands BeginReadPass on to the fixture's server, which is why the same
    // connection can be asked afterwards.
    server.FailFetch("DtsPNmAcumu", 2, "database disk image is malformed");
    Open(&server);
    EXPECT_EQ(Run([&] { engine().ProcHorEx(); }), "database disk image is malformed");
    EXPECT_FALSE(db().connection().HoldsReadTransaction());
}

TEST_F(Horex, AQueryFailingInTheMiddleOfTheWalkPropagatesAndWritesNothing) {
    zntest::WatchingServer server(db().server());
    server.FailFetch("DtsPNmAcumu", 2, "database disk image is malformed");
    Open(&server);

    EXPECT_EQ(Run([&] { engine().ProcHorEx(); }), "database disk image is malformed");
    // What the first contract gave stays until the next run.
    ExpectBufferRows(*engine().CdsHorEx, {3, 2, 1});
    // Two fetches: the failing one is not repeated and contract 1003 is not reached.
    EXPECT_EQ(server.Fetches("DtsPNmAcumu"), 2);
    EXPECT_EQ(server.Fetches("DtsPNmPacad"), 0);
    // WatchingServer counts EjecutarSQL and any Generic request other than GetFile, so zero covers
    // statements as well as stored files.
    EXPECT_EQ(server.Writes(), 0);
}

TEST_F(Horex, ACodeWithoutTemplateFailsInTheLoaderAfterTheBufferIsFilled) {
    Open();
    workspace().EdtCodDocu->setText("9");
    engine().gInCodProt = 11;
    const int documentos = engine().CdsDocPlan->RecordCount();
    EXPECT_EQ(Run([&] { engine().ProcIndeComp(); }), "No Existe el Documento Seleccionado!!");
    // The three accruals 8, 97 and 94 stay in the buffer although the run failed, while the
    // document list keeps its length.
    EXPECT_EQ(engine().CdsIndeComp->RecordCount(), 3);
    EXPECT_EQ(engine().CdsDocPlan->RecordCount(), documentos);
}

TEST_F(Horex, TheDocumentCodeIsReadOnlyAfterTheWalkFoundSomething) {
    zntest::WatchingServer server(db().server());
    // Nothing qualifies: the run says so, whatever the code edit holds.
    Open(&server);
    engine().gDtFecPago = rtl::EncodeDate(2026, 10, 31);
    workspace().EdtCodDocu->setText("1A");
    // "1A" would fail as a number, so getting the no-employees message shows that the walk's
    // result is judged before the code is converted.
    EXPECT_EQ(Run([&] { engine().ProcHorEx(); }), U(kSinEmpleados));
    EXPECT_EQ(Run([&] { engine().ProcIndeComp(); }), U(kSinEmpleados));

    // Accruals found: the code that is no number fails before any template is read.
    engine().gDtFecPago = rtl::EncodeDate(2026, 12, 31);
    const int documentos = engine().CdsDocPlan->RecordCount();
    EXPECT_EQ(Run([&] { engine().ProcHorEx(); }), "'1A' is not a valid integer value");
    // The seven rows show that the walk was complete when the conversion failed.
    EXPECT_EQ(engine().CdsHorEx->RecordCount(), 7);
    // The counter runs from the start of the test, so zero also covers the two refused runs above.
    EXPECT_EQ(server.Fetches("DtsPNmPacad"), 0);
    EXPECT_EQ(engine().CdsDocPlan->RecordCount(), documentos);
}
