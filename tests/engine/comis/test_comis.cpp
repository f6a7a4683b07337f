// The commissions process over a fixture whose commissions hit and miss the
// period, the reason and the company, with the node and job look-ups and the
// text each commission gets from the template's body.
#include <QLineEdit>

#include "engine_session.h"
#include "horex_fixture.h"

using zntest::EngineSession;

namespace {

// Runs ProcComis over the contracts of company 1 and checks the rows left in CdsComis, the number
// of node look-ups sent to the server and the failure messages. Open prepares what the process
// reads: the document code, the period and the open contract query, so it has to come before
// ProcComis. MensajeDeFalla turns a failure into its text, and an empty text means the run
// succeeded. The database is loaded once and shared by the suite.
const char* const kContratos = "SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 ORDER BY COD_EMPL";

class Comis : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApp();
        s_db = new zntest::FixtureDatabase(zntest::FixtureText("tests/engine/comis/comis.sql"));
    }
    static void TearDownTestSuite() {
        delete s_db;
        s_db = nullptr;
    }

    // Each test calls this itself, since the server and document code vary. A null server means
    // the fixture's own.
    void Open(appsrv::IAppServer* server = nullptr, const char* documento = "1") {
        // Destroys the old session before the new one is built; the assignment alone would keep
        // both alive for a moment.
        m_session.reset();
        m_session = std::make_unique<EngineSession>(server ? *server : s_db->server(), 1);
        m_session->workspace().EdtCodDocu->setText(documento);
        engine().gDtFecInic = rtl::EncodeDate(2026, 12, 1);
        engine().gDtFecFina = rtl::EncodeDate(2026, 12, 31);
        engine().QryNmVexla->SetCommandText(QString::fromLatin1(kContratos));
        engine().QryNmVexla->Open();
    }

    TDtmNmVexla& engine() { return m_session->engine(); }
    static zntest::FixtureDatabase& db() { return *s_db; }

private:
    static inline zntest::FixtureDatabase* s_db = nullptr;
    std::unique_ptr<EngineSession> m_session;
};

} // namespace

TEST_F(Comis, CommissionsWhollyInThePeriodReadByTheirDatesWithTheirOwnJobAndNode) {
    Open();
    // The run adds one document to the plan, however many commissions it writes.
    const int documentos = engine().CdsDocPlan->RecordCount();
    EXPECT_EQ(zntest::MensajeDeFalla([&] { engine().ProcComis(); }), "");
    EXPECT_EQ(engine().CdsDocPlan->RecordCount(), documentos + 1);

    // Rows are expected in index order, by start date: days 3, 6, 10 and 20. That mixes the
    // employees, although the contracts are walked by employee code.
    const struct {
        double codEmpl;
        int dia;
        int codArbo;
        const char* ideArbo;
        int rmtNive;
        const char* codCarg;
        const char* nomCarg;
        const char* graCarg;
        const char* texto;
    } esperadas[] = {
        // The unknown node leaves the node fields empty.
        {4002, 3, 0, "", 99, "J2", "PROFESIONAL ESPECIALIZADO", "13", "LUIS como PROFESIONAL ESPECIALIZADO"},
        {4002, 6, 0, "", 99, "J2", "PROFESIONAL ESPECIALIZADO", "13", "LUIS como PROFESIONAL ESPECIALIZADO"},
        {4001, 10, 3, "OR", 5, "J1", "ASESOR", "05", "ANA como ASESOR"},
        // Without node and job: the look-ups keep what the one before named.
        {4002, 20, 0, "", 0, "", "PROFESIONAL ESPECIALIZADO", "13", "LUIS como PROFESIONAL ESPECIALIZADO"},
    };
    PClientDataSet& b = *engine().CdsComis;
    EXPECT_EQ(b.IndexFieldNames(), "FEC_INIC;FEC_FINA");
    // The loop reads one row per expected entry, so a wrong count has to stop the test first.
    ASSERT_EQ(b.RecordCount(), 4);
    b.First();
    for (const auto& f : esperadas) {
        SCOPED_TRACE(f.dia);
        EXPECT_EQ(b.FieldByName("COD_EMPR").AsInteger(), 1);
        EXPECT_EQ(b.FieldByName("COD_EMPL").AsFloat(), f.codEmpl);
        EXPECT_EQ(b.FieldByName("FEC_INIC").AsDateTime(), rtl::EncodeDate(2026, 12, f.dia));
        EXPECT_EQ(b.FieldByName("COD_ARBO").AsInteger(), f.codArbo);
        EXPECT_EQ(b.FieldByName("IDE_ARBO").AsString(), f.ideArbo);
        EXPECT_EQ(b.FieldByName("RMT_NIVE").AsInteger(), f.rmtNive);
        EXPECT_EQ(b.FieldByName("COD_CARG").AsString(), f.codCarg);
        EXPECT_EQ(b.FieldByName("NOM_CARG").AsString(), f.nomCarg);
        EXPECT_EQ(b.FieldByName("GRA_CARG").AsString(), f.graCarg);
        EXPECT_TRUE(b.FieldByName("TEX_COMI").AsString().contains(f.texto)) << qPrintable(b.FieldByName("TEX_COMI").AsString());
        b.Next();
    }
}

TEST_F(Comis, ALookUpWhoseValuesDidNotChangeIsNotAskedAgain) {
    zntest::WatchingServer server(db().server());
    Open(&server);
    const int nodos = server.Fetches("DtsPGnAnive");
    EXPECT_EQ(zntest::MensajeDeFalla([&] { engine().ProcComis(); }), "");
    // Node 5, node 99; the second commission on 99 is answered by the open
    // look-up; the one without node asks again with the 99 it keeps.
    EXPECT_EQ(server.Fetches("DtsPGnAnive") - nodos, 3);
}

TEST_F(Comis, ACodeThatIsNoNumberFailsBeforeTheWalkAndNoCommissionFailsAfterIt) {
    Open(nullptr, "X1");
    EXPECT_NE(zntest::MensajeDeFalla([&] { engine().ProcComis(); }), "");
    // The bad code fails the run before any row is written.
    EXPECT_TRUE(engine().CdsComis->IsEmpty());

    Open();
    // Set after Open, which would put December 2026 back. No commission of the fixture falls in
    // this month, so the walk finishes with no rows and then fails.
    engine().gDtFecInic = rtl::EncodeDate(2027, 2, 1);
    engine().gDtFecFina = rtl::EncodeDate(2027, 2, 28);
    EXPECT_EQ(zntest::MensajeDeFalla([&] { engine().ProcComis(); }),
              QString::fromUtf8("No existen empleados que cumplan con la condición!!"));
}
