// The PDF file beyond what Qt writes: an outline entry per document row pointing
// at its page, JPEG pictures carried over byte for byte, the subject.
#include "support.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace report;
using namespace report_test;

namespace {

// Returns the bytes of a whole image file in the given format, filled with one colour. The 40 x 30
// size matters: the test later picks its pictures out of the PDF by that width and height.
QByteArray Encoded(QColor color, const char* format, QImage::Format pixels = QImage::Format_RGB32)
{
    QImage img(40, 30, pixels);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

// Carries the picture twice, as the encoded bytes and as the decoded image. The byte-for-byte
// check on the JPEG relies on imageData holding exactly what Encoded returned.
PageItem PictureItem(const QByteArray& bytes, QRectF rect)
{
    PageItem it;
    it.kind = ItemKind::Picture;
    it.rect = rect;
    it.imageData = bytes;
    it.image.loadFromData(bytes);
    return it;
}

PageItem TextItem(const QString& text, double top)
{
    PageItem it;
    it.kind = ItemKind::Text;
    it.text = text;
    it.style.family = QStringLiteral("Arial");
    it.rect = QRectF(20, top, 80, 5);
    it.baseline = 4;
    return it;
}

} // namespace

TEST(PdfFile, OutlinePerDocumentRowAndJpegPicturesAsTheyWere)
{
    EnsureApp();
    if (Tool("qpdf").isEmpty() || Tool("pdfimages").isEmpty())
        GTEST_SKIP() << "qpdf and pdfimages are needed to read the file back";
    QTemporaryDir tmp;
    const QByteArray jpeg = Encoded(QColor(10, 120, 200), "jpeg");
    // Alpha 128 is kept only because the pixels are ARGB32; the default RGB32 would make the
    // picture opaque.
    const QByteArray png = Encoded(QColor(255, 0, 0, 128), "png", QImage::Format_ARGB32);
    PreparedPages pages;
    pages.title = QStringLiteral("Resoluciones");
    for (int p = 0; p < 3; ++p) {
        PreparedPage page;
        page.size = QSizeF(215.9, 279.4);
        page.items.push_back(TextItem(QStringLiteral("Pagina %1").arg(p + 1), 20));
        page.items.push_back(PictureItem(png, QRectF(20, 40, 40, 30)));
        page.items.push_back(PictureItem(jpeg, QRectF(100, 40, 40, 30)));
        pages.pages.push_back(std::move(page));
    }
    // After the title come the page index from 0, the position on the page and the nesting level.
    // Anexo has level 1, so it belongs under the level 0 row before it, and the third row returns
    // to the top level.
    pages.outline = {{QStringLiteral("Resolución 1"), 0, 20, 0}, {QStringLiteral("Anexo"), 1, 60, 1},
                     {QStringLiteral("Resolución 2"), 2, 20, 0}};
    const QString path = tmp.filePath("salida.pdf");
    PdfOptions options;
    options.subject = QStringLiteral("Resolución Horas Extra y Compensatorios");
    ExportPdf(pages, path, options);

    EXPECT_FALSE(RunTool("qpdf", {"--check", path}).isNull()) << "the file is not sound";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The JPEG has to appear as one unbroken run of bytes, so encoding it again or wrapping it in
    // another compression would fail here.
    EXPECT_TRUE(f.readAll().contains(jpeg)) << "the JPEG picture was encoded again";

    // Two pictures, the JPEG one as JPEG (its own 40 x 30 pixels), each once per page.
    const QStringList images = RunTool("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts).mid(2);
    int jpegs = 0;
    for (const QString& line : images) {
        // Collapsing the padding makes the columns splittable: 2 is the type, 3 and 4 the width
        // and height, 8 the encoding. Requiring the type "image" leaves out soft masks, which are
        // listed as rows of their own. A short row gives empty strings through value() and is not
        // counted.
        const QStringList cols = line.simplified().split(' ');
        if (cols.value(2) == "image" && cols.value(8) == "jpeg" && cols.value(3) == "40" && cols.value(4) == "30")
            ++jpegs;
    }
    EXPECT_EQ(jpegs, 6); // three of its own and three PNG pictures Qt encoded as JPEG

    const QJsonObject json = QJsonDocument::fromJson(RunTool("qpdf", {"--json", "--json-key=outlines", path}).toUtf8()).object();
    const QJsonArray top = json.value("outlines").toArray();
    // Two and not three, since Anexo is nested in the first entry's kids.
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].toObject().value("title").toString(), QStringLiteral("Resolución 1"));
    // qpdf counts pages from 1 here, so page index 0 reads back as 1.
    EXPECT_EQ(top[0].toObject().value("destpageposfrom1").toInt(), 1);
    const QJsonArray kids = top[0].toObject().value("kids").toArray();
    ASSERT_EQ(kids.size(), 1);
    EXPECT_EQ(kids[0].toObject().value("title").toString(), QStringLiteral("Anexo"));
    EXPECT_EQ(kids[0].toObject().value("destpageposfrom1").toInt(), 2);
    EXPECT_EQ(top[1].toObject().value("destpageposfrom1").toInt(), 3);
    EXPECT_TRUE(RunTool("pdfinfo", {path}).contains(QStringLiteral("Resolución Horas Extra y Compensatorios")));
}
