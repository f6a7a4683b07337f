/*
 * Turns the raw tables of a font face into descriptor metrics and an embeddable font program. Of
 * looks a face up in a shared cache and on a miss has Read parse the tables once; a face whose
 * Read fails is cached as null. Read checks table sizes and normalises the glyph offsets first,
 * and Advance and Program index the tables relying on that. Program then follows composite glyphs
 * to their parts, rebuilds glyf, loca and hmtx under unchanged glyph ids, and writes a new table
 * directory with checksums.
 */
#include "pdffont.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace report::detail {

namespace {

// Big-endian read that yields 0 when the two bytes would run past the end, so parsers can follow
// offsets from the font without checking each one. The offset must not be negative.
quint16 U16(const QByteArray& t, qsizetype at)
{
    return at + 2 <= t.size() ? quint16((uchar(t[at]) << 8) | uchar(t[at + 1])) : 0;
}

qint16 S16(const QByteArray& t, qsizetype at) { return qint16(U16(t, at)); }

quint32 U32(const QByteArray& t, qsizetype at) { return (quint32(U16(t, at)) << 16) | U16(t, at + 2); }

// Overwrites in place: both bytes must already exist, unlike Append32, which grows the array.
void Put16(QByteArray& t, qsizetype at, quint16 v)
{
    t[at] = char(v >> 8);
    t[at + 1] = char(v);
}

void Put32(QByteArray& t, qsizetype at, quint32 v)
{
    Put16(t, at, quint16(v >> 16));
    Put16(t, at + 2, quint16(v));
}

void Append32(QByteArray& t, quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    t.append(b, 4);
}

// Sums big-endian 32-bit words modulo 2^32. Missing tail bytes count as zero, so an unpadded table
// gives the same sum as its padded copy in the file.
quint32 CheckSum(const QByteArray& t)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < t.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < t.size() ? uchar(t[i + k]) : 0);
        sum += word;
    }
    return sum;
}

// Whether a layout table (GSUB) turns on substitutions a shaper applies
// unasked: ligatures and contextual alternates.
bool DefaultSubstitutions(const QByteArray& gsub)
{
    if (gsub.size() < 10)
        return false;
    const qsizetype list = U16(gsub, 6);
    const int count = U16(gsub, list);
    for (int i = 0; i < count; ++i) {
        // Feature records are six bytes, a four-byte tag and a two-byte offset. Past the end mid
        // returns a short or empty array, which matches no tag.
        const QByteArray tag = gsub.mid(list + 2 + 6 * i, 4);
        if (tag == "liga" || tag == "clig" || tag == "calt" || tag == "rlig" || tag == "rclt")
            return true;
    }
    return false;
}

// The PostScript name from the name table, in the characters a PDF name allows.
QByteArray PostScriptNameOf(const QByteArray& name)
{
    if (name.size() < 6)
        return {};
    const int count = U16(name, 2);
    const qsizetype strings = U16(name, 4);
    QByteArray found;
    for (int i = 0; i < count; ++i) {
        const qsizetype rec = 6 + 12 * i;
        const int platform = U16(name, rec), id = U16(name, rec + 6);
        const int length = U16(name, rec + 8), offset = U16(name, rec + 10);
        if (id != 6)
            continue;
        const QByteArray raw = name.mid(strings + offset, length);
        QByteArray text;
        if (platform == 3 || platform == 0) {
            // These platforms store big-endian UTF-16, so the second byte of each pair is the
            // ASCII character: 00 41 gives "A".
            for (qsizetype k = 1; k < raw.size(); k += 2)
                text += raw[k];
        } else {
            text = raw;
        }
        found = text;
        // A platform 3 record ends the search; without one, the last record with id 6 wins.
        if (platform == 3)
            break;
    }
    QByteArray out;
    for (char c : found)
        if (c > 32 && c < 127 && !strchr("()<>[]{}/%#", c))
            out += c;
    return out;
}

} // namespace

PdfFace::PdfFace(const QRawFont& raw) : m_raw(raw) {}

std::shared_ptr<const PdfFace> PdfFace::Of(const QRawFont& raw)
{
    // Faces stay for the process: a run writes many files in the same few faces.
    static QHash<QByteArray, std::shared_ptr<const PdfFace>> faces;
    // The head table is part of the key so that different font files sharing family, style and
    // weight get separate entries.
    const QByteArray key = raw.familyName().toUtf8() + '\x1f' + raw.styleName().toUtf8() + '\x1f'
                           + QByteArray::number(raw.weight()) + '\x1f' + QByteArray::number(int(raw.style())) + '\x1f'
                           + raw.fontTable("head");
    if (auto it = faces.constFind(key); it != faces.constEnd())
        return *it;
    std::shared_ptr<PdfFace> face(new PdfFace(raw));
    if (!face->Read())
        face.reset();
    // Failures are stored as well, so an unusable face is not parsed again on the next request.
    faces.insert(key, face);
    return face;
}

