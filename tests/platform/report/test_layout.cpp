// The page model: rows across pages, rich text cut between lines, hooks that
// change pictures per page, variables nobody answers, user functions, groups,
// simple HTML, shrinking objects and the data sets' cursors.
#include "support.h"

#include <QTextDocument>
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <QFile>
#include <sys/stat.h>
#include <algorithm>
#include <map>
#include <set>

using namespace report;
using namespace report_test;

namespace {

// Where body content must end on a page of the sample: above the page footer.
double ContentBottom(const Report& rpt)
{
    const ReportPage& pg = rpt.Design().page;
    return pg.Height() - pg.marginBottom - rpt.Design().BandOfKind(BandKind::PageFooter)->height;
}

// A cell with a single line on each side.
const QString kBoxedCell = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                           "\\clbrdrr\\brdrs\\brdrw10";

ReportObject& AddMemo(Band& band, const char* name, double top, const QString& text)
{
    ReportObject& o = band.AddObject(ObjectKind::Memo, name);
    o.top = top;
    o.width = 80;
    o.height = 5;
    o.text = text;
    return o;
}

} // namespace

TEST_F(ReportTest, DetailRowsKeepDataSetOrderAcrossPagesUnderRepeatedHeaders)
{
    LoadSample();
    SampleData data(100);
    data.Register(rpt);
    rpt.PrepareReport();
    const PreparedPages& pages = rpt.Prepared();
    ASSERT_GE(pages.Count(), 2);

    QStringList expected;
    for (int i = 1; i <= 100; ++i)
        expected << QStringLiteral("APELLIDO%1").arg(i);
    EXPECT_EQ(TextsOf(pages, "MemoApeEmpl"), expected);

    const double bottom = ContentBottom(rpt);
    for (int p = 0; p < pages.Count(); ++p) {
        const PreparedPage& page = pages.pages[size_t(p)];
        SCOPED_TRACE(p);
        EXPECT_EQ(TextsOf(page, "MemoHoja"), QStringList{QStringLiteral("Hoja No. %1 de %2").arg(p + 1).arg(pages.Count())});
        EXPECT_EQ(ItemsOf(page, "Page1", ItemKind::Box).size(), 1u);
        const auto rows = ItemsOf(page, "MemoApeEmpl", ItemKind::Text);
        if (!rows.empty()) {
            // The column heads stand once on every page with rows, above the first row.
            const auto heads = ItemsOf(page, "CapIdent", ItemKind::Text);
            ASSERT_EQ(heads.size(), 1u);
            EXPECT_LT(heads[0]->rect.top(), rows.front()->rect.top());
        }
        for (const auto& it : page.items) {
            if (it.kind == ItemKind::Text && it.objectName != "MemoPie") {
                EXPECT_LE(it.rect.bottom(), bottom + 0.01) << it.text.toStdString();
            }
        }
    }
    // Numbers and amounts as the formats give them.
    const QStringList values = TextsOf(pages, "MemoValAcum");
    ASSERT_EQ(values.size(), 100);
    EXPECT_EQ(values[2], rtl::FormatFloat("#,##0.00", 12345.5 * 3));
    EXPECT_EQ(TextsOf(pages, "MemoCodEmpl").value(99), "1000100");
    // The second body follows the last row.
    EXPECT_EQ(TextsOf(pages.pages.back(), "RichBody2").join(' '), "Segundo cuerpo");
}

TEST_F(ReportTest, LongRichTextIsCutBetweenLinesAcrossPages)
{
    LoadSample();
    SampleData data(3, RtfParagraphs(120));
    data.Register(rpt);
    rpt.PrepareReport();
    const PreparedPages& pages = rpt.Prepared();
    ASSERT_GE(pages.Count(), 3);

    QString body;
    int pagesWithBody = 0;
    const double bottom = ContentBottom(rpt);
    for (const PreparedPage& page : pages.pages) {
        const auto runs = ItemsOf(page, "RichBody", ItemKind::Text);
        pagesWithBody += runs.empty() ? 0 : 1;
        for (const auto* r : runs) {
            EXPECT_LE(r->rect.bottom(), bottom + 0.01) << r->text.toStdString() << " top " << r->rect.top() << " h " << r->rect.height();
            body += r->text + ' ';
        }
    }
    EXPECT_GE(pagesWithBody, 3);
    // Every paragraph once and in order: nothing lost or doubled at the cuts.
    int from = 0;
    for (int i = 1; i <= 120; ++i) {
        const int at = body.indexOf(QStringLiteral("Parrafo %1 ").arg(i), from);
        ASSERT_GE(at, from) << i;
        EXPECT_EQ(body.indexOf(QStringLiteral("Parrafo %1 ").arg(i), at + 1), -1) << i;
        from = at;
    }
    // A continued page starts its text below the page header.
    const auto header = ItemsOf(pages.pages[1], "LineHeader", ItemKind::Line);
    ASSERT_EQ(header.size(), 1u);
    const auto cont = ItemsOf(pages.pages[1], "RichBody", ItemKind::Text);
    ASSERT_FALSE(cont.empty());
    EXPECT_GE(cont.front()->rect.top(), header[0]->line.y1());
    // The table comes after the body.
    EXPECT_EQ(TextsOf(pages, "MemoApeEmpl"), (QStringList{"APELLIDO1", "APELLIDO2", "APELLIDO3"}));
}

