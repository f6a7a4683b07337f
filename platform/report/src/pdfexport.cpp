/*
 * Turns prepared pages into one PDF held in memory, then saves it to disk. Write reserves object
 * numbers first and then writes the page contents. Fonts and the shared resource dictionary
 * follow, because drawing the pages is what fills the tables of used glyphs, pictures and alpha
 * values. A text item goes from its cached style through shaping into pieces of glyphs, which Text
 * writes as operators. A mirror of the viewer's graphics state, reset for each page, lets the
 * drawing methods leave out operators that would change nothing. The outline comes after the pages
 * too, as it points at their objects.
 */
#include "report/PdfExport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPen>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <zlib.h>
#include "pdffont.h"
#include "pdfobjects.h"
#include "report/PreparedPages.h"
#include "rtl/exceptions.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

using detail::Deflate;
using detail::Deflater;
using detail::Jpeg;
using detail::Png;
using detail::PdfFace;
using detail::PdfHex4;
using detail::PdfInt;
using detail::PdfNum;
using detail::PdfRef;
using detail::PdfString;
using detail::ReadJpeg;
using detail::ReadPng;

const char* const kMsgWrite = "No se puede escribir el archivo PDF \"%1\"";
const char* const kProducer = "ZNmVexla";

// PDF user space has 72 points to the inch, so an A4 width of 210 mm becomes 595.28 points.
constexpr double kPtPerMm = 72.0 / 25.4;
// Measured on the forty pages of a 1,000-row resolution: level 3 writes them in
// the time of level 1 with a fifth less output; the default level saves a
// tenth more for two thirds more time.
constexpr int kContentLevel = 3;
// Also packs the soft masks and the font programs, which like pictures are written once however
// many pages show them.
constexpr int kPictureLevel = Z_DEFAULT_COMPRESSION;

// A face as one file uses it: its glyphs, and the text each glyph stands for.
struct FontUse {
    // Shared with the face cache; the raw pointer to it is the key in m_fontOf, so the face has to
    // live as long as this entry.
    std::shared_ptr<const PdfFace> face;
    // Reserved when the font is first met and filled by WriteFonts, so the object is written after
    // the pages that use it.
    int number = 0;
    // The name page contents select the font by, such as F1; Write lists it in the resource
    // dictionary.
    QByteArray resource;
    // Indexed by glyph number and sized to the face's glyph count, so a number has to be below
    // that size before it is looked up here.
    std::vector<bool> used;
    // Feeds the ToUnicode map that search and copying rely on. A glyph keeps the first text it was
    // given.
    QHash<quint32, QString> text;
};

// The glyphs of a run in one font, from the run's start in points; with no
// positions the glyphs stand at their own advances.
struct Piece {
    // Points into m_fonts, which owns the entry.
    FontUse* font = nullptr;
    double size = 0;
    std::vector<quint32> glyphs;
    // Either empty or one place for each glyph. The y values grow downwards from the baseline, so
    // Text subtracts them.
    std::vector<QPointF> positions;
};

// A word as the shaper lays it out: its glyphs with their font and place, in
// pixels of a layout at kLayoutPixels to the em.
struct ShapedGlyph {
    // ShapeWord drops glyphs whose face could not be had, so this is set in the words it returns.
    FontUse* font;
    quint32 glyph;
    double x, y, scale; // scale: the glyph's font size over the layout's
};

// Measured in layout pixels and not in points, so that one shaped word serves every point size of
// its style.
struct ShapedWord {
    std::vector<ShapedGlyph> glyphs;
    double advance = 0;
};

// Good for one file: object numbers, fonts and pictures pile up in its members. It keeps
// references to the pages and options, which must outlive it.
class Writer {
public:
    // A resolution below 72 counts as 72, which caps the thinnest pen at 0.5 point; at 600 it is
    // 0.06 point.
    Writer(const PreparedPages& pages, const PdfOptions& options)
        : m_pages(pages), m_options(options), m_resolution(std::max(72, options.resolution))
    {
    }

    QByteArray Write();

private:
    // What all runs of one family, weight and slant have in common. Size, colour, underline and
    // strikeout are left out and come from the item itself.
    struct Style {
        QFont font;
        FontUse* use = nullptr;
        bool fakeBold = false, fakeItalic = false;
        QHash<QString, ShapedWord> words;
    };
    // What the viewer's graphics state holds at the current end of the page's content. The -1
    // values and the false flags mean "not written yet", so the first use of a setting writes it;
    // alpha starts at 255 because PDF itself starts opaque.
    struct State {
        bool inText = false;
        FontUse* font = nullptr;
        double size = -1;
        QRgb fill = 0, stroke = 0;
        bool fillSet = false, strokeSet = false, fakeBold = false;
        int fillAlpha = 255, strokeAlpha = 255;
        double lineWidth = -1;
        QList<qreal> dash;
        bool dashSet = false, capSet = false;
    };

    QByteArray Page(const PreparedPage& page);
    void Text(QByteArray& c, const PageItem& it, double height);
    void Shape(const PageItem& it, Style& style, std::vector<Piece>& pieces, double* width);
    void ShapeByLayout(const QString& text, Style& style, double size, std::vector<Piece>& pieces, double* width);
    ShapedWord ShapeWord(const QString& text, QFont font);
    void MapGlyphs(const QString& text, const QTextLayout& layout, const QList<QGlyphRun>& runs);
    void AddGlyphs(const std::vector<ShapedGlyph>& glyphs, double pen, double toPt, double size,
                   std::vector<Piece>& pieces);
    Style& StyleOf(const TextStyle& s);
    FontUse* FontOf(const QRawFont& raw);
    FontUse* NewFontOf(const QRawFont& raw);
    int PictureOf(const PageItem& it);
    void Pen(QByteArray& c, double widthMm, const QColor& color, Qt::PenStyle style);
    void Fill(QByteArray& c, const QColor& color);
    void Colour(QByteArray& c, const QColor& color, bool stroke);
    void LineWidth(QByteArray& c, double width);
    void EndText(QByteArray& c);
    void Alpha(QByteArray& c, int alpha, bool stroke);
    void WriteFonts();
    int WriteOutline(const std::vector<int>& pageObjects);
    QByteArray Info() const;

    const PreparedPages& m_pages;
    const PdfOptions& m_options;
    const int m_resolution;
    detail::PdfObjects m_file;
    State m_state;

    QHash<QByteArray, Style> m_styles;
    // Pieces, shaped words and the state hold plain pointers to these entries. Owning each through
    // a unique_ptr keeps its address fixed while the vector grows.
    std::vector<std::unique_ptr<FontUse>> m_fonts;
    // Raw fonts that resolve to the same face share one entry here, and so one embedded font;
    // m_fontByRaw is the quicker lookup in front of it.
    QHash<const PdfFace*, FontUse*> m_fontOf;
    QHash<QRawFont, FontUse*> m_fontByRaw;

