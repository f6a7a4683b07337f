// The PDF file read back by the command-line readers: an outline entry per
// document row pointing at its page, pictures carried over in their own
// encoding and written once however often they are shown, fonts embedded as
// subsets whose text extracts as it was, and a file that cannot be written.
#include "support.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include "rtl/exceptions.h"

using namespace report;
using namespace report_test;

namespace {

// Encodes in memory through a QBuffer. A format Qt has no writer for leaves the bytes empty; the
// pictures test stops on that, because its item then has no image either.
QByteArray Encoded(const QImage& img, const char* format, bool interlaced = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (interlaced)
        writer.setProgressiveScanWrite(true);
    writer.write(img);
    return bytes;
}

// A plain 40 x 30 picture, the size the tests look for in the pdfimages list. A translucent colour
// needs a pixel format with alpha, such as ARGB32: the default RGB32 would store it opaque.
QByteArray Encoded(QColor color, const char* format, QImage::Format pixels = QImage::Format_RGB32)
{
    QImage img(40, 30, pixels);
    img.fill(color);
    return Encoded(img, format);
}

// Carries the picture twice, as encoded bytes and as decoded pixels, so the export can copy the
// first or write the second. Bytes that cannot be decoded leave the image null.
PageItem PictureItem(const QByteArray& bytes, QRectF rect)
{
    PageItem it;
    it.kind = ItemKind::Picture;
    it.rect = rect;
    it.imageData = bytes;
    it.image.loadFromData(bytes);
    return it;
}

// Measures are in millimetres, the baseline counted from the top of the box. The left edge at 20
// is what the font test expects as the start of its runs, and the ink tests count their pixels
// around it.
PageItem TextItem(const QString& text, double top, const QString& family = QStringLiteral("Arial"))
{
    PageItem it;
    it.kind = ItemKind::Text;
    it.text = text;
    it.style.family = family;
    it.rect = QRectF(20, top, 80, 5);
    it.baseline = 4;
    return it;
}

// The page painted as the preview and the printer paint it, k pixels a millimetre.
QImage Painted(const PreparedPage& page, QSize size, double k)
{
    QImage painted(size, QImage::Format_RGB32);
    painted.fill(Qt::white);
    QPainter painter(&painted);
    PaintPage(painter, page, k);
    return painted;
}

// Letter paper, 8.5 x 11 inches in millimetres, with no items yet.
PreparedPage LetterPage()
{
    PreparedPage page;
    page.size = QSizeF(215.9, 279.4);
    return page;
}

// pdfimages -list, one row per picture shown: its page, type, size, colour,
// bits, encoding and object number.
struct Listed {
    // The object number tells stored pictures from shown ones: rows with the same number show one
    // stream of the file.
    int page, width, height, bpc, object;
    QString type, color, enc;
};

std::vector<Listed> ImagesOf(const QString& path)
{
    std::vector<Listed> out;
    // The first two lines are the heading and its rule. simplified() reduces the padding between
    // columns to one space, so that the split gives one field per column.
    for (const QString& line : RunTool("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts).mid(2)) {
        const QStringList c = line.simplified().split(' ');
        // The highest column read is c[10], the object number, so a shorter row is passed over.
        // Columns 1, 6 and 9 are not kept.
        if (c.size() >= 11)
            out.push_back({c[0].toInt(), c[3].toInt(), c[4].toInt(), c[7].toInt(), c[10].toInt(), c[2], c[5], c[8]});
    }
    return out;
}

// Gives its tests a temporary directory and an export whose result qpdf has checked. The tests
// build PreparedPages by hand, so no report design or data takes part.
class PdfFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before anything else because the tests use fonts and images, which need the Qt
        // application.
        EnsureApp();
        if (Tool("qpdf").isEmpty() || Tool("pdfimages").isEmpty() || Tool("pdftotext").isEmpty()
            || Tool("pdffonts").isEmpty())
            GTEST_SKIP() << "qpdf and poppler-utils are needed to read the file back";
    }
    QString Export(const PreparedPages& pages, const PdfOptions& options = {})
    {
        // A fresh number for each export, so a test that writes several files never reads back an
        // earlier one.
        const QString path = tmp.filePath(QStringLiteral("salida%1.pdf").arg(++m_files));
        ExportPdf(pages, path, options);
        // Not fatal: the path is still returned and the test goes on with its own checks, which
        // may show what went wrong in the file.
        EXPECT_FALSE(RunTool("qpdf", {"--check", path}).isNull()) << "the file is not sound";
        return path;
    }
    QTemporaryDir tmp;

private:
    int m_files = 0;
};

} // namespace

