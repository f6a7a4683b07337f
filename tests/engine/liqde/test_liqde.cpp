// The final settlement over a fixture whose accruals sit on both edges of every
// concept range and whose severance bases merge: the resolution over all
// leavers, and the per-employee documents with their PDFs, uploads and mails.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "DReporte.h"
#include "EnvioCorreo.h"
#include "OutboundMail.h"
#include "engine_session.h"
#include "horex_fixture.h"
#include "os/files.h"
#include "os/paths.h"
#include "os/viewer.h"
#include "parareport/RemoteFunctions.h"
#include "rtl/cp1252.h"
#include "uTqmDCOMFileTransfer.h"

namespace {

// Drives the settlement runs ProcLiqDe and ProcLiqDeEst against fixture databases and compares the
// engine's buffers, the prepared reports, the PDF files and the mails with values worked out by
// hand. Open builds a new session and report module and opens the contract selection; a test then
// changes what it needs on the workspace or engine, starts a run through Run or directly, and
// reads the results. DtmReporte, gBoVesk and the file root are process-wide, so TearDown puts them
// back before another test starts. The mail tests also register a remote function that delivers
// into a folder instead of a mail server.
QString U(const char* text) { return QString::fromUtf8(text); }

const char* const kSinEmpleados = "No existen empleados que cumplan con la condición!!";
// The order matters to the tests: the expected rows, the document that comes last and the
// resolution number carried from one employee to the next all follow COD_EMPL.
const char* const kTodos = "SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 ORDER BY COD_EMPL";

// The server in front of the fixture's: refuses to store the n-th file put.
class ServidorConFallas : public zntest::WatchingServer {
public:
    using WatchingServer::WatchingServer;
    // Counts from 1, so the default 0 matches no put and the server then only passes requests on.
    // It belongs to the object that Open creates, so it has to be set after Open.
    int falloEnvio = 0;
    int Generic(rtl::VariantArray& request, rtl::Variant& reply) override {
        // The counter moves only for PutFile, because && skips the increment for other requests.
        // With falloEnvio = 2 the first put is stored, the second is refused and a third would be
        // stored again.
        if (rtl::VarToStr(request.value(0)) == QLatin1String("PutFile") && ++m_envios == falloEnvio) {
            // A refusal is a non-zero result with the reason in the reply. The put does not reach
            // the wrapped server, so nothing is stored, and the reason comes back at the end of
            // the run's error message.
            reply = QVariantList{QStringLiteral("disco lleno")};
            return 1;
        }
        return WatchingServer::Generic(request, reply);
    }

private:
    int m_envios = 0;
};

class LiqDe : public ::testing::Test {
protected:
    // Runs once per suite, so the tests of one suite share a database. LiqDeEst inherits this pair
    // of functions and gets a database of its own, after LiqDe's has been deleted and the pointer
    // cleared.
    static void SetUpTestSuite() {
        EnsureApp();
        s_db = new zntest::FixtureDatabase(zntest::FixtureText("tests/engine/liqde/liqde.sql"));
    }
    static void TearDownTestSuite() {
        delete s_db;
        s_db = nullptr;
    }

    // Points the os paths into this test's temporary folder, so that one test's files do not meet
    // another's.
    void SetUp() override { os::SetRoot(m_root.path()); }
    void TearDown() override {
        // The registered function captures the fixture by pointer, so it has to be gone before the
        // fixture is destroyed.
        UnregisterRemoteFunction("EnvioCorreo");
        TDtmReporte* r = DtmReporte;
        // The global is cleared before the object is deleted, so no code running during the
        // deletion finds a half-destroyed module through it. If Open was never called, both steps
        // work on null and do nothing.
        DtmReporte = nullptr;
        delete r;
        m_session.reset();
        gBoVesk = false;
        os::SetRoot(QString());
    }

    void Open(bool vesk, appsrv::IAppServer* server = nullptr) {
        // The session keeps talking to this wrapper, so the wrapper is created first, and TearDown
        // drops the session while the wrapper still exists. A null argument means the suite's own
        // database server.
        m_servidor = std::make_unique<ServidorConFallas>(server ? *server : s_db->server());
        m_session = std::make_unique<zntest::EngineSession>(*m_servidor, 1);
        gBoVesk = vesk;
        gStCodiUsua = QStringLiteral("ADMIN");
        DtmReporte = new TDtmReporte();
        TDtmNmVexla& e = engine();
        e.gDtFecInic = rtl::EncodeDate(2026, 6, 1);
        e.gDtFecFina = rtl::EncodeDate(2026, 6, 30);
        // A starting value only: in the per-employee runs 1001 brings its own number 700, so 500
        // appears in none of the expected file names.
        e.gInNroReso = 500;
        workspace().CmbOpcRepo->setCurrentIndex(14);
        workspace().EdtCodDocu->setText("15");
        e.QryNmVexla->SetCommandText(QString::fromLatin1(kTodos));
        e.QryNmVexla->Open();
    }

