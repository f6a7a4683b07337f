/*
 * Builds the globals and objects the report tests share, and offers helpers to fill the engine's
 * data sets, prepare a report and query its pages. SetUp points the path root at a temporary
 * folder and scripts the server's answer before it creates the session and then the report set;
 * TearDown destroys those two in reverse. A test adds rows with Documento, HorEx or IndeComp,
 * calls Preparar, and picks items from the resulting pages by object name and kind through Items,
 * Texts and Has. DtmReporte, gBoVesk, gStCodiUsua and the format settings outlive a single test,
 * so SetUp gives them known values again.
 */
#pragma once
// The report set as the module makes it (engine, report set, workspace), over a
// stand-in server that answers the company data with a logo, and a private root
// with the demo's frame pictures and settings file. The buffers are filled the
// way the processes fill them: each row inserted in front of the one before.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "DNmVexla.h"
#include "DReporte.h"
#include "UNmVexla.h"
#include "appserver/recordingserver.h"
#include "demodb/demodb.h"
#include "engine_session.h"
#include "os/paths.h"
#include "parareport/Upararep.h"
#include "rtl/formatsettings.h"

namespace zntest {

// The text goes in raw: a brace or backslash in it would be read as RTF markup. \fs20 counts
// half-points, so the text is 10 point.
inline QString RtfTexto(const QString& text) {
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 %1\\par}").arg(text);
}

// `count` numbered paragraphs long enough to take two lines each.
inline QString RtfParrafos(int count, const QString& word) {
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ");
    // The blank after the number matters to searches: "Considerando 1 " does not match inside
    // "Considerando 10 ". The word must hold no %1 of its own, since the second arg would fill it.
    for (int i = 1; i <= count; ++i)
        rtf += QStringLiteral("%1 %2 del cuerpo de la resolucion, con texto bastante largo para ocupar mas "
                              "de una linea en el ancho de la hoja legal.\\par ")
                   .arg(word)
                   .arg(i);
    return rtf + QLatin1Char('}');
}