TEST_F(PdfFile, OutlinePerDocumentRowAndJpegPicturesAsTheyWere)
{
    const QByteArray jpeg = Encoded(QColor(10, 120, 200), "jpeg");
    // Alpha 128 is what makes the export add a soft mask; with an opaque colour the count of masks
    // below would not hold.
    const QByteArray png = Encoded(QColor(255, 0, 0, 128), "png", QImage::Format_ARGB32);
    PreparedPages pages;
    // The options below leave the title out, so the Title that pdfinfo reports has to come from
    // here.
    pages.title = QStringLiteral("Resoluciones");
    for (int p = 0; p < 3; ++p) {
        PreparedPage page = LetterPage();
        page.items.push_back(TextItem(QStringLiteral("Pagina %1").arg(p + 1), 20));
        page.items.push_back(PictureItem(png, QRectF(20, 40, 40, 30)));
        page.items.push_back(PictureItem(jpeg, QRectF(100, 40, 40, 30)));
        pages.pages.push_back(std::move(page));
    }
    // Title, page counted from 0, height on the page and level. "Anexo" has level 1 and so belongs
    // under the entry before it, "Resolución 1"; the next entry returns to level 0.
    pages.outline = {{QStringLiteral("Resolución 1"), 0, 20, 0}, {QStringLiteral("Anexo"), 1, 60, 1},
                     {QStringLiteral("Resolución 2"), 2, 20, 0}};
    PdfOptions options;
    options.subject = QStringLiteral("Resolución Horas Extra y Compensatorios");
    const QString path = Export(pages, options);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Looks for the whole JPEG file, byte for byte, inside the PDF. A picture decoded and
    // compressed again would look alike but fail here.
    EXPECT_TRUE(f.readAll().contains(jpeg)) << "the JPEG picture was encoded again";

    // The JPEG picture as JPEG (its own 40 x 30 pixels) on each page; the
    // translucent PNG one as its pixels with a soft mask.
    int jpegs = 0, masks = 0;
    // pdfimages lists a picture for each page that shows it, so three pages give three rows even
    // for a picture stored once.
    for (const Listed& image : ImagesOf(path)) {
        if (image.type == "image" && image.enc == "jpeg" && image.width == 40 && image.height == 30)
            ++jpegs;
        if (image.type == "smask")
            ++masks;
    }
    EXPECT_EQ(jpegs, 3);
    EXPECT_EQ(masks, 3);

    const QJsonObject json = QJsonDocument::fromJson(RunTool("qpdf", {"--json", "--json-key=outlines", path}).toUtf8()).object();
    const QJsonArray top = json.value("outlines").toArray();
    // Three entries went in and two come out at the top, the third being a child of the first.
    // qpdf counts pages from 1, so page 0 of the outline is read back as 1.
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].toObject().value("title").toString(), QStringLiteral("Resolución 1"));
    EXPECT_EQ(top[0].toObject().value("destpageposfrom1").toInt(), 1);
    const QJsonArray kids = top[0].toObject().value("kids").toArray();
    ASSERT_EQ(kids.size(), 1);
    EXPECT_EQ(kids[0].toObject().value("title").toString(), QStringLiteral("Anexo"));
    EXPECT_EQ(kids[0].toObject().value("destpageposfrom1").toInt(), 2);
    EXPECT_EQ(top[1].toObject().value("destpageposfrom1").toInt(), 3);
    const QString info = RunTool("pdfinfo", {path});
    EXPECT_TRUE(info.contains(QStringLiteral("Resolución Horas Extra y Compensatorios")));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Resoluciones\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("CreationDate:\\s+\\S")))) << info.toStdString();
}

