// The run command through the workspace window on the demo database: the
// parameter check, the hand-over, the dispatch, the buttons after a run that
// succeeded or failed, and the preview and print buttons.
#include <QFile>
#include <QTextEdit>

#include "UINFOP50.h"
#include "fixture.h"
#include "horex_fixture.h"
#include "rtl/sysutils.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }
// Formats with the run-time's own DateToStr, so that the tests type dates in its format instead of
// fixing one.
QString Fecha(int y, int m, int d) { return rtl::DateToStr(rtl::EncodeDate(y, m, d)); }

// The report set as the run command sees it: components by name, and a record
// of what it was asked.
class ReportesGrabados : public TFrmNmVexla::IReportesCorrida {
public:
    // Makes the object on the first request and finds it again afterwards, so one name gives one
    // pointer for the life of the recorder. Repeated requests are still recorded one by one.
    QObject* Reporte(const QString& nombre) override {
        pedidos << nombre;
        QObject* r = m_raiz.findChild<QObject*>(nombre);
        if (!r) {
            r = new QObject(&m_raiz);
            r->setObjectName(nombre);
        }
        return r;
    }
    void AsignarImpMarco(const QString& valor) override { impMarco = valor; }
    // Page resets, previews and prints share one list, which lets a test check their order as well
    // as their number.
    void ReiniciarPaginas() override { llamadas << "paginas"; }
    void Previsualizar(QObject* r) override { llamadas << "preliminar " + (r ? r->objectName() : "-"); }
    void Imprimir(QObject* r) override { llamadas << "imprimir " + (r ? r->objectName() : "-"); }

    QStringList pedidos;
    QStringList llamadas;
    QString impMarco;

private:
    // Parent of the objects handed out; they are deleted with it, so a window must not use its
    // report after the fixture is gone.
    QObject m_raiz;
};

const char* const kContratos5a30 =
    "SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL BETWEEN 79100005 AND 79100030 "
    "AND IND_ACTI = 'A' ORDER BY COD_EMPL";

// One demo server serves the whole suite, while the report recorder is new for each test. Tests
// open a window with Ventana, choose contracts with Seleccionar, click with Procesar, and then
// look at the window, the data module and the recorder.
class RunCommand : public zntest::WorkspaceTest {
protected:
    static void SetUpTestSuite() {
        // This static function hides the base class's one of the same name, so the base set-up has
        // to be called explicitly.
        WorkspaceTest::SetUpTestSuite();
        s_demo = new zntest::DemoServer();
    }
    static void TearDownTestSuite() {
        delete s_demo;
        s_demo = nullptr;
    }

    // The window after its start-up on `server` (the demo's unless given), on
    // option `opcion` with every parameter of a December overtime run filled.
    TFrmNmVexla& Ventana(int opcion = 0, appsrv::IAppServer* server = nullptr) {
        TFrmNmVexla& w = Open(server ? *server : s_demo->server());
        w.SetReportesCorrida(&reportes);
        // The option comes before the fields, so whatever choosing it does to the controls, the
        // values below are the last ones written.
        Opcion(w, opcion);
        w.EdtCodDocu->setText("1");
        w.EdtCodProt->setText("10");
        w.EdtNroReso->setText("120");
        w.EdtFecInic->setText(Fecha(2026, 12, 1));
        w.EdtFecFina->setText(Fecha(2026, 12, 31));
        w.EdtFecPago->setText(Fecha(2026, 12, 31));
        w.EdtFecProc->setText(Fecha(2026, 12, 20));
        w.EdtExpReso->setText("EL DIRECTOR GENERAL");
        w.EdtIdentSubDire->setText("1");
        w.EdtNomSubDire->setText("HERNANDO");
        w.EdtApeSubDire->setText("SALCEDO RUIZ");
        w.EdtCarFirm->setText("DIRECTOR GENERAL");
        return w;
    }