bool PdfFace::Read()
{
    m_head = m_raw.fontTable("head");
    m_hhea = m_raw.fontTable("hhea");
    m_maxp = m_raw.fontTable("maxp");
    m_hmtx = m_raw.fontTable("hmtx");
    // These minimum sizes cover the fixed offsets read from the three tables below.
    if (m_head.size() < 54 || m_hhea.size() < 36 || m_maxp.size() < 6)
        return false;
    m_unitsPerEm = std::max<int>(16, U16(m_head, 18));
    for (int i = 0; i < 4; ++i)
        m_bbox[i] = S16(m_head, 36 + 2 * i);
    m_numGlyphs = U16(m_maxp, 4);
    // At least one metric is kept, so the index of the last one, used by Advance, is never
    // negative.
    m_numberOfHMetrics = std::clamp<int>(U16(m_hhea, 34), 1, std::max(1, m_numGlyphs));
    if (m_hmtx.size() < 4 * m_numberOfHMetrics)
        return false;
    m_ascent = S16(m_hhea, 4);
    m_descent = S16(m_hhea, 6);
    // Stands in for the cap height unless OS/2 is version 2 or later and long enough to hold one.
    m_capHeight = m_ascent;
    m_italic = U16(m_head, 44) & 2;

    const QByteArray os2 = m_raw.fontTable("OS/2");
    if (os2.size() >= 78) {
        m_weightClass = U16(os2, 4);
        // Bit 0 of the selection flags means italic, bit 9 oblique.
        m_italic = m_italic || (U16(os2, 62) & 0x201);
        const int family = U16(os2, 30) >> 8;
        m_serif = (family >= 1 && family <= 5) || family == 7;
        if (U16(os2, 0) >= 2 && os2.size() >= 90)
            m_capHeight = S16(os2, 88);
    }
    if (m_weightClass == 400 && m_raw.weight() >= QFont::DemiBold && os2.size() < 78)
        m_weightClass = 700;
    const QByteArray post = m_raw.fontTable("post");
    if (post.size() >= 16) {
        // Signed 16.16 fixed point: 0xFFF40000 becomes -12.0 degrees.
        m_italicAngle = qint32(U32(post, 4)) / 65536.0;
        m_lineThickness = std::max<int>(1, S16(post, 10));
        // As the font engine has it: the table gives the rule's top.
        m_underlineOffset = m_lineThickness / 2.0 - S16(post, 8);
        m_fixedPitch = U32(post, 12) != 0;
    } else {
        m_lineThickness = m_unitsPerEm / 20.0;
        m_underlineOffset = m_unitsPerEm / 10.0;
    }
    m_substitutes = DefaultSubstitutions(m_raw.fontTable("GSUB"));
    m_postScriptName = PostScriptNameOf(m_raw.fontTable("name"));
    if (m_postScriptName.isEmpty()) {
        for (QChar c : m_raw.familyName() + m_raw.styleName())
            if (c.unicode() > 32 && c.unicode() < 127 && !QByteArrayView("()<>[]{}/%#").contains(char(c.unicode())))
                m_postScriptName += char(c.unicode());
        if (m_postScriptName.isEmpty())
            m_postScriptName = "Font";
    }

    m_glyf = m_raw.fontTable("glyf");
    const QByteArray loca = m_raw.fontTable("loca");
    if (!m_glyf.isEmpty() && !loca.isEmpty()) {
        const bool longOffsets = S16(m_head, 50) != 0;
        if (loca.size() < (longOffsets ? 4 : 2) * (m_numGlyphs + 1))
            return false;
        m_loca.resize(size_t(m_numGlyphs) + 1);
        for (int g = 0; g <= m_numGlyphs; ++g) {
            // Short offsets are stored halved, so a stored 30 means byte 60.
            const quint32 at = longOffsets ? U32(loca, 4 * g) : quint32(U16(loca, 2 * g)) * 2;
            m_loca[size_t(g)] = std::min<quint32>(at, quint32(m_glyf.size()));
        }
        // Makes offsets non-decreasing, so no glyph has a negative length when Program slices
        // glyf.
        for (int g = 0; g < m_numGlyphs; ++g)
            m_loca[size_t(g) + 1] = std::max(m_loca[size_t(g) + 1], m_loca[size_t(g)]);
        m_cvt = m_raw.fontTable("cvt ");
        m_fpgm = m_raw.fontTable("fpgm");
        m_prep = m_raw.fontTable("prep");
        m_trueType = true;
        return true;
    }
    m_cff = m_raw.fontTable("CFF ");
    return !m_cff.isEmpty();
}

int PdfFace::Advance(quint32 glyph) const
{
    // Glyphs beyond the last full metric share its advance: with 3 metrics, glyph 10 reads entry
    // 2.
    const int g = std::min<int>(int(glyph), m_numberOfHMetrics - 1);
    return U16(m_hmtx, 4 * g);
}

int PdfFace::StemV() const
{
    // An estimate from weight alone: 400 gives 88, 700 gives 166.
    const double w = m_weightClass / 65.0;
    return int(std::lround(50 + w * w));
}

int PdfFace::Flags() const
{
    // Symbolic: the glyphs are chosen by id, not through a standard encoding.
    return 4 | (m_fixedPitch ? 1 : 0) | (m_serif ? 2 : 0) | (m_italic ? 64 : 0);
}