TEST_F(PdfFile, PicturesKeepTheirEncodingWhereAReaderTakesItAndAreWrittenOnce)
{
    const QColor blue(10, 120, 200);
    QImage rgb(40, 30, QImage::Format_RGB32);
    rgb.fill(blue);
    QImage gray(40, 30, QImage::Format_Grayscale8);
    gray.fill(QColor(90, 90, 90));
    // Reduces the picture to a colour table, which makes the PNG writer produce a palette image.
    QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8);
    QImage translucent(40, 30, QImage::Format_ARGB32);
    translucent.fill(QColor(200, 30, 30, 100));
    // Sixteen bits a channel, so that the PNG file is written with that depth too.
    QImage deep(40, 30, QImage::Format_RGBX64);
    deep.fill(blue);
    const struct {
        const char* name;
        QByteArray bytes;
        QImage image;     // when there are no bytes
        // When false, the comparison of compressed bytes is left out; the encoding, the colour and
        // the mask are still checked.
        bool passed;      // the file holds the picture's own compressed data
        const char* enc;  // as pdfimages lists it
        const char* color;
        bool mask;
        // The colour without its alpha, since pdfimages extracts the mask as a picture of its own:
        // (200, 30, 30, 100) comes back as (200, 30, 30).
        QColor shown;
    } cases[] = {
        {"jpeg rgb", Encoded(rgb, "jpeg"), {}, true, "jpeg", "rgb", false, blue},
        {"jpeg gray", Encoded(gray, "jpeg"), {}, true, "jpeg", "gray", false, QColor(90, 90, 90)},
        {"png rgb", Encoded(rgb, "png"), {}, true, "image", "rgb", false, blue},
        {"png gray", Encoded(gray, "png"), {}, true, "image", "gray", false, QColor(90, 90, 90)},
        {"png palette", Encoded(indexed, "png"), {}, true, "image", "index", false, blue},
        {"png alpha", Encoded(translucent, "png"), {}, false, "image", "rgb", true, QColor(200, 30, 30)},
        {"png 16 bits", Encoded(deep, "png"), {}, false, "image", "rgb", false, blue},
        {"png interlaced", Encoded(rgb, "png", true), {}, false, "image", "rgb", false, blue},
        {"no bytes", {}, rgb, false, "image", "rgb", false, blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Shown twice on the first page and once on the second.
        PageItem item = c.bytes.isEmpty() ? PageItem() : PictureItem(c.bytes, QRectF(20, 40, 40, 30));
        // This case has decoded pixels and nothing else, so the export has no bytes to copy and
        // must compress the image itself.
        if (c.bytes.isEmpty()) {
            item.kind = ItemKind::Picture;
            item.rect = QRectF(20, 40, 40, 30);
            item.image = c.image;
        }
        // Also catches an encoder that produced nothing: the case would then have neither bytes
        // nor an image.
        ASSERT_FALSE(item.image.isNull());
        PreparedPages pages;
        for (int p = 0; p < 2; ++p) {
            PreparedPage page = LetterPage();
            page.items.push_back(item);
            if (p == 0) {
                PageItem copy = item;
                // Built from pointer and size to force a deep copy. A plain assignment shares the
                // buffer, and an export that recognised repeats by address alone would pass
                // unnoticed.
                copy.imageData = QByteArray(c.bytes.constData(), c.bytes.size()); // the same bytes, elsewhere
                // The picture is 40 wide, so a shift of 60 leaves the two side by side without
                // overlap.
                copy.rect.translate(60, 0);
                page.items.push_back(copy);
            }
            pages.pages.push_back(std::move(page));
        }
        const QString path = Export(pages);

        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray file = f.readAll();
        // A PDF cannot hold a PNG file as it is, but it can hold its compressed pixel data, so for
        // a PNG just that part is looked for. A JPEG is looked for whole.
        if (c.bytes.startsWith("\x89PNG") && c.passed) {
            // The compressed pixels of the PNG file (its one IDAT chunk) as they were.
            const qsizetype at = c.bytes.indexOf("IDAT");
            // The four bytes before the chunk's name hold its length, so the name cannot stand at
            // the very start.
            ASSERT_GT(at, 4);
            // PNG lengths are big-endian: bytes 0, 0, 1, 2 give 1 * 256 + 2 = 258. The uchar casts
            // keep bytes from 128 up from turning negative and spoiling the sum.
            const quint32 length = (uchar(c.bytes[at - 4]) << 24) | (uchar(c.bytes[at - 3]) << 16)
                                   | (uchar(c.bytes[at - 2]) << 8) | uchar(c.bytes[at - 1]);
            // at points to the name IDAT, so the data starts four bytes later.
            EXPECT_TRUE(file.contains(c.bytes.mid(at + 4, length)));
        } else if (c.passed) {
            EXPECT_TRUE(file.contains(c.bytes));
        }

        const std::vector<Listed> images = ImagesOf(path);
        std::vector<Listed> shown;
        for (const Listed& image : images)
            if (image.type == "image")
                shown.push_back(image);
        // Two on the first page and one on the second. Masks have rows of their own, which is why
        // the list was filtered by type.
        ASSERT_EQ(shown.size(), 3u);
        for (const Listed& image : shown) {
            // Equal object numbers show that the three appearances share one stream, the copy held
            // in another buffer included.
            EXPECT_EQ(image.object, shown[0].object) << "written more than once";
            EXPECT_EQ(image.enc, c.enc);
            EXPECT_EQ(image.color, c.color);
            EXPECT_EQ(image.width, 40);
            EXPECT_EQ(image.height, 30);
        }
        // Masks are listed per appearance as well, so a single stored mask still gives three rows.
        EXPECT_EQ(std::count_if(images.begin(), images.end(), [](const Listed& i) { return i.type == "smask"; }),
                  c.mask ? 3 : 0);

        // The reader decodes the colour it was given.
        const QString prefix = tmp.filePath(QStringLiteral("px"));
        // The second page shows the picture once, so its pixels land in px-000.png and a mask,
        // where there is one, in px-001.png.
        RunTool("pdfimages", {"-png", "-f", "2", "-l", "2", path, prefix});
        const QImage back(prefix + "-000.png");
        ASSERT_FALSE(back.isNull());
        // The centre of the 40 x 30 picture. The tolerance of 6 below leaves room for the loss of
        // JPEG.
        const QColor got = back.pixelColor(20, 15);
        EXPECT_NEAR(got.red(), c.shown.red(), 6);
        EXPECT_NEAR(got.green(), c.shown.green(), 6);
        EXPECT_NEAR(got.blue(), c.shown.blue(), 6);
        // The prefix is the same for every case: a file left behind could be read as the next
        // case's result if pdfimages wrote nothing. Removing a mask that does not exist does no
        // harm.
        QFile::remove(prefix + "-000.png");
        QFile::remove(prefix + "-001.png");
    }
}

