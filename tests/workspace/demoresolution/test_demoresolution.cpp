// Overtime (option 0) and the compensatory-time indemnity (option 12) run from
// the workspace on the demo database as a new user runs them, and their prepared
// pages read like resolutions: the institution, number and date on page 1, the
// considering part, the resolving articles, the relation and a signature block,
// with every tag filled. With ZN_LAYOUT_SHOTS set to a folder, each resolution is
// also written there as a PDF.
#include <QDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <functional>

#include "URichEditor.h"
#include "demodb/demodb.h"
#include "demorun.h"
#include "fixture.h"
#include "report/PdfExport.h"
#include "report/Report.h"
#include "rtl/sysutils.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

class DemoResolution : public zntest::WorkspaceTest {
protected:
    zntest::DemoServer demo;

    // The pages of the option's run over every contract of company 1; `antes`
    // does what the user does on the screen just before generating.
    const report::PreparedPages& Correr(int opcion, const char* documento, const char* protocolo,
                                        const std::function<void(TFrmNmVexla&)>& antes = {}) {
        zdemo::InstallDemoRoot(os::Root());
        TFrmNmVexla& w = Open(demo.server());
        w.CmbOpcRepo->setCurrentIndex(opcion);
        w.CmbOpcRepoClick(w.CmbOpcRepo);
        w.EdtCodDocu->setText(documento);
        w.EdtCodDocuExit(w.EdtCodDocu);
        w.EdtCodProt->setText(protocolo);
        w.EdtCodProtExit(w.EdtCodProt);
        if (w.EdtNroReso->isEnabled())
            w.EdtNroReso->setText("1450");
        zntest::FechasYFirmantesDemo(w);
        w.DBQbe1->Ejecutar({{"COD_EMPL", ">", "0", {}}});
        if (antes)
            antes(w);
        return zntest::GenerarYPreparar(w, dialogs, opcion);
    }

    // `cargo`: the signer's post as it reads under the name.
    static void ExpectReadsLikeAResolution(const report::PreparedPages& pages, const QString& numero,
                                           const QString& cargo) {
        ASSERT_GE(pages.Count(), 1);
        const QString primera = pages.pages[0].Text();
        const QString todo = pages.Text().simplified();
        for (const QString& parte : {U("INSTITUTO DEPARTAMENTAL DE EJEMPLO"), numero, U("20/12/2026"),
                                     U("CONSIDERANDO:"), U("RESUELVE:"), U("ARTÍCULO PRIMERO")})
            EXPECT_TRUE(primera.contains(parte)) << qPrintable(parte) << " not on page 1:\n" << qPrintable(primera);
        // In their order, through the relation to the signature.
        qsizetype desde = 0;
        for (const QString& parte : {U("LA SUBDIRECTORA DE GESTIÓN HUMANA, en ejercicio"), U("CONSIDERANDO:"), U("RESUELVE:"), U("ARTÍCULO PRIMERO"), U("ARTÍCULO SEGUNDO"),
                                     U("COMUNÍQUESE Y CÚMPLASE"), U("LUCIA FERNANDA ARANGO MEJIA"),
                                     cargo, U("Proyectó: ALIRIO MONSALVE TORO")}) {
            const qsizetype en = todo.indexOf(parte, desde);
            EXPECT_GE(en, 0) << qPrintable(parte) << " missing or out of order";
            if (en >= 0)
                desde = en;
        }
        EXPECT_FALSE(todo.contains(U("<<"))) << "a tag left unfilled";
    }
};

TEST_F(DemoResolution, OvertimeReadsLikeAResolution) {
    const report::PreparedPages& pages = Correr(0, "1", "10");
    // The sub-director is a registered signer here: her post comes with her.
    ExpectReadsLikeAResolution(pages, U("RESOLUCIÓN No. 1450"), U("SUBDIRECTORA DE GESTIÓN HUMANA"));
    EXPECT_FALSE(pages.Text().contains(U("Director")));
    EXPECT_TRUE(pages.Text().simplified().contains(U("entre el 01 de diciembre de 2026 y el 31 de diciembre de 2026")));
}