    QSet<int> m_alphas; // alpha, plus 256 for strokes: /A<that>
    std::vector<int> m_pictures; // object numbers, /Im<index + 1>
    // Keyed by the address of the encoded bytes. The pages stay alive while the file is written,
    // so an address cannot pass to other bytes in the meantime.
    QHash<const char*, int> m_pictureByData;
    QHash<QByteArray, int> m_pictureByBytes;
    // For pictures that came without encoded bytes, keyed by QImage's cache key, which copies of
    // one image share.
    QHash<qint64, int> m_pictureByKey;
};

// Finds or builds the style of a run. The reference it returns points into a hash that may move
// its entries when another style is added, so Text finishes with one style before the next is
// asked for.
Writer::Style& Writer::StyleOf(const TextStyle& s)
{
    QByteArray key = s.family.toUtf8();
    // The literal is split because b is a hexadecimal digit: written in one piece, the escape
    // would swallow it. The separator keeps the flags apart from the family name.
    key += s.bold ? "\x1f" "b" : "\x1f" "-";
    key += s.italic ? "i" : "-";
    auto it = m_styles.find(key);
    if (it != m_styles.end())
        return *it;
    Style style;
    // The font painting builds, so that the file shows what the page shows.
    style.font = QFont(s.family);
    style.font.setBold(s.bold);
    style.font.setItalic(s.italic);
    // Without hinting, glyph widths scale evenly with size; without kerning they are the plain
    // advances that Shape adds up.
    style.font.setHintingPreference(QFont::PreferNoHinting);
    style.font.setKerning(false);
    // Any size would do for finding the face, since the item's own size comes in when the text is
    // shaped and written.
    style.font.setPointSizeF(12);
    // May be null when no face can be had. Shape then goes through the layout, and the two flags
    // below stay false.
    style.use = FontOf(QRawFont::fromFont(style.font));
    if (style.use) {
        style.fakeBold = s.bold && !style.use->face->Bold();
        style.fakeItalic = s.italic && !style.use->face->Italic();
    }
    return *m_styles.insert(key, style);
}

// Maps a raw font to its entry in the file. A null result is remembered as well, so a font that
// gave no face is not tried again.
FontUse* Writer::FontOf(const QRawFont& raw)
{
    if (auto known = m_fontByRaw.constFind(raw); known != m_fontByRaw.constEnd())
        return *known;
    FontUse* use = NewFontOf(raw);
    m_fontByRaw.insert(raw, use);
    return use;
}

// Adds a font to the file the first time its face appears; another raw font that leads to the same
// face gets the entry already made.
FontUse* Writer::NewFontOf(const QRawFont& raw)
{
    std::shared_ptr<const PdfFace> face = PdfFace::Of(raw);
    if (!face)
        return nullptr;
    if (FontUse* use = m_fontOf.value(face.get()))
        return use;
    auto use = std::make_unique<FontUse>();
    use->face = face;
    // Only the number is taken here. The object cannot be written yet, as later pages may still
    // add glyphs.
    use->number = m_file.Reserve();
    // Taken before the entry joins the vector, hence the one added: the first font is F1.
    use->resource = "F" + QByteArray::number(qsizetype(m_fonts.size()) + 1);
    use->used.assign(size_t(face->GlyphCount()), false);
    // The plain pointer stays good after the move below, which hands over ownership without moving
    // the entry.
    m_fontOf.insert(face.get(), use.get());
    m_fonts.push_back(std::move(use));
    return m_fonts.back().get();
}

// Tells whether text needs a real layout. Controls, soft hyphens, combining marks and everything
// from U+0590 on do, so "café" with a composed é takes the short way while "10 €" (U+20AC) does
// not. Surrogates lie in that upper range too, so text on the short way has one UTF-16 unit to the
// character.
bool NeedsShaper(const QString& text)
{
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD || (u >= 0x200B && u <= 0x200F) || u == 0xFEFF
            || (u >= 0x0300 && u < 0x0370) || u >= 0x0590)
            return true;
        // Greek, Cyrillic and Armenian letters pass; marks among them, such as U+0483, have to be
        // placed over their letter and need the layout.
        if (u >= 0x0370 && (c.isMark() || c.category() == QChar::Other_Format))
            return true;
    }
    return false;
}

// Appends the run's glyphs to pieces and sets width in points, either straight from the face's
// advances or by way of ShapeByLayout.
void Writer::Shape(const PageItem& it, Style& style, std::vector<Piece>& pieces, double* width)
{
    // The floor keeps the size above zero, as Text later divides by the size of a piece.
    const double size = std::max(0.1, it.style.pointSize);
    if (style.use && !style.use->face->Substitutes() && !NeedsShaper(it.text)) {
        // Latin text in a face without ligatures: its characters' own glyphs at
        // their advances, as the shaper would place them with kerning off.
        const QList<quint32> glyphs = style.use->face->Raw().glyphIndexesForString(it.text);
        // Glyph 0 stands for a character the face lacks. One of them sends the whole run to the
        // layout, which can borrow the glyph from another face.
        if (glyphs.size() == it.text.size() && !glyphs.contains(0u)) {
            // Its positions stay empty, which tells Text to write the glyphs as one plain string.
            Piece piece;
            piece.font = style.use;
            piece.size = size;
            piece.glyphs.assign(glyphs.begin(), glyphs.end());
            const PdfFace& face = *style.use->face;
            // Summed in the face's units and scaled once at the end: 3000 units in a face of 2000
            // to the em make 18 points at size 12.
            double advance = 0;
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                const quint32 g = glyphs[i];
                advance += face.Advance(g);
                // The glyph is mapped to text on its first use only, so a second character sharing
                // the glyph does not replace the first.
                if (!style.use->used[g]) {
                    style.use->used[g] = true;
                    style.use->text.insert(g, QString(it.text[i]));
                }
            }
            *width = advance * size / face.UnitsPerEm();
            pieces.push_back(std::move(piece));
            return;
        }
    }
    ShapeByLayout(it.text, style, size, pieces, width);
}

// Whole pixels to the em, and many of them: the layout's positions are then
// the faces' own design metrics.
constexpr int kLayoutPixels = 2048;