TEST_F(ReportTest, HookSwapsTheFramePictureAfterTheFirstPage)
{
    LoadSample();
    SampleData data(100);
    data.Register(rpt);
    const QString first = tmp.filePath("margen_1.jpg"), later = tmp.filePath("margen_2.png");
    WriteImage(first, Qt::red, "JPEG");
    WriteImage(later, Qt::blue, "PNG");

    // As the report set does it: a counter reset before each preview, the first
    // picture on the first call and the second on every later one.
    int pagesSeen = 0;
    rpt.FindObject("ImgMarco")->OnBeforePrint = [&](Component& c) {
        auto& img = static_cast<ReportObject&>(c);
        ++pagesSeen;
        img.LoadPicture(pagesSeen == 1 ? first : later);
        img.left = -3;
        img.top = 0.02;
        img.width = 195;
        img.height = 316;
    };
    rpt.OnStartReport = [&](Report&) { pagesSeen = 0; };
    for (int run = 0; run < 2; ++run) {
        rpt.PrepareReport();
        const PreparedPages& pages = rpt.Prepared();
        ASSERT_GE(pages.Count(), 2);
        for (int p = 0; p < pages.Count(); ++p) {
            const auto pics = ItemsOf(pages.pages[size_t(p)], "ImgMarco", ItemKind::Picture);
            ASSERT_EQ(pics.size(), 1u) << p;
            const QColor color = pics[0]->image.pixelColor(20, 30);
            EXPECT_EQ(p == 0 ? color.red() > 200 : color.blue() > 200, true) << "page " << p << " run " << run;
            EXPECT_NEAR(pics[0]->rect.left(), rpt.Page().marginLeft - 3, 0.001);
            EXPECT_NEAR(pics[0]->rect.width(), 195, 0.001);
        }
    }

    // Only on the first page: the hook hides the picture elsewhere.
    rpt.FindObject("ImgMarco")->OnBeforePrint = [&](Component& c) { c.visible = rpt.PageNo() == 1; };
    rpt.PrepareReport();
    EXPECT_EQ(ItemsOf(rpt.Prepared().pages[0], "ImgMarco", ItemKind::Picture).size(), 1u);
    for (int p = 1; p < rpt.Prepared().Count(); ++p)
        EXPECT_TRUE(ItemsOf(rpt.Prepared().pages[size_t(p)], "ImgMarco", ItemKind::Picture).empty());
}

TEST_F(ReportTest, PictureThatCannotLoadFailsThePreparationAndKeepsTheFormerPages)
{
    LoadSample();
    SampleData data(5);
    data.Register(rpt);
    rpt.PrepareReport();
    const int before = rpt.Prepared().Count();
    // Besides a missing file: a device that never ends, a pipe nobody writes to
    // (reading either would never finish), a folder, and a file past the size
    // limit (sparse, so the test writes nothing).
    const QString fifo = tmp.filePath("tuberia.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = tmp.filePath("enorme.jpg");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(kMaxPictureBytes + 1));
    }
    for (const QString& path : {tmp.filePath("margen_9.jpg"), QStringLiteral("/dev/zero"), fifo, tmp.path(), huge}) {
        rpt.FindObject("ImgMarco")->OnBeforePrint = [&](Component& c) { static_cast<ReportObject&>(c).LoadPicture(path); };
        try {
            rpt.PrepareReport();
            ADD_FAILURE() << path.toStdString();
        } catch (const rtl::EInOutError& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.what();
        }
        EXPECT_EQ(rpt.Prepared().Count(), before);
        EXPECT_FALSE(rpt.Prepared().pages[0].items.empty());
    }
}

