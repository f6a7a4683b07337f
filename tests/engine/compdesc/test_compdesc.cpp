// The enjoyment authorisation over a fixture whose requests hit and miss the
// request query (plan type, resolved already, another company) and whose steps
// hit and miss the step query (state), with the recognition each request
// cites, the enjoyments already granted, the pending days handed to the report
// and the resolution number written back into the requests.
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>

#include "DReporte.h"
#include "UNmVexla.h"
#include "engine_session.h"
#include "horex_fixture.h"
#include "ui/dialogs.h"

using zntest::EngineSession;

namespace {

class CompDesc : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApp();
        s_db = new zntest::FixtureDatabase(zntest::FixtureText("tests/engine/compdesc/compdesc.sql"));
    }
    static void TearDownTestSuite() {
        delete s_db;
        s_db = nullptr;
    }
    void SetUp() override { DtmReporte = &m_reportes; }
    void TearDown() override {
        m_session.reset();
        DtmReporte = nullptr;
    }

    void Open(const char* contratos) {
        m_session.reset();
        m_session = std::make_unique<EngineSession>(s_db->server(), 1);
        m_session->workspace().EdtCodDocu->setText(QStringLiteral("12"));
        engine().QryNmVexla->SetCommandText(
            QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL IN (%1) ORDER BY COD_EMPL")
                .arg(QString::fromLatin1(contratos)));
        engine().QryNmVexla->Open();
    }

    TDtmNmVexla& engine() { return m_session->engine(); }
    TFrmNmVexla& workspace() { return m_session->workspace(); }
    TDtmReporte& reportes() { return m_reportes; }
    static zntest::FixtureDatabase& db() { return *s_db; }

private:
    static inline zntest::FixtureDatabase* s_db = nullptr;
    TDtmReporte m_reportes;
    std::unique_ptr<EngineSession> m_session;
};

rtl::TDateTime Dia(int y, int m, int d) { return rtl::EncodeDate(y, m, d); }

} // namespace

TEST_F(CompDesc, EachPendingRequestCitesItsRecognitionAndListsTheEnjoymentsGrantedBefore) {
    Open("5001, 5002, 5003");
    const int documentos = engine().CdsDocPlan->RecordCount();
    ASSERT_EQ(zntest::MensajeDeFalla([&] { engine().ProcCompDesc(); }), "");
    EXPECT_EQ(engine().CdsDocPlan->RecordCount(), documentos + 1);

    // Neither the temporary plan (5002), nor no plan (5003), nor the resolved
    // request 3, nor company 2's request make a row.
    PClientDataSet& d = *engine().CdsCompDesc;
    EXPECT_EQ(d.IndexFieldNames(), "COD_EMPL;SEC_EMPL;SEC_APLA");
    const struct {
        int secEmpl, secApla;
        const char* nroReso;
        rtl::TDateTime fecReso;
        double diaApla;
        const char* lugar;
    } solicitudes[] = {
        // Recognised at level 1: the level-1 node names the place.
        {1, 4, "45", Dia(2026, 3, 2), 10, "SEDE CENTRAL"},
        // Recognised at level 2: its level-2 node.
        {2, 2, "52", Dia(2026, 4, 14), 6, "REGIONAL NORTE"},
    };
    ASSERT_EQ(d.RecordCount(), 2);
    d.First();
    for (const auto& s : solicitudes) {
        SCOPED_TRACE(s.secEmpl);
        EXPECT_EQ(d.FieldByName("COD_EMPR").AsInteger(), 1);
        EXPECT_EQ(d.FieldByName("COD_EMPL").AsFloat(), 5001);
        EXPECT_EQ(d.FieldByName("NOM_EMPL").AsString(), "MARTA");
        EXPECT_EQ(d.FieldByName("NRO_CONT").AsString(), "K1");
        EXPECT_EQ(d.FieldByName("COD_CONC").AsInteger(), 7);
        EXPECT_EQ(d.FieldByName("SEC_EMPL").AsInteger(), s.secEmpl);
        EXPECT_EQ(d.FieldByName("SEC_APLA").AsInteger(), s.secApla);
        EXPECT_EQ(d.FieldByName("NRO_RESO").AsString(), s.nroReso);
        EXPECT_EQ(d.FieldByName("FEC_RESO").AsDateTime(), s.fecReso);
        EXPECT_EQ(d.FieldByName("DIA_APLA").AsFloat(), s.diaApla);
        EXPECT_EQ(d.FieldByName("LUG_EXPE").AsString(), s.lugar);
        // The employee's earliest start (5 May, request 2) and total taken (4 + 6) on every row.
        EXPECT_EQ(d.FieldByName("FEC_DISD").AsDateTime(), Dia(2027, 5, 5));
        EXPECT_EQ(d.FieldByName("DIA_DISF").AsFloat(), 10);
        EXPECT_EQ(d.FieldByName("FEC_PROC").AsDateTime(), Dia(2026, 12, 20));
        EXPECT_EQ(d.FieldByName("COD_TIPO").AsInteger(), 1);
        EXPECT_EQ(d.FieldByName("NOM_TIPO").AsString(), "PLANTA GLOBAL");
        for (const char* nulo : {"FEC_DISH", "DIA_TOMA", "EST_PRVA", "DIA_SOLI", "OBS_ERVA"})
            EXPECT_TRUE(d.FieldByName(nulo).IsNull()) << nulo;
        d.Next();
    }

    // Step 2 granted 4 days under resolution 60; the refused step 3 is not listed.
    PClientDataSet& g = *engine().CdsCompDisf;
    ASSERT_EQ(g.RecordCount(), 1);
    g.First();
    EXPECT_EQ(g.FieldByName("SEC_EMPL").AsInteger(), 1);
    EXPECT_EQ(g.FieldByName("SEC_APLA").AsInteger(), 4);
    EXPECT_EQ(g.FieldByName("DIA_DISF").AsFloat(), 4);
    EXPECT_EQ(g.FieldByName("NRO_RESO").AsString(), "60");
    EXPECT_EQ(g.FieldByName("FEC_RESO").AsDateTime(), Dia(2026, 6, 10));
    EXPECT_EQ(g.FieldByName("NRO_RECO").AsString(), "45");
    EXPECT_EQ(g.FieldByName("FEC_RECO").AsDateTime(), Dia(2026, 3, 2));
    EXPECT_EQ(g.FieldByName("NOM_TIPO").AsString(), "PLANTA GLOBAL");

    // 10 recognised, 4 taken: 6 pending of resolution 45; request 2, with
    // nothing pending, leaves them.
    EXPECT_EQ(reportes().gInDiaPend, 6);
    EXPECT_EQ(reportes().gStResReco, "45");
    EXPECT_EQ(reportes().gDtFecReco, Dia(2026, 3, 2));
    const QString parrafo = reportes().Paragrafo("PLANTA GLOBAL");
    EXPECT_TRUE(parrafo.contains("de PLANTA GLOBAL le quedan SEIS")) << qPrintable(parrafo);
    EXPECT_TRUE(parrafo.contains(QString::fromUtf8("(6) día(s) hábil(es)"))) << qPrintable(parrafo);
    EXPECT_TRUE(parrafo.contains(QString::fromUtf8("resolución No. 45 del "))) << qPrintable(parrafo);

    // Both bodies filled again against the last request in index order.
    const PDataSet& doc = *engine().CdsDocPlan;
    const QString cuerpo = doc.FieldByName("TEX_DOCU").AsString();
    EXPECT_TRUE(cuerpo.contains("MARTA")) << qPrintable(cuerpo);
    EXPECT_TRUE(cuerpo.contains("de 52")) << qPrintable(cuerpo);
    EXPECT_TRUE(cuerpo.contains("por 10")) << qPrintable(cuerpo);
    EXPECT_TRUE(doc.FieldByName("TEX_DOC2").AsString().contains("Solicitud 2"));
}