// Text the shaper lays out: ligatures, marks, characters the face lacks (taken
// from the face Qt falls back on), each glyph where Qt puts it, scaled to the
// size. Ligatures and alternates never reach across a blank, so the run is
// laid out word by word and each word once.
void Writer::ShapeByLayout(const QString& text, Style& style, double size, std::vector<Piece>& pieces, double* width)
{
    // Points per layout pixel: at 12 points a word 1024 pixels wide takes 6 points.
    const double toPt = size / kLayoutPixels;
    quint32 space = 0;
    double spaceAdvance = 0;
    if (style.use) {
        const QList<quint32> g = style.use->face->Raw().glyphIndexesForString(QStringLiteral(" "));
        // An empty list gives 0 here, the same as a face without a blank; both lead to the branch
        // that shapes the text whole.
        space = g.value(0);
        // From the face's units to layout pixels: a blank of 250 units in a face of 1000 to the em
        // is 512 pixels wide.
        spaceAdvance = double(style.use->face->Advance(space)) * kLayoutPixels / style.use->face->UnitsPerEm();
    }
    if (!space) {
        // Without a blank of its own the face's words cannot be set apart.
        const ShapedWord whole = ShapeWord(text, style.font);
        *width = whole.advance * toPt;
        // The whole run is shaped anew each time; the word cache is not used on this way.
        AddGlyphs(whole.glyphs, 0, toPt, size, pieces);
        return;
    }
    double pen = 0;
    for (qsizetype at = 0; at < text.size();) {
        // The plain blank alone separates words. A no-break space stays inside its word and is
        // shaped with it.
        if (text[at] == QLatin1Char(' ')) {
            // style.use cannot be null here, since a blank other than 0 was found through it.
            if (!style.use->used[space]) {
                style.use->used[space] = true;
                style.use->text.insert(space, QStringLiteral(" "));
            }
            // The blank is written as a glyph of its own and not just skipped over, so that copied
            // text keeps its word gaps.
            const ShapedGlyph blank{style.use, space, 0, 0, 1};
            AddGlyphs({blank}, pen, toPt, size, pieces);
            pen += spaceAdvance;
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && text[end] != QLatin1Char(' '))
            ++end;
        const QString word = text.mid(at, end - at);
        auto found = style.words.constFind(word);
        // ShapeWord also marks the word's glyphs as used and maps their text. A word found in the
        // cache did so when it was first shaped.
        if (found == style.words.constEnd())
            found = style.words.insert(word, ShapeWord(word, style.font));
        AddGlyphs(found->glyphs, pen, toPt, size, pieces);
        pen += found->advance;
        at = end;
    }
    *width = pen * toPt;
}

// Glyphs placed from pen (layout pixels) on, joined to the last piece when it
// is in the same font.
void Writer::AddGlyphs(const std::vector<ShapedGlyph>& glyphs, double pen, double toPt, double size,
                       std::vector<Piece>& pieces)
{
    // Splits glyphs wherever font or size changes, because one Tf operator sets both for all that
    // follows. A glyph borrowed from a fallback face therefore starts a new piece, and the next
    // one of the style's own face starts another.
    for (const ShapedGlyph& g : glyphs) {
        const double glyphSize = size * g.scale;
        if (pieces.empty() || pieces.back().font != g.font || std::abs(pieces.back().size - glyphSize) > 1e-6) {
            Piece piece;
            piece.font = g.font;
            piece.size = glyphSize;
            pieces.push_back(std::move(piece));
        }
        pieces.back().glyphs.push_back(g.glyph);
        // Measured from the start of the run and not of the piece, so Text can place each piece
        // without knowing the ones before it.
        pieces.back().positions.emplace_back((pen + g.x) * toPt, g.y * toPt);
    }
}

// Lays out one line at the large fixed size and collects its glyphs. The font comes by value
// because its size is changed here.
ShapedWord Writer::ShapeWord(const QString& text, QFont font)
{
    ShapedWord out;
    font.setPixelSize(kLayoutPixels);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Text that yields no line gives a word without glyphs and with no advance, which callers can
    // use as it is.
    if (!line.isValid()) {
        layout.endLayout();
        return out;
    }
    // Wide enough that the line holds the text whole; the layout is asked for one line and no
    // more.
    line.setLineWidth(1e7);
    layout.endLayout();
    out.advance = line.naturalTextWidth();
    // Qt measures glyph positions from the top of the line. Taking the ascent off below makes y
    // count from the baseline, with 0 for a glyph that sits on it.
    const double baseline = line.ascent();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs) {
        FontUse* use = FontOf(run.rawFont());
        // Glyphs whose face cannot be had are left out, but the advance still counts their width,
        // so the words after them keep their place.
        if (!use)
            continue;
        // A fallback font may come at another pixel size than the one asked for; AddGlyphs
        // multiplies the point size by this.
        const double scale = run.rawFont().pixelSize() / kLayoutPixels;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            // The used table has no entry for such a number, so the glyph is skipped before it is
            // looked up.
            if (glyphs[i] >= use->used.size())
                continue;
            out.glyphs.push_back({use, glyphs[i], positions[i].x(), positions[i].y() - baseline, scale});
            use->used[glyphs[i]] = true;
        }
    }
    MapGlyphs(text, layout, runs);
    return out;
}

// The text of each glyph: the characters it was shaped from.
void Writer::MapGlyphs(const QString& text, const QTextLayout& layout, const QList<QGlyphRun>& runs)
{
    // Fills the text of the glyphs a word produced. This decides what search and copying find, not
    // how the page looks.
    if (runs.size() == 1) {
        // One face: walk glyphs and characters together. A glyph that is its
        // character's own stands for it; another (a ligature, an alternate)
        // for the characters up to the next one that is its own again.
        FontUse* use = FontOf(runs[0].rawFont());
        if (!use)
            return;
        const QList<quint32> glyphs = runs[0].glyphIndexes();
        const QList<uint> chars = text.toUcs4();
        const QList<quint32> own = runs[0].rawFont().glyphIndexesForString(text);
        // One glyph for each code point is what lets the two lists be walked by the same index. If
        // the counts differ, the general way further down takes over.
        if (own.size() == chars.size()) {
            qsizetype c = 0;
            for (qsizetype g = 0; g < glyphs.size() && c < chars.size(); ++g) {
                qsizetype cover = 1;
                if (glyphs[g] != own[c]) {
                    // Leaves at least one character for each glyph still to come. In "office" with
                    // an ffi ligature, the ligature has 2 glyphs after it and 5 characters from
                    // its own place on, so it covers 3 at first guess. The search below then finds
                    // the c as the next glyph's own character and confirms "ffi".
                    const qsizetype left = glyphs.size() - g - 1;
                    cover = chars.size() - c - left;
                    if (g + 1 < glyphs.size())
                        for (qsizetype k = c + 1; k < chars.size() - left + 1; ++k)
                            if (own[k] == glyphs[g + 1]) {
                                cover = k - c;
                                break;
                            }
                    // A character that gave several glyphs can bring the count to zero or less; at
                    // least one is taken so the walk moves on.
                    cover = std::max<qsizetype>(1, cover);
                }
                if (!use->text.contains(glyphs[g])) {
                    QString s;
                    for (qsizetype k = c; k < c + cover && k < chars.size(); ++k)
                        s += QString::fromUcs4(reinterpret_cast<const char32_t*>(&chars[k]), 1);
                    use->text.insert(glyphs[g], s);
                }
                c += cover;
            }
            return;
        }
    }
    // Several faces: each character's glyphs asked of the layout. A glyph
    // stands for the characters of the one cluster it first shows up in.
    struct Cluster {
        QString text;
        // Index just past the last character taken in so far; text is added only when the next
        // character starts here.
        qsizetype end = 0;
        bool closed = false;
    };
    QHash<QPair<FontUse*, quint32>, Cluster> clusters;
    for (qsizetype at = 0; at < text.size();) {
        // A surrogate pair is asked for as one character, since half of it has no glyph of its
        // own.
        const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        QSet<QPair<FontUse*, quint32>> here;
        for (const QGlyphRun& run : layout.glyphRuns(int(at), int(length))) {
            FontUse* use = FontOf(run.rawFont());
            if (!use)
                continue;
            for (quint32 g : run.glyphIndexes())
                here.insert({use, g});
        }
        // A glyph absent from the character right after its cluster is finished, so meeting it
        // again later in the word adds nothing to its text.
        for (auto it = clusters.begin(); it != clusters.end(); ++it)
            if (it->end == at && !here.contains(it.key()))
                it->closed = true;
        for (const auto& key : here) {
            auto found = clusters.find(key);
            if (found == clusters.end()) {
                clusters.insert(key, {text.mid(at, length), at + length, false});
            } else if (!found->closed && found->end == at) {
                found->text += text.mid(at, length);
                found->end = at + length;
            } else {
                found->closed = true;
            }
        }
        at += length;
    }
    for (auto it = clusters.constBegin(); it != clusters.constEnd(); ++it) {
        FontUse* use = it.key().first;
        // Text the glyph got from an earlier word or run stays.
        if (!use->text.contains(it.key().second))
            use->text.insert(it.key().second, it->text);
    }
}