TEST_F(DemoResolution, IndemnityPrintsNoNumberItsScreenDoesNotAsk) {
    const report::PreparedPages& pages = Correr(12, "13", "11");
    // No post comes with a signer outside the signer options: her title follows her sex.
    ExpectReadsLikeAResolution(pages, U("RESOLUCIÓN No. ________"), U("LUCIA FERNANDA ARANGO MEJIA Directora"));
    EXPECT_FALSE(pages.Text().contains(U("RESOLUCIÓN No. 0")));
}

TEST_F(DemoResolution, TeleworkingListsTheServantsOfTheActiveAgreements) {
    const report::PreparedPages& pages = Correr(15, "16", "");
    ExpectReadsLikeAResolution(pages, U("RESOLUCIÓN No. 1450"), U("LUCIA FERNANDA ARANGO MEJIA Directora"));
    // Four active agreements whose course was taken; one mode has no catalogue entry.
    EXPECT_EQ(DtmNmVexla->CdsTelet->RecordCount(), 4);
    const QString todo = pages.Text().simplified();
    for (const char* modo : {"TELETRABAJO AUTÓNOMO", "TELETRABAJO MÓVIL"})
        EXPECT_TRUE(todo.contains(U(modo))) << modo;
}

TEST_F(DemoResolution, CommissionsNumberAnArticlePerPeriod) {
    const report::PreparedPages& pages = Correr(13, "14", "");
    // Two periods of one servant, one of another and one on an unknown node;
    // another reason and a period begun in November stay out.
    EXPECT_EQ(DtmNmVexla->CdsComis->RecordCount(), 4);
    const QString todo = pages.Text().simplified();
    for (const char* parte : {"ARTICULO 1°.-", "ARTICULO 4°.-", "Conferir comisión de servicio",
                              "ARTICULO 7°.- La presente Resolución rige a partir de la fecha de su expedición."})
        EXPECT_TRUE(todo.contains(U(parte))) << parte;
    EXPECT_FALSE(todo.contains(U("<<"))) << "a tag left unfilled";
}

TEST_F(DemoResolution, AnnexEditedInTheEditorReachesTheRun) {
    // The user opens the company's annex, makes all of it bold and justified and closes.
    ScopedRichEditorScript editar([](TFrmRichEditor& ed) {
        QTextCursor c = ed.Editor->textCursor();
        c.select(QTextCursor::Document);
        ed.Editor->setTextCursor(c);
        ed.BoldButton->click();
        ed.JustifyAlign->click();
        ed.close();
    });
    const report::PreparedPages& pages =
        Correr(0, "1", "10", [](TFrmNmVexla& w) { w.BitBtn4Click(w.BitBtn4); });
    EXPECT_TRUE(pages.Text().simplified().contains(U("ANEXO No. 1")));

    PClientDataSet& doc = *DtmNmVexla->CdsDocPlan;
    ASSERT_GE(doc.RecordCount(), 1);
    for (doc.First(); !doc.Eof(); doc.Next()) {
        const QString anexo = doc.FieldByName("ANE_DOCU").AsString();
        ASSERT_TRUE(anexo.startsWith("{\\rtf")) << qPrintable(anexo);
        QTextEdit leido;
        CargarRTF(&leido, anexo);
        // Its tags filled for the run, every paragraph justified, every character bold.
        EXPECT_TRUE(leido.toPlainText().contains(U("Resolución No. 1450 del"))) << qPrintable(leido.toPlainText());
        int parrafos = 0;
        for (QTextBlock b = leido.document()->begin(); b.isValid(); b = b.next()) {
            if (b.text().trimmed().isEmpty())
                continue;
            ++parrafos;
            EXPECT_TRUE(b.blockFormat().alignment() & Qt::AlignJustify) << qPrintable(b.text());
            for (auto f = b.begin(); !f.atEnd(); ++f)
                EXPECT_GE(f.fragment().charFormat().fontWeight(), QFont::Bold) << qPrintable(f.fragment().text());
        }
        EXPECT_GE(parrafos, 4);
    }
}

} // namespace