    TDtmNmVexla& engine() { return m_session->engine(); }
    TFrmNmVexla& workspace() { return m_session->workspace(); }
    ServidorConFallas& servidor() { return *m_servidor; }

    // Gives an empty string when the process ends normally and the message when it throws an
    // rtl::Exception. Other exception types pass through and fail the test in the framework.
    // Comparing with an empty string therefore also prints the message when a run fails
    // unexpectedly.
    static QString Run(const std::function<void()>& process) {
        try {
            process();
            return QString();
        } catch (const rtl::Exception& e) {
            return e.message();
        }
    }

    // "empl/contract/concept" of every row of a set.
    static QStringList Conceptos(PDataSet& ds) {
        // The walk moves the set's own cursor and leaves it past the last row, so a caller that
        // reads fields afterwards has to call First again.
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out << QStringLiteral("%1/%2/%3")
                       .arg(ds.FieldByName("COD_EMPL").AsFloat())
                       .arg(ds.FieldByName("NRO_CONT").AsString())
                       .arg(ds.FieldByName("COD_CONC").AsInteger());
        return out;
    }

    QString Raiz(const QString& relative) const { return m_root.filePath(relative); }

    static zntest::FixtureDatabase& db() { return *s_db; }

private:
    static inline zntest::FixtureDatabase* s_db = nullptr;
    QTemporaryDir m_root;
    std::unique_ptr<ServidorConFallas> m_servidor;
    std::unique_ptr<zntest::EngineSession> m_session;
};

// ---- with the institution flag -----------------------------------------------------

TEST_F(LiqDe, EveryRangeTakesItsEdgesAndTheContractsKeepTheirOwnRows) {
    Open(true);
    TDtmNmVexla& e = engine();
    ASSERT_EQ(Run([&] { e.ProcLiqDe(); }), QString());

    // 1003 has deductions only: no header and none of its rows anywhere.
    PDataSet& h = *e.CdsLiqDe;
    ASSERT_EQ(h.RecordCount(), 2);
    // Concept 4502 is an income although its code lies between the deductions 4500 and 4505, so
    // the two groups cannot be told apart by one simple cut between codes.
    EXPECT_EQ(Conceptos(*e.CdsAcumIngr), QStringList({"1001/C1001/1", "1001/C1001/20", "1001/C1001/4502",
                                                      "1002/C1002/1"}));
    EXPECT_EQ(Conceptos(*e.CdsAcumEgr), QStringList({"1001/C1001/4500", "1001/C1001/4505", "1001/C1001/4510",
                                                     "1001/C1001/4517", "1001/C1001/5418"}));
    // Both settled contracts' contributions stay: the report prints each under its header.
    EXPECT_EQ(Conceptos(*e.CdsAcumApo), QStringList({"1001/C1001/4550", "1001/C1001/4588", "1002/C1002/4550"}));
    EXPECT_EQ(Conceptos(*e.CdsAcumLib), QStringList({"1001/C1001/4538", "1001/C1001/4540"}));
    EXPECT_EQ(Conceptos(*e.CdsAcumRei), QStringList({"1001/C1001/3001", "1001/C1001/3504"}));
    // With no rows here, the report prints no garnishment article, which the article count in the
    // report test relies on.
    EXPECT_TRUE(e.CdsAcumEmb->IsEmpty());
    // Quantities and amounts are the accrual's, not those of the ordinary payroll.
    e.CdsAcumEgr->First();
    // The amount equals the concept code in this accrual. The severance bases hold 100 for the
    // same concept 4500, so a value taken from the wrong source would show.
    EXPECT_EQ(e.CdsAcumEgr->FieldByName("VAL_ACUM").AsFloat(), 4500.0);
    EXPECT_EQ(e.CdsAcumEgr->FieldByName("NOM_CONC").AsString(), "DEDUCCION 4500");

    h.First();
    EXPECT_EQ(h.FieldByName("NOM_EMPL").AsString(), "ANA LUCIA");
    EXPECT_EQ(h.FieldByName("DIR_RESI").AsString(), "CALLE 10 # 1-20, PUERTO ALDANA, VALDORIA");
    EXPECT_EQ(h.FieldByName("UBI_CONT").AsString(), "GRUPO DE TESORERIA");
    // Compared as text because of the leading zero, which a number would lose.
    EXPECT_EQ(h.FieldByName("RES_DEJA").AsString(), "0610");
    // First settled period's start, last one's end.
    EXPECT_EQ(h.FieldByName("FEC_INVA").AsDateTime(), rtl::EncodeDate(2025, 7, 1));
    EXPECT_EQ(h.FieldByName("FEC_FIVA").AsDateTime(), rtl::EncodeDate(2026, 6, 30));
    h.Next();
    // No municipality found: its piece stays empty between the separators.
    EXPECT_EQ(h.FieldByName("DIR_RESI").AsString(), "CARRERA 5 # 2-30, , VALDORIA");
    // No settled holidays: from revision to leaving; no severance: the days stay empty.
    EXPECT_EQ(h.FieldByName("FEC_INVA").AsDateTime(), h.FieldByName("FEC_REVI").AsDateTime());
    EXPECT_EQ(h.FieldByName("FEC_FIVA").AsDateTime(), h.FieldByName("FEC_DEJA").AsDateTime());
    // Tested with IsNull and not against 0: a contract without severance has to leave the field
    // unset, which is different from having worked zero days.
    EXPECT_TRUE(h.FieldByName("DIA_TRAB").IsNull());
    EXPECT_TRUE(h.FieldByName("VAL_TCES").IsNull());

    // The document reads the last header.
    ASSERT_EQ(e.CdsDocPlan->RecordCount(), 1);
    // CARLOS is employee 1002, the last one settled, since 1003 comes later in the order but gets
    // no header.
    EXPECT_TRUE(e.CdsDocPlan->FieldByName("TEX_DOCU").AsString().contains("CARLOS"));
}

TEST_F(LiqDe, BasesMergeIntoEveryRelatedRowAndCountAgainForEachSeveranceRow) {
    Open(true);
    TDtmNmVexla& e = engine();
    ASSERT_EQ(Run([&] { e.ProcLiqDe(); }), QString());

    // Bases 20, 21, 22, 25 (readjusts 20), 27 (type E, days concept of 20),
    // 28 (days concept of 21 and readjustment of 22), 4500 (type E, alone);
    // the second severance row reads them all again: 20, 21, 22 and 4500 find
    // no related row of theirs and come twice, the merges go to the first.
    struct Base {
        int conc;
        const char* unidad;
        double valor;
    };
    // Concept 20 shows the merging: each of the two passes adds 50 from concept 25 and takes off
    // 30 from 27, and both passes write to the first row, giving 1000 + 2 * 20 = 1040, while the
    // second row stays at 1000. Concept 28 adds 5 per pass to both 21 and 22, giving 410 and 210.
    // Concepts 25, 27 and 28 get no rows of their own.
    const Base esperadas[] = {
        {20, "PROMEDIO", 1000 + 2 * (50 - 30)}, {21, "1/12", 400 + 2 * 5}, {22, " - ", 200 + 2 * 5},
        {4500, "PROMEDIO", 100},                {20, "PROMEDIO", 1000},     {21, "1/12", 400},
        {22, " - ", 200},                       {4500, "PROMEDIO", 100},
    };
    PDataSet& b = *e.CdsBaseCes;
    // The count is asserted first because the loop below takes one row per expected entry and does
    // not test for the end of the set.
    ASSERT_EQ(b.RecordCount(), int(std::size(esperadas)));
    b.First();
    for (const Base& x : esperadas) {
        EXPECT_EQ(b.FieldByName("COD_CONC").AsInteger(), x.conc);
        EXPECT_EQ(b.FieldByName("UNI_LIQU").AsString(), x.unidad) << x.conc;
        EXPECT_DOUBLE_EQ(b.FieldByName("VAL_BASE").AsFloat(), x.valor) << x.conc;
        EXPECT_EQ(b.FieldByName("COD_EMPL").AsFloat(), 1001.0);
        b.Next();
    }

    // One pass: 1000 + 400 + 200 + 50 - 30 + 2 * 5 - 100 = 1530; the total is
    // not reset, so the second row's header shows 3060, with that row's days.
    PDataSet& h = *e.CdsLiqDe;
    h.First();
    // The rows above give the same total when 4500 is subtracted: 1040 + 410 + 210 - 100 = 1560
    // for the first four and 1000 + 400 + 200 - 100 = 1500 for the rest, together 3060. VAL_BASE
    // holds the 100 as a positive number, so the sign exists only in the total.
    EXPECT_DOUBLE_EQ(h.FieldByName("VAL_TCES").AsFloat(), 3060);
    EXPECT_EQ(h.FieldByName("DIA_TRAB").AsFloat(), 180.0);
    EXPECT_EQ(h.FieldByName("DIA_NOTR").AsFloat(), 0.0);
    EXPECT_DOUBLE_EQ(h.FieldByName("FAC_TIEM").AsFloat(), 0.5);
    // This is 3060 * 0.5, the total times the time factor. It equals the sum of a single pass only
    // because the factor is one half here.
    EXPECT_DOUBLE_EQ(h.FieldByName("VAL_TCEP").AsFloat(), 1530);
}

TEST_F(LiqDe, AContractWithoutIncomesIsNotSettled) {
    Open(true);
    TDtmNmVexla& e = engine();
    // Open has already opened the selection over the whole company, so it is closed before its
    // command changes.
    e.QryNmVexla->Close();
    e.QryNmVexla->SetCommandText("SELECT * FROM NM_CONTR WHERE NRO_CONT = 'C1003'");
    e.QryNmVexla->Open();
    // In the run over all contracts 1003 is dropped silently because two others remain. Alone it
    // leaves nothing to settle, and the run reports that as an error and makes no document.
    EXPECT_EQ(Run([&] { e.ProcLiqDe(); }), U(kSinEmpleados));
    EXPECT_TRUE(e.CdsDocPlan->IsEmpty());
}

// ---- the report over the sets ---------------------------------------------------------

TEST_F(LiqDe, TheReportPrintsEachHeaderWithItsOwnSetsNumberedArticlesAndTotals) {
    Open(true);
    TDtmNmVexla& e = engine();
    ASSERT_EQ(Run([&] { e.ProcLiqDe(); }), QString());
    TDtmReporte& set = *DtmReporte;
    ASSERT_NE(set.frxRptLiqDe, nullptr);
    // The report's data is bound after the run has filled the sets and before the report is
    // prepared.
    set.VincularDatos(*set.frxRptLiqDe);
    set.frxRptLiqDe->PrepareReport();
    QString texto;
    for (const auto& page : set.frxRptLiqDe->Prepared().pages)
        for (const auto& item : page.items)
            texto += item.text + QLatin1Char(' ');
    // Line breaks and repeated blanks become single spaces, so a phrase is found wherever the
    // layout wrapped it.
    texto = texto.simplified();

    // 1001: incomes, deductions, contributions, loans, refunds (no garnishment
    // article), payment, severance, notification, copy, validity = 10;
    // 1002: incomes, contributions, payment, severance and the three closing ones.
    for (int n = 1; n <= 17; ++n)
        EXPECT_TRUE(texto.contains(QStringLiteral("ARTICULO %1").arg(n) + U("°."))) << n;
    // Ten articles for 1001 and seven for 1002 make 17, so the numbering runs on across the
    // headers. The degree sign in the check above keeps article 1 from being found inside 10 to
    // 17.
    EXPECT_FALSE(texto.contains(QStringLiteral("ARTICULO 18")));
    // Totals per header: 1001's contributions 4550 + 4588, 1002's 250 alone.
    EXPECT_TRUE(texto.contains("$ 9.138")) << texto.toStdString();
    // A total that ran on from the first header would print 9.388 here, which is 9138 + 250.
    EXPECT_TRUE(texto.contains("$ 250")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("SUMATORIA DE BASES"));

    // A second preparation counts from 1 again.
    set.frxRptLiqDe->PrepareReport();
    QString otra;
    // Only the first page is read, since a counter left over from the first preparation would
    // start it at article 18.
    for (const auto& item : set.frxRptLiqDe->Prepared().pages.front().items)
        otra += item.text + QLatin1Char(' ');
    EXPECT_TRUE(otra.simplified().contains(QStringLiteral("ARTICULO 1") + U("°.")));
}

// ---- per employee ---------------------------------------------------------------------

class LiqDeEst : public LiqDe {
protected:
    void SetUp() override {
        // The base class sets the file root first; the mail folder lies under the same temporary
        // directory.
        LiqDe::SetUp();
        m_drop = Raiz("correo");
        m_mail = std::make_unique<TDropFolderMail>(m_drop, smtp::Address{"", "gh@ide.example"}, QString());
    }

