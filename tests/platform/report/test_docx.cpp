// The Word file of a prepared report, read back: the data band as one real
// table with its repeated header row, the page bands as the section's headers
// and footers (the first page's own), frame pictures anchored behind the text
// and JPEG pictures passed through as they were.
#include "support.h"
#include "../docx/package.h"

#include <functional>

using namespace report;
using namespace report_test;

namespace {

int TwipsOfMm(double mm) { return int(std::lround(mm / 25.4 * 1440)); }

// The header or footer part that a section's reference names, parsed (none when
// no relationship has its id).
std::unique_ptr<docxtest::Node> PartOf(const QMap<QString, QByteArray>& entries, const docxtest::Node& ref)
{
    const auto rels = docxtest::Parse(entries.value("word/_rels/document.xml.rels"));
    for (const auto* rel : rels->All("Relationship"))
        if (rel->Attr("Id") == ref.Attr("r:id"))
            return docxtest::Parse(entries.value("word/" + rel->Attr("Target")));
    return nullptr;
}

class ReportDocxTest : public ReportTest {
protected:
    void SetUp() override
    {
        LoadSample();
        jpeg = tmp.filePath("marco.jpg");
        WriteImage(jpeg, Qt::darkGreen, "JPEG");
        rpt.FindObject("ImgMarco")->LoadPicture(jpeg);
        data.Register(rpt);
        rpt.PrepareReport();
        ASSERT_GE(rpt.Prepared().Count(), 2);
        const QString path = tmp.filePath("resolucion.docx");
        rpt.ExportDocx(path);
        entries = docxtest::Entries(path);
        ASSERT_TRUE(entries.contains("word/document.xml"));
        document = docxtest::Parse(entries.value("word/document.xml"));
    }
    // The part a reference of the section names, parsed.
    std::unique_ptr<docxtest::Node> SidePart(const char* kind, const char* type)
    {
        for (const auto* ref : document->All(kind))
            if (ref->Attr("w:type") == QLatin1String(type))
                return PartOf(entries, *ref);
        return nullptr;
    }
    SampleData data{100};
    QString jpeg;
    QMap<QString, QByteArray> entries;
    std::unique_ptr<docxtest::Node> document;
};

} // namespace

TEST_F(ReportDocxTest, DataBandIsOneTableWithItsColumnsAndRepeatedHeaderRow)
{
    const auto tables = document->All("w:tbl");
    ASSERT_EQ(tables.size(), 1u);
    const docxtest::Node& table = *tables.front();
    std::vector<int> widths;
    for (const auto* col : table.All("w:gridCol"))
        widths.push_back(col->Attr("w:w").toInt());
    const std::vector<double> expected{30, 50, 50, 25, 33.9};
    ASSERT_EQ(widths.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(widths[i], TwipsOfMm(expected[i]), 2) << i;

    std::vector<const docxtest::Node*> rows;
    for (const auto& c : table.children)
        if (c->name == u"w:tr")
            rows.push_back(c.get());
    ASSERT_EQ(rows.size(), 101u);
    EXPECT_NE(rows[0]->First("w:tblHeader"), nullptr);
    EXPECT_EQ(rows[1]->First("w:tblHeader"), nullptr);
    // Rows keep the report's order, cells their columns.
    for (int i : {1, 2, 57, 100}) {
        const auto cells = rows[size_t(i)]->All("w:tc");
        ASSERT_EQ(cells.size(), 5u);
        EXPECT_EQ(cells[1]->Text(), QStringLiteral("APELLIDO%1").arg(i));
        EXPECT_EQ(cells[2]->Text(), QStringLiteral("NOMBRE%1").arg(i));
        // A row does not break across pages, as the band does not.
        EXPECT_NE(rows[size_t(i)]->First("w:cantSplit"), nullptr);
    }
    // The texts before and after the table stay paragraphs in their places.
    const QString body = document->Text();
    EXPECT_LT(body.indexOf("Cuerpo de la resolución"), body.indexOf("APELLIDO1"));
    EXPECT_GT(body.indexOf("Segundo cuerpo"), body.indexOf("APELLIDO100"));
}

TEST_F(ReportDocxTest, PageBandsAreTheSectionsHeadersAndFooters)
{
    const auto* sect = document->First("w:sectPr");
    ASSERT_NE(sect, nullptr);
    EXPECT_NE(sect->First("w:titlePg"), nullptr);
    EXPECT_EQ(sect->First("w:pgSz")->Attr("w:w").toInt(), TwipsOfMm(215.9));
    EXPECT_EQ(sect->First("w:pgSz")->Attr("w:h").toInt(), TwipsOfMm(355.6));
    const auto* mar = sect->First("w:pgMar");
    EXPECT_EQ(mar->Attr("w:top").toInt(), TwipsOfMm(20));
    EXPECT_EQ(mar->Attr("w:header").toInt(), TwipsOfMm(20));
    EXPECT_EQ(mar->Attr("w:footer").toInt(), TwipsOfMm(25));
    EXPECT_EQ(mar->Attr("w:left").toInt(), TwipsOfMm(13.5));

    const auto first = SidePart("w:headerReference", "first");
    const auto later = SidePart("w:headerReference", "default");
    const auto footer = SidePart("w:footerReference", "default");
    ASSERT_TRUE(first && later && footer);
    // The title prints on the first page only, above its page header.
    EXPECT_TRUE(first->Text().contains("Usuario"));
    EXPECT_FALSE(later->Text().contains("Usuario"));
    for (const auto* part : {first.get(), later.get()}) {
        EXPECT_TRUE(part->Text().contains("Hoja No. "));
        QStringList fields;
        for (const auto* f : part->All("w:fldSimple"))
            fields << f->Attr("w:instr").trimmed();
        EXPECT_EQ(fields, QStringList({"PAGE", "NUMPAGES"}));
        // The frame picture lies behind the text and takes no line.
        const auto anchors = part->All("wp:anchor");
        ASSERT_FALSE(anchors.empty());
        EXPECT_EQ(anchors.front()->Attr("behindDoc"), "1");
        EXPECT_TRUE(part->All("wp:inline").empty());
    }
    EXPECT_TRUE(footer->Text().contains("Pie de página "));
    EXPECT_EQ(footer->First("w:fldSimple")->Attr("w:instr").trimmed(), "PAGE");
    EXPECT_FALSE(document->Text().contains("Hoja No."));
}

TEST_F(ReportDocxTest, JpegPicturesGoInAsTheyWereOncePerPackage)
{
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    int copies = 0;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.key().startsWith("word/media/")) {
            EXPECT_TRUE(it.key().endsWith(".jpeg"));
            copies += it.value() == original;
        }
    }
    EXPECT_EQ(copies, 1);
}

