/*
 * Drives the Writer through its Begin, Add and End calls and checks the XML and the package that
 * come out. WriteSample feeds one fixed document to several tests; SampleXml parses it straight
 * from DocumentXml, while the tests about parts, headers and saving go through Save and read the
 * zip back. Input measures are points, or millimetres for the page, and the expected values are in
 * the units of the format: twips (20 a point), half-points for font sizes, eighths of a point for
 * borders and EMU for pictures. A change to WriteSample therefore has to be followed in each test
 * that counts its paragraphs, breaks or cells.
 */
#include "docx/writer.h"

#include "package.h"
#include "rtl/exceptions.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

using namespace docx;
using namespace docxtest;

namespace {

// A small document with one of everything the writer offers.
void WriteSample(Writer& w)
{
    ParagraphFormat centred;
    centred.align = Align::Center;
    w.BeginParagraph(centred);
    RunFormat title;
    title.bold = true;
    title.pointSize = 14;
    title.font = QStringLiteral("Arial");
    w.BeginBookmark(QStringLiteral("encabezado"));
    w.AddText(QString::fromUtf8("RESOLUCIÓN <<numreso>>"), title);
    w.EndBookmark(QStringLiteral("encabezado"));
    w.EndParagraph();

    ParagraphFormat body;
    body.align = Align::Justify;
    body.leftIndent = 36;
    // A negative first line indent is a hanging one: it is expected as w:hanging with the positive
    // value, 18 * 20 = 360.
    body.firstLineIndent = -18;
    body.spaceAfter = 6;
    body.lineRule = LineRule::Multiple;
    body.lineValue = 1.5;
    w.BeginParagraph(body);
    RunFormat italic;
    italic.italic = true;
    italic.underline = true;
    italic.color = QColor(255, 0, 0);
    // The ampersand and the angle brackets need escaping in XML, and the space at the end has to
    // survive up to the next run.
    w.AddText(QStringLiteral("Que & <el> "), italic);
    // The tab and the newline inside the text are to become w:tab and w:br elements.
    w.AddText(QStringLiteral("uno\tdos\ntres"));
    w.AddLineBreak();
    w.AddText(QStringLiteral("cuatro"));
    w.AddPageBreak();
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // A height of 0 asks for the proportion of the image: 40 by 20 pixels at 60 points wide gives
    // 30 points.
    w.AddPicture(picture, QSizeF(60, 0));
    w.EndParagraph();

    TableFormat table;
    table.columnWidths = {72, 144, 36};
    table.top = table.left = table.bottom = table.right = Border{BorderStyle::Single, 0.5, QColor()};
    table.insideHorizontal = table.insideVertical = Border{BorderStyle::Single, 0.75, QColor(0, 0, 255)};
    w.BeginTable(table);
    w.BeginRow();
    CellFormat wide;
    // The span covers the first two columns, so the cell is 72 + 144 = 216 points wide, 4320
    // twips.
    wide.columnSpan = 2;
    wide.bottom = Border{BorderStyle::Double, 1.5, QColor()};
    w.BeginCell(wide);
    // Text goes straight into the cell with no BeginParagraph, so the writer has to supply the
    // paragraph.
    w.AddText(QStringLiteral("A+B"));
    w.EndCell();
    w.BeginCell();
    w.EndCell(); // left empty
    w.EndRow();
    w.BeginRow();
    for (const char* t : {"1", "2", "3"}) {
        w.BeginCell();
        w.AddText(QString::fromLatin1(t));
        w.EndCell();
    }
    w.EndRow();
    w.EndTable(); // the document ends with the table
}

// Works in memory without writing a zip, and with the default page setup.
std::unique_ptr<Node> SampleXml()
{
    EnsureGui();
    Writer w;
    WriteSample(w);
    return Parse(w.DocumentXml());
}

} // namespace