    static void Opcion(TFrmNmVexla& w, int opcion) {
        w.CmbOpcRepo->setCurrentIndex(opcion);
        // Changing the index in code is not a user's choice in the combo box, so the click handler
        // is called directly.
        w.CmbOpcRepoClick(w.CmbOpcRepo);
    }

    // Works on the global data module, so Ventana comes first in every test that uses it. The
    // query is closed before its text is changed and then opened on the new contracts.
    static void Seleccionar(const char* sql = kContratos5a30) {
        DtmNmVexla->QryNmVexla->Close();
        DtmNmVexla->QryNmVexla->SetCommandText(QString::fromUtf8(sql));
        DtmNmVexla->QryNmVexla->Open();
    }

    static QString Problemas(TFrmNmVexla& w) {
        QString p;
        w.ValidarParametros(p);
        return p;
    }

    // What the user sees after clicking "&Procesar": the last error shown, if any.
    QString Procesar(TFrmNmVexla& w) {
        // Errors from earlier steps are dropped, so what is returned belongs to this click.
        // value(0) gives an empty string when there was no error, which is how tests recognise a
        // quiet run.
        dialogs.clear();
        w.BitBtnGenerar->setEnabled(true); // clicked as the user would, whatever the selection did
        w.BitBtnGenerar->click();
        return dialogs.errors().value(0);
    }

    ReportesGrabados reportes;
    static inline zntest::DemoServer* s_demo = nullptr;
};