// Closes an open text object, and does nothing when none is open. Paths, pictures and q or Q are
// not allowed inside one. Font, size and colours outlive ET, so the state keeps them.
void Writer::EndText(QByteArray& c)
{
    if (m_state.inText) {
        c += "ET\n";
        m_state.inText = false;
    }
}

// Writes the three components from 0 to 1, so 128 becomes 0.502, followed by the operator, which
// brings its own leading blank.
void ColorOps(QByteArray& c, QRgb rgb, const char* op)
{
    PdfNum(c, qRed(rgb) / 255.0, 3);
    c += ' ';
    PdfNum(c, qGreen(rgb) / 255.0, 3);
    c += ' ';
    PdfNum(c, qBlue(rgb) / 255.0, 3);
    c += op;
}

// Translucent colours through a graphics state of their own.
void Writer::Alpha(QByteArray& c, int alpha, bool stroke)
{
    int& current = stroke ? m_state.strokeAlpha : m_state.fillAlpha;
    if (alpha == current)
        return;
    // One number for both kinds: alpha 128 gives /A128 for fills and /A384 for strokes. Write
    // builds the matching graphics states from the collected set.
    const int key = alpha + (stroke ? 256 : 0);
    m_alphas.insert(key);
    c += "/A";
    PdfInt(c, key);
    c += " gs\n";
    current = alpha;
}

// The fill or stroke colour (no colour: black) with its translucency, set when it changes.
void Writer::Colour(QByteArray& c, const QColor& color, bool stroke)
{
    // rgb() drops the alpha, so a change of translucency alone writes no colour operator; Alpha
    // handles it separately.
    const QRgb rgb = (color.isValid() ? color : QColor(Qt::black)).rgb();
    Alpha(c, color.isValid() ? color.alpha() : 255, stroke);
    QRgb& current = stroke ? m_state.stroke : m_state.fill;
    bool& set = stroke ? m_state.strokeSet : m_state.fillSet;
    if (!set || current != rgb) {
        ColorOps(c, rgb, stroke ? " RG\n" : " rg\n");
        current = rgb;
        set = true;
    }
}

void Writer::Fill(QByteArray& c, const QColor& color) { Colour(c, color, false); }

// Pens and the outline of faked bold text share this one setting, so both go through here and see
// what the other left.
void Writer::LineWidth(QByteArray& c, double width)
{
    if (std::abs(m_state.lineWidth - width) > 1e-6) {
        PdfNum(c, width, 3);
        c += " w\n";
        m_state.lineWidth = width;
    }
}

// Brings the stroke settings in line with a pen before a line is drawn, writing those that differ
// from the state.
void Writer::Pen(QByteArray& c, double widthMm, const QColor& color, Qt::PenStyle style)
{
    // As painting sets its pens: never thinner than half a device dot, square caps.
    const double width = std::max(widthMm * kPtPerMm, 0.5 * 72.0 / m_resolution);
    Colour(c, color, true);
    LineWidth(c, width);
    // No other cap is set in this code, so once in a state is enough.
    if (!m_state.capSet) {
        c += "2 J\n";
        m_state.capSet = true;
    }
    QPen pen;
    pen.setStyle(style);
    pen.setCapStyle(Qt::SquareCap);
    // A solid line has an empty pattern, written as "[] 0 d".
    const QList<qreal> dash = style == Qt::SolidLine ? QList<qreal>() : pen.dashPattern();
    if (!m_state.dashSet || dash != m_state.dash) {
        c += '[';
        for (qsizetype i = 0; i < dash.size(); ++i) {
            if (i)
                c += ' ';
            // Qt counts dashes in pen widths and PDF in points: a dash of 4 with a pen of 0.5
            // point becomes 2. The floor keeps a length from being written as 0.
            PdfNum(c, std::max(dash[i] * width, 0.001), 3);
        }
        c += "] 0 d\n";
        m_state.dash = dash;
        m_state.dashSet = true;
    }
}

