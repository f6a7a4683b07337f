// The preview window driven by its widgets' names: navigation, find, outline,
// and saving, opening and exporting through the scripted dialogs.
#include "support.h"

#include <QAction>
#include <QDir>
#include <QStandardPaths>
#include <QSpinBox>
#include <QTreeWidget>
#include "ui/scripteddialogs.h"

using namespace report;
using namespace report_test;

TEST_F(ReportTest, PreviewNavigatesFindsAndFollowsTheOutline)
{
    LoadSample();
    SampleData data(100);
    data.Register(rpt);
    rpt.PrepareReport();
    PreviewWindow w(rpt);
    const int n = rpt.Prepared().Count();
    ASSERT_GE(n, 2);

    auto* spin = w.findChild<QSpinBox*>("SpnPage");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->maximum(), n);
    spin->setValue(2);
    EXPECT_EQ(w.CurrentPage(), 1);
    w.findChild<QAction*>("ActLast")->trigger();
    EXPECT_EQ(w.CurrentPage(), n - 1);
    EXPECT_EQ(spin->value(), n);
    w.findChild<QAction*>("ActFirst")->trigger();
    EXPECT_EQ(w.CurrentPage(), 0);

    ASSERT_TRUE(w.FindNext("APELLIDO100"));
    EXPECT_EQ(w.CurrentPage(), n - 1);
    EXPECT_EQ(w.Pages().pages[size_t(w.LastHit().page)].items[size_t(w.LastHit().item)].text, "APELLIDO100");
    // Again from the hit: the next match wraps round to the same single one.
    ASSERT_TRUE(w.FindNext("APELLIDO100"));
    EXPECT_EQ(w.CurrentPage(), n - 1);
    EXPECT_FALSE(w.FindNext("no aparece"));

    auto* tree = w.findChild<QTreeWidget*>("TreeOutline");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Documento 7");
    w.GoToPage(1);
    emit tree->itemClicked(tree->topLevelItem(0), 0);
    EXPECT_EQ(w.CurrentPage(), 0);

    w.SetZoom(2.0);
    EXPECT_DOUBLE_EQ(w.Zoom(), 2.0);
}

TEST_F(ReportTest, PreviewSavesOpensAndExportsThroughTheDialogs)
{
    LoadSample();
    SampleData data(30);
    data.Register(rpt);
    rpt.PrepareReport();
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scope(dialogs);
    PreviewWindow w(rpt);

    const QString saved = tmp.filePath("copia.zrp"), pdf = tmp.filePath("copia.pdf");
    dialogs.QueuePath(saved);
    w.findChild<QAction*>("ActSave")->trigger();
    ASSERT_TRUE(QFile::exists(saved));
    dialogs.QueuePath(pdf);
    w.findChild<QAction*>("ActExportPdf")->trigger();
    EXPECT_TRUE(QFile::exists(pdf));

    PreviewWindow opened(PreparedPages{});
    dialogs.QueuePath(saved);
    opened.findChild<QAction*>("ActOpen")->trigger();
    EXPECT_EQ(opened.Pages().Count(), rpt.Prepared().Count());
    EXPECT_EQ(opened.Pages().Text(), rpt.Prepared().Text());
    EXPECT_FALSE(opened.findChild<QAction*>("ActPageSetup")->isEnabled());

    // A file that cannot be written reaches the error display, not the event loop.
    dialogs.QueuePath(tmp.filePath("no/such/dir/x.zrp"));
    w.findChild<QAction*>("ActSave")->trigger();
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors()[0].contains("x.zrp"));
    // Cancelling a picker does nothing.
    w.findChild<QAction*>("ActSave")->trigger();
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().size() == 1 && dialogs.unanswered() == 1);
}

// A save picker proposes a file named after the report in the user's documents
// folder, and the next one starts where the user saved last.
TEST_F(ReportTest, SavePickersProposeAFileNameAndTheLastFolder)
{
    LoadSample();
    SampleData data(3);
    data.Register(rpt);
    rpt.PrepareReport();
    rpt.Prepared().title = QStringLiteral("Horas Extras: 12/2026");
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scope(dialogs);
    PreviewWindow w(rpt);
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(documentos));

    w.findChild<QAction*>("ActExportPdf")->trigger(); // cancelled
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().last().start, QDir(documentos).filePath("Horas Extras_ 12_2026.pdf"));

    const QString elegida = tmp.filePath("salidas");
    ASSERT_TRUE(QDir().mkpath(elegida));
    dialogs.QueuePath(elegida + "/copia.docx");
    w.findChild<QAction*>("ActExportDocx")->trigger();
    EXPECT_TRUE(QFile::exists(elegida + "/copia.docx"));
    w.findChild<QAction*>("ActSave")->trigger();
    EXPECT_EQ(dialogs.shown().last().start, elegida + "/Horas Extras_ 12_2026.zrp");
}