TEST_F(ReportDocxTest, PreparedReportFromItsFileStillExports)
{
    // Without what the bands printed, the pages themselves make the document.
    const QString zrp = tmp.filePath("r.zrp");
    rpt.Prepared().Save(zrp);
    const PreparedPages loaded = PreparedPages::Load(zrp);
    EXPECT_FALSE(loaded.flow);
    const QString path = tmp.filePath("desde_archivo.docx");
    ExportDocx(loaded, path);
    const auto doc = docxtest::Parse(docxtest::Entries(path).value("word/document.xml"));
    EXPECT_TRUE(doc->Text().contains("APELLIDO100"));
}

namespace {

class RichTableDocxTest : public ReportTest {};

} // namespace

// Rows of a rich-text table keep the height the RTF gave them (exact or at
// least) and each cell its padding, so the word processor's rows are as tall as ours.
TEST_F(RichTableDocxTest, RowsKeepTheirHeightRuleAndCellsTheirPadding)
{
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
        "\\trowd\\trgaph108\\trrh-600\\trpaddl100\\trpaddfl3\\trpaddt50\\trpaddft3\\cellx3000\\cellx6000 "
        "\\intbl A\\cell \\intbl B\\cell \\row "
        "\\trowd\\trgaph108\\trrh400\\cellx3000\\cellx6000 \\intbl C\\cell \\intbl D\\cell \\row "
        "\\trowd\\trgaph108\\cellx3000\\cellx6000 \\intbl E\\cell \\intbl F\\cell \\row "
        "\\pard despues\\par}");
    LoadSample();
    SampleData data(3, rtf);
    data.Register(rpt);
    rpt.PrepareReport();
    const QString path = tmp.filePath("tabla.docx");
    rpt.ExportDocx(path);
    const auto document = docxtest::Parse(docxtest::Entries(path).value("word/document.xml"));
    const docxtest::Node* table = nullptr;
    for (const auto* t : document->All("w:tbl"))
        if (t->Text().contains("A") && t->Text().contains("F") && !t->Text().contains("APELLIDO"))
            table = t;
    ASSERT_NE(table, nullptr);
    const auto rows = table->All("w:tr");
    ASSERT_EQ(rows.size(), 3u);
    struct Expected {
        QString rule;  // empty: no height of its own
        int twips;
        int padLeft, padTop, padRight;
    };
    const Expected expected[] = {{"exact", 600, 100, 50, 108}, {"atLeast", 400, 108, 0, 108}, {"", 0, 108, 0, 108}};
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        const auto* height = rows[r]->First("w:trHeight");
        if (expected[r].rule.isEmpty()) {
            EXPECT_EQ(height, nullptr);
        } else {
            ASSERT_NE(height, nullptr);
            EXPECT_EQ(height->Attr("w:hRule"), expected[r].rule);
            EXPECT_NEAR(height->Attr("w:val").toInt(), expected[r].twips, 1);
        }
        for (const auto* cell : rows[r]->All("w:tc")) {
            const auto* mar = cell->First("w:tcMar");
            ASSERT_NE(mar, nullptr);
            EXPECT_NEAR(mar->First("w:left")->Attr("w:w").toInt(), expected[r].padLeft, 1);
            EXPECT_NEAR(mar->First("w:top")->Attr("w:w").toInt(), expected[r].padTop, 1);
            EXPECT_NEAR(mar->First("w:right")->Attr("w:w").toInt(), expected[r].padRight, 1);
        }
    }
}

