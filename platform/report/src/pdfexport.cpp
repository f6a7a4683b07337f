#include "report/PdfExport.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include "painting.h"
#include "report/PreparedPages.h"
#include "report/Printing.h"
#include "rtl/exceptions.h"

#include <algorithm>

namespace report {

namespace {

const char* const kMsgWrite = "No se puede escribir el archivo PDF \"%1\"";

// A PDF text string: UTF-16 big-endian with its byte-order mark, in hexadecimal.
QByteArray PdfString(const QString& text)
{
    QByteArray hex = "<FEFF";
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + ">";
}

// ---- the file as Qt wrote it -------------------------------------------------------

// The dictionary of object `number` ("N 0 obj\n<< ... >>"), nested dictionaries
// included, or an empty text.
QByteArray Dictionary(const QByteArray& pdf, int number)
{
    const QByteArray head = QByteArray::number(number) + " 0 obj";
    qsizetype at = pdf.lastIndexOf("\n" + head);
    if (at < 0)
        return {};
    const qsizetype open = pdf.indexOf("<<", at);
    if (open < 0)
        return {};
    int depth = 0;
    for (qsizetype i = open; i + 1 < pdf.size(); ++i) {
        if (pdf[i] == '<' && pdf[i + 1] == '<') {
            ++depth;
            ++i;
        } else if (pdf[i] == '>' && pdf[i + 1] == '>') {
            if (--depth == 0)
                return pdf.mid(open + 2, i - open - 2);
            ++i;
        }
    }
    return {};
}

int Reference(const QByteArray& text, const char* key)
{
    const auto m = QRegularExpression(QStringLiteral("%1\\s+(\\d+)\\s+\\d+\\s+R").arg(QLatin1String(key)))
                       .match(QString::fromLatin1(text));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// ---- JPEG pictures as they were -------------------------------------------------------

struct Jpeg {
    int width = 0, height = 0, components = 0;
};

// The size and colour components from the frame header, or nothing for a file
// that is no baseline or progressive JPEG a PDF reader shows as it is.
Jpeg ReadJpeg(const QByteArray& b)
{
    if (b.size() < 4 || uchar(b[0]) != 0xFF || uchar(b[1]) != 0xD8)
        return {};
    qsizetype i = 2;
    while (i + 4 <= b.size()) {
        if (uchar(b[i]) != 0xFF)
            return {};
        const uchar marker = uchar(b[i + 1]);
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        const int length = (uchar(b[i + 2]) << 8) | uchar(b[i + 3]);
        if (length < 2)
            return {};
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 10 > b.size())
                return {};
            Jpeg j;
            j.height = (uchar(b[i + 5]) << 8) | uchar(b[i + 6]);
            j.width = (uchar(b[i + 7]) << 8) | uchar(b[i + 8]);
            j.components = uchar(b[i + 9]);
            return j;
        }
        i += 2 + length;
    }
    return {};
}

// Qt encodes every picture anew. A JPEG picture is painted as a one-pixel
// stand-in instead, and the stand-in's image object is then replaced by the
// picture's own bytes: a PDF image fills its box whatever its pixel size.
struct PassThrough {
    struct Picture {
        QImage standIn;
        QByteArray bytes;
        Jpeg jpeg;
    };
    std::vector<Picture> pictures;
    QHash<QByteArray, size_t> byBytes;
    // Every picture painted, in the order first painted: what Qt writes objects for.
    std::vector<qint64> order;
    QHash<qint64, int> standIns; // cache key of a stand-in -> index in pictures
    QSet<qint64> seen;