// Writes one run. The height is the page's in points and turns Qt's downward y into PDF's upward
// one.
void Writer::Text(QByteArray& c, const PageItem& it, double height)
{
    if (it.text.isEmpty())
        return;
    Style& style = StyleOf(it.style);
    std::vector<Piece> pieces;
    double width = 0;
    Shape(it, style, pieces, &width);
    const double x0 = it.rect.left() * kPtPerMm;
    // On an A4 page of 841.89 points, a top of 20 mm with a baseline 4 mm below it gives 773.86.
    const double y0 = height - (it.rect.top() + it.baseline) * kPtPerMm;
    // Runs that follow each other share one text object; Page closes it when another kind of item
    // or a clip comes.
    if (!pieces.empty() && !m_state.inText) {
        c += "BT\n";
        m_state.inText = true;
    }
    if (!pieces.empty())
        Fill(c, it.style.color);
    // Render mode 2 fills and strokes the glyphs, mode 0 only fills. The mode lasts beyond the
    // run, so the next normal run has to switch it back.
    if (style.fakeBold != m_state.fakeBold) {
        if (style.fakeBold)
            c += "2 Tr\n";
        else
            c += "0 Tr\n";
        m_state.fakeBold = style.fakeBold;
    }
    for (const Piece& piece : pieces) {
        if (piece.font != m_state.font || std::abs(piece.size - m_state.size) > 1e-4) {
            c += '/';
            c += piece.font->resource;
            c += ' ';
            PdfNum(c, piece.size, 3);
            c += " Tf\n";
            m_state.font = piece.font;
            m_state.size = piece.size;
        }
        // The outline is a thirtieth of the size: 0.4 point at size 12. It is worked out for each
        // piece because pieces can differ in size.
        if (style.fakeBold) {
            // A face without its bold drawn bolder by an outline in the text's colour.
            LineWidth(c, piece.size / 30.0);
            Colour(c, it.style.color, true);
        }
        const PdfFace& face = *piece.font->face;
        const double perUnit = piece.size / face.UnitsPerEm();
        const QPointF start = piece.positions.empty() ? QPointF() : piece.positions.front();
        // Tm sets the whole matrix, so a piece's place does not depend on what was written before.
        // The 0.2 slants faked italics by a fifth of their height.
        c += style.fakeItalic ? "1 0 0.2 1 " : "1 0 0 1 ";
        PdfNum(c, x0 + start.x());
        c += ' ';
        PdfNum(c, y0 - start.y());
        c += " Tm\n";
        if (piece.positions.empty()) {
            c += '<';
            for (quint32 g : piece.glyphs)
                PdfHex4(c, g);
            c += "> Tj\n";
            continue;
        }
        // Each glyph where the shaper put it: the gap to its own advance as an
        // adjustment in thousandths of the size.
        c += "[<";
        // Follows the viewer's own pen, so that the gap to the next glyph is measured from where
        // the viewer really stands.
        double pen = start.x();
        for (size_t i = 0; i < piece.glyphs.size(); ++i) {
            const double gap = piece.positions[i].x() - pen;
            // TJ subtracts its numbers, hence the sign: a gap of 0.12 point to the right at size
            // 12 is written as -10.
            const double adjust = -gap * 1000.0 / piece.size;
            // Anything smaller would be written as 0.
            if (std::abs(adjust) >= 0.5) {
                c += '>';
                PdfNum(c, adjust, 0);
                c += '<';
                // The pen moves by the rounded number that was written, not by the exact gap, so
                // rounding errors do not add up along the run.
                pen += std::llround(adjust) * -piece.size / 1000.0;
            }
            PdfHex4(c, piece.glyphs[i]);
            pen += face.Advance(piece.glyphs[i]) * perUnit;
        }
        c += ">] TJ\n";
    }
    // The rules need the metrics of the style's own face, so a style without one gets none.
    if (!(it.style.underline || it.style.strikeOut) || !style.use || width <= 0)
        return;
    // The rules at the face's own positions and thickness, in the text's colour.
    EndText(c);
    const PdfFace& face = *style.use->face;
    // The same floor as in Shape, so the rules match the size the glyphs were set in.
    const double size = std::max(0.1, it.style.pointSize);
    const double perUnit = size / face.UnitsPerEm();
    const double thickness = face.LineThickness() * perUnit;
    // Draws a rule as a filled rectangle around its centre line. It takes the fill colour set for
    // the text, which outlasts the text object.
    auto rule = [&](double centre) {
        PdfNum(c, x0);
        c += ' ';
        PdfNum(c, centre - thickness / 2, 3);
        c += ' ';
        PdfNum(c, width);
        c += ' ';
        PdfNum(c, thickness, 3);
        c += " re f\n";
    };
    if (it.style.underline)
        rule(y0 - face.UnderlineOffset() * perUnit);
    if (it.style.strikeOut)
        rule(y0 + face.StrikeOutOffset() * perUnit);
}

// Returns the picture's index in m_pictures, writing its object on first use. Encoded bytes are
// looked up by address, then by content; a picture without any goes by the image's cache key.
int Writer::PictureOf(const PageItem& it)
{
    if (!it.imageData.isEmpty()) {
        if (auto found = m_pictureByData.constFind(it.imageData.constData()); found != m_pictureByData.constEnd())
            return *found;
        if (auto found = m_pictureByBytes.constFind(it.imageData); found != m_pictureByBytes.constEnd()) {
            // These are equal bytes at another address. Noting the address spares hashing the
            // content the next time.
            m_pictureByData.insert(it.imageData.constData(), *found);
            return *found;
        }
    } else if (auto found = m_pictureByKey.constFind(it.image.cacheKey()); found != m_pictureByKey.constEnd()) {
        return *found;
    }
    const int number = m_file.Reserve();
    const int index = int(m_pictures.size());
    m_pictures.push_back(number);
    if (!it.imageData.isEmpty()) {
        m_pictureByData.insert(it.imageData.constData(), index);
        m_pictureByBytes.insert(it.imageData, index);
    } else {
        m_pictureByKey.insert(it.image.cacheKey(), index);
    }

    auto size = [](int w, int h) {
        return "/Type/XObject/Subtype/Image/Width " + QByteArray::number(w) + "/Height " + QByteArray::number(h);
    };
    // JPEG and plain PNG pictures keep their own compressed bytes; a picture is
    // drawn into its box whatever its pixel size.
    const Jpeg j = ReadJpeg(it.imageData);
    // The encoded bytes are used only when their size agrees with the decoded image. JPEGs with
    // other component counts, such as four, go on to be written as pixels.
    if (j.width == it.image.width() && j.height == it.image.height() && (j.components == 1 || j.components == 3)) {
        m_file.Stream(number,
                      size(j.width, j.height) + "/ColorSpace" + (j.components == 1 ? "/DeviceGray" : "/DeviceRGB")
                          + "/BitsPerComponent 8/Filter/DCTDecode",
                      it.imageData);
        return index;
    }
    const Png png = ReadPng(it.imageData);
    if (png.Valid() && png.width == it.image.width() && png.height == it.image.height()) {
        QByteArray space;
        int colors = 1;
        if (png.colorType == 2) {
            space = "/DeviceRGB";
            colors = 3;
        } else if (png.colorType == 0) {
            space = "/DeviceGray";
        } else {
            // Cut to whole RGB triples. /Indexed wants the highest index and not the count, so a
            // table of 768 bytes gives 255.
            const QByteArray table = png.palette.left(png.palette.size() / 3 * 3);
            space = "[/Indexed/DeviceRGB " + QByteArray::number(table.size() / 3 - 1) + "<" + table.toHex() + ">]";
        }
        // PNG rows carry filter bytes inside the compressed data. Predictor 15 with the colours,
        // depth and columns tells the viewer how to undo them.
        m_file.Stream(number,
                      size(png.width, png.height) + "/ColorSpace" + space + "/BitsPerComponent "
                          + QByteArray::number(png.depth) + "/Filter/FlateDecode/DecodeParms<</Predictor 15/Colors "
                          + QByteArray::number(colors) + "/BitsPerComponent " + QByteArray::number(png.depth)
                          + "/Columns " + QByteArray::number(png.width) + ">>",
                      png.data);
        return index;
    }

    // Anything else as its pixels, 8 bits a sample, transparency as a soft mask.
    const QImage& image = it.image;
    // Gray pictures need one byte a pixel where colour needs three.
    const bool gray = image.isGrayscale();
    const QImage pixels = image.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const int w = pixels.width(), h = pixels.height();
    QByteArray mask;
    if (image.hasAlphaChannel()) {
        const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
        bool opaque = true;
        // The mask is compressed in the same pass that checks it, and thrown away if every pixel
        // turns out opaque.
        Deflater d(kPictureLevel);
        for (int y = 0; y < h; ++y) {
            const char* row = reinterpret_cast<const char*>(alpha.constScanLine(y));
            opaque = opaque && std::all_of(row, row + w, [](char a) { return uchar(a) == 255; });
            d.Add(row, w);
        }
        if (!opaque) {
            // The mask is an object of its own, which the picture's dictionary names through
            // /SMask.
            const int maskNumber = m_file.Reserve();
            m_file.Stream(maskNumber, size(w, h) + "/ColorSpace/DeviceGray/BitsPerComponent 8/Filter/FlateDecode",
                          d.Finish());
            mask = "/SMask " + PdfRef(maskNumber);
        }
    }
    Deflater d(kPictureLevel);
    // Qt pads its scan lines to multiples of four bytes, so rows are added one by one at their
    // true length: 5 RGB pixels are 15 bytes of a 16-byte line.
    const int rowBytes = w * (gray ? 1 : 3);
    for (int y = 0; y < h; ++y)
        d.Add(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes);
    m_file.Stream(number,
                  size(w, h) + "/ColorSpace" + (gray ? "/DeviceGray" : "/DeviceRGB") + "/BitsPerComponent 8" + mask
                      + "/Filter/FlateDecode",
                  d.Finish());
    return index;
}