namespace {

qint64 EmuOfMm(double mm) { return std::llround(mm / 25.4 * 72 * 12700); }

// A shape anchored on the page: its preset, place and size in EMU.
struct Shape {
    QString preset;
    qint64 x = 0, y = 0, cx = 0, cy = 0;
    bool flipped = false;
};

void ExpectShape(const Shape& got, const QString& preset, double x, double y, double width, double height, bool flipped)
{
    EXPECT_EQ(got.preset, preset);
    // Within 0.03 mm.
    EXPECT_NEAR(double(got.x), double(EmuOfMm(x)), 1000);
    EXPECT_NEAR(double(got.y), double(EmuOfMm(y)), 1000);
    EXPECT_NEAR(double(got.cx), double(EmuOfMm(width)), 1000);
    EXPECT_NEAR(double(got.cy), double(EmuOfMm(height)), 1000);
    EXPECT_EQ(got.flipped, flipped);
}

// The sample with lines added to its bands.
class ShapesDocxTest : public ReportTest {
protected:
    void AddLine(const char* band, const char* name, double left, double top, double width, double height)
    {
        auto line = std::make_unique<ReportObject>();
        line->kind = ObjectKind::Line;
        line->name = QLatin1String(name);
        line->left = left;
        line->top = top;
        line->width = width;
        line->height = height;
        line->lineWidth = 0.5;
        rpt.FindBand(QLatin1String(band))->objects.push_back(std::move(line));
    }
    static std::vector<Shape> Shapes(const docxtest::Node& part)
    {
        std::vector<Shape> out;
        for (const auto* anchor : part.All("wp:anchor")) {
            const auto* geom = anchor->First("a:prstGeom");
            if (!anchor->First("wps:wsp") || !geom)
                continue;
            EXPECT_EQ(anchor->Attr("behindDoc"), "1");
            out.push_back({geom->Attr("prst"), anchor->First("wp:positionH")->First("wp:posOffset")->text.toLongLong(),
                           anchor->First("wp:positionV")->First("wp:posOffset")->text.toLongLong(),
                           anchor->First("wp:extent")->Attr("cx").toLongLong(),
                           anchor->First("wp:extent")->Attr("cy").toLongLong(),
                           anchor->First("a:xfrm")->Attr("flipV") == u"1"});
        }
        return out;
    }
};

} // namespace

// The frame the report draws at the margins of every page is a rectangle behind
// the text of each header; lines that are not horizontal lie on the page where
// they printed, a rising one drawn by the flipped diagonal of its box.
TEST_F(ShapesDocxTest, FrameAndSlantedLinesAreShapesOnThePage)
{
    LoadSample();
    AddLine("MasterData1", "LineaVertical", 100, 1, 0, 6);
    AddLine("PageHeader1", "LineaSubida", 20, 10, 30, -8);
    SampleData data(100);
    data.Register(rpt);
    rpt.PrepareReport();
    ASSERT_GE(rpt.Prepared().Count(), 2);
    const QString path = tmp.filePath("formas.docx");
    rpt.ExportDocx(path);
    const auto entries = docxtest::Entries(path);
    const auto document = docxtest::Parse(entries.value("word/document.xml"));
    int headers = 0;
    for (const auto* ref : document->All("w:headerReference")) {
        SCOPED_TRACE(ref->Attr("w:type").toStdString());
        const auto part = PartOf(entries, *ref);
        ASSERT_TRUE(part);
        const auto shapes = Shapes(*part);
        ASSERT_EQ(shapes.size(), 2u);
        // Margins 13.5 left and right, 20 top, 25 bottom on legal paper.
        ExpectShape(shapes[0], "rect", 13.5, 20, 215.9 - 27, 355.6 - 45, false);
        // The header's line rises from (20, 10) to (50, 2) in the band, which
        // on the first page prints below the 20 mm title.
        const double band = ref->Attr("w:type") == u"first" ? 40 : 20;
        ExpectShape(shapes[1], "line", 13.5 + 20, band + 2, 30, 8, true);
        ++headers;
    }
    EXPECT_EQ(headers, 2);
    // The body's vertical line, on the first page below the header and title.
    const auto body = Shapes(*document);
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0].preset, "line");
    EXPECT_NEAR(double(body[0].x), double(EmuOfMm(13.5 + 100)), 1000);
    EXPECT_EQ(body[0].cx, 0);
    EXPECT_NEAR(double(body[0].cy), double(EmuOfMm(6)), 1000);
    EXPECT_FALSE(body[0].flipped);
}

