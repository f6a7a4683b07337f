// The Word file of a prepared report, read back: the data band as one real
// table with its repeated header row, the page bands as the section's headers
// and footers (the first page's own), frame pictures anchored behind the text
// and JPEG pictures passed through as they were.
#include "support.h"
#include "../docx/package.h"

using namespace report;
using namespace report_test;

namespace {

int TwipsOfMm(double mm) { return int(std::lround(mm / 25.4 * 1440)); }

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
        const auto rels = docxtest::Parse(entries.value("word/_rels/document.xml.rels"));
        for (const auto* ref : document->All(kind)) {
            if (ref->Attr("w:type") != QLatin1String(type))
                continue;
            for (const auto* rel : rels->All("Relationship"))
                if (rel->Attr("Id") == ref->Attr("r:id"))
                    return docxtest::Parse(entries.value("word/" + rel->Attr("Target")));
        }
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