TEST_F(ReportTest, UnansweredVariablesPrintEmpty)
{
    LoadSample();
    SampleData data(1);
    data.Register(rpt);
    rpt.PrepareReport();  // no handler at all
    EXPECT_EQ(TextsOf(rpt.Prepared(), "MemoTitulo").join(' '), "Usuario ||fin");

    QStringList asked;
    rpt.OnGetValue = [&](const QString& name, QVariant& value) {
        asked << name;
        if (name == "gStCodUsua") {
            value = "ZORVAN";
            return true;
        }
        value = "must not print";  // a refusal leaves nothing behind
        return false;
    };
    rpt.PrepareReport();
    EXPECT_EQ(TextsOf(rpt.Prepared(), "MemoTitulo").join(' '), "Usuario ZORVAN||fin");
    EXPECT_TRUE(TextsOf(rpt.Prepared(), "MemoFirma").isEmpty());
    EXPECT_TRUE(asked.contains("gStNoSuch"));
    EXPECT_TRUE(asked.contains("gStNomFirma"));
}

TEST_F(ReportTest, UserFunctionRunsBeforeEachPageHeaderAndPrintsItsAnswer)
{
    LoadSample();
    SampleData data(100);
    data.Register(rpt);
    QList<int> calls;
    rpt.AddFunction("Encabezado", [&](const QVariantList& args) {
        calls << args.value(0).toInt();
        return QVariant(QStringLiteral("Encabezado página %1").arg(args.value(0).toInt()));
    });
    rpt.FindBand("PageHeader1")->beforePrint = "Encabezado(Page#)";
    rpt.FindObject("MemoPie")->text = "[Encabezado(Page#)]";
    rpt.PrepareReport();
    const int n = rpt.Prepared().Count();
    ASSERT_GE(n, 2);
    // Two passes (the header names TotalPages#): header and footer call it on every page of each.
    EXPECT_EQ(calls.size(), 2 * 2 * n);
    for (int p = 0; p < n; ++p)
        EXPECT_EQ(TextsOf(rpt.Prepared().pages[size_t(p)], "MemoPie").join(' '),
                  QStringLiteral("Encabezado página %1").arg(p + 1));

    // A failing function stops the preparation with its own message.
    rpt.AddFunction("Encabezado", [](const QVariantList&) -> QVariant { throw rtl::EDatabaseError("sin fila"); });
    EXPECT_THROW(rpt.PrepareReport(), rtl::EDatabaseError);
}

TEST_F(ReportTest, CursorsAreBackOnTheirRowsAfterPreparing)
{
    LoadSample();
    SampleData data(100);
    data.Register(rpt);
    data.horEx.SetRecNo(37);
    rpt.PrepareReport();
    EXPECT_EQ(data.horEx.RecNo(), 37);
    EXPECT_EQ(data.docPlan.RecNo(), 1);
    EXPECT_FALSE(data.horEx.ControlsDisabled());

    // Also when a hook fails half-way through the rows.
    rpt.FindObject("MemoApeEmpl")->OnBeforePrint = [&](Component&) {
        if (data.horEx.RecNo() == 60)
            throw rtl::Exception("alto");
    };
    EXPECT_THROW(rpt.PrepareReport(), rtl::Exception);
    EXPECT_EQ(data.horEx.RecNo(), 37);
    EXPECT_FALSE(data.horEx.ControlsDisabled());
}