QByteArray PdfFace::Program(std::vector<bool> used) const
{
    // CFF data goes out whole, whatever is marked in used.
    if (!m_trueType)
        return m_cff;
    used.resize(size_t(m_numGlyphs), false);
    // Glyph 0 is the fallback for missing characters and is kept in every subset.
    if (!used.empty())
        used[0] = true;
    // Composite glyphs need their components.
    std::vector<int> pending;
    for (int g = 0; g < m_numGlyphs; ++g)
        if (used[size_t(g)])
            pending.push_back(g);
    while (!pending.empty()) {
        const int g = pending.back();
        pending.pop_back();
        const qsizetype start = m_loca[size_t(g)], end = m_loca[size_t(g) + 1];
        // A negative contour count marks a composite; its component records follow the 10-byte
        // glyph header.
        if (end - start < 10 || S16(m_glyf, start) >= 0)
            continue;
        qsizetype at = start + 10;
        for (int guard = 0; guard < 256 && at + 4 <= end; ++guard) {
            const quint16 flags = U16(m_glyf, at);
            const int component = U16(m_glyf, at + 2);
            // Marking before queueing means each glyph is queued once, so shared or circular
            // references still terminate.
            if (component < m_numGlyphs && !used[size_t(component)]) {
                used[size_t(component)] = true;
                pending.push_back(component);
            }
            // Records vary in length: flags 0x29 mean word arguments, one scale and more to come,
            // so the step is 4 + 4 + 2 = 10 bytes.
            at += 4 + ((flags & 1) ? 4 : 2);
            if (flags & 8)
                at += 2;
            else if (flags & 0x40)
                at += 4;
            else if (flags & 0x80)
                at += 8;
            if (!(flags & 0x20))
                break;
        }
    }

    QByteArray glyf, loca, hmtx = m_hmtx;
    loca.reserve(4 * (m_numGlyphs + 1));
    for (int g = 0; g < m_numGlyphs; ++g) {
        // An unused glyph adds no data, so its offset equals the next one and it reads as empty
        // while later ids stay put.
        Append32(loca, quint32(glyf.size()));
        if (used[size_t(g)]) {
            glyf += m_glyf.mid(m_loca[size_t(g)], m_loca[size_t(g) + 1] - m_loca[size_t(g)]);
            while (glyf.size() % 4)
                glyf += '\0';
        } else if (g < m_numberOfHMetrics) {
            // Unused metrics zeroed: the file's widths come from the PDF, and
            // zeros compress to nothing.
            Put32(hmtx, 4 * g, 0);
        } else if (4 * m_numberOfHMetrics + 2 * (g - m_numberOfHMetrics) + 2 <= hmtx.size()) {
            Put16(hmtx, 4 * m_numberOfHMetrics + 2 * (g - m_numberOfHMetrics), 0);
        }
    }
    Append32(loca, quint32(glyf.size()));
    QByteArray head = m_head;
    // Must be zero while both the head checksum and the whole-file sum are taken.
    Put32(head, 8, 0);    // checkSumAdjustment, set below
    Put16(head, 50, 1);   // long loca offsets

    // Tags in ascending order, as the table directory wants them.
    std::vector<std::pair<const char*, const QByteArray*>> tables;
    // Keeps pointers, not copies, so the tables passed in must outlive the list.
    auto add = [&](const char* tag, const QByteArray& t) {
        if (!t.isEmpty())
            tables.emplace_back(tag, &t);
    };
    add("cvt ", m_cvt);
    add("fpgm", m_fpgm);
    add("glyf", glyf);
    add("head", head);
    add("hhea", m_hhea);
    add("hmtx", hmtx);
    add("loca", loca);
    add("maxp", m_maxp);
    add("prep", m_prep);

    const int n = int(tables.size());
    // Largest power of two not above n, for the directory's search fields: 9 tables give 8 and 3,
    // written as 128, 3 and 16.
    int power = 1, log2 = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    Append32(out, 0x00010000);
    out += char(0);
    out += char(n);
    out += char((power * 16) >> 8);
    out += char(power * 16);
    out += char(0);
    out += char(log2);
    out += char(((n - power) * 16) >> 8);
    out += char((n - power) * 16);
    qsizetype offset = 12 + 16 * n;
    qsizetype headAt = 0;
    for (const auto& [tag, table] : tables) {
        out.append(tag, 4);
        Append32(out, CheckSum(*table));
        Append32(out, quint32(offset));
        Append32(out, quint32(table->size()));
        if (table == &head)
            headAt = offset;
        // Advances by the padded size, matching the padding written below: 54 bytes take 56.
        offset += (table->size() + 3) / 4 * 4;
    }
    for (const auto& [tag, table] : tables) {
        out += *table;
        while (out.size() % 4)
            out += '\0';
    }
    // The field still holds zero here and lies on a four-byte boundary, so storing the difference
    // makes the finished file sum to 0xB1B0AFBA.
    Put32(out, headAt + 8, 0xB1B0AFBAu - CheckSum(out));
    return out;
}

} // namespace report::detail