// Builds the content of one page in item order, so later items cover earlier ones. On the way it
// records fonts, pictures and alphas in the members shared by the whole file.
QByteArray Writer::Page(const PreparedPage& page)
{
    // A content stream starts from PDF's default graphics state, whatever the page before it left
    // behind.
    m_state = State();
    const double height = page.size.height() * kPtPerMm;
    auto pt = [&](QByteArray& c, double x, double y) {
        PdfNum(c, x * kPtPerMm);
        c += ' ';
        PdfNum(c, height - y * kPtPerMm);
    };
    auto line = [&](QByteArray& c, QPointF a, QPointF b) {
        pt(c, a.x(), a.y());
        c += " m ";
        pt(c, b.x(), b.y());
        c += " l S\n";
    };
    // PDF rectangles start at the lower left corner, which is Qt's bottom edge.
    auto rectangle = [&](QByteArray& c, const QRectF& r) {
        pt(c, r.left(), r.bottom());
        c += ' ';
        PdfNum(c, r.width() * kPtPerMm);
        c += ' ';
        PdfNum(c, r.height() * kPtPerMm);
    };
    QByteArray c;
    c.reserve(64 * qsizetype(page.items.size()) + 256);
    for (const PageItem& it : page.items) {
        if (it.kind != ItemKind::Text)
            EndText(c);
        switch (it.kind) {
        case ItemKind::Box: {
            const QRectF& r = it.rect;
            // An invalid or fully transparent fill draws nothing, while Colour would turn an
            // invalid one into black.
            if (it.fill.isValid() && it.fill.alpha() > 0) {
                Fill(c, it.fill);
                rectangle(c, r);
                c += " re f\n";
            }
            if (!it.sides || it.penStyle == Qt::NoPen)
                break;
            // The sides are separate lines because a box may have just some of them; the square
            // caps fill the corners where two meet.
            Pen(c, it.penWidth, it.penColor, it.penStyle);
            if (it.sides & Qt::LeftEdge) line(c, r.topLeft(), r.bottomLeft());
            if (it.sides & Qt::TopEdge) line(c, r.topLeft(), r.topRight());
            if (it.sides & Qt::RightEdge) line(c, r.topRight(), r.bottomRight());
            if (it.sides & Qt::BottomEdge) line(c, r.bottomLeft(), r.bottomRight());
            break;
        }
        case ItemKind::Line:
            if (it.penStyle == Qt::NoPen)
                break;
            Pen(c, it.penWidth, it.penColor, it.penStyle);
            line(c, it.line.p1(), it.line.p2());
            break;
        case ItemKind::Picture: {
            // Left before PictureOf, so an empty picture makes no object.
            if (it.image.isNull())
                break;
            const int index = PictureOf(it);
            // A PDF picture fills a unit square, which the matrix stretches to the box: 50 by 20
            // mm becomes 141.732 by 56.693 points. Q takes the matrix back, and since nothing else
            // changes in between, m_state needs no care.
            c += "q ";
            PdfNum(c, it.rect.width() * kPtPerMm, 3);
            c += " 0 0 ";
            PdfNum(c, it.rect.height() * kPtPerMm, 3);
            c += ' ';
            pt(c, it.rect.left(), it.rect.bottom());
            c += " cm /Im";
            PdfInt(c, index + 1);
            c += " Do Q\n";
            break;
        }
        case ItemKind::Text:
            if (it.clip.isEmpty()) {
                Text(c, it, height);
                break;
            }
            {
                // The clip holds for this run only: the state Q brings back is
                // the one before it.
                EndText(c);
                const State before = m_state;
                const QRectF& r = it.clip;
                c += "q ";
                rectangle(c, r);
                c += " re W n\n";
                Text(c, it, height);
                // The text object has to be closed before Q. The state put back afterwards was
                // saved with none open, so both agree.
                EndText(c);
                c += "Q\n";
                m_state = before;
            }
            break;
        }
    }
    EndText(c);
    return c;
}

