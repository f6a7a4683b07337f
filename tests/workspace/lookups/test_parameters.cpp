// The date edits with their calendar buttons, the parameters of the three
// selections, the withdrawal of the last run on every parameter change, and the
// folder of the per-employee PDFs.
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include "controls/ZNDBQbeDialog.h"
#include "lookups_fixture.h"

namespace {

using zntest::DemoServer;
using zntest::LookupsTest;

class ParametersTest : public LookupsTest {
protected:
    // Selects every contract through the contract selection's conditions.
    static void SeleccionarContratos(TFrmNmVexla& w) {
        ScopedQbeScript qbe([](TZNDBQbeDialog& q) {
            q.AgregarCondicion({"COD_EMPL", ">", "0", {}});
            q.accept();
        });
        w.DBQbe1->click();
    }
    DemoServer demo;
};

TEST_F(ParametersTest, LeavingTheStartDateSetsTheEndAndPaymentDates) {
    TFrmNmVexla& w = Open(demo.server());
    Salir(w.EdtFecInic, "15/02/2024");
    EXPECT_EQ(w.EdtFecFina->text(), "29/02/2024");
    EXPECT_EQ(w.EdtFecPago->text(), "29/02/2024");

    Salir(w.EdtFecInic, "31/02/2024");
    EXPECT_EQ(dialogs.errors(), QStringList{"'31/02/2024' is not a valid date"});
    EXPECT_EQ(w.EdtFecFina->text(), "29/02/2024");
    EXPECT_EQ(w.EdtFecPago->text(), "29/02/2024");

    // The calendar fills the start date without that rule.
    dialogs.QueueDate(QDate(2024, 3, 10));
    QTest::mouseClick(w.ZnFecInic, Qt::LeftButton);
    EXPECT_EQ(w.EdtFecInic->text(), "10/03/2024");
    EXPECT_EQ(w.EdtFecFina->text(), "29/02/2024");
}

TEST_F(ParametersTest, EachCalendarWorksWithItsOwnEdit) {
    TFrmNmVexla& w = Open(demo.server());
    const std::pair<TZnFecha*, QLineEdit*> pares[] = {{w.ZnFecProc, w.EdtFecProc},
                                                      {w.ZnFecInic, w.EdtFecInic},
                                                      {w.ZnFecFina, w.EdtFecFina},
                                                      {w.ZnFecPago, w.EdtFecPago},
                                                      {w.ZnFecCdp, w.EdtFecCdp}};
    for (const auto& par : pares) {
        // Plain names: clang 14 lets no lambda capture a structured binding.
        auto* const boton = par.first;
        auto* const edit = par.second;
        SCOPED_TRACE(boton->objectName().toStdString());
        for (int i = 0; i < 5; ++i)
            pares[i].second->setText(QString("0%1/01/2025").arg(i + 1));
        const QStringList otras = [&] {
            QStringList out;
            for (const auto& p : pares)
                if (p.second != edit)
                    out << p.second->text();
            return out;
        }();
        edit->setText("20/05/2025");

        // The press hands the calendar its own edit's date.
        QTest::mousePress(boton, Qt::LeftButton);
        EXPECT_EQ(boton->Fecha(), "20/05/2025");
        dialogs.QueueDate(QDate(2025, 6, 7));
        QTest::mouseRelease(boton, Qt::LeftButton);
        EXPECT_EQ(edit->text(), "07/06/2025");

        // A cancelled calendar ("Unknown") writes nothing.
        QTest::mouseClick(boton, Qt::LeftButton);
        EXPECT_EQ(boton->Fecha(), "Unknown");
        EXPECT_EQ(edit->text(), "07/06/2025");

        // An empty edit leaves the calendar's date as it was.
        edit->clear();
        boton->SetFecha("01/01/2020");
        QTest::mousePress(boton, Qt::LeftButton);
        EXPECT_EQ(boton->Fecha(), "01/01/2020");
        QTest::mouseRelease(boton, Qt::LeftButton);

        QStringList despues;
        for (const auto& p : pares)
            if (p.second != edit)
                despues << p.second->text();
        EXPECT_EQ(despues, otras);
    }
}

TEST_F(ParametersTest, TheFinalSettlementSelectionTakesThePeriod) {
    TFrmNmVexla& w = Open(demo.server());
    gBoVesk = false; // the demo institution has it on
    PClientDataSet& contratos = *DtmNmVexla->QryNmVexla;
    w.CmbOpcRepo->setCurrentIndex(14);
    w.CmbOpcRepoClick(w.CmbOpcRepo);
    w.EdtFecInic->setText("01/12/2026");
    w.EdtFecFina->setText("31/12/2026");
    SeleccionarContratos(w);
    EXPECT_TRUE(dialogs.errors().isEmpty()) << qPrintable(dialogs.errors().join('\n'));
    // Ended within December: 50, 51, 52 and 54.
    EXPECT_EQ(contratos.RecordCount(), 4);
    EXPECT_EQ(contratos.Params().ParamByName("FEC_FINA").AsDateTime(), rtl::EncodeDate(2026, 12, 31));

    // An unreadable end date: the conversion message, no selection.
    w.EdtFecFina->setText("31-12");
    SeleccionarContratos(w);
    EXPECT_EQ(dialogs.errors(), QStringList{"'31-12' is not a valid date"});
    EXPECT_FALSE(contratos.Active());

    // With the institution flag the option selects without a period.
    gBoVesk = true;
    w.CmbOpcRepoClick(w.CmbOpcRepo);
    SeleccionarContratos(w);
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_GT(contratos.RecordCount(), 4);
}

TEST_F(ParametersTest, TheTravelAndRecruitmentSelectionsTakeTheirValues) {
    TFrmNmVexla& w = Open(demo.server());
    PClientDataSet& viaticos = *DtmNmVexla->QryNmVicap;
    int dialogos = 0;
    ScopedQbeScript qbe([&](TZNDBQbeDialog& q) {
        ++dialogos;
        q.AgregarCondicion({"COD_EMPL", ">", "0", {}});
        q.accept();
    });

    w.EdtFecPago->clear();
    w.ZNDBQbeViaticos->click();
    EXPECT_EQ(dialogs.errors(), QStringList{"Digite la fecha de pago para filtrar el QBE"});
    EXPECT_EQ(dialogos, 0) << "refused before the conditions";

    w.EdtFecPago->setText("31/12/2026");
    w.ZNDBQbeViaticos->click();
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(viaticos.RecordCount(), 6) << "employees 5 to 10, not company 2's";

    PClientDataSet& reclutamiento = *DtmNmVexla->QryRlNopro;
    w.EdtNroReso->setText("450");
    w.ZNDBQbeRlNopr->click();
    EXPECT_EQ(reclutamiento.Params().ParamByName("PNRORESO").DataType(), PFieldType::String);
    EXPECT_EQ(reclutamiento.RecordCount(), 3) << "company 2's resolution 450 is not listed";
    EXPECT_EQ(dialogs.errors().size(), 1);
}

TEST_F(ParametersTest, EveryParameterChangeWithdrawsTheLastRun) {
    TFrmNmVexla& w = Open(demo.server());
    const std::pair<const char*, std::function<void()>> cambios[] = {
        {"EdtIdentSubDire", [&] { w.EdtIdentSubDire->setText("1"); }},
        {"EdtIdentProye", [&] { w.EdtIdentProye->setText("1"); }},
        {"EdtIdentRevi", [&] { w.EdtIdentRevi->setText("1"); }},
        {"EdtIdentVbno", [&] { w.EdtIdentVbno->setText("1"); }},
        {"EdtNroReso", [&] { w.EdtNroReso->setText("77"); }},
        {"EdtCodDocu", [&] { w.EdtCodDocu->setText("3"); }},
        {"EdtCodProt", [&] { w.EdtCodProt->setText("3"); }},
        {"EdtFecInic", [&] { w.EdtFecInic->setText("02/12/2026"); }},
        {"EdtFecFina", [&] { w.EdtFecFina->setText("30/12/2026"); }},
        {"EdtFecPago", [&] { w.EdtFecPago->setText("30/12/2026"); }},
        {"EdtFecProc", [&] { w.EdtFecProc->setText("30/12/2026"); }},
        {"EdtSecEmpl", [&] { w.EdtSecEmpl->setText("2"); }},
        {"EdtNumCdp", [&] { w.EdtNumCdp->setText("2026-01"); }},
        {"EdtFecCdp", [&] { w.EdtFecCdp->setText("30/12/2026"); }},
        {"RdGrpTabla", [&] { w.RdGrpTabla->Item(0)->click(); }},
        {"CmbOpcRepo", [&] { emit w.CmbOpcRepo->activated(0); }},
    };
    for (const auto& [nombre, cambiar] : cambios) {
        SCOPED_TRACE(nombre);
        SeleccionarContratos(w);
        ASSERT_GT(DtmNmVexla->QryNmVexla->RecordCount(), 0);
        for (QPushButton* b : {w.BitBtnPrelimin, w.BitBtnImprimir, w.BitBtnActualiza})
            b->setEnabled(true);
        cambiar();
        EXPECT_FALSE(w.BitBtnPrelimin->isEnabled());
        EXPECT_FALSE(w.BitBtnImprimir->isEnabled());
        EXPECT_FALSE(w.BitBtnActualiza->isEnabled());
        // Choosing the option again empties the selection, so nothing is left to process.
        EXPECT_EQ(w.BitBtnGenerar->isEnabled(), std::string(nombre) != "CmbOpcRepo");
    }
    EXPECT_TRUE(dialogs.errors().isEmpty()) << qPrintable(dialogs.errors().join('\n'));

    // "&Procesar" follows the rows loaded: none, then staff-plan rows only.
    DtmNmVexla->QryNmVexla->Close();
    w.BitBtnGenerar->setEnabled(true);
    w.EdtNroReso->setText("78");
    EXPECT_FALSE(w.BitBtnGenerar->isEnabled());
    PClientDataSet& planta = *DtmNmVexla->QryAcPlant;
    planta.SetCommandText("SELECT * FROM AC_PLANT WHERE COD_EMPR = :P_COD_EMPR");
    planta.Params().ParamByName("P_COD_EMPR").SetAsSmallInt(1);
    planta.Open();
    w.EdtNroReso->setText("79");
    EXPECT_TRUE(w.BitBtnGenerar->isEnabled());
}

TEST_F(ParametersTest, TheFolderPickerWritesOnlyAChosenFolder) {
    TFrmNmVexla& w = Open(demo.server());
    w.EdtRutArch->setText("/antes");
    dialogs.QueuePath("/srv/resoluciones/pdf");
    w.BitBtn1->click();
    EXPECT_EQ(w.EdtRutArch->text(), "/srv/resoluciones/pdf");
    w.BitBtn1->click(); // cancelled
    EXPECT_EQ(w.EdtRutArch->text(), "/srv/resoluciones/pdf");
    EXPECT_EQ(dialogs.texts(ui::ScriptedDialogs::Kind::Directory).size(), 2);
}

} // namespace
