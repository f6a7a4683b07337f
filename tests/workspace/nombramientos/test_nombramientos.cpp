// Option 3 as a new user runs it: staff-plan positions selected, documents
// numbered on from the typed sequence, each written for the holder or the
// temporary replacement; with "Enviar Correo" one PDF per appointee, mailed,
// with a pause after each mail and a note for whoever has no mailbox.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "demodb/demodb.h"
#include "fixture.h"
#include "os/paths.h"
#include "report/PdfExport.h"
#include "report/Report.h"
#include "rtl/inifile.h"
#include "rtl/sysutils.h"
#include "UINFOP50.h"
#include "smtp/smtpserver.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }
QString Fecha(int y, int m, int d) { return rtl::DateToStr(rtl::EncodeDate(y, m, d)); }

// Presses "Detener Proceso" at the n-th pause, as a user between two mails.
class StoppingSleeper : public os::RecordingSleeper {
public:
    explicit StoppingSleeper(int at) : m_at(at) {}
    void Sleep(int ms) override {
        RecordingSleeper::Sleep(ms);
        if (static_cast<int>(Waits().size()) == m_at && FrmInfoP50)
            FrmInfoP50->BDetenerProcesoClick();
    }

private:
    int m_at;
};

class Nombramientos : public zntest::WorkspaceTest {
protected:
    zntest::DemoServer demo;

    TFrmNmVexla& Preparar(bool correo, const QList<TZQbeCondicion>& seleccion) {
        zdemo::InstallDemoRoot(os::Root());
        TFrmNmVexla& w = Open(demo.server());
        w.CmbOpcRepo->setCurrentIndex(3);
        w.CmbOpcRepoClick(w.CmbOpcRepo);
        w.EdtCodDocu->setText("4");
        w.EdtCodDocuExit(w.EdtCodDocu);
        w.EdtNroReso->setText("1450");
        w.EdtSecEmpl->setText("100");
        w.EdtFecProc->setText(Fecha(2026, 12, 20));
        w.EdtExpReso->setText(U("EL DIRECTOR GENERAL"));
        w.EdtIdentSubDire->setText("79100001");
        w.EdtIdentSubDireExit(w.EdtIdentSubDire);
        w.ChkEnvMail->setChecked(correo);
        w.DBQbePlant->Ejecutar(seleccion);
        return w;
    }

    // Positions 8 (held by 79100008, replaced by 79100009), 9 and 10 (replacement 0).
    static QList<TZQbeCondicion> TresPuestos() { return {{"RMT_PLAN", "Entre", "8", "10"}}; }

    static QStringList Columna(PDataSet& ds, const char* campo) {
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out << ds.FieldByName(QString::fromLatin1(campo)).AsString();
        return out;
    }

    void ApuntarCorreo(int puerto) {
        rtl::TIniFile ini(os::MapPath("C:\\Zorvan\\Version\\Textos.ini"));
        ini.WriteString("CORREO", "SERVIDOR", "127.0.0.1");
        ini.WriteString("CORREO", "PORT", QString::number(puerto));
    }