// Writes five objects for each font: the composite font, its descendant, the descriptor, the font
// program and the ToUnicode map. It must follow the last page, since a glyph used later would be
// missing from the subset and the widths.
void Writer::WriteFonts()
{
    for (const auto& use : m_fonts) {
        const PdfFace& face = *use->face;
        // The subset's tag: six letters from the glyphs it holds.
        QByteArray glyphs;
        for (size_t g = 0; g < use->used.size(); ++g)
            if (use->used[g])
                PdfInt(glyphs, qsizetype(g)), glyphs += ',';
        // The face's name goes in as well, so that two faces using the same glyph numbers get
        // different tags.
        quint32 hash = qHash(glyphs + face.PostScriptName());
        QByteArray tag;
        // The hash read in base 26, lowest digit first: 27 gives "BBAAAA".
        for (int i = 0; i < 6; ++i) {
            tag += char('A' + hash % 26);
            hash /= 26;
        }
        // A CFF face goes whole, under its own name.
        const QByteArray name = face.TrueType() ? tag + "+" + face.PostScriptName() : face.PostScriptName();
        const double scale = 1000.0 / face.UnitsPerEm();

        QByteArray widths = "[";
        // The -2 makes even glyph 0 start a run. Glyphs 3, 4 and 7 come out as [3[500 500]7[250]],
        // each run led by its first number.
        int runStart = -1, last = -2;
        for (int g = 0; g < int(use->used.size()); ++g) {
            if (!use->used[size_t(g)])
                continue;
            if (g != last + 1) {
                if (runStart >= 0)
                    widths += "]";
                PdfInt(widths, g);
                widths += '[';
                runStart = g;
            } else {
                widths += ' ';
            }
            // PDF counts glyph widths in thousandths of the em, whatever units the face uses.
            PdfNum(widths, face.Advance(quint32(g)) * scale);
            last = g;
        }
        if (runStart >= 0)
            widths += "]";
        widths += "]";

        QByteArray cmap = "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                          "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                          "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
                          "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
        std::vector<std::pair<quint32, QString>> entries;
        entries.reserve(size_t(use->text.size()));
        for (auto it = use->text.constBegin(); it != use->text.constEnd(); ++it)
            entries.emplace_back(it.key(), it.value());
        // The hash gives its entries in no fixed order; sorting makes the codes ascend.
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // A bfchar block may hold at most 100 entries, so 250 glyphs are split into 100, 100 and
        // 50.
        for (size_t i = 0; i < entries.size(); i += 100) {
            const size_t n = std::min<size_t>(100, entries.size() - i);
            PdfInt(cmap, qsizetype(n));
            cmap += " beginbfchar\n";
            for (size_t k = i; k < i + n; ++k) {
                cmap += '<';
                PdfHex4(cmap, entries[k].first);
                cmap += "><";
                // Written as UTF-16 units, so a ligature's entry spells out all its letters: "ffi"
                // is 006600660069.
                for (QChar ch : entries[k].second)
                    PdfHex4(cmap, ch.unicode());
                cmap += ">\n";
            }
            cmap += "endbfchar\n";
        }
        cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";

        const int descendant = m_file.Reserve(), descriptor = m_file.Reserve(), program = m_file.Reserve(),
                  toUnicode = m_file.Reserve();
        // Identity-H reads two bytes as one code and takes it as the glyph's number, which is what
        // Text writes with PdfHex4.
        m_file.Object(use->number, "<</Type/Font/Subtype/Type0/BaseFont/" + name
                                       + "/Encoding/Identity-H/DescendantFonts[" + PdfRef(descendant) + "]/ToUnicode "
                                       + PdfRef(toUnicode) + ">>");
        // With /DW 0 a glyph missing from the widths would take no room, so the list above has to
        // hold each used glyph.
        m_file.Object(descendant, "<</Type/Font/Subtype/" + QByteArray(face.TrueType() ? "CIDFontType2" : "CIDFontType0")
                                      + "/BaseFont/" + name
                                      + "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                                        "/FontDescriptor "
                                      + PdfRef(descriptor) + "/DW 0/W " + widths
                                      + (face.TrueType() ? "/CIDToGIDMap/Identity" : "") + ">>");
        QByteArray d = "<</Type/FontDescriptor/FontName/" + name + "/Flags " + QByteArray::number(face.Flags())
                       + "/FontBBox[";
        for (int i = 0; i < 4; ++i) {
            if (i)
                d += ' ';
            PdfNum(d, face.BBox()[i] * scale, 0);
        }
        d += "]/ItalicAngle ";
        PdfNum(d, face.ItalicAngle());
        d += "/Ascent ";
        PdfNum(d, face.Ascent() * scale, 0);
        d += "/Descent ";
        PdfNum(d, face.Descent() * scale, 0);
        d += "/CapHeight ";
        PdfNum(d, face.CapHeight() * scale, 0);
        d += "/StemV " + QByteArray::number(face.StemV());
        d += (face.TrueType() ? "/FontFile2 " : "/FontFile3 ") + PdfRef(program) + ">>";
        m_file.Object(descriptor, d);
        // Takes the finished table of used glyphs to build what is embedded.
        const QByteArray bytes = face.Program(use->used);
        // /Length1 is the size of a TrueType program before compression, so it is taken from the
        // bytes and not from the packed stream.
        m_file.Stream(program,
                      (face.TrueType() ? "/Length1 " + QByteArray::number(bytes.size()) : QByteArray("/Subtype/CIDFontType0C"))
                          + "/Filter/FlateDecode",
                      Deflate(bytes, kPictureLevel));
        m_file.Stream(toUnicode, "/Filter/FlateDecode", Deflate(cmap, kContentLevel));
    }
}

// Writes the bookmark tree and returns its root's object number. It needs at least one entry and
// one page, which Write checks before calling.
int Writer::WriteOutline(const std::vector<int>& pageObjects)
{
    const auto& entries = m_pages.outline;
    const size_t n = entries.size();
    const int outlines = m_file.Reserve();
    std::vector<int> numbers(n);
    // Entries refer to ones further on through /Next and /First, so all have their numbers before
    // the first is written.
    for (int& x : numbers)
        x = m_file.Reserve();
    // Each entry's parent: the last entry before it of a lower level.
    std::vector<int> parent(n, -1), first(n, -1), last(n, -1), prev(n, -1), next(n, -1), count(n, 0);
    std::vector<int> stack;
    int rootFirst = -1, rootLast = -1;
    // One pass with a stack of open ancestors. Levels 0, 1, 1, 0 give entry 0 two children, and
    // entries 0 and 3 stand at the root.
    for (int i = 0; i < int(n); ++i) {
        // An equal level is popped too, so siblings do not nest.
        while (!stack.empty() && entries[size_t(stack.back())].level >= entries[size_t(i)].level)
            stack.pop_back();
        const int p = stack.empty() ? -1 : stack.back();
        parent[size_t(i)] = p;
        // Entries without a parent are chained in the root's own first and last, so one piece of
        // code links both cases.
        int& lastOfParent = p < 0 ? rootLast : last[size_t(p)];
        int& firstOfParent = p < 0 ? rootFirst : first[size_t(p)];
        if (lastOfParent >= 0) {
            next[size_t(lastOfParent)] = i;
            prev[size_t(i)] = lastOfParent;
        } else {
            firstOfParent = i;
        }
        lastOfParent = i;
        // Each ancestor counts all its descendants, not just its children. A positive /Count shows
        // the entry unfolded.
        for (int a = p; a >= 0; a = parent[size_t(a)])
            ++count[size_t(a)];
        stack.push_back(i);
    }
    for (size_t i = 0; i < n; ++i) {
        const OutlineEntry& e = entries[i];
        // A page number out of range leads to the nearest page there is.
        const int page = std::clamp(e.page, 0, int(pageObjects.size()) - 1);
        const double height = m_pages.pages[size_t(page)].size.height();
        QByteArray body = "<</Title " + PdfString(e.text) + "/Parent "
                          + PdfRef(parent[i] < 0 ? outlines : numbers[size_t(parent[i])]);
        if (prev[i] >= 0)
            body += "/Prev " + PdfRef(numbers[size_t(prev[i])]);
        if (next[i] >= 0)
            body += "/Next " + PdfRef(numbers[size_t(next[i])]);
        if (first[i] >= 0)
            body += "/First " + PdfRef(numbers[size_t(first[i])]) + "/Last " + PdfRef(numbers[size_t(last[i])]) + "/Count "
                    + QByteArray::number(count[i]);
        // The null leaves the reader's zoom as it is.
        body += "/Dest[" + PdfRef(pageObjects[size_t(page)]) + "/XYZ 0 ";
        // The entry's top counts down from the page's upper edge and PDF counts up, so it is
        // turned round; a place below the page stops at 0.
        PdfNum(body, std::max(0.0, height - e.top) * kPtPerMm);
        body += " null]>>";
        m_file.Object(numbers[i], body);
    }
    // With everything unfolded, the root's count is the number of all entries.
    m_file.Object(outlines, "<</Type/Outlines/First " + PdfRef(numbers[size_t(rootFirst)]) + "/Last "
                                + PdfRef(numbers[size_t(rootLast)]) + "/Count " + QByteArray::number(qsizetype(n)) + ">>");
    return outlines;
}