// Vertical lines between the columns of a data band and its header are the
// cells' side borders in every row of the one table, the room below a header's
// texts included; a line through a text keeps the band's prints rows of their own.
TEST_F(ShapesDocxTest, ColumnRulesAreTheCellsSideBorders)
{
    const std::vector<double> edges{0, 30, 80, 130, 155, 188.9};
    for (const bool through : {false, true}) {
        SCOPED_TRACE(through ? "a line through a text" : "rules between the texts");
        LoadSample();
        int n = 0;
        for (double x : edges) {
            AddLine("DetailData1", QStringLiteral("Regla%1").arg(++n).toLatin1().constData(), x, 0, 0, 5);
            AddLine("Header1", QStringLiteral("ReglaCab%1").arg(n).toLatin1().constData(), x, 0, 0, 6);
        }
        if (through)
            AddLine("DetailData1", "ReglaCruzada", 100, 0, 0, 5);
        // The header's texts stop above its foot: a row of room below them.
        for (auto& o : rpt.FindBand(QStringLiteral("Header1"))->objects)
            if (o->kind == ObjectKind::Memo)
                o->height = 4;
        SampleData data(100);
        data.Register(rpt);
        rpt.PrepareReport();
        const QString path = tmp.filePath("reglas.docx");
        rpt.ExportDocx(path);
        const auto document = docxtest::Parse(docxtest::Entries(path).value("word/document.xml"));
        if (through) {
            // Each print of the band is a row of its own, its lines shapes on the page.
            EXPECT_FALSE(Shapes(*document).empty());
            EXPECT_GT(document->All("w:tbl").size(), 100u);
            continue;
        }
        EXPECT_TRUE(Shapes(*document).empty());
        const auto tables = document->All("w:tbl");
        ASSERT_EQ(tables.size(), 1u);
        std::vector<const docxtest::Node*> rows;
        for (const auto& c : tables.front()->children)
            if (c->name == u"w:tr")
                rows.push_back(c.get());
        // The header's texts, its room, then the hundred rows.
        ASSERT_EQ(rows.size(), 102u);
        EXPECT_NE(rows[1]->First("w:tblHeader"), nullptr);
        for (size_t r : {size_t(0), size_t(1), size_t(2), size_t(60), size_t(101)}) {
            SCOPED_TRACE(r);
            const auto cells = rows[r]->All("w:tc");
            ASSERT_EQ(cells.size(), 5u);
            for (const auto* cell : cells) {
                const auto* borders = cell->First("w:tcBorders");
                ASSERT_NE(borders, nullptr);
                ASSERT_NE(borders->First("w:left"), nullptr);
                ASSERT_NE(borders->First("w:right"), nullptr);
                EXPECT_EQ(borders->First("w:left")->Attr("w:val"), "single");
            }
        }
        EXPECT_EQ(rows[2]->All("w:tc")[1]->Text(), QStringLiteral("APELLIDO1"));
    }
}

namespace {

// The sample printing each of three document rows as a page set of its own.
class PageSetsDocxTest : public ReportTest {
protected:
    void Prepare(SampleData& data, const std::function<void(Template&)>& adjust = {})
    {
        LoadSample();
        if (adjust)
            adjust(rpt.Design());
        Band* master = rpt.FindBand(QStringLiteral("MasterData1"));
        master->startNewPage = true;
        master->resetPageNumbers = true;
        for (int row = 2; row <= 3; ++row) {
            data.docPlan.Append();
            data.docPlan.FieldByName(QStringLiteral("COD_DOCU")).SetAsInteger(7 + row);
            data.docPlan.FieldByName(QStringLiteral("TEX_DOCU")).SetAsString(RtfText(QStringLiteral("Documento %1").arg(row)));
            data.docPlan.Post();
        }
        data.docPlan.First();
        data.Register(rpt);
        rpt.PrepareReport();
    }
};

} // namespace