TEST_F(PdfFile, FontsAreSubsetsAndTheTextExtractsAsItWasWhereThePageShowsIt)
{
    // Liberation faces lay text out glyph by glyph; Carlito has ligatures
    // ("fi" in "oficina"); the check mark is in none of them and comes from the
    // face Qt falls back on.
    const struct {
        const char* text;
        const char* family;
        bool bold, italic, underline;
    } runs[] = {
        {"Resolución N° 12 de AÑO señor Ñandú: ¿ejecutó?", "Arial", false, false, false},
        {"IDENTIFICACIÓN PEÑA", "Arial", true, false, true},
        {"Considerando que el funcionario laboró", "Times New Roman", false, true, false},
        {"oficina financiera", "Calibri", false, false, false},
        {"Aprobado ✓ hoy", "Arial", false, false, false},
    };
    PreparedPages pages;
    PreparedPage page = LetterPage();
    double top = 20;
    for (const auto& r : runs) {
        PageItem it = TextItem(QString::fromUtf8(r.text), top, QString::fromLatin1(r.family));
        // The width check further down lays the text out at 1100 pixels, a hundred times this
        // size; the two have to change together.
        it.style.pointSize = 11;
        it.style.bold = r.bold;
        it.style.italic = r.italic;
        it.style.underline = r.underline;
        page.items.push_back(it);
        // Ten millimetres between runs keeps them on lines of their own when the text is
        // extracted.
        top += 10;
    }
    pages.pages.push_back(page);
    const QString path = Export(pages);

    const QString text = RunTool("pdftotext", {"-enc", "UTF-8", path, "-"});
    for (const auto& r : runs)
        EXPECT_TRUE(text.contains(QString::fromUtf8(r.text))) << r.text << " in:\n" << text.toStdString();

    // Every face embedded as a subset with its text map; no file near the size
    // of a whole face.
    const QStringList fonts = RunTool("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_EQ(fonts.size(), 5) << "three Liberation faces, Carlito and the fallback face";
    for (const QString& line : fonts) {
        // Six capitals and a plus sign are the tag of a subset. The three yes columns are emb, sub
        // and uni: embedded, subset, and with a map back to Unicode.
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+\\S+\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes\\b"))))
            << line.toStdString();
    }
    EXPECT_LT(QFileInfo(path).size(), 120 * 1024);

    // Each run starts at its box's left and is as wide as Qt lays it out in the
    // faces' design metrics (a whole number of pixels to the em, and large).
    RunTool("pdftotext", {"-bbox", path, tmp.filePath("cajas.html")});
    QFile boxes(tmp.filePath("cajas.html"));
    ASSERT_TRUE(boxes.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(boxes.readAll());
    for (const auto& r : runs) {
        const QString text = QString::fromUtf8(r.text);
        // pdftotext boxes words, not runs, so a run's left edge is taken from its first word and
        // its right edge from its last. match() takes the first hit in the file, so these words
        // must not appear earlier in another run.
        const QString first = text.section(' ', 0, 0), last = text.section(' ', -1);
        const QString word = QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">%1</word>");
        // HTML escaping comes first, to match the entities in the file, and then regex escaping,
        // without which the question mark of "¿ejecutó?" would act as an operator.
        const auto startOf = QRegularExpression(word.arg(QRegularExpression::escape(first.toHtmlEscaped()))).match(html);
        const auto endOf = QRegularExpression(word.arg(QRegularExpression::escape(last.toHtmlEscaped()))).match(html);
        ASSERT_TRUE(startOf.hasMatch() && endOf.hasMatch()) << r.text;
        QFont font(QString::fromLatin1(r.family));
        font.setPixelSize(1100);
        font.setBold(r.bold);
        font.setItalic(r.italic);
        // Hinting would round the advances, and kerning, turned off next, would move letters
        // closer; either could push the sum past the 0.05 point allowed.
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setKerning(false);
        // Eleven points times 100 is the pixel size set above, so dividing by 100 gives the width
        // in points.
        const double width = QFontMetricsF(font).horizontalAdvance(text) / 100;
        // The box's left edge in points: 20 * 72 / 25.4 = 56.69.
        EXPECT_NEAR(startOf.captured(1).toDouble(), 20 * 72 / 25.4, 0.05) << r.text;
        EXPECT_NEAR(endOf.captured(2).toDouble() - startOf.captured(1).toDouble(), width, 0.05) << r.text;
    }
}

TEST_F(PdfFile, AFileThatCannotBeWrittenFailsAndLeavesNothing)
{
    PreparedPages pages;
    PreparedPage page = LetterPage();
    page.items.push_back(TextItem(QStringLiteral("Texto"), 20));
    pages.pages.push_back(page);
    QDir(tmp.path()).mkdir(QStringLiteral("carpeta"));
    // Two ways for opening to fail: a directory that does not exist, and a path that is itself a
    // directory.
    for (const QString& path : {tmp.filePath(QStringLiteral("falta/salida.pdf")), tmp.filePath(QStringLiteral("carpeta"))}) {
        try {
            ExportPdf(pages, path);
            // Reached when the export returns without throwing. An exception of another type is
            // not caught here and fails the test as well.
            ADD_FAILURE() << "written: " << path.toStdString();
        } catch (const rtl::EInOutError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("No se puede escribir el archivo PDF \"%1\"").arg(path));
        }
    }
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("falta/salida.pdf"))));
    // On Linux this device opens normally and refuses the data with "no space left", so the error
    // has to be noticed while writing, not on opening.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        // A full disk: the write fails and no success is reported.
        EXPECT_THROW(ExportPdf(pages, QStringLiteral("/dev/full")), rtl::EInOutError);
    }
}