TEST_F(ReportTest, GroupsHtmlAndShrinkingObjects)
{
    EnsureApp();
    PClientDataSet rows("CdsGrupo");
    rows.AddField("GRP", PFieldType::String, 5);
    rows.AddField("NAME", PFieldType::String, 20);
    rows.CreateDataSet();
    for (const char* r : {"A:uno", "A:dos", "B:tres", "C:cuatro", "C:cinco"}) {
        const QStringList kv = QString(r).split(':');
        rows.Append();
        rows.FieldByName("GRP").SetAsString(kv[0]);
        rows.FieldByName("NAME").SetAsString(kv[1]);
        rows.Post();
    }
    Template t;
    t.page.paperWidth = 100;
    t.page.paperHeight = 150;
    Band& data = t.AddBand(BandKind::MasterData, "MasterData1");
    data.dataSet = "grupo";
    data.height = 5;
    AddMemo(data, "MemoName", 0, "[NAME]");
    Group g;
    g.header = std::make_unique<Band>();
    g.header->kind = BandKind::GroupHeader;
    g.header->name = "GroupHeader1";
    g.header->height = 5;
    g.header->condition = "grupo.\"GRP\"";
    AddMemo(*g.header, "MemoGrupo", 0, "Grupo [GRP]");
    g.footer = std::make_unique<Band>();
    g.footer->kind = BandKind::GroupFooter;
    g.footer->height = 5;
    AddMemo(*g.footer, "MemoFin", 0, "fin [GRP] [NAME]");
    data.groups.push_back(std::move(g));

    // A stretching band: simple HTML, a shrinking memo and one below it.
    Band& sum = t.AddBand(BandKind::ReportSummary, "ReportSummary1");
    sum.height = 20;
    sum.stretch = true;
    ReportObject& html =
        AddMemo(sum, "MemoHtml", 0, "<b>Negrita</b> normal<br><font size=\"6\">grande</font> <i>cursiva</i>");
    html.allowHtml = true;
    html.stretch = true;
    AddMemo(sum, "MemoVacio", 10, "[gStNada]").removeIfEmpty = true;
    AddMemo(sum, "MemoDespues", 15, "después");

    Report rpt;
    rpt.SetTemplate(std::move(t));
    rpt.RegisterDataSet("Grupo", &rows);
    rpt.PrepareReport();
    const PreparedPage& page = rpt.Prepared().pages[0];

    QStringList order;
    for (const auto& it : page.items)
        if (it.objectName == "MemoGrupo" || it.objectName == "MemoName" || it.objectName == "MemoFin")
            order << it.text;
    // A footer reads the group's own last row.
    EXPECT_EQ(order, (QStringList{"Grupo A", "uno", "dos", "fin A dos", "Grupo B", "tres", "fin B tres", "Grupo C",
                                  "cuatro", "cinco", "fin C cinco"}));

    const auto runs = ItemsOf(page, "MemoHtml", ItemKind::Text);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0]->text, "Negrita");
    EXPECT_TRUE(runs[0]->style.bold);
    EXPECT_EQ(runs[1]->text, "normal");
    EXPECT_FALSE(runs[1]->style.bold);
    EXPECT_EQ(runs[2]->text, "grande");
    EXPECT_GT(runs[2]->rect.top(), runs[0]->rect.top());
    EXPECT_GT(runs[2]->style.pointSize, runs[0]->style.pointSize);
    EXPECT_EQ(runs[3]->text, "cursiva");
    EXPECT_TRUE(runs[3]->style.italic);

    // The empty memo takes no room: the one below moves up by its height.
    EXPECT_TRUE(ItemsOf(page, "MemoVacio", ItemKind::Text).empty());
    const auto below = ItemsOf(page, "MemoDespues", ItemKind::Text);
    ASSERT_EQ(below.size(), 1u);
    // 5 mm of design gap above the removed memo, plus the two memos' padding.
    EXPECT_NEAR(below[0]->rect.top() - runs[2]->rect.bottom(), 5.5, 0.6);
}

TEST_F(ReportTest, EachDocumentRowOnItsOwnPageSet)
{
    LoadSample();
    SampleData data(0);
    for (int i = 0; i < 2; ++i) {
        data.docPlan.Append();
        data.docPlan.FieldByName("COD_DOCU").SetAsInteger(8 + i);
        data.docPlan.FieldByName("TEX_DOCU").SetAsString(RtfParagraphs(100, QStringLiteral("Doc%1").arg(8 + i)));
        data.docPlan.Post();
    }
    data.Register(rpt);
    Band* master = rpt.FindBand("MasterData1");
    master->startNewPage = true;
    master->resetPageNumbers = true;
    rpt.FindObject("MemoHoja")->text = "Hoja No. [Page#]";
    rpt.PrepareReport();
    const PreparedPages& pages = rpt.Prepared();

    // Three documents; each later one starts a page of its own and counts from 1.
    QStringList firstWords, numbers;
    for (const PreparedPage& p : pages.pages) {
        firstWords << TextsOf(p, "RichBody").value(0);
        numbers << TextsOf(p, "MemoHoja").join(' ');
    }
    auto firstPageOf = [&](const QString& word) {
        for (int i = 0; i < firstWords.size(); ++i)
            if (firstWords[i].startsWith(word + " 1 "))
                return i;
        return -1;
    };
    const int doc8 = firstPageOf("Doc8");
    const int doc9 = firstPageOf("Doc9");
    ASSERT_GT(doc8, 0);
    ASSERT_GT(doc9, doc8 + 1);
    EXPECT_EQ(numbers[0], "Hoja No. 1");
    EXPECT_EQ(numbers[doc8], "Hoja No. 1");
    EXPECT_EQ(numbers[doc8 + 1], "Hoja No. 2");
    EXPECT_EQ(numbers[doc9], "Hoja No. 1");
    // The outline names each document at the page it starts on.
    ASSERT_EQ(pages.outline.size(), 3u);
    EXPECT_EQ(pages.outline[1].text, "Documento 8");
    EXPECT_EQ(pages.outline[1].page, doc8);
}

