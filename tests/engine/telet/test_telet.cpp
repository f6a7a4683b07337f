// The teleworking process over a fixture whose agreements hit and miss every
// condition of the agreement query, with the day, mode and unit texts.
#include <QLabel>
#include <QLineEdit>

#include "engine_session.h"
#include "horex_fixture.h"
#include "UINFOP50.h"

using zntest::EngineSession;

namespace {

// Company 1's contracts in employee order, the selection Open uses by default. The order matters
// because the rows are expected to be numbered 1 to 5 by rising COD_EMPL.
const char* const kTodos = "SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 ORDER BY COD_EMPL";

// The database is built once and shared by the tests; the session is renewed by Open, so a test
// must call Open before it uses engine().
class Telet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApp();
        s_db = new zntest::FixtureDatabase(zntest::FixtureText("tests/engine/telet/telet.sql"));
    }
    static void TearDownTestSuite() {
        delete s_db;
        s_db = nullptr;
    }

    // Leaves the engine ready for ProcTelet: a new session for company 1, a document number typed
    // in the workspace and the contract query open on the given selection.
    void Open(const char* selection = kTodos) {
        // Ends the old session before the next one is built; assigning alone would construct the
        // new one while the old one still held the server.
        m_session.reset();
        m_session = std::make_unique<EngineSession>(s_db->server(), 1);
        m_session->workspace().EdtCodDocu->setText("1");
        engine().QryNmVexla->SetCommandText(QString::fromUtf8(selection));
        engine().QryNmVexla->Open();
    }

    TDtmNmVexla& engine() { return m_session->engine(); }

private:
    static inline zntest::FixtureDatabase* s_db = nullptr;
    std::unique_ptr<EngineSession> m_session;
};

// One expected row of CdsTelet. The field order is that of the brace lists below, and codEmpl is a
// double because the column is read with AsFloat.
struct FilaTelet {
    int con;
    double codEmpl;
    const char* nroCont;
    const char* nomEmpl;
    const char* dirEmpl;
    const char* modTele;
    const char* diaTele;
    const char* secCion;
};

} // namespace

TEST_F(Telet, OneNumberedRowPerContractWithAnActiveAgreement) {
    Open();
    PClientDataSet& doc = *engine().CdsDocPlan;
    const int documentos = doc.RecordCount();
    // An empty text from MensajeDeFalla means that the call ended without a failure.
    EXPECT_EQ(zntest::MensajeDeFalla([&] { engine().ProcTelet(); }), "");
    EXPECT_EQ(doc.RecordCount(), documentos + 1);
    EXPECT_EQ(doc.FieldByName("COD_DOCU").AsInteger(), 1);

    // Exactly 90 characters, stopping at NORT, so a row that kept one character more or less would
    // not match.
    const char* const largo =
        "CARRERA 45 No. 123-45 APARTAMENTO 1203 TORRE B CONJUNTO RESIDENCIAL LOS ALMENDROS DEL NORT";
    // In the expected day lists a comma follows each day but Sábado, even at the end: "Viernes,"
    // keeps its comma, while "Lunes,Miércoles,Sábado" has none after the last day.
    const FilaTelet esperadas[] = {
        {1, 3002, "T002", "BETO", largo, "TELETRABAJO AUTONOMO", "Lunes,Miércoles,Sábado", "SUBDIRECCION DE GESTION HUMANA"},
        {2, 3005, "T005", "ELSA", "CALLE 5", "TELETRABAJO SUPLEMENTARIO", "Viernes,", "SUBDIRECCION DE GESTION HUMANA"},
        {3, 3006, "T006", "FABIO", "", "", "N/A", "SUBDIRECCION DE GESTION HUMANA"},
        // Its level-2 code names a unit of level 3 and another company's unit: none.
        {4, 3007, "T007", "GLORIA", "CALLE 7", "", "Lunes,Martes,", ""},
        {5, 3008, "T008", "HUGO", "CALLE 8", "TELETRABAJO SUPLEMENTARIO", "Sábado", "SUBDIRECCION DE GESTION HUMANA"},
    };
    PClientDataSet& b = *engine().CdsTelet;
    // Stops here on a wrong count, since the loop below reads one row for each expected one and
    // would otherwise run past the end.
    ASSERT_EQ(b.RecordCount(), static_cast<int>(std::size(esperadas)));
    EXPECT_EQ(b.IndexFieldNames(), "CON_EMPL");
    b.First();
    for (const FilaTelet& f : esperadas) {
        SCOPED_TRACE(f.con);
        EXPECT_EQ(b.FieldByName("CON_EMPL").AsInteger(), f.con);
        EXPECT_EQ(b.FieldByName("COD_EMPL").AsFloat(), f.codEmpl);
        EXPECT_EQ(b.FieldByName("NRO_CONT").AsString(), f.nroCont);
        EXPECT_EQ(b.FieldByName("NOM_EMPL").AsString(), f.nomEmpl);
        EXPECT_EQ(b.FieldByName("DIR_EMPL").AsString(), QString::fromUtf8(f.dirEmpl));
        EXPECT_EQ(b.FieldByName("MOD_TELE").AsString(), f.modTele);
        EXPECT_EQ(b.FieldByName("DIA_TELE").AsString(), QString::fromUtf8(f.diaTele));
        EXPECT_EQ(b.FieldByName("UBI_EMPL").AsString(), "GRUPO DE BIENESTAR");
        EXPECT_EQ(b.FieldByName("SEC_CION").AsString(), QString::fromUtf8(f.secCion));
        b.Next();
    }
    // The counter covers the contracts read, not the rows written: nine contracts pass, 3001 to
    // 3009, and five of them give a row.
    EXPECT_EQ(FrmInfoP50->LItemActual->text(), "9 de 9");
}

TEST_F(Telet, NumberingStartsAtOneForTheFirstContractThatQualifiesAndEachRunEmptiesTheBuffer) {
    // 3001 does not qualify and 3008 does. 3008 was row 5 in the full selection and must be row 1
    // here, so contracts passed over use up no number.
    Open("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL IN (3001, 3008) ORDER BY COD_EMPL");
    // Both runs share one session; rows left over from the first would make the count 2 in the
    // second.
    for (int corrida = 0; corrida < 2; ++corrida) {
        EXPECT_EQ(zntest::MensajeDeFalla([&] { engine().ProcTelet(); }), "");
        PClientDataSet& b = *engine().CdsTelet;
        ASSERT_EQ(b.RecordCount(), 1);
        b.First();
        EXPECT_EQ(b.FieldByName("CON_EMPL").AsInteger(), 1);
        EXPECT_EQ(b.FieldByName("COD_EMPL").AsFloat(), 3008);
    }
}

TEST_F(Telet, NoQualifyingAgreementFailsWithoutADocument) {
    // Inactive, course not taken, another company's agreement, none at all.
    Open("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL IN (3001, 3003, 3004, 3009) ORDER BY COD_EMPL");
    // Counted before the run, so that the last check shows the failure added no document.
    const int documentos = engine().CdsDocPlan->RecordCount();
    EXPECT_EQ(zntest::MensajeDeFalla([&] { engine().ProcTelet(); }),
              QString::fromUtf8("No existen empleados que cumplan con la condición!!"));
    EXPECT_TRUE(engine().CdsTelet->IsEmpty());
    EXPECT_EQ(engine().CdsDocPlan->RecordCount(), documentos);
}