    const QImage& ImageFor(const PageItem& item)
    {
        const QImage* shown = &item.image;
        const Jpeg j = ReadJpeg(item.imageData);
        if (j.width == item.image.width() && j.height == item.image.height() && (j.components == 1 || j.components == 3)) {
            auto it = byBytes.find(item.imageData);
            if (it == byBytes.end()) {
                Picture p;
                p.standIn = QImage(1, 1, QImage::Format_RGB32);
                p.standIn.fill(Qt::white);
                p.bytes = item.imageData;
                p.jpeg = j;
                pictures.push_back(std::move(p));
                it = byBytes.insert(item.imageData, pictures.size() - 1);
                standIns.insert(pictures.back().standIn.cacheKey(), int(pictures.size() - 1));
            }
            shown = &pictures[*it].standIn;
        }
        if (!seen.contains(shown->cacheKey())) {
            seen.insert(shown->cacheKey());
            order.push_back(shown->cacheKey());
        }
        return *shown;
    }
};

// ---- the update appended to Qt's file ---------------------------------------------------

// Objects written after the file's end with an xref section of their own and a
// trailer pointing back to Qt's (an incremental update, as PDF allows): the
// document information Qt does not write, the outline, and JPEG pictures.
class Update {
public:
    explicit Update(const QByteArray& pdf, int size) : m_pdf(pdf), m_next(size) {}