TEST_F(ReportTest, PlainMemoBreaksLikeTheSameTextAsHtml)
{
    // Plain memos skip the text document; both roads must give the same lines,
    // or pages would break differently as soon as a memo turns on HTML.
    Template t;
    Band& band = t.AddBand(BandKind::ReportSummary, "ReportSummary1");
    band.stretch = true;
    const QString text = "Que mediante resolución 1234 de fecha 12/03/2024, se le reconocieron "
                         "quince días hábiles de tiempo compensatorio. Expedida en Bogotá.";
    const HAlign aligns[] = {HAlign::Left, HAlign::Center, HAlign::Right, HAlign::Justify};
    for (int i = 0; i < 8; ++i) {
        ReportObject& o = AddMemo(band, i % 2 ? "Html" : "Plain", 40.0 * (i / 2), text);
        o.left = i % 2 ? 90 : 0;
        o.width = 60;
        o.stretch = true;
        o.allowHtml = i % 2 == 1;
        o.hAlign = aligns[i / 2];
        o.font.size = 9;
    }
    Report rpt;
    rpt.SetTemplate(std::move(t));
    rpt.PrepareReport();
    const PreparedPage& page = rpt.Prepared().pages[0];
    const auto plain = ItemsOf(page, "Plain", ItemKind::Text);
    const auto html = ItemsOf(page, "Html", ItemKind::Text);
    ASSERT_EQ(plain.size(), html.size());
    ASSERT_GT(plain.size(), 8u);
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i]->text, html[i]->text);
        EXPECT_NEAR(plain[i]->rect.left() + 90, html[i]->rect.left(), 0.01) << plain[i]->text.toStdString();
        EXPECT_NEAR(plain[i]->rect.top(), html[i]->rect.top(), 0.01);
        EXPECT_NEAR(plain[i]->rect.height(), html[i]->rect.height(), 0.01);
        EXPECT_EQ(plain[i]->style, html[i]->style);
    }
}

TEST_F(ReportTest, RichTextTableCellsKeepTheirBorders)
{
    // Two rows of two bordered cells, 1 and 2 inches wide.
    const QString& cell = kBoxedCell;
    const QString row = "\\trowd\\trgaph100" + cell + "\\cellx1440" + cell + "\\cellx4320";
    const QString rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Antes\\par " + row +
                        "\\pard\\intbl CONCEPTO\\cell VALOR\\cell\\row " + row +
                        "\\pard\\intbl Sueldo\\cell 1.000\\cell\\row \\pard Despues\\par}";
    const PreparedPage& page = FirstPageWithBody(rtf);
    const auto boxes = ItemsOf(page, "RichBody", ItemKind::Box);
    ASSERT_EQ(boxes.size(), 4u);
    for (const auto* b : boxes)
        EXPECT_EQ(b->sides, int(Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge));
    // A grid: the columns line up from row to row, the rows stack without gaps,
    // and each cell holds its own text.
    EXPECT_NEAR(boxes[0]->rect.left(), boxes[2]->rect.left(), 0.01);
    EXPECT_NEAR(boxes[1]->rect.right(), boxes[3]->rect.right(), 0.01);
    EXPECT_NEAR(boxes[0]->rect.bottom(), boxes[2]->rect.top(), 0.01);
    EXPECT_NEAR(boxes[1]->rect.width() / boxes[0]->rect.width(), 2.0, 0.15);
    const QStringList texts = TextsOf(page, "RichBody");
    EXPECT_EQ(texts, (QStringList{"Antes", "CONCEPTO", "VALOR", "Sueldo", "1.000", "Despues"}));
    for (const auto* r : ItemsOf(page, "RichBody", ItemKind::Text)) {
        if (r->text == "VALOR" || r->text == "1.000") {
            EXPECT_TRUE(boxes[r->text == "VALOR" ? 1 : 3]->rect.contains(r->rect.center())) << r->text.toStdString();
        }
    }
}

