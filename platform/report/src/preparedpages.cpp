/*
 * Keeps the finished pages of a report as lists of positioned items and turns them into plain
 * text, search hits, or a binary file and back. Serialize and Deserialize are two halves of one
 * format: the fields carry no names or tags, so both must go through them in the same order, and a
 * new field needs a higher version. Save and Load add only the file around them. A file that does
 * not open or whose content is not understood raises EInOutError.
 */
#include "report/PreparedPages.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <algorithm>
#include <cmath>
#include "rtl/exceptions.h"

namespace report {

namespace {

const char* const kMsgRead = "No se puede leer el reporte preparado \"%1\"";
const char* const kMsgWrite = "No se puede escribir el reporte preparado \"%1\"";
const char* const kMsgFormat = "El archivo no es un reporte preparado";

constexpr quint32 kMagic = 0x5A525054;  // "ZRPT"
// 2: text runs carry their clip.
constexpr quint16 kVersion = 2;

QDataStream& operator<<(QDataStream& s, const TextStyle& t)
{
    return s << t.family << t.pointSize << t.bold << t.italic << t.underline << t.strikeOut << t.color;
}
QDataStream& operator>>(QDataStream& s, TextStyle& t)
{
    return s >> t.family >> t.pointSize >> t.bold >> t.italic >> t.underline >> t.strikeOut >> t.color;
}

} // namespace

QString PreparedPage::Text() const
{
    std::vector<const PageItem*> runs;
    for (const PageItem& it : items)
        if (it.kind == ItemKind::Text)
            runs.push_back(&it);
    // Reading order: by baseline, then from the left; runs whose baselines lie
    // within a fraction of a millimetre stand on one line.
    std::stable_sort(runs.begin(), runs.end(), [](const PageItem* a, const PageItem* b) {
        const double ya = a->rect.top() + a->baseline, yb = b->rect.top() + b->baseline;
        if (std::abs(ya - yb) > 0.5)
            return ya < yb;
        return a->rect.left() < b->rect.left();
    });
    QString out;
    // Far from a real baseline, so the first run opens a line; no line break is written while the
    // text is still empty.
    double lineY = -1e9, lastRight = 0;
    for (const PageItem* it : runs) {
        const double y = it->rect.top() + it->baseline;
        // lineY stays the baseline of the line's first run: after a run at 10.0, one at 10.3
        // shares the line and one at 10.8 starts the next.
        if (std::abs(y - lineY) > 0.5) {
            if (!out.isEmpty())
                out += QLatin1Char('\n');
            lineY = y;
        } else if (it->rect.left() > lastRight + 0.3 || it->rect.left() < lastRight - 0.3) {
            // Runs that meet within 0.3 belong together: after a run ending at 42.0, one starting
            // at 42.2 is joined and one at 42.5 gets a space. Starting well before that end also
            // counts as a gap.
            out += QLatin1Char(' ');
        }
        out += it->text;
        lastRight = it->rect.right();
    }
    return out;
}

void PreparedPages::Clear()
{
    pages.clear();
    outline.clear();
    flow.reset();
}

QString PreparedPages::Text() const
{
    QStringList texts;
    for (const PreparedPage& p : pages)
        texts << p.Text();
    return texts.join(QLatin1Char('\f'));
}

// Returns the first matching text item after the given hit, or from the beginning when that hit is
// not valid. It does not wrap round; the caller does. The item index counts the page's pictures,
// lines and boxes too, so a hit can index items directly.
FindHit PreparedPages::Find(const QString& what, FindHit after, Qt::CaseSensitivity cs) const
{
    if (what.isEmpty())
        return {};
    int page = after.Valid() ? after.page : 0;
    int item = after.Valid() ? after.item + 1 : 0;
    // Only the first page visited resumes after the previous hit; later pages start at item 0.
    for (; page < Count(); ++page, item = 0) {
        const auto& items = pages[size_t(page)].items;
        for (; item < int(items.size()); ++item)
            if (items[size_t(item)].kind == ItemKind::Text && items[size_t(item)].text.contains(what, cs))
                return {page, item};
    }
    return {};
}

QByteArray PreparedPages::Serialize() const
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // Pins the encoding of Qt's own types, so another Qt release reads and writes the same bytes.
    // Deserialize must set the same value.
    s.setVersion(QDataStream::Qt_6_4);
    s << kMagic << kVersion << title << quint32(pages.size());
    for (const PreparedPage& p : pages) {
        s << p.size << quint32(p.items.size());
        for (const PageItem& it : p.items) {
            s << quint8(it.kind) << it.objectName << it.rect;
            switch (it.kind) {
            case ItemKind::Text:
                s << it.text << it.style << it.baseline << it.clip;
                break;
            case ItemKind::Picture:
                // Kept file bytes go out unchanged; a picture that exists only as pixels is
                // encoded as PNG.
                if (!it.imageData.isEmpty()) {
                    s << it.imageData;
                } else {
                    QByteArray png;
                    QBuffer buf(&png);
                    buf.open(QIODevice::WriteOnly);
                    it.image.save(&buf, "PNG");
                    s << png;
                }
                break;
            case ItemKind::Line:
                s << it.line << it.penWidth << it.penColor << quint8(it.penStyle);
                break;
            case ItemKind::Box:
                s << it.penWidth << it.penColor << quint8(it.penStyle) << qint32(it.sides) << it.fill;
                break;
            }
        }
    }
    s << quint32(outline.size());
    for (const OutlineEntry& e : outline)
        s << e.text << qint32(e.page) << e.top << qint32(e.level);
    return bytes;
}