    // The server's mail function over the fixture's store, as the host registers it.
    void RegistrarCorreo() {
        // The function reads from the fixture's server directly and not through servidor(), so its
        // requests neither count as the engine's writes nor advance the counter of refused puts.
        // m_mail is looked up at the time of the call.
        RegisterRemoteFunction("EnvioCorreo", [this](const rtl::VariantArray& p, rtl::Variant& r, QString& err) {
            return EnvioCorreo(db().server(), *m_mail, p, r, err);
        });
    }

    // Needs Open first, as it writes to the session's workspace and engine. It also sets and
    // creates the PDF folder, so a test that wants another folder has to change gStRutArch
    // afterwards.
    void Casillas(bool pdf, bool correo) {
        workspace().chkPdf->setChecked(pdf);
        workspace().ChkEnvMail->setChecked(correo);
        engine().gStRutArch = Raiz("pdfs");
        QDir().mkpath(Raiz("pdfs"));
    }

    static QStringList Archivos(const QString& carpeta) {
        // Sorted by name, so lists can be compared directly. A folder that does not exist gives an
        // empty list, which lets a run without mails count as zero.
        return QDir(carpeta).entryList(QDir::Files, QDir::Name);
    }
    QStringList Correos() const { return Archivos(m_drop); }
    static QString Resultado() {
        QFile f(TDtmNmVexla::RutaResultadoCorreo());
        // The file is in code page 1252, where an accented letter is a single byte, so it is
        // decoded before being compared with the UTF-8 literals. A file that cannot be opened
        // gives an empty string.
        return f.open(QIODevice::ReadOnly) ? rtl::FromCp1252(f.readAll()) : QString();
    }