// Each case starts from the fully filled window and its preparar function only spoils what the
// case is about. The expected text fixes the order of the problems too, each one ended by a
// carriage return.
TEST_F(RunCommand, TheCheckListsEveryProblemInOrderEachOnItsOwnLine) {
    struct Caso {
        const char* nombre;
        int opcion;
        std::function<void(TFrmNmVexla&)> preparar;
        const char* problemas;
    };
    const Caso casos[] = {
        {"overtime filled in", 0, [](TFrmNmVexla&) {}, ""},
        // The number is disabled for the indemnity.
        {"indemnity without a number", 12, [](TFrmNmVexla& w) { w.EdtNroReso->clear(); }, ""},
        {"per-employee settlement without a number", 14,
         [](TFrmNmVexla& w) {
             // The window was opened on option 14 before the flag was set. Choosing the option
             // again makes both the click handler and the later check run under the new value. The
             // same empty number is accepted with the flag off and reported with it on.
             gBoVesk = false;
             Opcion(w, 14);
             w.EdtNroReso->clear();
         },
         ""},
        {"settlement with the flag, without a number", 14,
         [](TFrmNmVexla& w) {
             gBoVesk = true;
             Opcion(w, 14);
             w.EdtNroReso->clear();
         },
         "Debe Digitar Número de Resolución\r"},
        {"holiday change, two contracts, no document, no sequence", 7,
         [](TFrmNmVexla& w) {
             // Two contracts break the rule of exactly one employee for this option; together with
             // the two cleared fields they give three lines, the employee first.
             Seleccionar("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL IN (79100018, 79100019)");
             w.EdtCodDocu->clear();
             w.EdtSecEmpl->clear();
         },
         "Debe Seleccionar Unicamente 1 Empleado\rDebe Seleccionar un Documento\rDebe seleccionar el secuencial\r"},
        {"authorisation with one contract", 11,
         [](TFrmNmVexla&) { Seleccionar("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 79100032"); }, ""},
        {"PDFs without a folder", 14,
         [](TFrmNmVexla& w) {
             gBoVesk = false;
             Opcion(w, 14);
             w.chkPdf->setChecked(true);
         },
         "Debe seleccionar la ruta para los archivos pdf\r"},
        // Blanks are content.
        {"everything empty but blanks in the issuer", 0,
         [](TFrmNmVexla& w) {
             // Eight fields are cleared and eight lines are expected, in this same order. The
             // issuer holds two blanks and does not add a ninth.
             for (QLineEdit* e : {w.EdtCodDocu, w.EdtCodProt, w.EdtNroReso, w.EdtFecInic, w.EdtFecFina, w.EdtFecProc,
                                  w.EdtFecPago, w.EdtNomSubDire})
                 e->clear();
             w.EdtExpReso->setText("  ");
         },
         "Debe Seleccionar un Documento\rDebe Seleccionar un Prototipo\rDebe Digitar Número de Resolución\r"
         "Debe Seleccionar la Fecha Inicial\rDebe Seleccionar la Fecha Final\rDebe Seleccionar la Fecha Proceso\r"
         "Debe Seleccionar la Fecha Pago\rDebe Seleccionar Sub Director(a)\r"},
        // Disabled controls are not asked for; the process date and the signer always are.
        {"compensatory time, disabled fields empty", 1,
         [](TFrmNmVexla& w) {
             // Three fields are cleared but just the issuer is reported, because this option
             // disables the protocol and the pay date.
             for (QLineEdit* e : {w.EdtCodProt, w.EdtFecPago, w.EdtExpReso})
                 e->clear();
         },
         "Debe Digitar Quien Expide la Resolución\r"},
        {"no option", 0, [](TFrmNmVexla& w) { w.CmbOpcRepo->setCurrentIndex(-1); }, "Debe Escoger un Tipo de Reporte\r"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TFrmNmVexla& w = Ventana(c.opcion);
        c.preparar(w);
        EXPECT_EQ(Problemas(w), U(c.problemas));
        // Every case closes its window, so that flags, disabled controls and selections do not
        // carry over to the next.
        Close();
    }
}

TEST_F(RunCommand, ProblemsStopTheRunUnderOneMessageAndChangeNoField) {
    TFrmNmVexla& w = Ventana(5);
    Seleccionar("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL IN (79100018, 79100019)");
    w.EdtCodDocu->clear();
    w.EdtSecEmpl->clear();
    // A marker value: the number box holds 120, so finding 4 afterwards shows that the hand-over
    // never began.
    DtmNmVexla->gInNroReso = 4;

    EXPECT_EQ(Procesar(w), U("Valide los siguientes errores:\rDebe Seleccionar Unicamente 1 Empleado\r"
                             "Debe Seleccionar un Documento\rDebe seleccionar el secuencial\r"));
    EXPECT_EQ(DtmNmVexla->gInNroReso, 4);
    EXPECT_TRUE(reportes.pedidos.isEmpty());
    // The selection stays for the user to correct the parameters.
    EXPECT_TRUE(DtmNmVexla->QryNmVexla->Active());
    EXPECT_FALSE(QFile::exists(TFrmNmVexla::ArchivoFirmantes()));
}

// Each bad text is tried through the button, where the user sees the conversion message, and then
// once by calling AsignarParametros directly, where the exception type and the half-filled fields
// can be seen.
TEST_F(RunCommand, HandOverConvertsInItsOrderAndStopsAtTheFirstBadText) {
    struct Caso {
        const char* nombre;
        std::function<void(TFrmNmVexla&)> preparar;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"resolution number", [](TFrmNmVexla& w) { w.EdtNroReso->setText("12O"); }, "'12O' is not a valid integer value"},
        {"protocol, after the number", [](TFrmNmVexla& w) { w.EdtCodProt->setText("diez"); },
         "'diez' is not a valid integer value"},
        {"process date", [](TFrmNmVexla& w) { w.EdtFecProc->setText("mañana"); },
         "'mañana' is not a valid date and time"},
        // Read although the option hides it.
        {"sequence", [](TFrmNmVexla& w) { w.EdtSecEmpl->setText("1-2"); }, "'1-2' is not a valid integer value"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TFrmNmVexla& w = Ventana(0);
        Seleccionar();
        DtmNmVexla->gInNroReso = 0;
        DtmNmVexla->gInCodProt = 0;
        c.preparar(w);
        EXPECT_EQ(Procesar(w), U(c.mensaje));
        // Nothing ran: no report asked for, the selection still open, no progress.
        EXPECT_TRUE(reportes.pedidos.isEmpty());
        EXPECT_TRUE(DtmNmVexla->QryNmVexla->Active());
        EXPECT_FALSE(FrmInfoP50->isVisible());
        Close();
    }

    // The fields before the failing one keep their new values.
    TFrmNmVexla& w = Ventana(0);
    // The number is converted before the protocol, so 77 reaches its field and the "x" stops the
    // hand-over there. Nothing is rolled back.
    w.EdtNroReso->setText("77");
    w.EdtCodProt->setText("x");
    EXPECT_THROW(w.AsignarParametros(), rtl::EConvertError);
    EXPECT_EQ(DtmNmVexla->gInNroReso, 77);
    EXPECT_EQ(DtmNmVexla->gInCodProt, 0);
}

// Old values are put in the run fields first, to tell the ones an empty control leaves alone
// (sequence, folder) from the one it empties (certificate number).
TEST_F(RunCommand, HandOverFillsTheRunFieldsAndKeepsWhatEmptyControlsDoNotGive) {
    TFrmNmVexla& w = Ventana(0);
    TDtmNmVexla& e = *DtmNmVexla;
    e.gInSecEmpl = 3;
    e.gStRutArch = "/anterior";
    e.gStNumCdp = "CDP-VIEJO";
    e.gDtFecCdp = 5;
    w.EdtNomProye->setText("ALIRIO");
    w.EdtApeProye->setText("MONSALVE TORO");
    // The comma is the decimal separator here: "1234,5" must arrive as 1234.5.
    w.EdtIdentSubDire->setText("1234,5");
    w.EdtFecCdp->setText(Fecha(2026, 11, 2));
    w.AsignarParametros();

    EXPECT_EQ(e.gInNroReso, 120);
    EXPECT_EQ(e.gInCodProt, 10);
    EXPECT_EQ(e.gDtFecInic, rtl::EncodeDate(2026, 12, 1));
    EXPECT_EQ(e.gDtFecFina, rtl::EncodeDate(2026, 12, 31));
    EXPECT_EQ(e.gDtFecPago, rtl::EncodeDate(2026, 12, 31));
    EXPECT_EQ(e.gDtFecProc, rtl::EncodeDate(2026, 12, 20));
    EXPECT_EQ(e.gStExpReso, "EL DIRECTOR GENERAL");
    EXPECT_EQ(e.gStSubDire, "HERNANDO SALCEDO RUIZ");
    EXPECT_EQ(e.gStProyect, "ALIRIO MONSALVE TORO");
    // A signer left out still gets the blank between its two empty names.
    EXPECT_EQ(e.gStRevisso, " ");
    EXPECT_EQ(e.gStCarFirm, "DIRECTOR GENERAL");
    EXPECT_EQ(e.gStCarFirma, "DIRECTOR GENERAL");
    EXPECT_EQ(e.gDoCodSuDir, 1234.5);
    EXPECT_EQ(e.gInSecEmpl, 3);
    EXPECT_EQ(e.gStRutArch, "/anterior");
    // The certificate is emptied first and set only when typed.
    EXPECT_EQ(e.gStNumCdp, "");
    EXPECT_EQ(e.gDtFecCdp, rtl::EncodeDate(2026, 11, 2));
    EXPECT_TRUE(QFile::exists(TFrmNmVexla::ArchivoFirmantes()));
}

// The boundary is a period of one day: 10 to 10 December passes, 11 to 10 December is refused with
// the message.
TEST_F(RunCommand, APeriodEndingBeforeItStartsStopsBeforeTheSignersAreKept) {
    struct Caso {
        int desde;
        const char* mensaje;
    };
    for (const Caso& c : {Caso{10, ""}, Caso{11, "La Fecha Final Debe Ser Mayor a la Fecha Inicial!!"}}) {
        SCOPED_TRACE(c.desde);
        TFrmNmVexla& w = Ventana(0);
        // The signers' file may remain from an earlier case, so it is removed for its existence to
        // tell what this hand-over did.
        QFile::remove(TFrmNmVexla::ArchivoFirmantes());
        w.EdtFecInic->setText(Fecha(2026, 12, c.desde));
        w.EdtFecFina->setText(Fecha(2026, 12, 10));
        w.EdtSecEmpl->setText("9");
        // The sequence typed is 9 and the field starts at 0. It stays 0 when the period is
        // refused, which shows that it is read after the date check.
        DtmNmVexla->gInSecEmpl = 0;
        QString mensaje;
        try {
            w.AsignarParametros();
        } catch (const rtl::Exception& e) {
            mensaje = e.message();
        }
        EXPECT_EQ(mensaje, U(c.mensaje));
        const bool paso = QString(c.mensaje).isEmpty();
        EXPECT_EQ(QFile::exists(TFrmNmVexla::ArchivoFirmantes()), paso);
        EXPECT_EQ(DtmNmVexla->gInSecEmpl, paso ? 9 : 0);
        Close();
    }
}

TEST_F(RunCommand, PageFramesArePrintedOnlyWhenBothPicturesExist) {
    TFrmNmVexla& w = Ventana(0);
    // The Windows path is mapped to a folder of the system the test runs on, which is created if
    // needed.
    const QString img = os::MapPath("C:\\Zorvan\\Img\\");
    QDir().mkpath(img);
    auto escribir = [&](const char* nombre) {
        QFile f(img + QLatin1String(nombre));
        // ASSERT_TRUE leaves just this lambda, not the test, when the file cannot be opened.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content is no real picture; the hand-over answers "S" on the two files being there.
        f.write("jpeg");
    };

    escribir("margen_1.jpg");
    w.AsignarParametros();
    EXPECT_EQ(reportes.impMarco, "N");
    escribir("margen_2.jpg");
    w.AsignarParametros();
    EXPECT_EQ(reportes.impMarco, "S");
}

TEST_F(RunCommand, AnOvertimeRunMakesTheDocumentClosesTheSelectionAndEnablesPreviewAndPrint) {
    TFrmNmVexla& w = Ventana(0);
    Seleccionar();
    ASSERT_TRUE(w.BitBtnGenerar->isEnabled());
    // The count is taken before the run because the check is for one document more, whatever the
    // demo data already holds.
    const int documentos = DtmNmVexla->CdsDocPlan->RecordCount();
    // Set so that the run has something to clear: a new run must count as not yet written back.
    w.gUpdated = true;

    EXPECT_EQ(Procesar(w), "");
    EXPECT_EQ(reportes.pedidos, QStringList{"frxRptHorEx"});
    ASSERT_NE(w.gFrRepo, nullptr);
    EXPECT_EQ(w.gFrRepo->objectName(), "frxRptHorEx");
    EXPECT_FALSE(w.gUpdated);
    // The demo's December protocol-10 accruals of employees 5 to 30.
    EXPECT_EQ(DtmNmVexla->CdsHorEx->RecordCount(), 44);
    EXPECT_EQ(DtmNmVexla->CdsDocPlan->RecordCount(), documentos + 1);

    EXPECT_FALSE(DtmNmVexla->QryNmVexla->Active());
    EXPECT_EQ(w.PnlEmple->text(), "Nro. de Registros: 0 ");
    EXPECT_FALSE(FrmInfoP50->isVisible());
    // The run closed its selection, so processing is off again until contracts are chosen, while
    // the finished report can be previewed and printed.
    EXPECT_FALSE(w.BitBtnGenerar->isEnabled());
    EXPECT_TRUE(w.BitBtnPrelimin->isEnabled());
    EXPECT_TRUE(w.BitBtnImprimir->isEnabled());
}

// The watching server stands between the window and the demo server and counts fetches by
// provider. A grid that followed the walk row by row would add its own employee look-ups to those
// of the run.
TEST_F(RunCommand, TheSelectionGridOnScreenCostsNoLookUpsDuringTheWalk) {
    zntest::WatchingServer server(s_demo->server());
    TFrmNmVexla& w = Ventana(0, &server);
    w.resize(1000, 700);
    w.show();
    Seleccionar();
    // The grid's own look-ups have to happen before the baseline is taken, otherwise they would be
    // counted as the run's.
    QCoreApplication::processEvents(); // the grid shows its rows
    const int contratos = DtmNmVexla->QryNmVexla->RecordCount();
    const int antes = server.Fetches("DtsPBiEmple");

    EXPECT_EQ(Procesar(w), "");
    // The driver names each contract once as the walk reaches it.
    EXPECT_LE(server.Fetches("DtsPBiEmple") - antes, contratos + 1);
    w.hide();
}

// A failure must leave the window as closed as a success does, but with nothing to preview or
// print. One case breaks the database in mid-walk; the other two find no employee that qualifies.
TEST_F(RunCommand, AFailedRunShowsTheMessageClosesEverythingAndLeavesPreviewOff) {
    struct Caso {
        const char* nombre;
        int opcion;
        int fallaEn; // the accrual fetch that fails, from 1; 0 none
        const char* mensaje;
    };
    const Caso casos[] = {
        {"database error in the walk", 0, 3, "disk I/O error"},
        {"no accrual on that pay date", 12, 0, "No existen empleados que cumplan con la condición!!"},
        {"no pending compensatory request", 11, 0, "No existen empleados que cumplan con la condición!!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        zntest::WatchingServer server(s_demo->server());
        // With 3, the first two accrual fetches succeed and the third one fails, so the error
        // arrives when the walk is already under way.
        server.FailFetch("DtsPNmAcumu", c.fallaEn, "disk I/O error");
        TFrmNmVexla& w = Ventana(c.opcion, &server);
        w.EdtCodProt->setText("11");
        w.EdtFecPago->setText(Fecha(2026, 11, 30));
        // Option 11 resolves one employee at a time.
        Seleccionar(c.opcion == 11 ? "SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 79100005 AND IND_ACTI = 'A'" : kContratos5a30);

        EXPECT_EQ(Procesar(w), U(c.mensaje));
        EXPECT_FALSE(DtmNmVexla->QryNmVexla->Active());
        EXPECT_EQ(w.PnlEmple->text(), "Nro. de Registros: 0 ");
        EXPECT_FALSE(FrmInfoP50->isVisible());
        EXPECT_FALSE(w.BitBtnGenerar->isEnabled());
        EXPECT_FALSE(w.BitBtnPrelimin->isEnabled());
        EXPECT_FALSE(w.BitBtnImprimir->isEnabled());
        // Neither an error half-way nor an empty result may have written anything to the server.
        EXPECT_EQ(server.Writes(), 0);
        // The server is local to this pass of the loop, so the window that uses it is closed
        // before it goes out of scope.
        Close();
    }
}

TEST_F(RunCommand, EachOptionAsksForItsOwnReport) {
    struct Caso {
        int opcion;
        bool vesk;
        const char* reporte;
    };
    const Caso casos[] = {
        {0, true, "frxRptHorEx"},  {12, true, "frxRptIndeComp"}, {4, true, "frxRptVacac"},
        {9, true, "frxRptAplva"},  {14, true, "frxRptLiqDe"},    {14, false, "frxRptLiqdeEst"},
        {18, true, "frxActaPoses"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opcion);
        TFrmNmVexla& w = Ventana(c.opcion);
        // The flag is set after the option was chosen and still decides the report, so the run
        // itself reads it: option 14 asks for frxRptLiqDe with it and frxRptLiqdeEst without it.
        gBoVesk = c.vesk;
        w.EdtSecEmpl->setText("1");
        Seleccionar("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 79100005");
        // The message is ignored on purpose. What counts is the report asked for, whether or not
        // this employee has data for the option.
        Procesar(w);
        EXPECT_EQ(reportes.pedidos, QStringList{c.reporte});
        // The recorder outlives the windows of the loop, so its list is emptied for the next case.
        reportes.pedidos.clear();
        Close();
    }

    // The appointments take their sequence before their process.
    TFrmNmVexla& w = Ventana(3);
    w.EdtSecEmpl->clear();
    EXPECT_EQ(Procesar(w), "'' is not a valid integer value");
    // The report is resolved before the sequence is converted, so the request is on record
    // although the run ends in the error.
    EXPECT_EQ(reportes.pedidos, QStringList{"frxRptNomb"});
}

TEST_F(RunCommand, AClickWhileARunIsInProgressRunsNothing) {
    TFrmNmVexla& w = Ventana(0);
    Seleccionar();
    {
        // The guard marks a run as in progress until the end of this block, and the click falls
        // inside it.
        ui::RunGuard enCurso;
        EXPECT_EQ(Procesar(w), "");
    }
    // A successful run also returns no error, so silence proves little; the empty request list and
    // the open selection show that the click did nothing.
    EXPECT_TRUE(reportes.pedidos.isEmpty());
    EXPECT_TRUE(DtmNmVexla->QryNmVexla->Active());
}

TEST_F(RunCommand, PreviewAndPrintResetThePagesAndEnableTheWriteBackByOption) {
    struct Caso {
        int opcion;
        bool actualizado;
        bool actualiza;
    };
    const Caso casos[] = {{0, false, false}, {1, false, true}, {4, false, true}, {9, false, true},
                          {11, false, true}, {12, false, false}, {2, true, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opcion);
        TFrmNmVexla& w = Ventana(c.opcion);
        // The report is set directly, which spares a full run. Reporte records the request in
        // pedidos, so llamadas still starts empty.
        w.gFrRepo = reportes.Reporte("frxRptComp1");
        w.gUpdated = c.actualizado;
        // Preview and print share this handler, which tells them apart by the button passed in. It
        // is called directly, so it does not matter whether the button is enabled.
        w.BtnReporteClick(w.BitBtnImprimir);
        EXPECT_EQ(reportes.llamadas, QStringList({"paginas", "imprimir frxRptComp1"}));
        // Options 1, 4, 9 and 11 turn the write-back on and options 0 and 12 do not. Option 2 is
        // tried with gUpdated already true, and the button stays off.
        EXPECT_EQ(w.BitBtnActualiza->isEnabled(), c.actualiza);
        reportes.llamadas.clear();
        Close();
    }
}

TEST_F(RunCommand, PreviewExportsToWordOnlyWhenTheBoxIsShownAndChecked) {
    // The flag is set before the window opens and the option is chosen, since the Word box is
    // shown for overtime with the flag.
    gBoVesk = true;
    TFrmNmVexla& w = Ventana(0);
    w.gFrRepo = reportes.Reporte("frxRptHorEx");
    w.CkbExWord->setChecked(true);
    // Shown for overtime with the flag: the Word export takes the place of the preview.
    ASSERT_TRUE(w.CkbExWord->isVisibleTo(&w));
    // The exception comes from the export path. The record then holds the page reset and no
    // preview, which shows that the export replaced it.
    EXPECT_THROW(w.BtnReporteClick(w.BitBtnPrelimin), rtl::Exception);
    EXPECT_EQ(reportes.llamadas, QStringList{"paginas"});
    reportes.llamadas.clear();

    // Print never exports.
    w.BtnReporteClick(w.BitBtnImprimir);
    EXPECT_EQ(reportes.llamadas, QStringList({"paginas", "imprimir frxRptHorEx"}));
    reportes.llamadas.clear();

    // Hidden by the indemnity, the box left checked does not stop the preview.
    Opcion(w, 12);
    ASSERT_FALSE(w.CkbExWord->isVisibleTo(&w));
    w.BtnReporteClick(w.BitBtnPrelimin);
    // Choosing another option does not replace the report already made, so the preview is still of
    // frxRptHorEx.
    EXPECT_EQ(reportes.llamadas, QStringList({"paginas", "preliminar frxRptHorEx"}));
}

} // namespace