TEST_F(ReportTest, BarTabsRuleTheParagraphWithItsSpacingAndStopNothing)
{
    // Bars at 1 and 3 inches around a stop at 2, under an indent that moves
    // neither; the paragraph wraps onto later lines, and each bar rules it
    // from the top of its space before (6 pt) to the end of its space after
    // (12 pt), in one piece.
    QString words;
    for (int i = 0; i < 30; ++i)
        words += " palabra";
    const QString rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Antes\\par "
                        "\\pard\\li720\\sb120\\sa240\\tb1440\\tx2880\\tb4320 uno\\tab dos" + words
                        + "\\par\\pard Despues\\par}";
    const PreparedPage& page = FirstPageWithBody(rtf);
    const auto texts = ItemsOf(page, "RichBody", ItemKind::Text);
    auto find = [&](const char* t) {
        const auto it = std::find_if(texts.begin(), texts.end(), [&](const auto* r) { return r->text.startsWith(t); });
        return it == texts.end() ? nullptr : *it;
    };
    const PageItem* antes = find("Antes");
    const PageItem* dos = find("dos");
    const PageItem* despues = find("Despues");
    ASSERT_TRUE(antes && dos && despues);
    EXPECT_NEAR(dos->rect.left() - antes->rect.left(), 50.8, 0.5); // the tab went to the stop, not to a bar
    std::set<long> lines; // the paragraph's, by their tops in hundredths of a millimetre
    double last = 0;
    for (const auto* r : texts)
        if (r != antes && r != despues) {
            lines.insert(std::lround(r->rect.top() * 100));
            last = std::max(last, r->rect.bottom());
        }
    ASSERT_GE(lines.size(), 2u);
    const auto rules = ItemsOf(page, "RichBody", ItemKind::Line);
    ASSERT_EQ(rules.size(), 2u); // one down the paragraph at each bar
    const double x[] = {25.4, 76.2};
    const double before = 6 * 25.4 / 72, after = 12 * 25.4 / 72;
    for (int k = 0; k < 2; ++k) {
        const QLineF rule = rules[size_t(k)]->line;
        EXPECT_DOUBLE_EQ(rule.x1(), rule.x2());
        EXPECT_NEAR(rule.x1() - antes->rect.left(), x[k], 0.2);
        EXPECT_NEAR(rule.y1(), dos->rect.top() - before, 0.05);
        EXPECT_NEAR(rule.y2(), last + after, 0.05);
        EXPECT_NEAR(rule.y1(), antes->rect.bottom(), 0.05);  // the paragraphs' spaces add up
        EXPECT_NEAR(rule.y2(), despues->rect.top(), 0.05);
    }
}

TEST_F(ReportTest, SectionsInColumnsShareTheLinesOutAndTheTextGoesOnBelow)
{
    // Seven names in two columns (gap of half an inch) and five signatures in
    // three (a quarter inch, a rule between, a column break before the
    // second), each section continuous: the columns split the text's width,
    // the lines fill the first column before the next, balanced, and the text
    // goes on under the longest column.
    QString rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 Antes\\par"
                  "\\sect\\sectd\\sbknone\\cols2";
    for (int i = 1; i <= 7; ++i)
        rtf += QStringLiteral("\\pard n%1 nombre\\par").arg(i);
    rtf += "\\sect\\sectd\\sbknone\\cols3\\colsx360\\linebetcol\\pard f1\\par\\column f2\\par f3\\par f4\\par f5\\par"
           "\\sect\\sectd\\sbknone\\pard Despues\\par}";
    const PreparedPage& page = FirstPageWithBody(rtf);
    const auto texts = ItemsOf(page, "RichBody", ItemKind::Text);
    auto find = [&](const QString& t) {
        const auto it = std::find_if(texts.begin(), texts.end(), [&](const auto* r) { return r->text.startsWith(t); });
        return it == texts.end() ? nullptr : *it;
    };
    const PageItem* antes = find("Antes");
    const PageItem* n1 = find("n1");
    const PageItem* n2 = find("n2");
    ASSERT_TRUE(antes && n1 && n2);
    const double pitch = n2->rect.top() - n1->rect.top(), left = antes->rect.left(), top = n1->rect.top();
    ASSERT_GT(pitch, 3.0);
    const double width = 188.9 - 1.0; // the object's, inside its padding
    struct Where {
        QString text;
        int column, line; // of the section
        double step;      // from one column's start to the next, mm
        double top;       // the section's first line, mm below n1
    };
    const double two = (width - 12.7) / 2 + 12.7, three = (width - 2 * 6.35) / 3 + 6.35;
    std::vector<Where> expected = {{"n1", 0, 0, two, 0}, {"n4", 0, 3, two, 0}, {"n5", 1, 0, two, 0},
                                   {"n7", 1, 2, two, 0}, {"f1", 0, 0, three, 4}, {"f2", 1, 0, three, 4},
                                   {"f3", 1, 1, three, 4}, {"f4", 2, 0, three, 4}, {"f5", 2, 1, three, 4},
                                   {"Despues", 0, 0, 0, 6}};
    for (const Where& w : expected) {
        const PageItem* item = find(w.text);
        ASSERT_TRUE(item) << w.text.toStdString();
        EXPECT_NEAR(item->rect.left() - left, w.column * w.step, 0.1) << w.text.toStdString();
        EXPECT_NEAR(item->rect.top() - top, (w.top + w.line) * pitch, 0.1) << w.text.toStdString();
    }
    // One rule in each gap of the three columns, from the section's top down
    // its longest column; none in the two.
    const auto rules = ItemsOf(page, "RichBody", ItemKind::Line);
    ASSERT_EQ(rules.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const QLineF rule = rules[k]->line;
        EXPECT_NEAR(rule.x1() - left, (k + 1) * three - 6.35 / 2, 0.1) << k;
        EXPECT_NEAR(rule.x2(), rule.x1(), 1e-9);
        EXPECT_NEAR(rule.length(), 2 * pitch, 0.1) << k;
    }
}

