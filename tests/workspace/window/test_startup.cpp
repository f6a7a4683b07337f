// The window's controls as built and after its start-up.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "fixture.h"

namespace {

using zntest::WorkspaceTest;

// Returns the visible text of a control known only by its object name. Push buttons and check
// boxes both come under QAbstractButton. A null object or a class of another kind gives an empty
// string, which matches none of the captions expected below.
QString Caption(QObject* o) {
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(o))
        return g->title();
    return QString();
}

// With false as second argument the controls are seen as built, before the start-up has applied an
// option: the data group is still disabled here, while the next test finds it enabled by option 0.
TEST_F(WorkspaceTest, ControlsCarryTheirCaptionsAndStartingStates) {
    CompaniesServer server;
    TFrmNmVexla& w = Open(server, false);
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("GESTION ADMON. DE REC. HUMANOS - Nómina - Resoluciones Vesk"));

    // The texts are compared as stored, so an ampersand, which marks the shortcut letter, and the
    // blank that ends one of the captions both count.
    const std::pair<const char*, const char*> captions[] = {
        {"LblOpcRepo", "Tipo de Reporte"}, {"LblCodDocu", "Documento"}, {"LblCodProt", "Prototipo"},
        {"LblNroReso", "Nro. Resolución"}, {"LblExpReso", "Quien expide la resolución"},
        {"LblFecInic", "Fecha Inicial"}, {"LblFecFina", "Fecha Final"}, {"LblFecPago", "Fecha Pago"},
        {"LblFecProc", "Fecha Resolución/Proceso"}, {"LblSecEmpl", "Secuencial"},
        {"LblSubDire", "Identificación"}, {"LblCarFirm", "Cargo Firmante"}, {"LblProye", "Identificación"},
        {"LblRevis", "Identificación"}, {"LblVsBno", "Identificación"}, {"lblNumCdp", "Nro. CDP"},
        {"lblFEcCdp", "Fecha CDP"}, {"lblRutaPdf", "Ruta PDF"}, {"BitBtn1", "..."}, {"chkPdf", "Generar PDFs"},
        {"ChkEnvMail", "Enviar Correo"}, {"CkbExWord", "Exportar a Word"}, {"BitBtn4", "Modificar "},
        {"BitBtnGenerar", "&Procesar"}, {"BitBtnActualiza", "&Actualizar"}, {"RdGrpTabla", "Datos"},
        {"DBQbe1", "&Selección"}, {"DBQbePlant", "&Selección"}, {"ZNDBQbeRlNopr", "&Selección"},
        {"ZNDBQbeViaticos", "&Selección"},
    };
    for (const auto& [name, caption] : captions) {
        if (QObject* o = Find<QObject>(w, name)) {
            EXPECT_EQ(Caption(o), QString::fromUtf8(caption)) << name;
        }
    }
    for (const char* qbe : {"DBQbe1", "DBQbePlant", "ZNDBQbeRlNopr", "ZNDBQbeViaticos"})
        EXPECT_EQ(Find<QWidget>(w, qbe)->toolTip(), QString::fromUtf8("Selección y ordenamientos")) << qbe;
    EXPECT_EQ(w.BitBtnGenerar->toolTip(), "Procesar");
    EXPECT_EQ(w.BitBtnActualiza->toolTip(), QString::fromUtf8("Actualizar Nro y Fecha Resolución"));

    QStringList tabs;
    for (int i = 0; i < 4; ++i)
        tabs << w.PgCtrlFirmas->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Sub Director(a)", QString::fromUtf8("Proyectó y Revisó"), QString::fromUtf8("Revisó"),
                                 "Visto Bueno"}));
    EXPECT_FALSE(w.PgCtrlFirmas->isTabVisible(w.PgCtrlFirmas->indexOf(w.TabAnexo)));

    auto* cmb = Find<QComboBox>(w, "CmbOpcRepo");
    EXPECT_FALSE(cmb->isEditable());
    QStringList items;
    for (int i = 0; i < cmb->count(); ++i)
        items << cmb->itemText(i);
    // The order matters as much as the texts, because options are handled by index: 3 selects from
    // the staff plan, 14 is the settlement and 17 shows the recruitment selection. An item
    // inserted in the middle would shift every option after it.
    EXPECT_EQ(items, (QStringList{
                         "Horas Extras", "Compensatorios Decreto 1268", "Compensatorios Decreto 1042",
                         "Nombramientos", "Vacaciones", "Aplazamiento Vacaciones",
                         "Aplazamiento Vacaciones Programadas", QString::fromUtf8("Interrupción Vacaciones"),
                         QString::fromUtf8("Interrupción Vacaciones Programadas"), "Disfrute Vacaciones",
                         QString::fromUtf8("Resolución Viáticos"), QString::fromUtf8("Autorización Disfrute Compensatorios"),
                         QString::fromUtf8("Indemnización Compesatorios / Descansos"), "Comisiones",
                         QString::fromUtf8("Liquidación Definitiva"), "Teletrabajo", "Incapacidad",
                         "Nombramiento/Reclutamiento", QString::fromUtf8("Posesión")}));

    // The second choice is the one set at first, although the group itself cannot be changed yet.
    EXPECT_EQ(w.RdGrpTabla->ItemIndex(), 1);
    EXPECT_EQ(w.RdGrpTabla->Item(0)->text(), "Prenomina");
    EXPECT_EQ(w.RdGrpTabla->Item(1)->text(), "Acumulados");
    EXPECT_FALSE(w.RdGrpTabla->isEnabled());
    // Nothing is selected yet, so there is nothing to process; BitBtnGenerar is enabled once a
    // selection has rows.
    for (QWidget* off : std::initializer_list<QWidget*>{w.LblCodProt, w.EdtCodProt, w.EdtNmbProt, w.ZPFldCodProt,
                                                        w.BitBtnGenerar, w.BitBtnActualiza, w.BitBtnPrelimin,
                                                        w.BitBtnImprimir})
        EXPECT_FALSE(off->isEnabled()) << qPrintable(off->objectName());
    // Of the four selections only the contracts' grid and button are visible at first; the other
    // three pairs wait for an option that needs them.
    for (QWidget* hidden : std::initializer_list<QWidget*>{w.EdtSecEmpl, w.LblSecEmpl, w.ChkEnvMail, w.CkbExWord,
                                                           w.DBGFrmPlant, w.DBQbePlant, w.DBgridRlNopr,
                                                           w.ZNDBQbeRlNopr, w.DBGFrmViaticos, w.ZNDBQbeViaticos})
        EXPECT_FALSE(Shown(hidden)) << qPrintable(hidden->objectName());
    EXPECT_TRUE(Shown(w.DBGFrm));
    EXPECT_TRUE(Shown(w.DBQbe1));
    // The base window's own members name the same controls.
    EXPECT_EQ(static_cast<TfrmFormaReporte&>(w).DBGFrm, w.DBGFrm);
    EXPECT_EQ(static_cast<TfrmFormaReporte&>(w).DBQbe1, w.DBQbe1);
    // A second grid with the same object name would make a lookup by name ambiguous.
    EXPECT_EQ(w.findChildren<QWidget*>("DBGFrm").size(), 1);
}