    int New() { return m_next++; }
    void Write(int number, const QByteArray& body)
    {
        m_offsets.emplace_back(number, m_pdf.size() + m_out.size());
        m_out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    bool Empty() const { return m_offsets.empty(); }

    QByteArray Finish(const QByteArray& root, const QByteArray& info, const QByteArray& prev)
    {
        const qsizetype xref = m_pdf.size() + m_out.size();
        m_out += "xref\n";
        for (const auto& [number, offset] : m_offsets)
            m_out += QByteArray::number(number) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0')
                     + " 00000 n\r\n";
        m_out += "trailer\n<<\n/Size " + QByteArray::number(m_next) + "\n/Root " + root + "\n";
        if (!info.isEmpty())
            m_out += "/Info " + info + "\n";
        m_out += "/Prev " + prev + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return m_out;
    }

private:
    const QByteArray& m_pdf;
    int m_next;
    QByteArray m_out = "\n";
    std::vector<std::pair<int, qsizetype>> m_offsets;
};

// Qt's image objects in the order written, stand-ins for soft masks left out.
std::vector<int> ImageObjects(const QByteArray& pdf)
{
    static const QRegularExpression image(QStringLiteral("\\n(\\d+) 0 obj\\n<<\\n/Type /XObject\\n/Subtype /Image\\n"));
    static const QRegularExpression mask(QStringLiteral("/SMask (\\d+) 0 R"));
    const QString text = QString::fromLatin1(pdf);
    QSet<int> masks;
    for (auto it = mask.globalMatch(text); it.hasNext();)
        masks.insert(it.next().captured(1).toInt());
    std::vector<int> out;
    for (auto it = image.globalMatch(text); it.hasNext();) {
        const int n = it.next().captured(1).toInt();
        if (!masks.contains(n))
            out.push_back(n);
    }
    return out;
}

void WriteOutline(Update& update, const PreparedPages& pages, const std::vector<int>& pageObjects, int outlines)
{
    const auto& entries = pages.outline;
    const int n = int(entries.size());
    const size_t sn = entries.size();
    std::vector<int> numbers(sn);
    for (int& x : numbers)
        x = update.New();
    // Each entry's parent: the last entry before it of a lower level.
    std::vector<int> parent(sn, -1), first(sn, -1), last(sn, -1), prev(sn, -1), next(sn, -1), count(sn, 0);
    std::vector<int> stack;
    int rootFirst = -1, rootLast = -1;
    for (int i = 0; i < n; ++i) {
        while (!stack.empty() && entries[size_t(stack.back())].level >= entries[size_t(i)].level)
            stack.pop_back();
        const int p = stack.empty() ? -1 : stack.back();
        parent[size_t(i)] = p;
        int& lastOfParent = p < 0 ? rootLast : last[size_t(p)];
        int& firstOfParent = p < 0 ? rootFirst : first[size_t(p)];
        if (lastOfParent >= 0) {
            next[size_t(lastOfParent)] = i;
            prev[size_t(i)] = lastOfParent;
        } else {
            firstOfParent = i;
        }
        lastOfParent = i;
        for (int a = p; a >= 0; a = parent[size_t(a)])
            ++count[size_t(a)];
        stack.push_back(i);
    }
    auto ref = [](int number) { return QByteArray::number(number) + " 0 R"; };
    for (int i = 0; i < n; ++i) {
        const OutlineEntry& e = entries[size_t(i)];
        const int page = std::clamp(e.page, 0, int(pageObjects.size()) - 1);
        const double height = pages.pages[size_t(page)].size.height();
        const double top = std::max(0.0, height - e.top) * 72.0 / 25.4;
        QByteArray body = "<<\n/Title " + PdfString(e.text) + "\n/Parent "
                          + ref(parent[size_t(i)] < 0 ? outlines : numbers[size_t(parent[size_t(i)])]) + "\n";
        if (prev[size_t(i)] >= 0)
            body += "/Prev " + ref(numbers[size_t(prev[size_t(i)])]) + "\n";
        if (next[size_t(i)] >= 0)
            body += "/Next " + ref(numbers[size_t(next[size_t(i)])]) + "\n";
        if (first[size_t(i)] >= 0)
            body += "/First " + ref(numbers[size_t(first[size_t(i)])]) + "\n/Last "
                    + ref(numbers[size_t(last[size_t(i)])]) + "\n/Count " + QByteArray::number(count[size_t(i)]) + "\n";
        body += "/Dest [" + ref(pageObjects[size_t(page)]) + " /XYZ 0 " + QByteArray::number(top, 'f', 2) + " null]\n>>";
        update.Write(numbers[size_t(i)], body);
    }
    update.Write(outlines, "<<\n/Type /Outlines\n/First " + ref(numbers[size_t(rootFirst)]) + "\n/Last "
                               + ref(numbers[size_t(rootLast)]) + "\n/Count " + QByteArray::number(n) + "\n>>");
}

// False when the file cannot be read back, or its pictures are not the ones painted.
bool UpdateFile(const QString& path, const PreparedPages& pages, const PdfOptions& options, const PassThrough& jpegs)
{
    QByteArray extra;
    if (!options.subject.isEmpty())
        extra += "/Subject " + PdfString(options.subject) + "\n";
    if (!options.author.isEmpty())
        extra += "/Author " + PdfString(options.author) + "\n";
    if (extra.isEmpty() && pages.outline.empty() && jpegs.pictures.empty())
        return true;

    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray pdf = file.readAll();
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startxrefAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startxrefAt < trailerAt)
        return false;
    const QByteArray trailer = pdf.mid(trailerAt, startxrefAt - trailerAt);
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(QString::fromLatin1(trailer));
    const int root = Reference(trailer, "/Root");
    const int info = Reference(trailer, "/Info");
    const auto prev = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)"))
                          .match(QString::fromLatin1(pdf.mid(startxrefAt, 64)));
    if (!size.hasMatch() || root < 0 || !prev.hasMatch())
        return false;
    Update update(pdf, size.captured(1).toInt());
    QByteArray infoRef = info >= 0 ? QByteArray::number(info) + " 0 R" : QByteArray();

    if (!jpegs.pictures.empty()) {
        const std::vector<int> images = ImageObjects(pdf);
        if (images.size() != jpegs.order.size())
            return false;
        for (size_t i = 0; i < images.size(); ++i) {
            const auto found = jpegs.standIns.constFind(jpegs.order[i]);
            if (found == jpegs.standIns.constEnd())
                continue;
            const auto& p = jpegs.pictures[size_t(*found)];
            update.Write(images[i], "<<\n/Type /XObject\n/Subtype /Image\n/Width " + QByteArray::number(p.jpeg.width)
                                        + "\n/Height " + QByteArray::number(p.jpeg.height)
                                        + "\n/BitsPerComponent 8\n/ColorSpace "
                                        + (p.jpeg.components == 1 ? "/DeviceGray" : "/DeviceRGB") + "\n/Length "
                                        + QByteArray::number(p.bytes.size()) + "\n/Filter /DCTDecode\n>>\nstream\n"
                                        + p.bytes + "\nendstream");
        }
    }

