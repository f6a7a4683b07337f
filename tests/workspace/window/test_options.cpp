// The option screen for every report option with the institution flag on and
// off, the contract statement it leaves, and the empty selection it starts from.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "fixture.h"

namespace {

using zntest::WorkspaceTest;

// Columns: Datos, protocol, number, period, payment date enabled; selection shown
// (C contracts, P staff plan, R recruitment); sequence, Word export, mail, CDP and
// PDF shown. Y yes, N no, F as the flag, ! the flag's opposite, H hidden.
const char* const kPantallas[19] = {
    "YYYYY C NFNN", // 0
    "NNYYN C NNNN", // 1
    "NNYYN C NNNN", // 2
    "NNYNN P YFYN", // 3
    "NNYYY C NNNN", // 4
    "NNYNY C YNNN", // 5
    "NNYNY C YNNN", // 6
    "NNYNY C YNNN", // 7
    "NNYNY C YNNN", // 8
    "NNYNY C YNNN", // 9
    "NNYYY C NNNN", // 10
    "NNYNN C NNNN", // 11
    "YYNNY C NNNN", // 12
    "NNYYY C NNNN", // 13
    "!NYYN C NN!!", // 14
    "NNYYY C NFNN", // 15
    "NNYYY C NNNN", // 16
    "HHYYY R NNNN", // 17
    "HHYYY R NNNN", // 18
};

// Y holds under both flag values, F only with the flag on and ! only with it off; every other
// character, N and H included, gives false. Column 0 of row 14 is !, so its group is expected
// disabled with the flag on and enabled with it off.
bool Expect(char c, bool flag) { return c == 'Y' || (c == 'F' && flag) || (c == '!' && !flag); }

// One window serves all 38 combinations, so each option must also undo what the one before it
// left. The pass with the flag on ends at option 18, where the protocol controls are hidden, and
// the next pass starts at option 0, which must show them again.
TEST_F(WorkspaceTest, OptionScreenFollowsTheOptionAndTheFlag) {
    CompaniesServer server;
    TFrmNmVexla& w = Open(server);
    const QString base = "SELECT * FROM NM_CONTR";

    for (bool flag : {true, false}) {
        // Set before the option is activated, so the handler runs under the flag value the row is
        // read with.
        gBoVesk = flag;
        for (int option = 0; option < 19; ++option) {
            SCOPED_TRACE(testing::Message() << "option " << option << (flag ? " flag on" : " flag off"));
            // In Qt setCurrentIndex does not emit activated, which is kept for the user's own
            // choice, so the signal is sent by hand.
            w.CmbOpcRepo->setCurrentIndex(option);
            emit w.CmbOpcRepo->activated(option);
            // The positions count the blanks: 0 to 4 are the enabled columns, 6 is the selection
            // and 8 to 11 are the shown columns. In row 3 position 9 is F, so the Word export is
            // expected only with the flag on.
            const QByteArray row(kPantallas[option]);
            auto on = [&](int i) { return Expect(row[i], flag); };

            // An H in column 0 speaks for the data group and the protocol controls together; rows
            // 17 and 18 carry it in both columns.
            const bool hidden = row[0] == 'H';
            for (QWidget* x : std::initializer_list<QWidget*>{w.RdGrpTabla, w.LblCodProt, w.EdtCodProt, w.EdtNmbProt,
                                                              w.ZPFldCodProt})
                EXPECT_EQ(Shown(x), !hidden) << qPrintable(x->objectName());
            if (!hidden) {
                // The group and the protocol edits have columns of their own because they can
                // differ: option 14 without the flag enables the group and leaves the protocol
                // disabled.
                EXPECT_EQ(w.RdGrpTabla->isEnabled(), on(0));
                for (QWidget* x : std::initializer_list<QWidget*>{w.LblCodProt, w.EdtCodProt, w.EdtNmbProt,
                                                                  w.ZPFldCodProt})
                    EXPECT_EQ(x->isEnabled(), on(1)) << qPrintable(x->objectName());
            }
            EXPECT_EQ(w.EdtNroReso->isEnabled(), on(2));
            for (QWidget* x : std::initializer_list<QWidget*>{w.EdtFecInic, w.ZnFecInic, w.EdtFecFina, w.ZnFecFina})
                EXPECT_EQ(x->isEnabled(), on(3)) << qPrintable(x->objectName());
            EXPECT_EQ(w.EdtFecPago->isEnabled(), on(4));
            EXPECT_EQ(w.ZnFecPago->isEnabled(), on(4));

            // A row names one selection, so showing a grid with its button also means that the
            // other two pairs must be hidden.
            const char sel = row[6];
            EXPECT_EQ(Shown(w.DBGFrm), sel == 'C');
            EXPECT_EQ(Shown(w.DBQbe1), sel == 'C');
            EXPECT_EQ(Shown(w.DBGFrmPlant), sel == 'P');
            EXPECT_EQ(Shown(w.DBQbePlant), sel == 'P');
            EXPECT_EQ(Shown(w.DBgridRlNopr), sel == 'R');
            EXPECT_EQ(Shown(w.ZNDBQbeRlNopr), sel == 'R');
            // The travel allowances are selected beside the contracts.
            EXPECT_EQ(Shown(w.DBGFrmViaticos), option == 10);
            EXPECT_EQ(Shown(w.ZNDBQbeViaticos), option == 10);
            if (sel == 'P') {
                EXPECT_EQ(w.DBQbePlant->size(), QSize(89, 34));
                EXPECT_FALSE(w.DBQbePlant->isFlat());
            }

            EXPECT_EQ(Shown(w.LblSecEmpl), on(8));
            EXPECT_EQ(Shown(w.EdtSecEmpl), on(8));
            EXPECT_EQ(Shown(w.CkbExWord), on(9));
            EXPECT_EQ(Shown(w.ChkEnvMail), on(10));
            for (QWidget* x : std::initializer_list<QWidget*>{w.lblNumCdp, w.EdtNumCdp, w.lblFEcCdp, w.EdtFecCdp,
                                                              w.ZnFecCdp, w.lblRutaPdf, w.EdtRutArch, w.BitBtn1,
                                                              w.chkPdf})
                EXPECT_EQ(Shown(x), on(11)) << qPrintable(x->objectName());

            // Only the final settlement without the flag selects the period's leavers.
            const bool leavers = option == 14 && !flag;
            // Option 15 comes right after 14, so this also checks that the added condition and the
            // Tag of 1 are taken back and do not pile up on the next option.
            EXPECT_EQ(DtmNmVexla->QryNmVexla->CommandText(),
                      leavers ? base + " WHERE IND_ACTI IN ('I', 'R') AND FEC_DEJA BETWEEN :FEC_INIC AND :FEC_FINA"
                              : base);
            EXPECT_EQ(w.DBQbe1->Tag, leavers ? 1 : 0);
            EXPECT_EQ(w.DBQbe1->Dataset(), DtmNmVexla->QryNmVexla);
            // 1=0 holds for no row, which is how the selection can start empty whichever option
            // was chosen.
            EXPECT_EQ(w.DBQbe1->CondicionInicial(), "And 1=0");
            EXPECT_EQ(w.DBQbe1->Empresa(), "1");
        }
    }
}

// The four datasets are opened together, whichever grid is on screen, so a choice has to close the
// hidden selections as well as the visible one.
TEST_F(WorkspaceTest, ChoosingAnOptionEmptiesTheSelectionEvenTheSameOne) {
    zntest::DemoServer demo;
    TFrmNmVexla& w = Open(demo.server());
    TDtmNmVexla& dtm = *DtmNmVexla;
    // Stops here if the start-up reported anything, since the checks below rely on a window that
    // opened fully.
    ASSERT_TRUE(dialogs.errors().isEmpty()) << qPrintable(dialogs.errors().join('\n'));

    // Called once before the loop and again at the end of each round, so every choice finds open
    // datasets to close and the last call leaves rows for the final two checks.
    auto select = [&] {
        w.DBQbe1->Ejecutar({{"COD_EMPL", "<=", "79100003", {}}});
        // The staff plan's own names read its company, holder and replacement.
        dtm.QryAcPlant->SetCommandText("SELECT * FROM AC_PLANT WHERE COD_EMPR = 1 AND COD_EMPL BETWEEN 79100001 AND 79100003");
        dtm.QryAcPlant->Open();
        // The parameters are given before Open, since the query runs with the values it has at
        // that moment.
        dtm.QryNmVicap->Params().ParamByName("P_FEC_PAGO").SetAsDateTime(rtl::EncodeDate(2026, 12, 31));
        dtm.QryNmVicap->Open();
        dtm.QryRlNopro->Params().ParamByName("PNRORESO").SetAsString("450");
        dtm.QryRlNopro->Open();
    };
    select();
    ASSERT_EQ(dtm.QryNmVexla->RecordCount(), 3);
    EXPECT_EQ(w.PnlEmple->text(), "Nro. de Registros: 3");
    EXPECT_TRUE(w.BitBtnGenerar->isEnabled());

    // The combo already stands at 0 after start-up, so the two zeros leave its index unchanged and
    // only activated tells the window of a choice. The 3 then moves to the staff plan.
    for (int option : {0, 0, 3}) {
        SCOPED_TRACE(option);
        w.CmbOpcRepo->setCurrentIndex(option);
        emit w.CmbOpcRepo->activated(option);
        for (PClientDataSet* ds : {dtm.QryNmVexla, dtm.QryAcPlant, dtm.QryNmVicap, dtm.QryRlNopro})
            EXPECT_FALSE(ds->Active()) << qPrintable(ds->objectName());
        // The text is compared exactly: the emptied count ends in a blank, the count of a filled
        // selection above does not.
        EXPECT_EQ(w.PnlEmple->text(), "Nro. de Registros: 0 ");
        EXPECT_FALSE(w.BitBtnGenerar->isEnabled());
        select();
    }
    // The new selection still reads only the session company's contracts.
    EXPECT_EQ(w.DBGFrm->CellText(0, 0), "79100001");
    EXPECT_EQ(w.DBGFrm->CellText(0, 1), "HERNANDO");
}

} // namespace