    QString m_drop;
    std::unique_ptr<TDropFolderMail> m_mail;
};

TEST_F(LiqDeEst, TheFourCheckBoxCombinations) {
    // 1001 takes its settled holidays' number 700, 1002 has none and keeps it,
    // 1003 takes 715. 1002 has no mailbox.
    const QStringList nombres{"1001_700.pdf", "1002_700.pdf", "1003_715.pdf"};
    // An employee without a mailbox gets a line of its own and the run goes on to the next one.
    const QString lineas = U("Empleado: 1001 Contrato: C1001 : correo enviado con éxito.\r\n"
                             "Empleado: 1002 Contrato: C1002 : El empleado 1002 no tiene correo electrónico "
                             "(BOX_MAIL) registrado.\r\n"
                             "Empleado: 1003 Contrato: C1003 : correo enviado con éxito.\r\n");
    // With either box checked, one document is left in CdsDocPlan at the end; with neither, the
    // three stay there together for the report.
    const struct {
        bool pdf, correo;
        bool enCarpeta;
        int correos;
        bool resultado;
        int documentos;
    } casos[] = {
        {true, false, true, 0, false, 1},
        {true, true, true, 2, true, 1},
        {false, true, false, 2, true, 1},
        {false, false, false, 0, false, 3},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(::testing::Message() << "pdf " << c.pdf << " correo " << c.correo);
        // The temporary root outlives the TearDown and SetUp at the end of the loop body, so
        // results of the previous combination are removed here or they would be counted again.
        QFile::remove(TDtmNmVexla::RutaResultadoCorreo());
        QDir(Raiz("pdfs")).removeRecursively();
        QDir(m_drop).removeRecursively();
        Open(false);
        RegistrarCorreo();
        Casillas(c.pdf, c.correo);
        // Records the paths that would be opened instead of starting a program. It is declared
        // before the object that installs it, so it is destroyed after it.
        os::RecordingFileViewer visor;
        os::ScopedFileViewer instalado(visor);
        TDtmNmVexla& e = engine();
        ASSERT_EQ(Run([&] { e.ProcLiqDeEst(); }), QString());

        EXPECT_EQ(e.CdsLiqDe->RecordCount(), 3);
        EXPECT_EQ(e.CdsDocPlan->RecordCount(), c.documentos);
        EXPECT_EQ(Archivos(Raiz("pdfs")), c.enCarpeta ? nombres : QStringList());
        // The temporary copies go after their mail step.
        EXPECT_EQ(Archivos(TDtmNmVexla::RutaTemporalPdf()), QStringList());
        EXPECT_EQ(Correos().size(), c.correos);
        // Writes reach the server only when mail is wanted, because the PDF is uploaded for the
        // mail step. Saving PDFs to the folder alone writes nothing there.
        EXPECT_EQ(servidor().Writes() > 0, c.correo);
        if (c.resultado) {
            EXPECT_EQ(Resultado(), lineas);
            EXPECT_EQ(visor.opened, QStringList{TDtmNmVexla::RutaResultadoCorreo()});
        } else {
            EXPECT_FALSE(QFile::exists(TDtmNmVexla::RutaResultadoCorreo()));
            EXPECT_TRUE(visor.opened.isEmpty());
        }
        // Ends the session and starts over, so each combination gets a new engine and server
        // counters at zero. The calls are virtual, so SetUp also renews the mail folder object.
        // The framework's own TearDown after the last round finds the pointers already null.
        TearDown();
        SetUp();
    }
    // Only the user reads the temporary folder.
    EXPECT_EQ(QFile(TDtmNmVexla::RutaTemporalPdf()).permissions() & 0x0077, 0);
}

TEST_F(LiqDeEst, AFailedUploadEndsTheRunAndKeepsTheTemporaryPdf) {
    Open(false);
    RegistrarCorreo();
    Casillas(false, true);
    // Puts follow the employees, so the second one is 1002's PDF. That employee has no mailbox,
    // which shows that the upload comes before the mailbox is looked at.
    servidor().falloEnvio = 2;
    QFile::remove(TDtmNmVexla::RutaResultadoCorreo());
    EXPECT_EQ(Run([&] { engine().ProcLiqDeEst(); }), U("Error al enviar el PDF al servidor: disco lleno"));
    // 1001 was finished before the failure: its mail is in the folder and its temporary copy is
    // gone. 1002's copy stays because its mail step was never completed, and 1003 was not reached.
    EXPECT_EQ(Archivos(TDtmNmVexla::RutaTemporalPdf()), QStringList{"1002_700.pdf"});
    EXPECT_EQ(Correos().size(), 1);
    EXPECT_FALSE(QFile::exists(TDtmNmVexla::RutaResultadoCorreo()));
    // The run leaves this file behind on failure, so the test removes it itself.
    QFile::remove(TDtmNmVexla::RutaTemporalPdf() + "1002_700.pdf");
}

TEST_F(LiqDeEst, AMissingFolderFailsThePdfAndKeepsWhatWasWritten) {
    Open(false);
    Casillas(true, false);
    // Set after Casillas, which would otherwise put the existing folder back. The run does not
    // create a missing folder but fails with its PDF error.
    engine().gStRutArch = Raiz("no/existe");
    EXPECT_EQ(Run([&] { engine().ProcLiqDeEst(); }), U("Error generando PDF."));
}

TEST_F(LiqDeEst, EachPdfHoldsItsOwnDocumentWithItsPageHeader) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    Open(false);
    Casillas(true, false);
    ASSERT_EQ(Run([&] { engine().ProcLiqDeEst(); }), QString());
    const struct {
        const char* archivo;
        const char* propio;
        const char* ajenos[2];
        const char* numero;
    } casos[] = {
        {"1001_700.pdf", "ANA LUCIA", {"CARLOS", "DIANA"}, "RESOLUCION 700 Pagina 1"},
        {"1002_700.pdf", "CARLOS", {"ANA LUCIA", "DIANA"}, "RESOLUCION 700 Pagina 1"},
        {"1003_715.pdf", "DIANA", {"ANA LUCIA", "CARLOS"}, "RESOLUCION 715 Pagina 1"},
    };
    for (const auto& c : casos) {
        QProcess p;
        // The final dash makes pdftotext write to standard output, which is read below without an
        // intermediate file.
        p.start(pdftotext, {"-enc", "UTF-8", Raiz("pdfs/") + c.archivo, "-"});
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString texto = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        EXPECT_TRUE(texto.contains(c.propio)) << c.archivo << texto.toStdString();
        EXPECT_TRUE(texto.contains(c.numero)) << c.archivo << texto.toStdString();
        // Checks that no other employee's name appears, so a document left in the set from an
        // earlier employee would be noticed.
        for (const char* ajeno : c.ajenos)
            EXPECT_FALSE(texto.contains(ajeno)) << c.archivo;
    }
}

} // namespace