PreparedPages PreparedPages::Deserialize(const QByteArray& bytes)
{
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    s >> magic >> version;
    if (magic != kMagic || version < 1 || version > kVersion)
        throw rtl::EInOutError(QString::fromUtf8(kMsgFormat));
    PreparedPages out;
    quint32 pageCount = 0;
    s >> out.title >> pageCount;
    // A count from damaged data can be huge. Once a read runs past the end the status changes and
    // the loops stop, and no memory is reserved from the counts beforehand.
    for (quint32 p = 0; p < pageCount && s.status() == QDataStream::Ok; ++p) {
        PreparedPage page;
        quint32 itemCount = 0;
        s >> page.size >> itemCount;
        for (quint32 i = 0; i < itemCount && s.status() == QDataStream::Ok; ++i) {
            PageItem it;
            quint8 kind = 0, style = 0;
            s >> kind >> it.objectName >> it.rect;
            it.kind = ItemKind(kind);
            switch (it.kind) {
            case ItemKind::Text:
                s >> it.text >> it.style >> it.baseline;
                // Version 1 runs hold no clip, so it keeps its default; reading one anyway would
                // shift every later field.
                if (version >= 2)
                    s >> it.clip;
                break;
            case ItemKind::Picture:
                s >> it.imageData;
                // The bytes stay beside the decoded image, so saving again does not encode it
                // anew.
                it.image.loadFromData(it.imageData);
                break;
            case ItemKind::Line:
                s >> it.line >> it.penWidth >> it.penColor >> style;
                it.penStyle = Qt::PenStyle(style);
                break;
            case ItemKind::Box: {
                qint32 sides = 0;
                s >> it.penWidth >> it.penColor >> style >> sides >> it.fill;
                it.penStyle = Qt::PenStyle(style);
                it.sides = sides;
                break;
            }
            default:
                // The size of an unknown kind cannot be told, so nothing after it could be read.
                throw rtl::EInOutError(QString::fromUtf8(kMsgFormat));
            }
            page.items.push_back(std::move(it));
        }
        out.pages.push_back(std::move(page));
    }
    quint32 outlineCount = 0;
    s >> outlineCount;
    for (quint32 i = 0; i < outlineCount && s.status() == QDataStream::Ok; ++i) {
        OutlineEntry e;
        qint32 page = 0, level = 0;
        s >> e.text >> page >> e.top >> level;
        e.page = page;
        e.level = level;
        out.outline.push_back(e);
    }
    // One test covers truncation in all the loops above; the partly filled pages are dropped by
    // the throw.
    if (s.status() != QDataStream::Ok)
        throw rtl::EInOutError(QString::fromUtf8(kMsgFormat));
    return out;
}

void PreparedPages::Save(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Serialize()) < 0)
        throw rtl::EInOutError(QString::fromUtf8(kMsgWrite).arg(path));
}

PreparedPages PreparedPages::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::EInOutError(QString::fromUtf8(kMsgRead).arg(path));
    return Deserialize(file.readAll());
}

} // namespace report