TEST_F(ReportTest, ColumnsOutOfRangeOrAroundATableKeepTheTextOnTheObject)
{
    // Counts and gaps a section cannot have, a column break where there are
    // no columns, a table and a page break inside a section: the words print
    // within the object's width, and what follows the section below all of
    // them.
    const char* cases[] = {
        "\\cols1000\\colsx-720 uno\\par dos\\par",
        "\\cols2\\colsx99999 uno\\par dos\\par",
        "\\cols0 uno\\column dos\\par",
        "\\cols2\\linebetcol uno\\par\\trowd\\cellx2000 celda\\cell\\row dos\\par",
        "\\cols3 uno\\par\\page dos\\par\\column tres\\par",
    };
    for (const char* body : cases) {
        SCOPED_TRACE(body);
        const QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 Antes\\par"
                                           "\\sect\\sectd\\sbknone %1\\sect\\sectd\\sbknone\\pard Fin\\par}")
                                .arg(QString::fromLatin1(body));
        LoadSample();
        data = std::make_unique<SampleData>(0, rtf);
        data->Register(rpt);
        rpt.PrepareReport();
        const PageItem* antes = nullptr;
        const PageItem* fin = nullptr;
        double lowest = 0;
        int words = 0;
        for (const PreparedPage& page : rpt.Prepared().pages)
            for (const PageItem* t : ItemsOf(page, "RichBody", ItemKind::Text)) {
                if (t->text == QLatin1String("Antes"))
                    antes = t;
                else if (t->text == QLatin1String("Fin"))
                    fin = t;
                else if (&page == &rpt.Prepared().pages.back())
                    lowest = std::max(lowest, t->rect.bottom()), ++words;
                else
                    ++words;
            }
        ASSERT_TRUE(antes && fin);
        EXPECT_GE(words, 2);
        EXPECT_GE(fin->rect.top(), lowest - 0.01);
        for (const PreparedPage& page : rpt.Prepared().pages)
            for (const PageItem* t : ItemsOf(page, "RichBody", ItemKind::Text)) {
                EXPECT_GE(t->rect.left(), antes->rect.left() - 0.01) << t->text.toStdString();
                EXPECT_LE(t->rect.right(), antes->rect.left() + 188.0) << t->text.toStdString();
            }
    }
}

TEST_F(ReportTest, TabsOfLaterLinesUnderAFirstLineIndentGoToTheirOwnStops)
{
    // A hanging indent: the first line's tab goes to the indent (half an
    // inch), which the later lines (after line breaks) must skip for their
    // own stops: left at 2 inches, right at 4, leaders of dots to it.
    const QString rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Antes\\par "
                        "\\pard\\li720\\fi-360\\tx2880\\tqr\\tldot\\tx5760 1.\\tab uno\\line a\\tab tres"
                        "\\line b\\tab\\tab fin\\par}";
    const PreparedPage& page = FirstPageWithBody(rtf);
    const auto texts = ItemsOf(page, "RichBody", ItemKind::Text);
    auto find = [&](const char* t) {
        const auto it = std::find_if(texts.begin(), texts.end(), [&](const auto* r) { return r->text == t; });
        return it == texts.end() ? nullptr : *it;
    };
    const PageItem* antes = find("Antes");
    ASSERT_TRUE(antes);
    const double left = antes->rect.left();
    const struct { const char* word; bool end; double mm; } placed[] = {
        {"uno", false, 12.7}, {"tres", false, 50.8}, {"fin", true, 101.6 - 0.53}};
    for (const auto& p : placed) {
        const PageItem* r = find(p.word);
        ASSERT_TRUE(r) << p.word;
        EXPECT_NEAR((p.end ? r->rect.right() : r->rect.left()) - left, p.mm, 0.3) << p.word;
    }
    // The dots run from the stop at 2 inches to the text set against the right one.
    const auto dots = std::find_if(texts.begin(), texts.end(), [](const auto* r) { return r->text.startsWith(".."); });
    ASSERT_NE(dots, texts.end());
    EXPECT_GT((*dots)->rect.left() - left, 50.8 - 0.5);
    EXPECT_NEAR((*dots)->rect.right(), find("fin")->rect.left(), 0.5);
}