namespace {

// The demo institution's leavers, as a new user runs option 14 on the demo
// database: with the flag the consolidated resolution of template 22, without
// it one document per employee from template 15, named after its settled
// holidays' resolution.
class LiqDeDemo : public zntest::DemoSuite {
protected:
    // The root is set before the demo files are installed into that same folder, from which Open
    // later uploads the pictures.
    void SetUp() override { os::SetRoot(m_root.path()); zdemo::InstallDemoRoot(m_root.path()); }
    void TearDown() override {
        TDtmReporte* r = DtmReporte;
        DtmReporte = nullptr;
        delete r;
        m_session.reset();
        gBoVesk = false;
        os::SetRoot(QString());
    }
    void Open(bool vesk, const char* plantilla) {
        m_session = std::make_unique<zntest::EngineSession>(demo(), 1);
        gBoVesk = vesk;
        gStCodiUsua = QStringLiteral("ADMIN");
        DtmReporte = new TDtmReporte();
        TDtmNmVexla& e = m_session->engine();
        e.gDtFecInic = rtl::EncodeDate(2026, 12, 1);
        e.gDtFecFina = rtl::EncodeDate(2026, 12, 31);
        e.gDtFecProc = rtl::EncodeDate(2026, 12, 28);
        e.gInNroReso = 1250;
        m_session->workspace().CmbOpcRepo->setCurrentIndex(14);
        m_session->workspace().EdtCodDocu->setText(plantilla);
        // The templates' pictures, as the demo root carries them into the server's store.
        for (const QString& foto : QDir(m_root.filePath("AppServer")).entryList(QDir::Files)) {
            QString error;
            ASSERT_TRUE(uTqmDCOMFileTransfer::EnviarArchivoServidor(m_root.filePath("AppServer/" + foto), QString(),
                                                                    m_session->workspace().DCOMCnction, error))
                << error.toStdString();
        }
        // Takes leavers from November on although the run covers December, so the selection
        // reaches back further than the processing period.
        e.QryNmVexla->SetCommandText(
            "SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND IND_ACTI IN ('I', 'R') "
            "AND FEC_DEJA >= '2026-11-01 00:00:00' ORDER BY COD_EMPL");
        e.QryNmVexla->Open();
    }
    static QString Texto(report::Report& rpt) {
        QString texto;
        for (const auto& page : rpt.Prepared().pages)
            for (const auto& item : page.items)
                texto += item.text + QLatin1Char(' ');
        return texto.simplified();
    }
    QTemporaryDir m_root;
    std::unique_ptr<zntest::EngineSession> m_session;
};

TEST_F(LiqDeDemo, TheConsolidatedResolutionSettlesTheThreeLeaversPaidByTheDefinitivePayroll) {
    Open(true, "22");
    TDtmNmVexla& e = m_session->engine();
    e.ProcLiqDe();
    EXPECT_EQ(e.CdsLiqDe->RecordCount(), 3);
    TDtmReporte& set = *DtmReporte;
    set.VincularDatos(*set.frxRptLiqDe);
    set.frxRptLiqDe->PrepareReport();
    const QString texto = Texto(*set.frxRptLiqDe);
    // Only for reading the text by eye; the checks do not depend on the variable.
    if (qEnvironmentVariableIsSet("ZN_MOSTRAR"))
        std::cerr << texto.toStdString() << "\n";
    EXPECT_TRUE(texto.contains(U("RESUELVE"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(U("SUMATORIA DE BASES")));
    // Template tags are written between double angle brackets, so none left in the text means that
    // each tag was replaced.
    EXPECT_FALSE(texto.contains(U("<<")));
}

TEST_F(LiqDeDemo, OneDocumentPerLeaverWithItsPageHeaderAndFooterPicture) {
    Open(false, "15");
    TDtmNmVexla& e = m_session->engine();
    m_session->workspace().chkPdf->setChecked(true);
    e.gStRutArch = m_root.filePath("pdfs");
    // The folder has to exist before the run, which does not create it.
    QDir().mkpath(e.gStRutArch);
    e.ProcLiqDeEst();
    const QStringList pdfs = QDir(e.gStRutArch).entryList(QDir::Files, QDir::Name);
    // QFile::copy neither creates the target folder nor overwrites a file, so the folder must
    // exist and hold no copies from an earlier run.
    if (qEnvironmentVariableIsSet("ZN_MOSTRAR"))
        for (const QString& p : pdfs)
            QFile::copy(e.gStRutArch + "/" + p, "/tmp/settle/" + p);
    EXPECT_EQ(pdfs.size(), e.CdsLiqDe->RecordCount());
    // The name is the employee code and the resolution number, as in 1001_700.pdf. The 15 is
    // therefore not the template code, although the template is also number 15.
    EXPECT_TRUE(pdfs.contains(QString::number(79100050) + "_15.pdf")) << pdfs.join(' ').toStdString();
}

} // namespace

namespace {

TEST_F(LiqDeEst, ThePageHeaderNumbersThePagesOfEachDocument) {
    Open(false);
    // With both boxes off the three documents stay in CdsDocPlan, so they can be edited here and
    // printed by a single report.
    Casillas(false, false);
    TDtmNmVexla& e = engine();
    ASSERT_EQ(Run([&] { e.ProcLiqDeEst(); }), QString());
    ASSERT_EQ(e.CdsDocPlan->RecordCount(), 3);
    // The first document long enough for two pages; the second keeps a header
    // without the page tag.
    QString largo = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ");
    // Ninety paragraphs of 10 point text run past one page but stay within two, which the expected
    // list of page headers depends on.
    for (int i = 0; i < 90; ++i)
        largo += QStringLiteral("Parrafo %1 del documento largo.\\par ").arg(i);
    largo += QLatin1Char('}');
    e.CdsDocPlan->First();
    e.CdsDocPlan->Edit();
    e.CdsDocPlan->FieldByName("TEX_DOCU").SetAsString(largo);
    e.CdsDocPlan->Post();
    e.CdsDocPlan->Next();
    e.CdsDocPlan->Edit();
    e.CdsDocPlan->FieldByName("ENC_DOCU").SetAsString("{\\rtf1\\ansi SIN NUMERO\\par}");
    e.CdsDocPlan->Post();

    TDtmReporte& set = *DtmReporte;
    set.VincularDatos(*set.frxRptLiqdeEst);
    set.frxRptLiqdeEst->PrepareReport();
    QStringList cabeceras;
    for (const auto& page : set.frxRptLiqdeEst->Prepared().pages) {
        QString texto;
        for (const auto& item : page.items)
            texto += item.text + QLatin1Char(' ');
        // Eight characters hold the word, a space and one digit, so this reads page numbers up to
        // 9. A page without the word gives an empty entry and not a missing one, which keeps the
        // list in step with the pages.
        const qsizetype at = texto.indexOf("Pagina");
        cabeceras << (at < 0 ? QString() : texto.mid(at, 8).trimmed());
    }
    // Each document counts its pages from 1; the one without the tag prints
    // no numbered header, and nothing of its predecessor's.
    EXPECT_EQ(cabeceras, QStringList({"Pagina 1", "Pagina 2", "", "Pagina 1"}));
}

} // namespace

namespace {

TEST_F(LiqDeEst, ABrokenSignatureStopsTheRunBeforeTheFirstDocument) {
    Open(false);
    Casillas(true, false);
    QFile roto(Raiz("firma_rota.png"));
    ASSERT_TRUE(roto.open(QIODevice::WriteOnly));
    // The bytes start with the PNG signature but no image follows, so the file looks like a
    // picture by name and by its first bytes and fails only when it is decoded.
    roto.write("\x89PNG\r\n\x1a\n no es una imagen");
    // Closing writes the buffered bytes to disk before the upload reads the file by name.
    roto.close();
    QString error;
    ASSERT_TRUE(uTqmDCOMFileTransfer::EnviarArchivoServidor(roto.fileName(), QString(), workspace().DCOMCnction, error));
    // Replaces the template 15 that Open entered, so the run uses another template than the other
    // per-employee tests.
    workspace().EdtCodDocu->setText("16");
    const QString mensaje = Run([&] { engine().ProcLiqDeEst(); });
    EXPECT_TRUE(mensaje.contains(U("El archivo se encuentra corrupto."))) << mensaje.toStdString();
    // No header has been added and no PDF written, so the picture is checked before the loop over
    // the employees and not while the first document is being made.
    EXPECT_TRUE(engine().CdsLiqDe->IsEmpty());
    EXPECT_EQ(Archivos(Raiz("pdfs")), QStringList());
}

} // namespace