// First the dates for two settings of the clock, then a fresh window whose data sources and
// selection buttons must be bound to the data module's datasets.
TEST_F(WorkspaceTest, StartUpFillsTheDatesOfTheMonthAndBindsTheSelections) {
    // The day the clock is set to and the texts expected for the process date and for the first
    // and last day of that month.
    struct Case {
        rtl::TDateTime today;
        const char *proc, *inic, *fina;
    };
    // The second case is a leap year, so February ends on the 29th. Its added 0.99 is a time of
    // 23:45:36, which must neither round the process date up to the 11th nor appear in the text.
    const Case cases[] = {{rtl::EncodeDate(2026, 3, 15), "15/03/2026", "01/03/2026", "31/03/2026"},
                          {rtl::EncodeDate(2024, 2, 10) + 0.99, "10/02/2024", "01/02/2024", "29/02/2024"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proc);
        // Set before Open, because the dates are filled in during the start-up.
        clock.Set(c.today);
        CompaniesServer server;
        TFrmNmVexla& w = Open(server);
        EXPECT_EQ(w.EdtFecProc->text(), c.proc);
        EXPECT_EQ(w.EdtFecInic->text(), c.inic);
        EXPECT_EQ(w.EdtFecFina->text(), c.fina);
        // The payment date starts at the end of the month, not at the current day: 31/03/2026 for
        // a clock at 15/03/2026.
        EXPECT_EQ(w.EdtFecPago->text(), c.fina);
        // Closed within the round, while the server it was opened on still exists and before the
        // next round opens another window.
        Close();
    }

    CompaniesServer server;
    // Scripted before Open so that the start-up itself meets the missing table. The failure must
    // end as gBoExisNmPacpe being false, with no error dialog and with the later steps still done.
    server.ScriptFetchError("DtsPTemporal", "Invalid object name 'NM_PACPE'", "NM_PACPE");
    TFrmNmVexla& w = Open(server);
    TDtmNmVexla& dtm = *DtmNmVexla;
    EXPECT_EQ(gStNombProg, "ZNmVexla");
    EXPECT_EQ(w.ProgramName(), "ZNmVexla");
    EXPECT_FALSE(gBoExisNmPacpe);
    EXPECT_FALSE(w.gUpdated);
    EXPECT_EQ(w.CmbOpcRepo->currentIndex(), 0);
    EXPECT_TRUE(w.RdGrpTabla->isEnabled()); // option 0's screen
    EXPECT_EQ(dtm.gStCodiUsua, "ADMIN");
    EXPECT_EQ(w.CodiUsua(), "ADMIN");
    // The list holds the report module alone, so index 0 is the only valid position in it.
    EXPECT_EQ(w.RptPreview(), QList<QObject*>{DtmReporte});
    EXPECT_EQ(w.RptPreviewIndex(), 0);
    // A grid's source and its selection button have to share one dataset, or the user would select
    // rows in one and see those of another. The same pairing is checked for the staff plan, the
    // travel allowances and the recruitment.
    EXPECT_EQ(w.DtsFrm->DataSet(), dtm.QryNmVexla);
    EXPECT_EQ(w.DBQbe1->Dataset(), dtm.QryNmVexla);
    EXPECT_EQ(w.DtsPlant->DataSet(), dtm.QryAcPlant);
    EXPECT_EQ(w.DBQbePlant->Dataset(), dtm.QryAcPlant);
    EXPECT_EQ(w.DtsViaticos->DataSet(), dtm.QryNmVicap);
    EXPECT_EQ(w.ZNDBQbeViaticos->Dataset(), dtm.QryNmVicap);
    // Unlike the other three, this grid takes its source from the data module and not from the
    // window.
    EXPECT_EQ(w.DBgridRlNopr->DataSource(), dtm.DtsRlNopro);
    EXPECT_EQ(w.ZNDBQbeRlNopr->Dataset(), dtm.QryRlNopro);
    EXPECT_EQ(w.ZNDBQbeRlNopr->size(), QSize(86, 33));
    // The scripted fetch error did reach the start-up, so an empty list shows that it was handled
    // without a message.
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

// Options 0, 3 and 17 show the three different selections, and 14 is the one whose controls and
// statement depend on the flag.
TEST_F(WorkspaceTest, FitsA1024By768Screen) {
    CompaniesServer server;
    TFrmNmVexla& w = Open(server);
    for (int option : {0, 3, 14, 17}) {
        w.CmbOpcRepo->setCurrentIndex(option);
        // The handler is called directly, so the screen is rearranged before the size is read.
        w.CmbOpcRepoClick(w.CmbOpcRepo);
        // Read anew for each option, because a layout normally leaves hidden controls out of its
        // minimum size and the result changes with what the option shows.
        const QSize min = w.minimumSizeHint();
        EXPECT_LE(min.width(), 1024) << option;
        // 740 of the 768 pixels, which leaves 28 free.
        EXPECT_LE(min.height(), 740) << option; // room for the host's task bar
    }
}

} // namespace