// Encoded in memory, so the bytes can serve both as the server's answer and as the value that
// tests compare with.
inline QByteArray Png(QColor color) {
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// The names are UTF-8 pointers the row does not own; they need to live only until HorEx returns,
// because it copies them into QString.
struct FilaHorEx {
    double codEmpl;
    const char* nomEmpl;
    const char* apeEmpl;
    const char* nomTnom;
    const char* nomNive;
    const char* nomConc;
    double canAcum;
    double valAcum;
};

class ReporteTest : public ::testing::Test {
protected:
    // Runs once for each suite, and MarcosTest inherits it, so one process can call EnsureApp more
    // than once.
    static void SetUpTestSuite() { EnsureApp(); }

    void SetUp() override {
        // Set before the session and the report set exist, so a path looked up while they are
        // built already falls under the temporary folder.
        os::SetRoot(m_root.path());
        zdemo::InstallDemoRoot(m_root.path());
        // Tests change the settings (one sets ShortDateFormat), and the expected texts depend on
        // them, as in "1.023.456" and "2,50".
        rtl::ResetFormatSettings();
        gBoVesk = false;
        gStCodiUsua = QStringLiteral("ADMIN");

        PResultSet empresa;
        empresa.columns = {{"NOM_EMPR", PFieldType::FixedChar, 80},
                           {"NIT_EMPR", PFieldType::Float, 0},
                           {"BMP_REPO", PFieldType::Blob, 0}};
        // The blanks at the end imitate a fixed-width column; the title is expected to print the
        // name without them. The number is expected in print as "NIT 899.999.123".
        empresa.rows = {{QStringLiteral("INSTITUTO DE PRUEBA   "), 899999123.0, logo}};
        // Must come before Open below, which makes the fetch this answer is for.
        server.ScriptFetch("DtsPEmpresa", empresa);
        m_session = std::make_unique<EngineSession>(server, 1);
        // A raw global owned by the fixture from here until TearDown. The session comes first
        // because the company query goes over its connection.
        DtmReporte = new TDtmReporte();
        // Bound before Open so that the request carries the company code as a parameter; a test
        // inspects this very fetch.
        DtmReporte->QryEmpresa->Params().ParamByName("P_COD_EMPR").SetAsSmallInt(1);
        DtmReporte->QryEmpresa->Open();
        workspace().EdtNombProg->setText(QStringLiteral("ZNMVEXLA - Resoluciones"));
    }

    void TearDown() override {
        // The global is cleared before the delete, so anything that looks at it during destruction
        // finds null and not a half-destroyed object. The session goes last, since the set was
        // built on top of it.
        TDtmReporte* r = DtmReporte;
        DtmReporte = nullptr;
        delete r;
        m_session.reset();
        gBoVesk = false;
        os::SetRoot(QString());
    }

    TDtmNmVexla& engine() { return m_session->engine(); }
    TFrmNmVexla& workspace() { return m_session->workspace(); }
    TDtmReporte& set() { return *DtmReporte; }

    QString Raiz(const QString& relative) const { return m_root.filePath(relative); }
    // A file that is missing or cannot be opened gives an empty array, the same as an empty file,
    // so a test that compares with the result should first check that it holds something.
    QByteArray Leer(const QString& relative) const {
        QFile f(Raiz(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // One more document row, as the loader leaves it: inserted and current.
    void Documento(const QString& cuerpo, const QString& encabezado = RtfTexto("ENCABEZADO DE CONTINUACION"),
                   const QString& cuerpo2 = RtfTexto("SEGUNDO CUERPO"), const QString& pie = RtfTexto("PIE FIRMA"),
                   const QString& anexo = QString()) {
        PDataSet& d = *engine().CdsDocPlan;
        d.Insert();
        d.FieldByName("COD_DOCU").SetAsInteger(1);
        d.FieldByName("ENC_DOCU").SetAsString(encabezado);
        d.FieldByName("TEX_DOCU").SetAsString(cuerpo);
        d.FieldByName("TEX_DOC2").SetAsString(cuerpo2);
        d.FieldByName("PIE_DOCU").SetAsString(pie);
        // Without an annex the field is left untouched instead of being given an empty text.
        if (!anexo.isEmpty())
            d.FieldByName("ANE_DOCU").SetAsString(anexo);
        d.Post();
    }

    // Contract, link type code, level code and concept code are the same in each row; only the
    // names and figures vary. After Post the new row is the current one, so the next Insert lands
    // in front of it.
    void HorEx(const FilaHorEx& f) {
        PDataSet& b = *engine().CdsHorEx;
        b.Insert();
        b.FieldByName("COD_EMPL").SetAsFloat(f.codEmpl);
        b.FieldByName("NRO_CONT").SetAsString("C1");
        b.FieldByName("NOM_EMPL").SetAsString(QString::fromUtf8(f.nomEmpl));
        b.FieldByName("APE_EMPL").SetAsString(QString::fromUtf8(f.apeEmpl));
        b.FieldByName("COD_TNOM").SetAsInteger(1);
        b.FieldByName("NOM_TNOM").SetAsString(QString::fromUtf8(f.nomTnom));
        b.FieldByName("RMT_NIVE").SetAsInteger(5);
        b.FieldByName("NOM_NIVE").SetAsString(QString::fromUtf8(f.nomNive));
        b.FieldByName("COD_CONC").SetAsInteger(101);
        b.FieldByName("NOM_CONC").SetAsString(QString::fromUtf8(f.nomConc));
        b.FieldByName("CAN_ACUM").SetAsFloat(f.canAcum);
        b.FieldByName("VAL_ACUM").SetAsFloat(f.valAcum);
        b.Post();
    }

    // `count` rows "APELLIDO1" .. "APELLIDO<count>" in the order of filling.
    void HorExNumeradas(int count) {
        // With a count of 3 the buffer ends up as APELLIDO3, APELLIDO2, APELLIDO1, with codes
        // 1003, 1002, 1001.
        for (int i = 1; i <= count; ++i) {
            const QByteArray ape = "APELLIDO" + QByteArray::number(i);
            HorEx({1000.0 + i, "NOMBRE", ape.constData(), "EMPLEADOS PUBLICOS", "GRUPO DE NOMINA",
                   "HORA EXTRA DIURNA", 1, 1000});
        }
    }

    // Fills in front like HorEx, so the last call gives the first printed row.
    void IndeComp(double codEmpl, const char* nom, const char* ape, double can, double val) {
        PDataSet& b = *engine().CdsIndeComp;
        b.Insert();
        b.FieldByName("COD_EMPL").SetAsFloat(codEmpl);
        b.FieldByName("NRO_CONT").SetAsString("C1");
        b.FieldByName("NOM_EMPL").SetAsString(QString::fromUtf8(nom));
        b.FieldByName("APE_EMPL").SetAsString(QString::fromUtf8(ape));
        b.FieldByName("CAN_ACUM").SetAsFloat(can);
        b.FieldByName("VAL_ACUM").SetAsFloat(val);
        b.Post();
    }

    // The data are bound anew at each call. The result refers to pages the report itself holds, so
    // a test that needs a value from an earlier run must copy it before preparing again.
    const report::PreparedPages& Preparar(TfrxReport* rpt) {
        set().VincularDatos(*rpt);
        rpt->PrepareReport();
        return rpt->Prepared();
    }

    const QByteArray logo = Png(Qt::darkGreen);
    appsrv::RecordingServer server;

private:
    QTemporaryDir m_root;
    std::unique_ptr<EngineSession> m_session;
};

// ---- page model -----------------------------------------------------------------------

inline std::vector<const report::PageItem*> Items(const report::PreparedPage& page, const QString& object,
                                                  report::ItemKind kind) {
    // The pointers lead into the page and are good only while its items stay as they are. An empty
    // result means the object printed nothing of that kind there, so check it before calling
    // front().
    std::vector<const report::PageItem*> out;
    for (const auto& it : page.items)
        if (it.kind == kind && it.objectName == object)
            out.push_back(&it);
    return out;
}

// One entry per item, not per object: a text that wraps gives one for each line, and a repeated
// band one for each row.
inline QStringList Texts(const report::PreparedPage& page, const QString& object) {
    QStringList out;
    for (const auto* it : Items(page, object, report::ItemKind::Text))
        out << it->text;
    return out;
}

inline QStringList Texts(const report::PreparedPages& pages, const QString& object) {
    QStringList out;
    for (const auto& p : pages.pages)
        out << Texts(p, object);
    return out;
}

inline bool Has(const report::PreparedPage& page, const QString& object, report::ItemKind kind) {
    return !Items(page, object, kind).empty();
}

// ---- command-line tools ---------------------------------------------------------------

inline QString Tool(const char* name) { return QStandardPaths::findExecutable(QLatin1String(name)); }

// Standard output of the tool, or a null text when it fails.
inline QString RunTool(const char* name, const QStringList& args) {
    QProcess p;
    p.start(Tool(name), args);
    // A tool that is not found has an empty name, so it never starts and the wait returns false at
    // once. The wait ends after 60 seconds, and the exit code is looked at only after a normal
    // exit, since it means nothing after a crash.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace zntest