TEST(DocxWriter, PackageHoldsTheExpectedWellFormedParts)
{
    EnsureGui();
    QTemporaryDir dir;
    const QString path = dir.filePath("salida.docx");
    // Width, height, then the margins left, right, top and bottom. In twips 215.9 mm is 12240,
    // 355.6 mm is 20160, and the margins 20, 25 and 40 mm are 1134, 1417 and 2268. Top and bottom
    // differ so that a swap would show.
    PageSetup legal{215.9, 355.6, 20, 20, 25, 40};
    Writer w(legal);
    WriteSample(w);
    w.Save(path);

    const auto entries = Entries(path);
    // The whole list is compared, so an extra part fails the test as much as a missing one. The
    // names are in the sorted order of the map.
    EXPECT_EQ(entries.keys(), (QStringList{"[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels",
                                           "word/document.xml", "word/media/image1.jpeg", "word/styles.xml"}));
    // The trees are dropped; Parse is called for its check that the XML is well-formed.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it.key().endsWith(".xml") || it.key().endsWith(".rels"))
            Parse(it.value());

    const auto types = Parse(entries["[Content_Types].xml"]);
    QStringList overrides, defaults;
    for (const Node* o : types->All("Override"))
        overrides << o->Attr("PartName");
    for (const Node* d : types->All("Default"))
        defaults << d->Attr("Extension");
    EXPECT_EQ(overrides, (QStringList{"/word/document.xml", "/word/styles.xml"}));
    EXPECT_TRUE(defaults.contains("jpeg"));
    EXPECT_EQ(Parse(entries["_rels/.rels"])->First("Relationship")->Attr("Target"), "word/document.xml");

    // The picture went in as a JPEG of its own pixel size, its relation resolves.
    QByteArray jpeg = entries["word/media/image1.jpeg"];
    QBuffer buffer(&jpeg);
    // The reader opens the buffer itself and tells the format from the bytes, not from a file
    // name.
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(40, 20));
    const auto doc = Parse(entries["word/document.xml"]);
    // The drawing names its picture by a relationship id, which the .rels entry of the same part
    // maps to a target relative to word/.
    const QString embed = doc->First("a:blip")->Attr("r:embed");
    const auto rels = Parse(entries["word/_rels/document.xml.rels"]);
    QString target;
    for (const Node* r : rels->All("Relationship"))
        if (r->Attr("Id") == embed)
            target = r->Attr("Target");
    EXPECT_EQ(target, "media/image1.jpeg");
    // 60 points wide, the height by proportion; EMU are 12700 a point.
    EXPECT_EQ(doc->First("wp:extent")->Attr("cx"), QString::number(60 * 12700));
    EXPECT_EQ(doc->First("wp:extent")->Attr("cy"), QString::number(30 * 12700));

    const Node* size = doc->First("w:pgSz");
    EXPECT_EQ(size->Attr("w:w"), "12240");
    EXPECT_EQ(size->Attr("w:h"), "20160");
    const Node* margins = doc->First("w:pgMar");
    EXPECT_EQ(margins->Attr("w:left"), "1134");
    EXPECT_EQ(margins->Attr("w:top"), "1417");
    EXPECT_EQ(margins->Attr("w:bottom"), "2268");
}

