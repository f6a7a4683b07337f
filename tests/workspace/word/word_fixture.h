/*
 * Sets up a workspace test in which the Word export runs without a user. The demo server is made
 * once per suite, while each test gets a newly opened workspace, a demo root and an opened annex
 * query. A test fills the document and overtime rows with Documento and Horas, calls Exportar,
 * then reads the result from the wrk folder with Pieza or Leer. Bloques reduces a parsed document
 * to a list of texts and table sizes that is easy to compare.
 */
#pragma once
// The Word export's fixture: the workspace on the demo database with its demo
// root (templates included), a document row and overtime rows to fill, the
// export run with scripted answers, and its files read back.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTextEdit>

#include "DNmVexla.h"
#include "data/PDataSet.h"
#include "demodb/demodb.h"
#include "engine_session.h"
#include "fixture.h"
#include "package.h"
#include "rtl/cp1252.h"
#include "ui/scripteddialogs.h"

namespace wordtest {


inline QString U(const char* text) { return QString::fromUtf8(text); }
// Wraps plain text in a small RTF document. Each line break becomes a paragraph end, so "A\nB"
// gives "A\par B\par" and thus two paragraphs. Nothing is escaped: a backslash or brace in the
// text acts as RTF.
inline QString Rtf(const QString& paragraphs)
{
    QString body = paragraphs;
    body.replace("\n", "\\par ");
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 " + body + "\\par}";
}

class WordExport : public zntest::WorkspaceTest {
protected:
    static void SetUpTestSuite() {
        WorkspaceTest::SetUpTestSuite();
        // One server serves the whole suite, so a change a test makes on the server is seen by the
        // tests after it.
        s_demo = new zntest::DemoServer();
    }
    static void TearDownTestSuite() {
        delete s_demo;
        s_demo = nullptr;
    }
    void SetUp() override {
        WorkspaceTest::SetUp();
        zdemo::InstallDemoRoot(os::MapPath("C:\\Zorvan"));
        gBoVesk = true;
        TFrmNmVexla& w = Open(s_demo->server());
        // Replaces the opening of the finished file: the path is noted in abiertos instead.
        TFrmNmVexla::AbridorWord = [this](const QString& f) { abiertos << f; };
        PClientDataSet& anexos = *DtmNmVexla->QryAnexos;
        anexos.Params().ParamByName("P_COD_EMPR").SetAsSmallInt(1);
        anexos.Params().ParamByName("P_COD_TREP").SetAsSmallInt(0);
        anexos.Open();
        // The helpers append file names directly, so the trailing separator has to stay.
        wrk = os::MapPath("C:\\Zorvan\\Tolm\\nm\\wrk\\");
        (void)w;
    }
    void TearDown() override {
        // The hook is static and its lambda holds this fixture, so it is cleared before the
        // fixture is destroyed.
        TFrmNmVexla::AbridorWord = nullptr;
        WorkspaceTest::TearDown();
    }

    void Documento(const QString& enc, const QString& cuerpo, const QString& cuerpo2, const QString& pie) {
        PDataSet& d = *DtmNmVexla->CdsDocPlan;
        d.Insert();
        d.FieldByName("COD_DOCU").SetAsInteger(1);
        d.FieldByName("ENC_DOCU").SetAsString(enc);
        d.FieldByName("TEX_DOCU").SetAsString(cuerpo);
        d.FieldByName("TEX_DOC2").SetAsString(cuerpo2);
        d.FieldByName("PIE_DOCU").SetAsString(pie);
        d.Post();
    }
    // Rows differ by their number so that a test can tell them apart: row 2 has code 79000002,
    // APELLIDO2, quantity 2.5 and value 2468.5.
    void Horas(int filas) {
        PDataSet& b = *DtmNmVexla->CdsHorEx;
        for (int i = 1; i <= filas; ++i) {
            b.Insert();
            b.FieldByName("COD_EMPL").SetAsFloat(79000000 + i);
            b.FieldByName("APE_EMPL").SetAsString(QStringLiteral("APELLIDO%1").arg(i));
            b.FieldByName("NOM_EMPL").SetAsString(QStringLiteral("NOMBRE%1").arg(i));
            b.FieldByName("NOM_TNOM").SetAsString("EMPLEADOS PUBLICOS");
            b.FieldByName("NOM_NIVE").SetAsString("SECRETARIA GENERAL");
            b.FieldByName("NOM_CONC").SetAsString("HORA EXTRA DIURNA");
            b.FieldByName("CAN_ACUM").SetAsFloat(i + 0.5);
            b.FieldByName("VAL_ACUM").SetAsFloat(1234.25 * i);
            b.Post();
        }
    }
    // Runs the export for one index of the report combo, with one confirmation answered yes in
    // advance. The answer is the exception's text, or empty on success, so comparing it with
    // QString() prints the reason when the export fails.
    QString Exportar(int opcion) {
        FrmNmVexla->CmbOpcRepo->setCurrentIndex(opcion);
        ui::ScopedDialogs scoped(dialogs);
        dialogs.QueueConfirm(true);
        QString error;
        try {
            FrmNmVexla->ExportarWord();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        return error;
    }
    // A file that cannot be opened gives the same empty array as an empty file.
    QByteArray Pieza(const char* nombre) {
        QFile f(wrk + nombre);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::unique_ptr<docxtest::Node> Leer(const QString& salida) {
        const auto entries = docxtest::Entries(wrk + salida);
        // EXPECT is used because a fatal ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(entries.contains("word/document.xml")) << salida.toStdString();
        return docxtest::Parse(entries.value("word/document.xml"));
    }
    // The top-level paragraphs' texts and tables ("[tabla RxC]") of the body, in order.
    static QStringList Bloques(const docxtest::Node& doc) {
        QStringList out;
        // Walks direct children, so a paragraph inside a table cell gets no entry of its own, and
        // other elements are passed over.
        for (const auto& c : doc.First("w:body")->children) {
            if (c->name == u"w:p") {
                out << c->Text();
            } else if (c->name == u"w:tbl") {
                const auto rows = c->All("w:tr");
                // The width comes from the first row: three rows, the first with four cells, give
                // "[tabla 3x4]"; a table without rows gives "[tabla 0x0]".
                out << QStringLiteral("[tabla %1x%2]").arg(rows.size()).arg(rows.empty() ? 0 : rows.front()->All("w:tc").size());
            }
        }
        return out;
    }

    static zntest::DemoServer* s_demo;
    ui::ScriptedDialogs dialogs;
    QStringList abiertos;
    QString wrk;
};
// Being inline, the definition can sit in this header even when several test files include it.
inline zntest::DemoServer* WordExport::s_demo = nullptr;

} // namespace wordtest