    static QString PdfTexto(const QString& pdf) {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
};

TEST_F(Nombramientos, DocumentsAreNumberedOnAndWrittenForTheHolderOrTheReplacement) {
    TFrmNmVexla& w = Preparar(false, TresPuestos());
    ASSERT_EQ(w.PnlEmple->text(), "Nro. de Registros: 3");
    ASSERT_TRUE(w.BitBtnGenerar->isEnabled());
    w.BitBtnGenerar->click();
    ASSERT_TRUE(dialogs.errors().isEmpty()) << qPrintable(dialogs.errors().join('\n'));
    TDtmNmVexla& e = *DtmNmVexla;
    // Inserted in front of each other: the last position reads first.
    EXPECT_EQ(Columna(*e.CdsNombr, "COD_EMPL"), (QStringList{"79100010", "79100009", "79100009"}));
    EXPECT_EQ(gInSecReso, 103);
    const QStringList cuerpos = Columna(*e.CdsDocPlan, "ENC_DOCU");
    ASSERT_EQ(cuerpos.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(cuerpos[i].contains(QString::number(103 - i))) << i;
    e.CdsNombr->Last();
    EXPECT_FALSE(e.CdsNombr->FieldByName("NOM_SECC").AsString().isEmpty());
    EXPECT_FALSE(e.CdsNombr->FieldByName("DIV_ISIO").AsString().isEmpty());
    EXPECT_FALSE(e.CdsNombr->FieldByName("NOM_CARG").AsString().isEmpty());
    // The selection closed after the run, the preview open.
    EXPECT_EQ(w.PnlEmple->text(), "Nro. de Registros: 0 ");
    EXPECT_TRUE(w.BitBtnPrelimin->isEnabled());

    auto* rpt = qobject_cast<TfrxReport*>(w.gFrRepo);
    ASSERT_NE(rpt, nullptr);
    DtmReporte->VincularDatos(*rpt);
    rpt->PrepareReport();
    const report::PreparedPages& pages = rpt->Prepared();
    // With ZN_LAYOUT_SHOTS set to a folder the documents are also written there.
    if (const QString carpeta = qEnvironmentVariable("ZN_LAYOUT_SHOTS"); !carpeta.isEmpty())
        report::ExportPdf(pages, QDir(carpeta).filePath(QStringLiteral("opcion3.pdf")));
    ASSERT_EQ(pages.Count(), 3); // one page set per document
    for (int i = 0; i < 3; ++i) {
        const QString texto = pages.pages[i].Text();
        EXPECT_TRUE(texto.contains(U("RESOLUCIÓN No. ") + QString::number(103 - i))) << qPrintable(texto);
        EXPECT_FALSE(texto.contains("<<")) << qPrintable(texto);
    }
}

TEST_F(Nombramientos, EachAppointeeGetsTheirOwnPdfByMailAndWhoeverHasNoMailboxIsNoted) {
    if (!zntest::TestSmtpServer::Available() || QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "python3-aiosmtpd or pdftotext missing";
        GTEST_SKIP() << "python3-aiosmtpd or pdftotext missing";
    }
    zntest::TestSmtpServer smtp;
    ASSERT_TRUE(smtp.Start({"plain", QString(), QString(), QString(), 0}));
    os::RecordingSleeper pausas;
    os::ScopedSleeper conPausas(pausas);
    // Positions 14 to 18: 79100016 and 79100017 have no mailbox.
    TFrmNmVexla& w = Preparar(true, {{"RMT_PLAN", "Entre", "14", "18"}});
    ApuntarCorreo(smtp.Port());
    w.BitBtnGenerar->click();
    ASSERT_TRUE(dialogs.errors().isEmpty()) << qPrintable(dialogs.errors().join('\n'));

    ASSERT_EQ(smtp.MailCount(), 3);
    const char* const destinos[] = {"nubia.monsalve@ide.example", "benigno.ruiz@ide.example",
                                    "gloria.arbelaez@ide.example"};
    const char* const adjuntos[] = {"Actaposesion_79100014.pdf", "Actaposesion_79100015.pdf",
                                    "Actaposesion_79100018.pdf"};
    for (int n = 1; n <= 3; ++n) {
        const QJsonObject mail = smtp.Mail(n);
        EXPECT_EQ(mail["rcpt_tos"].toArray().at(0).toString(), destinos[n - 1]);
        const QJsonObject msg = mail["message"].toObject();
        EXPECT_EQ(msg["subject"].toString(), U("Notificación de nombramiento"));
        EXPECT_EQ(msg["parts"].toArray().at(1).toObject()["filename"].toString(), adjuntos[n - 1]);
    }
    EXPECT_EQ(pausas.Waits(), (std::vector<int>{800, 800, 800}));

    const QStringList notas = DtmNmVexla->gSlEnviados.Text().split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
    EXPECT_EQ(notas, (QStringList{U("Empleado: 79100016, no tiene parametrizado el correo (BOX_MAIL) en ZBiEmple. "),
                                  U("Empleado: 79100017, no tiene parametrizado el correo (BOX_MAIL) en ZBiEmple. ")}));
    EXPECT_EQ(dialogs.messages().size(), 1);

    // One PDF per appointee, each holding its own document only.
    const QString wrk = os::MapPath("C:\\Zorvan\\Tolm\\nm\\wrk\\");
    for (int i = 14; i <= 18; ++i) {
        const QString pdf = QDir(wrk).filePath(QStringLiteral("Actaposesion_791000%1.pdf").arg(i));
        ASSERT_TRUE(QFile::exists(pdf)) << qPrintable(pdf);
        const QString texto = PdfTexto(pdf);
        EXPECT_TRUE(texto.contains(U("RESOLUCIÓN No. ") + QString::number(100 + i - 13))) << qPrintable(texto);
        for (int j = 14; j <= 18; ++j) {
            if (j != i) {
                EXPECT_FALSE(texto.contains(QStringLiteral("791000%1").arg(j))) << i << " holds " << j;
            }
        }
    }
    // With mail the document rows hold the last position's document alone.
    EXPECT_EQ(DtmNmVexla->CdsDocPlan->RecordCount(), 1);
}

TEST_F(Nombramientos, AStopAfterTheSecondMailEndsTheRunThere) {
    if (!zntest::TestSmtpServer::Available()) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "python3-aiosmtpd missing";
        GTEST_SKIP() << "python3-aiosmtpd missing";
    }
    zntest::TestSmtpServer smtp;
    ASSERT_TRUE(smtp.Start({"plain", QString(), QString(), QString(), 0}));
    StoppingSleeper pausas(2);
    os::ScopedSleeper conPausas(pausas);
    TFrmNmVexla& w = Preparar(true, {{"RMT_PLAN", "Entre", "1", "4"}});
    ApuntarCorreo(smtp.Port());
    w.BitBtnGenerar->click();
    ASSERT_TRUE(dialogs.errors().isEmpty()) << qPrintable(dialogs.errors().join('\n'));
    EXPECT_EQ(smtp.MailCount(), 2);
    EXPECT_EQ(pausas.Waits(), (std::vector<int>{800, 800}));
    EXPECT_EQ(DtmNmVexla->CdsNombr->RecordCount(), 2);
    EXPECT_EQ(gInSecReso, 102);
}

TEST_F(Nombramientos, ASenderFailureEndsTheRunWithTheConnectionMessage) {
    TFrmNmVexla& w = Preparar(true, TresPuestos());
    ApuntarCorreo(1); // nobody listens there
    w.BitBtnGenerar->click();
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors()[0].startsWith("Error Conectando al SMTP :\r")) << qPrintable(dialogs.errors()[0]);
    EXPECT_FALSE(w.BitBtnPrelimin->isEnabled());
}

} // namespace