TEST(DocxWriter, ParagraphsRunsAndBreaks)
{
    const auto doc = SampleXml();
    const Node* body = doc->First("w:body");
    // Title, text, table and the paragraph after the table come before the section properties; the
    // check also guards the indexing below.
    ASSERT_GE(body->children.size(), 4u);
    const Node& title = *body->children[0];
    const Node& text = *body->children[1];
    EXPECT_EQ(title.Text(), QString::fromUtf8("RESOLUCIÓN <<numreso>>"));
    EXPECT_EQ(title.First("w:jc")->Attr("w:val"), "center");
    EXPECT_TRUE(title.First("w:b"));
    // Font sizes are in half-points, so 14 becomes 28.
    EXPECT_EQ(title.First("w:sz")->Attr("w:val"), "28");
    EXPECT_EQ(title.First("w:rFonts")->Attr("w:ascii"), "Arial");
    // The bookmark wraps the title's run.
    EXPECT_EQ(title.ChildNames(), (QStringList{"w:pPr", "w:bookmarkStart", "w:r", "w:bookmarkEnd"}));
    EXPECT_EQ(title.First("w:bookmarkStart")->Attr("w:name"), "encabezado");
    // Start and end are paired by id, as the end element does not carry the name.
    EXPECT_EQ(title.First("w:bookmarkStart")->Attr("w:id"), title.First("w:bookmarkEnd")->Attr("w:id"));

    // The last newline is the page break, which Text() reads like any w:br; the picture adds no
    // text.
    EXPECT_EQ(text.Text(), "Que & <el> uno\tdos\ntres\ncuatro\n");
    EXPECT_EQ(text.First("w:jc")->Attr("w:val"), "both");
    const Node* ind = text.First("w:ind");
    EXPECT_EQ(ind->Attr("w:left"), "720");
    EXPECT_EQ(ind->Attr("w:hanging"), "360");
    const Node* spacing = text.First("w:spacing");
    EXPECT_EQ(spacing->Attr("w:after"), "120");
    // A multiple is counted in 240ths of a line: 1.5 * 240 = 360, with "auto" as its rule.
    EXPECT_EQ(spacing->Attr("w:line"), "360");
    EXPECT_EQ(spacing->Attr("w:lineRule"), "auto");
    EXPECT_EQ(text.First("w:color")->Attr("w:val"), "FF0000");
    EXPECT_EQ(text.First("w:u")->Attr("w:val"), "single");
    EXPECT_TRUE(text.First("w:i"));
    const auto breaks = text.All("w:br");
    // One from the newline in the text, one from AddLineBreak and one from AddPageBreak, in that
    // order.
    ASSERT_EQ(breaks.size(), 3u);
    EXPECT_EQ(breaks[2]->Attr("w:type"), "page");
    EXPECT_TRUE(text.First("w:drawing"));
}

// The schema fixes the sequence of the children of w:pPr and w:rPr. Many properties are therefore
// set at once, in another order than the expected one, and the complete lists of names are
// compared. A new property in the writer has to be put at its place in the sequence, not at the
// end.
TEST(DocxWriter, PropertiesComeInTheOrderWordRequires)
{
    Writer w;
    ParagraphFormat p;
    p.pageBreakBefore = true;
    p.spaceBefore = 12;
    p.leftIndent = 10;
    p.align = Align::Right;
    p.tabs = {{72, TabAlign::Right, TabLeader::Dot}, {144, TabAlign::Decimal, TabLeader::None}};
    p.bottomBorder = Border{BorderStyle::Single, 0.5, QColor()};
    // The format of the paragraph mark goes into a w:rPr inside w:pPr, apart from the one of the
    // run; its 6 points are the "12" expected there.
    auto mark = std::make_shared<RunFormat>();
    mark->pointSize = 6;
    p.mark = mark;
    w.BeginParagraph(p);
    RunFormat r;
    r.font = "Arial";
    r.bold = r.italic = r.strike = r.underline = true;
    // Both kinds of capitals are set at once just to see where each element lands.
    r.allCaps = r.smallCaps = true;
    r.color = Qt::blue;
    r.pointSize = 9;
    r.background = Qt::yellow;
    r.position = VerticalPosition::Superscript;
    w.AddText("x", r);
    w.EndParagraph();
    const auto doc = Parse(w.DocumentXml());
    EXPECT_EQ(doc->First("w:pPr")->ChildNames(),
              (QStringList{"w:pageBreakBefore", "w:pBdr", "w:tabs", "w:spacing", "w:ind", "w:jc", "w:rPr"}));
    const auto tabs = doc->First("w:tabs")->All("w:tab");
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0]->Attr("w:val"), "right");
    EXPECT_EQ(tabs[0]->Attr("w:leader"), "dot");
    EXPECT_EQ(tabs[0]->Attr("w:pos"), "1440");
    EXPECT_EQ(tabs[1]->Attr("w:val"), "decimal");
    EXPECT_EQ(doc->First("w:pPr")->First("w:rPr")->First("w:sz")->Attr("w:val"), "12");
    // The single point size yields two elements, w:sz and w:szCs.
    EXPECT_EQ(doc->First("w:r")->First("w:rPr")->ChildNames(),
              (QStringList{"w:rFonts", "w:b", "w:i", "w:caps", "w:smallCaps", "w:strike", "w:color", "w:sz", "w:szCs",
                           "w:u", "w:shd", "w:vertAlign"}));
}