TEST_F(PdfFile, LinesBoxesAndTranslucentFillsShowAsPaintingDrawsThem)
{
    if (Tool("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm is needed to see the page";
    PreparedPage page;
    page.size = QSizeF(100, 60);
    // sides holds the edges to draw as Qt::Edge flags, and an invalid QColor stands for no fill,
    // as in the third box.
    auto box = [&](QRectF rect, QColor fill, int sides, double pen, Qt::PenStyle style) {
        PageItem it;
        it.kind = ItemKind::Box;
        it.rect = rect;
        it.fill = fill;
        it.sides = sides;
        it.penWidth = pen;
        it.penColor = Qt::blue;
        it.penStyle = style;
        page.items.push_back(it);
    };
    box(QRectF(10, 10, 30, 20), QColor(220, 40, 40), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge, 1,
        Qt::SolidLine);
    box(QRectF(50, 10, 30, 20), QColor(0, 160, 0, 100), Qt::BottomEdge, 0.8, Qt::DashLine);
    box(QRectF(10, 40, 30, 10), QColor(), Qt::TopEdge | Qt::BottomEdge, 0.5, Qt::SolidLine);
    for (const auto& [style, y] : {std::pair{Qt::DotLine, 44.0}, std::pair{Qt::DashDotLine, 52.0}}) {
        PageItem line;
        line.kind = ItemKind::Line;
        line.line = QLineF(50, y, 90, y);
        line.penWidth = 1;
        line.penColor = QColor(80, 80, 80);
        line.penStyle = style;
        page.items.push_back(line);
    }
    PreparedPages pages;
    pages.pages.push_back(page);
    const QString path = Export(pages);

    // 4 pixels to the millimetre, read back, against the same page painted.
    const double k = 4;
    // Four pixels to the millimetre is 25.4 * 4 = 101.6 dots per inch.
    RunTool("pdftoppm", {"-r", QString::number(25.4 * k), "-png", "-singlefile", path, tmp.filePath("pagina")});
    const QImage shown = QImage(tmp.filePath("pagina.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shown.isNull());
    // Painted at the size pdftoppm produced, so that the same x and y mean the same place in both
    // images.
    const QImage painted = Painted(page, shown.size(), k);
    // A pixel differs when no pixel next to it on the painted page is near its
    // colour: edges antialiased either way do not count, while a missing dash
    // pattern, fill or rule changes hundreds of pixels.
    auto near = [](QColor a, QColor b) {
        // The sum of the three channel differences goes up to 765. Blue against white gives 255 +
        // 255 = 510, well over the limit, while a slightly different shade of an edge stays under
        // it.
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 150;
    };
    int differ = 0;
    // Leaves out the outermost pixels, whose neighbours would lie outside the image.
    for (int y = 1; y + 1 < shown.height(); ++y)
        for (int x = 1; x + 1 < shown.width(); ++x) {
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx)
                    matched = near(shown.pixelColor(x, y), painted.pixelColor(x + dx, y + dy));
            differ += !matched;
        }
    EXPECT_LT(differ, 40) << "of " << shown.width() * shown.height();
    // The translucent fill lets the paper through.
    const QColor fill = shown.pixelColor(int(65 * k), int(20 * k)), expected = painted.pixelColor(int(65 * k), int(20 * k));
    // The middle of the green box, (65, 20) mm, is pixel (260, 80). Alpha 100 over white gives a
    // red of about 255 * 155 / 255 = 155, where an opaque fill would give 0. The tolerance is
    // tighter than in the loop above, which would accept a noticeably wrong shade.
    EXPECT_NEAR(fill.red(), expected.red(), 8);
    EXPECT_NEAR(fill.green(), expected.green(), 8);
    EXPECT_NEAR(fill.blue(), expected.blue(), 8);
}

TEST_F(PdfFile, AFaceOfCffOutlinesIsEmbeddedWhole)
{
    QFont probe(QStringLiteral("FontAwesome"));
    // Qt replaces a family it lacks with another without an error, so the name of the face really
    // chosen has to be compared.
    if (QFontInfo(probe).family() != QLatin1String("FontAwesome"))
        GTEST_SKIP() << "no face of CFF outlines on this machine";
    PreparedPages pages;
    PreparedPage page = LetterPage();
    PageItem it = TextItem(QString(QChar(0xF000)) + QChar(0xF004), 20, QStringLiteral("FontAwesome"));
    it.style.pointSize = 40;
    // At 40 points the em is about 14 mm, too tall for the 5 mm box TextItem gives; the baseline
    // moves down with it.
    it.rect.setHeight(20);
    it.baseline = 16;
    page.items.push_back(it);
    pages.pages.push_back(page);
    const QString path = Export(pages);
    const QString fonts = RunTool("pdffonts", {path});
    // The no stands in the sub column: the face is embedded but not cut down to the glyphs used.
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("FontAwesome\\s+CID Type 0C\\s+Identity-H\\s+yes\\s+no\\s+yes"))))
        << fonts.toStdString();
    // The two characters are private use code points, so they come back only if the file maps the
    // glyphs to those very codes.
    EXPECT_TRUE(RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}).contains(it.text));
    if (Tool("pdftoppm").isEmpty())
        return;
    // The glyphs are drawn: dark pixels where the text stands.
    RunTool("pdftoppm", {"-r", "72", "-gray", "-png", "-singlefile", path, tmp.filePath("iconos")});
    const QImage shown(tmp.filePath("iconos.png"));
    ASSERT_FALSE(shown.isNull());
    int dark = 0;
    // At 72 dots per inch a pixel is a point. The area runs from 20 to 40 mm down and from 20 to
    // 60 mm across, that is rows 56 to 112 and columns 56 to 169.
    for (int y = int(20 * 72 / 25.4); y < int(40 * 72 / 25.4); ++y)
        for (int x = int(20 * 72 / 25.4); x < int(60 * 72 / 25.4); ++x)
            dark += qGray(shown.pixel(x, y)) < 100;
    EXPECT_GT(dark, 200);
}