TEST_F(PageSetsDocxTest, EachRowIsASectionThatNumbersItsPagesFromOne)
{
    SampleData data(3, RtfText(QStringLiteral("Documento 1")));
    Prepare(data);
    ASSERT_EQ(rpt.Prepared().Count(), 3);
    for (const auto& page : rpt.Prepared().pages)
        ASSERT_TRUE(page.Text().contains("Hoja No. 1 de 3")) << page.Text().toStdString();
    const QString path = tmp.filePath("juegos.docx");
    rpt.ExportDocx(path);
    const auto document = docxtest::Parse(docxtest::Entries(path).value("word/document.xml"));
    const auto* body = document->First("w:body");
    ASSERT_NE(body, nullptr);
    // What each section holds, by the paragraph that ends it.
    QStringList sections{QString()};
    std::vector<const docxtest::Node*> props;
    for (const auto& child : body->children) {
        if (child->name == u"w:sectPr") {
            props.push_back(child.get());
            continue;
        }
        sections.back() += child->Text();
        if (const auto* pPr = child->name == u"w:p" ? child->First("w:pPr") : nullptr) {
            if (const auto* sect = pPr->First("w:sectPr")) {
                props.push_back(sect);
                sections << QString();
            }
        }
    }
    ASSERT_EQ(props.size(), 3u);
    ASSERT_EQ(sections.size(), 3);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(sections[s].contains(QStringLiteral("Documento %1").arg(row)), row == s + 1) << row;
        const auto* numbers = props[size_t(s)]->First("w:pgNumType");
        if (s == 0)
            EXPECT_EQ(numbers, nullptr);
        else
            EXPECT_TRUE(numbers && numbers->Attr("w:start") == u"1");
        // Every section shows the same header and footer parts.
        QStringList refs, last;
        for (const auto* r : props[size_t(s)]->All("w:headerReference"))
            refs << r->Attr("w:type") + r->Attr("r:id");
        for (const auto* r : props[size_t(s)]->All("w:footerReference"))
            refs << r->Attr("w:type") + r->Attr("r:id");
        for (const auto* r : props.back()->All("w:headerReference"))
            last << r->Attr("w:type") + r->Attr("r:id");
        for (const auto* r : props.back()->All("w:footerReference"))
            last << r->Attr("w:type") + r->Attr("r:id");
        EXPECT_FALSE(refs.isEmpty());
        EXPECT_EQ(refs, last);
    }
}

// Framed first pages only, and a title on the report's first page: each later
// row's first page has the frame and the page header but not the title, so
// the later sections take first-page parts of their own; the other pages
// keep the unframed default parts.
TEST_F(PageSetsDocxTest, LaterSectionsFirstPagesHaveTheFrameWithoutTheTitle)
{
    SampleData data(3, RtfText(QStringLiteral("Documento 1")));
    Prepare(data, [](Template& t) {
        t.page.frame.enabled = true;
        t.page.frame.onFirstPage = true;
        t.page.frame.onOtherPages = false;
    });
    ASSERT_EQ(rpt.Prepared().Count(), 3);
    const QString path = tmp.filePath("marcos.docx");
    rpt.ExportDocx(path);
    const auto entries = docxtest::Entries(path);
    const auto document = docxtest::Parse(entries.value("word/document.xml"));
    std::vector<const docxtest::Node*> props = document->All("w:sectPr");
    ASSERT_EQ(props.size(), 3u);
    for (size_t s = 0; s < props.size(); ++s) {
        SCOPED_TRACE(s);
        EXPECT_NE(props[s]->First("w:titlePg"), nullptr);
        int firsts = 0;
        for (const auto* ref : props[s]->All("w:headerReference")) {
            const auto header = PartOf(entries, *ref);
            ASSERT_TRUE(header);
            const bool first = ref->Attr("w:type") == u"first";
            firsts += first;
            EXPECT_EQ(header->Text().contains("Usuario"), first && s == 0);
            EXPECT_EQ(header->Text().contains("Hoja No."), true);
            EXPECT_EQ(header->All("wps:wsp").size(), first ? 1u : 0u) << "the frame";
        }
        EXPECT_EQ(firsts, 1);
    }
}
