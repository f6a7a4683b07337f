// Options 1, 4, 5 and 9 as a new user runs them on the demo database: the
// window's "&Procesar", the report prepared for the preview, "&Actualizar",
// and the source rows read back.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "DReporte.h"
#include "fixture.h"
#include "horex_fixture.h"
#include "rtl/sysutils.h"

namespace {

// Takes the window from a filled screen to numbered rows on the demo database. Ventana opens a
// fresh window and fills it, the test clicks the buttons in the user's order, and Filas reads the
// result through the demo server. The report is prepared between the run and the write-back,
// because it prints from the buffers the run leaves. Rows written by one case stay in the database
// for the next.
QString Fecha(int y, int m, int d) { return rtl::DateToStr(rtl::EncodeDate(y, m, d)); }

class VentanaDemo : public zntest::WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        m_demo = std::make_unique<zntest::DemoServer>();
    }
    void TearDown() override {
        // The base class finishes first, since the window was opened on the demo server released
        // below.
        WorkspaceTest::TearDown();
        m_demo.reset();
    }

    TFrmNmVexla& Ventana(int opcion, const char* documento, const char* empleados) {
        // Closes the window of the previous call, which lets a test call this in a loop.
        Close();
        TFrmNmVexla& w = Open(m_demo->server());
        w.CmbOpcRepo->setCurrentIndex(opcion);
        // The option is chosen before the fields are filled, because the dates are entered only
        // where their edits are enabled.
        w.CmbOpcRepoClick(w.CmbOpcRepo);
        w.EdtCodDocu->setText(QString::fromLatin1(documento));
        w.EdtNroReso->setText("1701");
        for (QLineEdit* e : {w.EdtFecInic, w.EdtFecFina})
            if (e->isEnabled())
                e->setText(Fecha(2026, 12, e == w.EdtFecInic ? 1 : 31));
        if (w.EdtFecPago->isEnabled())
            w.EdtFecPago->setText(Fecha(2026, 12, 31));
        w.EdtFecProc->setText(Fecha(2026, 12, 28));
        w.EdtSecEmpl->setText("1");
        w.EdtExpReso->setText("EL DIRECTOR GENERAL");
        w.EdtIdentSubDire->setText("79100002");
        w.EdtNomSubDire->setText("LUCIA FERNANDA");
        w.EdtApeSubDire->setText("ARANGO MEJIA");
        w.EdtCarFirm->setText("SUBDIRECTORA DE GESTION HUMANA");
        // The selection is set directly on the query. The extra text is an SQL condition beginning
        // with AND, or empty for every active contract of company 1.
        PClientDataSet& s = *DtmNmVexla->QryNmVexla;
        s.SetCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND IND_ACTI = 'A' %1 ORDER BY COD_EMPL")
                             .arg(QString::fromLatin1(empleados)));
        s.Open();
        return w;
    }
    QStringList Filas(const char* sql) {
        QStringList out;
        for (const auto& fila : m_demo->server().Fetch("DtsPTemporal", QString::fromLatin1(sql), {}).rows) {
            QStringList v;
            for (const auto& x : fila)
                v << (rtl::VarIsNull(x) ? QStringLiteral("-") : rtl::VarToStr(x));
            out << v.join(' ');
        }
        return out;
    }

private:
    std::unique_ptr<zntest::DemoServer> m_demo;
};

TEST_F(VentanaDemo, EachTypeRunsPrintsAndWritesItsNumberBackIntoTheRowsItResolved) {
    const struct {
        int opcion;
        const char* documento;
        const char* empleados;
        const char* reporte;
        const char* leidas;
        QStringList numeradas;
    } casos[] = {
        {1, "2", "", "frxRptComp1",
         "SELECT COD_EMPL, SEC_EMPL, EST_PRVA FROM NM_APLDE WHERE NRO_RESO = '1701' ORDER BY COD_EMPL, SEC_EMPL",
         {"79100026 1 A", "79100027 1 A", "79100027 2 A"}},
        {4, "5", "AND COD_EMPL BETWEEN 79100005 AND 79100007", "frxRptVacac",
         "SELECT COD_EMPL, SEC_EMPL FROM NM_VACAC WHERE NUM_RESO = '1701' ORDER BY COD_EMPL, SEC_EMPL",
         {"79100005 1", "79100006 1", "79100007 1", "79100007 2"}},
        {5, "6", "AND COD_EMPL = 79100019", "frxRptAplva",
         "SELECT COD_EMPL, SEC_APLA FROM NM_APLVA WHERE NRO_RESO = '1701'", {"79100019 2"}},
        {9, "10", "AND COD_EMPL = 79100021", "frxRptAplva",
         "SELECT COD_EMPL, SEC_APLA FROM NM_APLVA WHERE NRO_RESO = '1701'", {"79100019 2", "79100021 1"}},
    };
    // The cases share one database and their order counts: option 9 expects "79100019 2", numbered
    // by option 5 just before, next to its own "79100021 1".
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcion);
        TFrmNmVexla& w = Ventana(c.opcion, c.documento, c.empleados);
        dialogs.clear();
        w.BitBtnGenerar->click();
        ASSERT_EQ(dialogs.errors(), QStringList());
        // Without a completed run there is nothing to prepare, so the case stops here.
        ASSERT_TRUE(w.BitBtnPrelimin->isEnabled());

        // What the preview shows: the option's report prepared over the run's buffer.
        TfrxReport* rpt = DtmReporte->Componente(QString::fromLatin1(c.reporte));
        ASSERT_NE(rpt, nullptr);
        // The report is tied to its data before it is prepared, as its pages are filled from
        // there.
        DtmReporte->VincularDatos(*rpt);
        rpt->PrepareReport();
        EXPECT_GE(rpt->Prepared().Count(), 1);

        w.BitBtnActualiza->setEnabled(true); // as the preview leaves it
        dialogs.QueueConfirm(true);
        // A real click, which does nothing on a disabled button, so the button has to be enabled
        // first.
        w.BitBtnActualiza->click();
        EXPECT_EQ(dialogs.errors(), QStringList());
        // Taking the first message through value gives an empty text when there is none, so the
        // check fails instead of reading past the list.
        EXPECT_EQ(dialogs.messages().value(0), QString::fromUtf8("Se Actualizó Correctamente"));
        EXPECT_EQ(Filas(c.leidas), c.numeradas);
    }
}

} // namespace

namespace {

TEST_F(VentanaDemo, ASequenceOrNumberThatIsNoNumberRunsNothing) {
    // Ventana refills the whole screen on each pass, so just one field is wrong at a time.
    for (const char* campo : {"EdtSecEmpl", "EdtNroReso"}) {
        SCOPED_TRACE(campo);
        TFrmNmVexla& w = Ventana(5, "6", "AND COD_EMPL = 79100019");
        w.findChild<QLineEdit*>(QString::fromLatin1(campo))->setText("uno");
        dialogs.clear();
        w.BitBtnGenerar->click();
        EXPECT_EQ(dialogs.errors(), QStringList{"'uno' is not a valid integer value"});
        // The run stops before reading anything: its query was not opened and its buffer holds no
        // rows.
        EXPECT_FALSE(DtmNmVexla->QryNmAplva->Active());
        EXPECT_TRUE(DtmNmVexla->CdsAplva->IsEmpty());
    }
}

} // namespace