    if (!extra.isEmpty()) {
        // The entries Qt wrote (producer, dates, title, creator) stay.
        const QByteArray entries = info >= 0 ? Dictionary(pdf, info).trimmed() + "\n" : QByteArray();
        const int number = update.New();
        update.Write(number, "<<\n" + entries + extra + ">>");
        infoRef = QByteArray::number(number) + " 0 R";
    }

    if (!pages.outline.empty() && !pages.pages.empty()) {
        const QByteArray catalog = Dictionary(pdf, root);
        const int tree = Reference(catalog, "/Pages");
        const auto kids = QRegularExpression(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"))
                              .match(QString::fromLatin1(Dictionary(pdf, tree)));
        std::vector<int> pageObjects;
        if (kids.hasMatch())
            for (auto it = QRegularExpression(QStringLiteral("(\\d+)\\s+\\d+\\s+R")).globalMatch(kids.captured(1));
                 it.hasNext();)
                pageObjects.push_back(it.next().captured(1).toInt());
        if (catalog.isEmpty() || pageObjects.size() != pages.pages.size())
            return false;
        const int outlines = update.New();
        WriteOutline(update, pages, pageObjects, outlines);
        // The catalog again, under its own number, now naming the outline.
        update.Write(root, "<<\n" + catalog.trimmed() + "\n/Outlines " + QByteArray::number(outlines)
                               + " 0 R\n/PageMode /UseOutlines\n>>");
    }
    if (update.Empty())
        return true;
    const QByteArray tail = update.Finish(QByteArray::number(root) + " 0 R", infoRef, prev.captured(1).toLatin1());
    file.seek(pdf.size());
    return file.write(tail) == tail.size() && file.flush();
}

void WritePdf(const PreparedPages& pages, const QString& path, const PdfOptions& options, PassThrough* jpegs)
{
    QPdfWriter writer(path);
    writer.setResolution(options.resolution);
    writer.setTitle(options.title.isEmpty() ? pages.title : options.title);
    writer.setCreator(options.creator);
    writer.setPageLayout(PageLayoutOf(pages.IsEmpty() ? QSizeF(210, 297) : pages.pages.front().size));
    QPainter painter;
    if (!painter.begin(&writer))
        throw rtl::EInOutError(QString::fromUtf8(kMsgWrite).arg(path));
    const double k = options.resolution / 25.4;
    for (int i = 0; i < pages.Count(); ++i) {
        const PreparedPage& page = pages.pages[size_t(i)];
        if (i > 0) {
            writer.setPageLayout(PageLayoutOf(page.size));
            writer.newPage();
        }
        const bool pictures = jpegs && std::any_of(page.items.begin(), page.items.end(), [](const PageItem& it) {
            return it.kind == ItemKind::Picture && !it.image.isNull();
        });
        detail::PictureOf shown;
        if (pictures)
            shown = [jpegs](const PageItem& it) -> const QImage& { return jpegs->ImageFor(it); };
        detail::PaintPage(painter, page, k, {}, shown);
    }
    if (!painter.end())
        throw rtl::EInOutError(QString::fromUtf8(kMsgWrite).arg(path));
}

} // namespace

void ExportPdf(const PreparedPages& pages, const QString& path, const PdfOptions& options)
{
    PassThrough jpegs;
    WritePdf(pages, path, options, &jpegs);
    if (UpdateFile(path, pages, options, jpegs))
        return;
    // The file is not as expected (its pictures could not be matched): written
    // again with every picture encoded by Qt, then the rest added.
    WritePdf(pages, path, options, nullptr);
    if (!UpdateFile(path, pages, options, PassThrough{}))
        throw rtl::EInOutError(QString::fromUtf8(kMsgWrite).arg(path));
}

} // namespace report