TEST_F(PdfFile, AFaceWithoutItsBoldIsDrawnBolder)
{
    const QString family = QStringLiteral("DejaVu Math TeX Gyre");
    if (QFontInfo(QFont(family)).family() != family || Tool("pdftoppm").isEmpty())
        GTEST_SKIP() << "no face with a regular style alone, or no pdftoppm";
    PreparedPages pages;
    PreparedPage page = LetterPage();
    // The same text twice, regular at 20 mm and bold at 40 mm, so that the ink of the two can be
    // compared.
    for (const bool bold : {false, true}) {
        PageItem it = TextItem(QStringLiteral("Resolucion numero doce"), bold ? 40 : 20, family);
        it.style.pointSize = 20;
        it.style.bold = bold;
        it.rect.setHeight(12);
        it.baseline = 9;
        page.items.push_back(it);
    }
    pages.pages.push_back(page);
    const QString path = Export(pages);
    EXPECT_TRUE(RunTool("pdftotext", {path, "-"}).contains(QStringLiteral("Resolucion numero doce")));
    RunTool("pdftoppm", {"-r", "72", "-gray", "-png", "-singlefile", path, tmp.filePath("negrita")});
    const QImage shown(tmp.filePath("negrita.png"));
    ASSERT_FALSE(shown.isNull());
    // Adds up darkness instead of counting dark pixels: at 72 dots per inch a slightly thicker
    // stroke mostly shows as darker grey at its edges. The two strips, 20 to 32 mm and 40 to 52
    // mm, do not overlap.
    auto ink = [&](double topMm) {
        int dark = 0;
        for (int y = int(topMm * 72 / 25.4); y < int((topMm + 12) * 72 / 25.4); ++y)
            for (int x = 0; x < shown.width(); ++x)
                dark += 255 - qGray(shown.pixel(x, y));
        return dark;
    };
    // Asks for 15 percent more ink, so that a bold drawn just like the regular fails.
    EXPECT_GT(ink(40), ink(20) * 1.15);
}

