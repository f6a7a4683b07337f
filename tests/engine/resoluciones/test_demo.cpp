// The resolution types of this folder on the demo database, as a new user
// runs them: every one makes its document from the demo's own templates.
#include <QComboBox>
#include <QLineEdit>

#include "engine_session.h"
#include "horex_fixture.h"
#include "rtf/reader.h"

namespace {

// Each case works on its own engine session: Open sets the run's inputs and opens the employee
// query, Proceso then runs the process for the option, and the test reads the result from the
// engine's buffers.
class Demo : public zntest::DemoSuite {
protected:
    void Open(int opcion, const char* documento, const QString& condicion) {
        // Destroys the old session before the new one is built. The assignment alone would
        // construct the second while the first was still alive on the same database.
        m_session.reset();
        m_session = std::make_unique<zntest::EngineSession>(demo(), 1);
        TDtmNmVexla& e = m_session->engine();
        e.gDtFecPago = rtl::EncodeDate(2026, 12, 31);
        e.gDtFecInic = rtl::EncodeDate(2026, 12, 1);
        e.gDtFecFina = rtl::EncodeDate(2026, 12, 31);
        e.gDtFecProc = rtl::EncodeDate(2026, 12, 28);
        e.gInNroReso = 1701;
        e.gInSecEmpl = 1;
        m_session->workspace().CmbOpcRepo->setCurrentIndex(opcion);
        m_session->workspace().EdtCodDocu->setText(QString::fromLatin1(documento));
        // `condicion` is pasted in as it is, so it must be empty or start with AND.
        e.QryNmVexla->SetCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND IND_ACTI = 'A' ") +
                                     condicion + QStringLiteral(" ORDER BY COD_EMPL"));
        e.QryNmVexla->Open();
    }
    // Valid only after Open, and the reference dies with the session at the next Open.
    TDtmNmVexla& engine() { return m_session->engine(); }

private:
    std::unique_ptr<zntest::EngineSession> m_session;
};

QString Texto(const QString& rtf) { return rtf::PlainText(rtf.toLatin1()); }

// Returns the failure message, which the test expects to be empty. Options 5 and 6 pass "A", 7 and
// 8 pass "I", and from 9 on "D"; the cases below reach "A" with 5 and "D" with 9.
QString Proceso(TDtmNmVexla& e, int opcion) {
    return zntest::MensajeDeFalla([&] {
        if (opcion <= 2)
            e.ProcCompe();
        else if (opcion == 4)
            e.ProcVacac();
        else
            e.ProcAplva(opcion < 7 ? "A" : opcion < 9 ? "I" : "D");
    });
}

TEST_F(Demo, EachResolutionTypeMakesItsDocumentFromTheDemosTemplate) {
    const struct {
        int opcion;
        const char* documento;
        const char* condicion;
        int filas;
        const char* enCuerpo;    // in the printed document's body, header or first row
    } casos[] = {
        {1, "2", "", 7, "Por la cual se reconoce tiempo compensatorio"},
        {2, "3", "", 7, "CONSIDERANDO:"},
        {4, "5", "", 9, "Por la cual se conceden vacaciones"},
        {5, "6", "AND COD_EMPL = 79100019", 2, "aplazar 10"},
        {9, "10", "AND COD_EMPL = 79100021", 1, "entre el 01/02/2027 y el 15/02/2027"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcion);
        Open(c.opcion, c.documento, QString::fromLatin1(c.condicion));
        // Stops at the first failed process, as the buffers read below would not hold its result.
        ASSERT_EQ(Proceso(engine(), c.opcion), "");
        // Must follow the same split of options as Proceso, or the rows of another process's
        // buffer would be counted.
        PDataSet* buffer = c.opcion <= 2 ? engine().CdsCompe : c.opcion == 4 ? engine().CdsVacac : engine().CdsAplva;
        EXPECT_EQ(buffer->RecordCount(), c.filas);
        const PDataSet& d = *engine().CdsDocPlan;
        // Header and body are joined because the expected phrase may stand in either one.
        const QString documento = Texto(d.FieldByName("ENC_DOCU").AsString()) + Texto(d.FieldByName("TEX_DOCU").AsString());
        EXPECT_TRUE(documento.contains(QString::fromUtf8(c.enCuerpo))) << documento.toStdString();
        EXPECT_FALSE(documento.contains("<<")) << documento.toStdString();
    }
    // Each compensatory article names its employee and the location of the contract.
    Open(1, "2", QString());
    // Run again in a new session, since the last case left one limited to a single employee and
    // another process.
    ASSERT_EQ(Proceso(engine(), 1), "");
    // Moves to the first article, so the check does not depend on which row the process left
    // current.
    engine().CdsCompe->First();
    const QString articulo = Texto(engine().CdsCompe->FieldByName("TEX_DOC2").AsString());
    EXPECT_TRUE(articulo.startsWith("Reconocer a ADRIANA DUQUE GALLEGO, identificado(a)")) << articulo.toStdString();
    EXPECT_TRUE(articulo.contains("adscrito(a) a GRUPO DE BIENESTAR")) << articulo.toStdString();
}

} // namespace