TEST_F(ReportTest, ExactRowHeightsCutTheirContentAndMinimumRowsGrow)
{
    // Three bordered rows of two cells, Arial 10 (about 11.5 pt a line): exactly
    // 15 pt holding three lines beside one, at least 15 pt holding the same, and
    // exactly 30 pt holding a single line.
    const QString& cell = kBoxedCell;
    auto row = [&](const char* height, const QString& first, const QString& second) {
        return "\\trowd\\trgaph100\\trrh" + QString::fromLatin1(height) + cell + "\\cellx2880" + cell +
               "\\cellx5760\\pard\\intbl " + first + "\\cell " + second + "\\cell\\row ";
    };
    const QString rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Antes\\par " +
                        row("-300", "uno\\par dos\\par tres", "solo") +
                        row("300", "cuatro\\par cinco\\par seis", "otro") + row("-600", "corta", "") +
                        "\\pard Despues\\par}";
    const PreparedPage& page = FirstPageWithBody(rtf);
    // The exact row shows its first line, the upper part of the line its bottom
    // goes through, and nothing of the line below.
    EXPECT_EQ(TextsOf(page, "RichBody"),
              (QStringList{"Antes", "uno", "dos", "solo", "cuatro", "cinco", "seis", "otro", "corta", "Despues"}));
    const auto boxes = ItemsOf(page, "RichBody", ItemKind::Box);
    ASSERT_EQ(boxes.size(), 6u);
    const double twip = 25.4 / 1440;
    // The rows stack without gaps at their heights: exactly 15 pt, grown to
    // three lines, exactly 30 pt; both cells of a row alike.
    const double rowHeights[] = {300 * twip, 3 * 230 * twip, 600 * twip};
    const double slack[] = {0.3, 0.8, 0.3};
    for (int r = 0; r < 3; ++r) {
        const auto* a = boxes[size_t(2 * r)];
        const auto* b = boxes[size_t(2 * r + 1)];
        EXPECT_NEAR(a->rect.height(), rowHeights[r], slack[r]) << "row " << r;
        EXPECT_NEAR(a->rect.top(), b->rect.top(), 0.01) << "row " << r;
        EXPECT_NEAR(a->rect.bottom(), b->rect.bottom(), 0.01) << "row " << r;
        if (r > 0) {
            EXPECT_NEAR(boxes[size_t(2 * r - 2)]->rect.bottom(), a->rect.top(), 0.01) << "row " << r;
        }
    }
    // Each line kept lies inside its row's box, and what follows the table
    // comes right after the last row.
    auto run = [&](const char* text) -> const PageItem* {
        for (const auto* it : ItemsOf(page, "RichBody", ItemKind::Text))
            if (it->text == QLatin1String(text))
                return it;
        return nullptr;
    };
    const std::pair<const char*, int> inRow[] = {{"uno", 0}, {"solo", 1}, {"cuatro", 2}, {"seis", 2},
                                                 {"otro", 3}, {"corta", 4}};
    for (const auto& [text, box] : inRow) {
        const PageItem* r = run(text);
        ASSERT_NE(r, nullptr) << text;
        EXPECT_TRUE(boxes[size_t(box)]->rect.contains(r->rect.center())) << text;
    }
    const PageItem* after = run("Despues");
    ASSERT_NE(after, nullptr);
    EXPECT_NEAR(after->rect.top(), boxes[4]->rect.bottom(), 0.5);
    // The cut line ends at the row's bottom; every other run shows whole.
    const PageItem* cut = run("dos");
    ASSERT_NE(cut, nullptr);
    EXPECT_LT(cut->rect.top(), boxes[0]->rect.bottom());
    EXPECT_GT(cut->rect.bottom(), boxes[0]->rect.bottom());
    EXPECT_NEAR(cut->clip.bottom(), boxes[0]->rect.bottom(), 0.01);
    EXPECT_LE(cut->clip.top(), cut->rect.top());
    EXPECT_TRUE(cut->clip.left() <= cut->rect.left() && cut->clip.right() >= cut->rect.right());
    for (const auto* it : ItemsOf(page, "RichBody", ItemKind::Text))
        if (it != cut) {
            EXPECT_TRUE(it->clip.isEmpty()) << it->text.toStdString();
        }
}

TEST_F(ReportTest, ExactRowHeightsOfAnySizePrepare)
{
    // Zero is no height at all, a twip hides everything, the largest heights
    // run over pages; none of them may hang or fail.
    for (const char* height : {"-0", "0", "-1", "-31680", "-2147483648", "2147483647", "-99999999999"}) {
        const QString rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Antes\\par \\trowd\\trrh" +
                            QString::fromLatin1(height) +
                            "\\cellx2880\\pard\\intbl uno\\par dos\\cell\\row \\pard Despues\\par}";
        LoadSample();
        SampleData data(0, rtf);
        data.Register(rpt);
        rpt.PrepareReport();
        const QStringList texts = TextsOf(rpt.Prepared(), "RichBody");
        EXPECT_TRUE(texts.contains("Antes") && texts.contains("Despues")) << height;
    }
}