TEST(DocxWriter, HeadersFootersFieldsAndAnchoredPictures)
{
    EnsureGui();
    QTemporaryDir tmp;
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray jpeg;
    {
        // Encoded here so that the bytes in the package can be compared with those handed over.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
    }
    PageSetup page;
    page.headerMm = 20;
    Writer w(page);
    w.BeginHeader(HeaderFooterPage::First);
    // Outside a paragraph the picture waits for the next one instead of making its own line.
    w.AddAnchoredPicture(Picture{image, jpeg}, QRectF(10, 20, 300, 200), true);
    w.AddText("Primera");
    w.EndHeaderFooter();
    // Without an argument this is the header of the other pages, a part of its own beside the
    // first page's.
    w.BeginHeader();
    w.AddText("Hoja No. ");
    w.AddField("PAGE", "1");
    w.AddAnchoredPicture(Picture{image, jpeg}, QRectF(10, 20, 300, 200), true);
    w.EndHeaderFooter();
    w.BeginFooter();
    w.AddText("Pie");
    w.EndHeaderFooter();
    // Comes after the footer is closed, so it belongs to the body; the check on doc->Text() shows
    // that no header or footer text ends up there.
    w.AddText("Cuerpo");
    const QString path = tmp.filePath("partes.docx");
    w.Save(path);

    const auto entries = Entries(path);
    const auto doc = Parse(entries.value("word/document.xml"));
    const auto* sect = doc->First("w:sectPr");
    // The references have to precede the page size, and w:titlePg is what makes the first-page
    // header take effect.
    EXPECT_EQ(sect->ChildNames(), (QStringList{"w:headerReference", "w:headerReference", "w:footerReference",
                                               "w:pgSz", "w:pgMar", "w:titlePg"}));
    EXPECT_EQ(sect->First("w:pgMar")->Attr("w:header"), "1134");
    EXPECT_EQ(doc->Text(), "Cuerpo");
    const auto first = Parse(entries.value("word/header1.xml"));
    // One paragraph means the waiting picture joined the one of "Primera".
    ASSERT_EQ(first->All("w:p").size(), 1u);
    EXPECT_EQ(first->First("wp:anchor")->Attr("behindDoc"), "1");
    // The offset is in EMU: 10 points are 127000.
    EXPECT_EQ(first->First("wp:positionH")->First("wp:posOffset")->text, QString::number(10 * 12700));
    EXPECT_EQ(first->Text(), "Primera");
    const auto later = Parse(entries.value("word/header2.xml"));
    EXPECT_EQ(later->First("w:fldSimple")->Attr("w:instr"), " PAGE ");
    // Headers and footers share one count, so the footer after two headers is number 3.
    EXPECT_EQ(Parse(entries.value("word/footer3.xml"))->Text(), "Pie");
    // One JPEG part, the bytes as given, reachable from each part that shows it.
    QStringList media;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (it.key().startsWith("word/media/"))
            media << it.key();
    ASSERT_EQ(media, QStringList{"word/media/image1.jpeg"});
    // The picture was added twice but is stored once, and its JPEG data is not encoded again.
    EXPECT_EQ(entries.value(media.front()), jpeg);
    // Relationship ids are resolved per part, so a header needs a .rels entry of its own to reach
    // the picture.
    EXPECT_TRUE(entries.value("word/_rels/header1.xml.rels").contains("media/image1.jpeg"));
    const QByteArray types = entries.value("[Content_Types].xml");
    EXPECT_TRUE(types.contains("/word/header2.xml"));
    EXPECT_TRUE(types.contains("wordprocessingml.footer+xml"));
}