// Builds the document's properties. The title falls back on the report's own; subject and author
// are left out when empty.
QByteArray Writer::Info() const
{
    QByteArray info = "<</Title " + PdfString(m_options.title.isEmpty() ? m_pages.title : m_options.title)
                      + "/Creator " + PdfString(m_options.creator) + "/Producer " + PdfString(QLatin1String(kProducer));
    if (!m_options.subject.isEmpty())
        info += "/Subject " + PdfString(m_options.subject);
    if (!m_options.author.isEmpty())
        info += "/Author " + PdfString(m_options.author);
    // Local time with its offset from UTC.
    const QDateTime now = QDateTime::currentDateTime();
    QByteArray date = "D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    // In minutes, and negative west of Greenwich: -210 is written as -03'30', with the sign apart
    // from the hours and minutes.
    const int offset = now.offsetFromUtc() / 60;
    if (offset == 0)
        date += 'Z';
    else
        date += (offset < 0 ? "-" : "+") + QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') + "'"
                + QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0') + "'";
    info += "/CreationDate (" + date + ")>>";
    return info;
}

// Puts the file together. The order matters: pages first, then what they collected, then the
// catalog that ties it up.
QByteArray Writer::Write()
{
    // Each page names the tree and the resources, so their numbers must exist before either can be
    // written.
    const int catalog = m_file.Reserve(), tree = m_file.Reserve(), resources = m_file.Reserve(),
              info = m_file.Reserve();
    std::vector<int> pageObjects;
    // A report without pages still gives one blank A4 page.
    const size_t count = std::max<size_t>(1, m_pages.pages.size());
    pageObjects.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        PreparedPage blank;
        blank.size = QSizeF(210, 297);
        const PreparedPage& page = m_pages.pages.empty() ? blank : m_pages.pages[i];
        const int pageObject = m_file.Reserve(), content = m_file.Reserve();
        // Kept in page order for the tree's list and for the outline's destinations.
        pageObjects.push_back(pageObject);
        m_file.Stream(content, "/Filter/FlateDecode", Deflate(Page(page), kContentLevel));
        QByteArray dict = "<</Type/Page/Parent " + PdfRef(tree) + "/MediaBox[0 0 ";
        PdfNum(dict, page.size.width() * kPtPerMm);
        dict += ' ';
        PdfNum(dict, page.size.height() * kPtPerMm);
        dict += "]/Resources " + PdfRef(resources) + "/Contents " + PdfRef(content) + ">>";
        m_file.Object(pageObject, dict);
    }
    WriteFonts();

    QByteArray res = "<</ProcSet[/PDF/Text/ImageB/ImageC/ImageI]";
    if (!m_fonts.empty()) {
        res += "/Font<<";
        for (const auto& use : m_fonts)
            res += "/" + use->resource + " " + PdfRef(use->number);
        res += ">>";
    }
    if (!m_pictures.empty()) {
        res += "/XObject<<";
        for (size_t i = 0; i < m_pictures.size(); ++i)
            res += "/Im" + QByteArray::number(qsizetype(i) + 1) + " " + PdfRef(m_pictures[i]);
        res += ">>";
    }
    if (!m_alphas.isEmpty()) {
        // Sorted because a set has no fixed order.
        QList<int> keys = m_alphas.values();
        std::sort(keys.begin(), keys.end());
        res += "/ExtGState<<";
        for (int key : keys) {
            // /CA holds for strokes and /ca for fills, as the 256 in the key tells.
            res += "/A" + QByteArray::number(key) + (key >= 256 ? "<</CA " : "<</ca ");
            // The remainder brings the alpha back: key 384 gives 128, written as 0.502.
            PdfNum(res, (key % 256) / 255.0, 3);
            res += ">>";
        }
        res += ">>";
    }
    m_file.Object(resources, res + ">>");

    QByteArray kids = "<</Type/Pages/Kids[";
    for (size_t i = 0; i < pageObjects.size(); ++i) {
        if (i)
            kids += ' ';
        kids += PdfRef(pageObjects[i]);
    }
    m_file.Object(tree, kids + "]/Count " + QByteArray::number(qsizetype(pageObjects.size())) + ">>");

    QByteArray root = "<</Type/Catalog/Pages " + PdfRef(tree);
    // Without real pages there is nothing for an entry to point at, even though a blank page was
    // written.
    if (!m_pages.outline.empty() && !m_pages.pages.empty())
        root += "/Outlines " + PdfRef(WriteOutline(pageObjects)) + "/PageMode/UseOutlines";
    m_file.Object(catalog, root + ">>");
    m_file.Object(info, Info());
    return m_file.Finish(catalog, info);
}

} // namespace

// Saves the report under the path, or throws EInOutError with the path in its message. The whole
// PDF is built before the file is opened, so an exception while building leaves an existing file
// untouched.
void ExportPdf(const PreparedPages& pages, const QString& path, const PdfOptions& options)
{
    const QByteArray bytes = Writer(pages, options).Write();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw rtl::EInOutError(QString::fromUtf8(kMsgWrite).arg(path));
    // A short write counts as failure, and flush brings out errors that buffering would hold back,
    // such as a full disk.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // The error is read after closing, so a failure to close counts too.
    if (!written || file.error() != QFileDevice::NoError) {
        // Half a file is no PDF: nothing is left under the name.
        if (QFileInfo(path).isFile())
            QFile::remove(path);
        throw rtl::EInOutError(QString::fromUtf8(kMsgWrite).arg(path));
    }
}

} // namespace report
