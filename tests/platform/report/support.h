/*
 * Carries a report test from its input to its checks: SampleData fills two data sets in memory and
 * registers them, the fixture loads the template and prepares it, and the lookup functions pick
 * printed items out of the pages by object name. The order is load, register, prepare, then read.
 * Registration passes pointers, so the SampleData must stay alive while the report works with it.
 */
#pragma once
// Shared pieces of the report tests: a GUI application for fonts and layout, the
// sample resolution template, the two data sets it prints and page-model helpers.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include "data/PClientDataSet.h"
#include "report/report.h"
#include "rtl/formatsettings.h"

namespace report_test {

inline void EnsureApp()
{
    // QApplication keeps references to argc and argv, so they must last as long as it does; hence
    // the statics.
    static int argc = 1;
    static char name[] = "test_report";
    static char* argv[] = {name, nullptr};
    // A process may have one application object, so later calls find the first and do nothing.
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

inline QString SamplePath(const char* file)
{
    // ZREPORT_TEST_DIR has to expand to a string literal, as it is joined to the next one at
    // compile time.
    return QStringLiteral(ZREPORT_TEST_DIR "/samples/") + QLatin1String(file);
}

// RTF with `count` numbered paragraphs, "Parrafo 1 ..." to "Parrafo <count> ...".
inline QString RtfParagraphs(int count, const QString& word = QStringLiteral("Parrafo"))
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ");
    // The word must hold no %1 style marker, because the second arg() would fill that one instead
    // of the number. A count of 0 gives a document without paragraphs.
    for (int i = 1; i <= count; ++i)
        rtf += QStringLiteral("%1 %2 del cuerpo de la resolución, con texto bastante largo para "
                              "ocupar más de una línea en el ancho de la página legal.\\par ")
                   .arg(word)
                   .arg(i);
    return rtf + QStringLiteral("}");
}

inline QString RtfText(const QString& text)
{
    // The text goes in unescaped, so a backslash or brace in it is read as RTF.
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 %1\\par}").arg(text);
}

// The document row and the overtime buffer, as the report set registers them.
struct SampleData {
    PClientDataSet docPlan{QStringLiteral("CdsDocPlan")};
    PClientDataSet horEx{QStringLiteral("CdsHorEx")};

    // With rows at 0 the overtime set exists but is empty, while the document set still has its
    // one row.
    explicit SampleData(int rows, const QString& body = RtfText(QStringLiteral("Cuerpo de la resolución")),
                        const QString& body2 = RtfText(QStringLiteral("Segundo cuerpo")))
    {
        docPlan.AddField(QStringLiteral("COD_DOCU"), PFieldType::SmallInt);
        docPlan.AddField(QStringLiteral("TEX_DOCU"), PFieldType::Memo);
        docPlan.AddField(QStringLiteral("TEX_DOC2"), PFieldType::Memo);
        docPlan.CreateDataSet();
        docPlan.Append();
        docPlan.FieldByName(QStringLiteral("COD_DOCU")).SetAsInteger(7);
        docPlan.FieldByName(QStringLiteral("TEX_DOCU")).SetAsString(body);
        docPlan.FieldByName(QStringLiteral("TEX_DOC2")).SetAsString(body2);
        docPlan.Post();

        horEx.AddField(QStringLiteral("COD_EMPL"), PFieldType::Float);
        horEx.AddField(QStringLiteral("APE_EMPL"), PFieldType::String, 40);
        horEx.AddField(QStringLiteral("NOM_EMPL"), PFieldType::String, 40);
        horEx.AddField(QStringLiteral("CAN_ACUM"), PFieldType::Float);
        horEx.AddField(QStringLiteral("VAL_ACUM"), PFieldType::Float);
        horEx.CreateDataSet();
        for (int i = 1; i <= rows; ++i) {
            horEx.Append();
            horEx.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(1000000 + i);
            horEx.FieldByName(QStringLiteral("APE_EMPL")).SetAsString(QStringLiteral("APELLIDO%1").arg(i));
            horEx.FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(QStringLiteral("NOMBRE%1").arg(i));
            // Cycles with the row number: row 1 gets 1.5, row 12 gets 0.5 and row 100 gets 4.5.
            horEx.FieldByName(QStringLiteral("CAN_ACUM")).SetAsFloat(i % 12 + 0.5);
            horEx.FieldByName(QStringLiteral("VAL_ACUM")).SetAsFloat(12345.5 * i);
            horEx.Post();
        }
        // Appending leaves the cursor on the last row; this puts it back on row 1.
        horEx.First();
    }

    void Register(report::Report& rpt)
    {
        // The report finds the data by these names, which differ from the data sets' own.
        rpt.RegisterDataSet(QStringLiteral("frxDBDtsCdsDocPlan"), &docPlan);
        rpt.RegisterDataSet(QStringLiteral("frxDBDtsCdsHorEx"), &horEx);
    }
};

// The pointers lead into page.items and hold while that page lives unchanged; a temporary page
// would leave them dangling. The order is that of the page's items.
inline std::vector<const report::PageItem*> ItemsOf(const report::PreparedPage& page, const QString& objectName,
                                                    report::ItemKind kind)
{
    std::vector<const report::PageItem*> out;
    for (const auto& it : page.items)
        if (it.kind == kind && it.objectName == objectName)
            out.push_back(&it);
    return out;
}

inline QStringList TextsOf(const report::PreparedPage& page, const QString& objectName)
{
    QStringList out;
    for (const auto* it : ItemsOf(page, objectName, report::ItemKind::Text))
        out << it->text;
    return out;
}

// Joins the pages in order into one flat list, so where a page ended can no longer be told.
inline QStringList TextsOf(const report::PreparedPages& pages, const QString& objectName)
{
    QStringList out;
    for (const auto& p : pages.pages)
        out << TextsOf(p, objectName);
    return out;
}

inline QString Tool(const char* name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// Output of a command-line tool, or a null string when it is missing or fails.
inline QString RunTool(const char* name, const QStringList& args)
{
    const QString exe = Tool(name);
    if (exe.isEmpty())
        return {};
    QProcess p;
    p.start(exe, args);
    // The wait is also false when the program could not start. After 60 seconds without an end the
    // function gives up, and destroying the QProcess kills the program.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline void WriteImage(const QString& path, QColor color, const char* format)
{
    QImage img(40, 60, QImage::Format_RGB32);
    img.fill(color);
    // ASSERT_TRUE needs a function returning void, and a failure leaves this function alone: the
    // calling test runs on.
    ASSERT_TRUE(img.save(path, format));
}

class ReportTest : public ::testing::Test {
protected:
    // Runs before the suite's first fixture object is built, so the application is there before
    // the Report member.
    static void SetUpTestSuite() { EnsureApp(); }
    void LoadSample() { rpt.LoadFromFile(SamplePath("resolution.json")); }
    // The sample prepared with rtf as the body and no rows of overtime: its first page.
    const report::PreparedPage& FirstPageWithBody(const QString& rtf)
    {
        LoadSample();
        // Held in a member because the report keeps using the registered sets after this function
        // returns. A second call replaces the earlier data.
        data = std::make_unique<SampleData>(0, rtf);
        data->Register(rpt);
        rpt.PrepareReport();
        // The reference leads into the report's own prepared pages, so finish with it before
        // preparing again.
        return rpt.Prepared().pages[0];
    }
    report::Report rpt;
    QTemporaryDir tmp;
    std::unique_ptr<SampleData> data;
};

} // namespace report_test