TEST(DocxWriter, TablesWithWidthsBordersAndSpans)
{
    const auto doc = SampleXml();
    const Node* body = doc->First("w:body");
    // A body that ends with a table gets a paragraph before the section properties.
    const QStringList order = body->ChildNames();
    EXPECT_EQ(order.mid(order.size() - 3), (QStringList{"w:tbl", "w:p", "w:sectPr"}));

    const Node* tbl = doc->First("w:tbl");
    QStringList grid;
    for (const Node* c : tbl->All("w:gridCol"))
        grid << c->Attr("w:w");
    EXPECT_EQ(grid, (QStringList{"1440", "2880", "720"}));
    // The table width is the sum of the grid: 1440 + 2880 + 720 = 5040.
    EXPECT_EQ(tbl->First("w:tblW")->Attr("w:w"), "5040");
    const Node* borders = tbl->First("w:tblBorders");
    EXPECT_EQ(borders->ChildNames(), (QStringList{"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}));
    // Border widths are in eighths of a point: 0.5 gives 4 and 0.75 gives 6.
    EXPECT_EQ(borders->First("w:top")->Attr("w:sz"), "4");
    EXPECT_EQ(borders->First("w:insideV")->Attr("w:sz"), "6");
    EXPECT_EQ(borders->First("w:insideV")->Attr("w:color"), "0000FF");

    const auto rows = tbl->All("w:tr");
    ASSERT_EQ(rows.size(), 2u);
    const auto first = rows[0]->All("w:tc");
    // Two cells fill three columns, as the first spans two of them.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->First("w:gridSpan")->Attr("w:val"), "2");
    EXPECT_EQ(first[0]->First("w:tcW")->Attr("w:w"), "4320");
    EXPECT_EQ(first[0]->First("w:tcBorders")->First("w:bottom")->Attr("w:val"), "double");
    EXPECT_EQ(first[0]->Text(), "A+B");
    // Every cell ends with a paragraph, an empty one too.
    EXPECT_EQ(first[1]->ChildNames(), (QStringList{"w:tcPr", "w:p"}));
    QStringList cells;
    for (const Node* c : rows[1]->All("w:tc"))
        cells << c->Text();
    EXPECT_EQ(cells, (QStringList{"1", "2", "3"}));
}

TEST(DocxWriter, NestedTableAndCharactersXmlCannotCarry)
{
    Writer w;
    TableFormat outer;
    outer.columnWidths = {200};
    w.BeginTable(outer);
    // No BeginRow comes first here; the writer has to open the row by itself.
    w.BeginCell();
    TableFormat inner;
    inner.columnWidths = {100, 100};
    w.BeginTable(inner);
    w.BeginCell();
    // XML 1.0 allows neither U+0001 nor U+FFFF, so both are dropped. The emoji is a surrogate pair
    // in a QString and has to come through whole, so a filter must not judge its halves one by
    // one.
    w.AddText(QString::fromUtf8("a\u0001b\uFFFF😀"));
    // Cell and row are still open in both tables; EndTable has to close them before the table.
    w.EndTable();
    w.EndTable();
    const auto doc = Parse(w.DocumentXml());
    // The first match in document order is the outer cell, since a parent comes before what it
    // holds.
    const Node* cell = doc->First("w:tc");
    // The outer cell ends with the nested table, so a paragraph follows it.
    EXPECT_EQ(cell->ChildNames(), (QStringList{"w:tcPr", "w:tbl", "w:p"}));
    EXPECT_EQ(doc->First("w:t")->text, QString::fromUtf8("ab😀"));
}

TEST(DocxWriter, SaveReplacesAtomicallyAndReportsThePath)
{
    EnsureGui();
    QTemporaryDir dir;
    const QString path = dir.filePath("ResHorasExtras.docx");
    {
        // The inner block closes the old file before Save replaces it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("viejo");
    }
    Writer w;
    w.AddText("nuevo");
    w.Save(path);
    EXPECT_EQ(Parse(Entries(path)["word/document.xml"])->First("w:t")->text, "nuevo");
    // Hidden files are listed too, so that a temporary file left beside the target would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ResHorasExtras.docx"});

    const QString missing = dir.filePath("no/existe/salida.docx");
    try {
        // The same writer saves again: an earlier Save does not use it up.
        w.Save(missing);
        FAIL() << "no error";
    } catch (const rtl::EInOutError& e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
    }
    EXPECT_THROW(w.Save(dir.path()), rtl::EInOutError); // a folder is no file
}