TEST_F(PdfFile, AClippedRunShowsOnlyItsUpperPartInTheFileAndOnThePainter)
{
    if (Tool("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm is needed to see the page";
    // Three runs of tall letters: the middle one clipped 4 mm below its top
    // (the bottom of a row of exact height going through it), the others whole
    // in the same face and colour, so that what the clip held back is set again.
    PreparedPage page;
    page.size = QSizeF(120, 80);
    for (const double top : {10.0, 30.0, 50.0}) {
        PageItem it = TextItem(QStringLiteral("HHHH"), top);
        it.style.pointSize = 30;
        it.rect.setHeight(12);
        it.baseline = 10;
        // The clip runs from 25 to 34 mm: it starts above the run and reaches well past its sides,
        // so its bottom edge alone cuts the letters.
        if (top == 30)
            it.clip = QRectF(10, 25, 100, 9);
        page.items.push_back(it);
    }
    PreparedPages pages;
    pages.pages.push_back(page);
    const QString path = Export(pages);
    // The clipped run is still text of the page.
    EXPECT_EQ(RunTool("pdftotext", {path, "-"}).count(QStringLiteral("HHHH")), 3);
    EXPECT_EQ(page.Text().count(QStringLiteral("HHHH")), 3);
    // The clip has to survive the prepared report's own format too, or a saved report would show
    // the hidden part after loading. Item 1 is the middle run.
    EXPECT_EQ(PreparedPages::Deserialize(pages.Serialize()).pages[0].items[1].clip, page.items[1].clip);

    const double k = 4;
    RunTool("pdftoppm", {"-r", QString::number(25.4 * k), "-gray", "-png", "-singlefile", path, tmp.filePath("recorte")});
    const QImage shown = QImage(tmp.filePath("recorte.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shown.isNull());
    const QImage painted = Painted(page, shown.size(), k);
    // Ink between two heights (mm) over the width of the runs.
    auto ink = [&](const QImage& img, double fromMm, double toMm) {
        int dark = 0;
        for (int y = int(fromMm * k); y < int(toMm * k); ++y)
            for (int x = int(18 * k); x < int(100 * k); ++x)
                dark += qGray(img.pixel(x, y)) < 128;
        return dark;
    };
    // Both outputs go through the same checks, each measured against its own first run, so
    // differences in how they smooth edges do not matter.
    for (const QImage* img : {&shown, &painted}) {
        const char* which = img == &shown ? "file" : "painter";
        // The capitals stand from about 3 mm to 10 mm below the run's top.
        const int whole = ink(*img, 10, 22);
        EXPECT_GT(whole, 200) << which;
        // From the run's top to the clip's bottom there is just the start of the capitals, about 1
        // mm of their 7, hence the low bar of an eighth.
        EXPECT_GT(ink(*img, 30, 34), whole / 8) << which << ": the upper part shows";
        // Starts at pixel row int(34.3 * 4) = 137 while the clip ends at 136, which leaves one row
        // for a smoothed edge. Below that a single dark pixel fails.
        EXPECT_EQ(ink(*img, 34.3, 42), 0) << which << ": nothing below the clip";
        // The third run follows the clipped one, so a clip still in force would leave it short of
        // ink.
        EXPECT_NEAR(ink(*img, 50, 62), whole, whole / 10) << which << ": the run after it is whole";
    }
}