TEST_F(CompDesc, ARequestWithoutItsRecognitionCitesNoneFromAnEarlierRun) {
    Open("5001");
    ASSERT_EQ(zntest::MensajeDeFalla([&] { engine().ProcCompDesc(); }), "");
    // The same session runs again over another employee.
    engine().QryNmVexla->Close();
    engine().QryNmVexla->SetCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 5004"));
    engine().QryNmVexla->Open();
    ASSERT_EQ(zntest::MensajeDeFalla([&] { engine().ProcCompDesc(); }), "");
    PClientDataSet& d = *engine().CdsCompDesc;
    ASSERT_EQ(d.RecordCount(), 1);
    d.First();
    EXPECT_EQ(d.FieldByName("COD_EMPL").AsFloat(), 5004);
    EXPECT_EQ(d.FieldByName("NRO_RESO").AsString(), "");
    EXPECT_TRUE(d.FieldByName("FEC_RESO").IsNull());
    EXPECT_EQ(d.FieldByName("DIA_APLA").AsFloat(), 0);
    EXPECT_EQ(d.FieldByName("LUG_EXPE").AsString(), "");
}

TEST_F(CompDesc, NoPendingRequestFailsAndLeavesTheReportFields) {
    Open("5002, 5003");
    reportes().gInDiaPend = 3;
    EXPECT_EQ(zntest::MensajeDeFalla([&] { engine().ProcCompDesc(); }),
              QString::fromUtf8("No existen empleados que cumplan con la condición!!"));
    EXPECT_TRUE(engine().CdsCompDesc->IsEmpty());
    EXPECT_EQ(reportes().gInDiaPend, 3);
}

TEST_F(CompDesc, TheResolutionNumberGoesIntoThePendingStepsOfTheRun) {
    Open("5001");
    ASSERT_EQ(zntest::MensajeDeFalla([&] { engine().ProcCompDesc(); }), "");
    engine().gInNroReso = 1701;
    engine().gDtFecProc = Dia(2026, 12, 28);
    workspace().CmbOpcRepo->setCurrentIndex(11);
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped{dialogs};
    dialogs.QueueConfirm(true);
    EXPECT_EQ(zntest::MensajeDeFalla([&] { workspace().BitBtnActualizaClick(nullptr); }), "");

    QSqlQuery q(db().connection().database());
    ASSERT_TRUE(q.exec("SELECT COD_EMPR, SEC_EMPL, SEC_APLA FROM NM_APLDE WHERE NRO_RESO = '1701' "
                       "ORDER BY COD_EMPR, SEC_EMPL, SEC_APLA"));
    QStringList escritos;
    while (q.next())
        escritos << QStringLiteral("%1/%2/%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
    // Company 2's same-keyed request and the earlier steps keep theirs.
    EXPECT_EQ(escritos, (QStringList{"1/1/4", "1/2/2"}));
    ASSERT_TRUE(q.exec("UPDATE NM_APLDE SET NRO_RESO = NULL, FEC_RESO = NULL WHERE NRO_RESO = '1701'"));
}
