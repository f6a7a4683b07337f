/*
 * Turns a document model into RTF bytes in two passes. The first pass walks blocks, rows, cells
 * and runs to fill the font and colour tables; the second writes the header with those tables and
 * then the body, looking the same entries up by index. The order matters because the tables stand
 * ahead of the body that refers to them. Output gathers in one byte buffer that the body methods
 * append to, from table or paragraph down to run, picture and escaped character.
 */
#include "rtf/writer.h"

#include "rtl/cp1252.h"

#include <QRegularExpression>

#include <cmath>

namespace rtf {

namespace {

// The static local is compiled on first use and then shared. A match is 11 or 12 characters long:
// two brackets on either side of 7 or 8 ASCII letters or digits.
const QRegularExpression& TagPattern()
{
    static const QRegularExpression re(QStringLiteral("<<[A-Za-z0-9]{7,8}>>"));
    return re;
}

// Gives every tag the format of its first character and joins neighbouring runs of
// equal format, so that no tag is cut by a change of format.
std::vector<Run> KeepTagsWhole(const std::vector<Run>& runs)
{
    // Works per character: owner[k] names the run whose format character k takes. With a bold
    // "<<ab" followed by a plain "cdefg>>x", the match covers 11 characters, all reassigned to run
    // 0, so the result is a bold "<<abcdefg>>" and a plain "x".
    QString text;
    std::vector<int> owner; // run index of each character
    for (int r = 0; r < int(runs.size()); ++r) {
        // A picture takes exactly one placeholder character, which keeps text and owner equally
        // long and makes the picture come out once. The tag pattern cannot match the placeholder,
        // so no tag spans a picture.
        const QString piece = runs[size_t(r)].picture ? QString(QChar(0xFFFC)) : runs[size_t(r)].text;
        text += piece;
        owner.insert(owner.end(), size_t(piece.size()), r);
    }
    auto it = TagPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const int first = owner[size_t(m.capturedStart())];
        for (qsizetype k = m.capturedStart(); k < m.capturedEnd(); ++k)
            owner[size_t(k)] = first;
    }
    std::vector<Run> out;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const Run& src = runs[size_t(owner[size_t(k)])];
        if (src.picture) {
            out.push_back(src);
            continue;
        }
        // A picture always breaks the joining, so text after it starts a new run even when the
        // formats agree. Runs with empty text own no character and vanish here.
        if (out.empty() || out.back().picture || !(out.back().format == src.format)) {
            Run run;
            run.format = src.format;
            out.push_back(std::move(run));
        }
        out.back().text.append(text[k]);
    }
    return out;
}

class Writer {
public:
    explicit Writer(const Document& doc) : m_doc(doc)
    {
        // Font 0 is the document default: \deff0 refers to it, and FontIndex returns 0 for an
        // empty family.
        m_fonts << (doc.defaultFont.isEmpty() ? QStringLiteral("Arial") : doc.defaultFont);
        m_colors.push_back(QColor()); // entry 0: automatic
        // Everything that will be looked up during writing has to be registered here. An entry
        // first added while the body is written would get an index that the finished header lacks.
        for (const Block& b : doc.blocks)
            Collect(b);
    }

    QByteArray Write()
    {
        m_out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang9226{\\fonttbl";
        for (int f = 0; f < m_fonts.size(); ++f) {
            const bool symbol = m_fonts[f] == QLatin1String("Symbol");
            m_out += "{\\f" + QByteArray::number(f) + (symbol ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ");
            // Font names go through the same escaping as body text, so a brace or backslash in a
            // name cannot upset the group structure.
            Text(m_fonts[f]);
            m_out += ";}";
        }
        m_out += "}\r\n";
        if (m_colors.size() > 1) {
            // The bare semicolon is the empty entry 0, the automatic colour, which is why the loop
            // starts at 1.
            m_out += "{\\colortbl ;";
            for (size_t c = 1; c < m_colors.size(); ++c)
                m_out += "\\red" + QByteArray::number(m_colors[c].red()) + "\\green"
                         + QByteArray::number(m_colors[c].green()) + "\\blue"
                         + QByteArray::number(m_colors[c].blue()) + ";";
            m_out += "}\r\n";
        }
        m_out += "\\viewkind4\\uc1\r\n";
        int number = 0;
        for (const Block& b : m_doc.blocks) {
            if (const auto* p = std::get_if<Paragraph>(&b)) {
                // Counts consecutive decimal items; any other paragraph or a table sets it back to
                // 0. Decimal, decimal, plain, decimal gives 1, 2, 0, 1.
                number = (p->format.list == ListKind::Decimal) ? number + 1 : 0;
                if (p->format.pageBreakBefore)
                    m_out += "\\page\r\n";
                ParagraphBody(*p, false, number);
                m_out += "\\par\r\n";
            } else {
                number = 0;
                TableBlock(std::get<Table>(b));
            }
        }
        m_out += "}\r\n";
        return m_out;
    }

private:
    void Collect(const Block& b)
    {
        if (const auto* p = std::get_if<Paragraph>(&b)) {
            CollectParagraph(*p);
            return;
        }
        for (const Row& row : std::get<Table>(b).rows) {
            for (const Border* border : {&row.borders.top, &row.borders.left, &row.borders.bottom,
                                         &row.borders.right, &row.insideHorizontal, &row.insideVertical})
                ColorIndex(border->color);
            for (const Cell& cell : row.cells) {
                for (const Border* border : {&cell.borders.top, &cell.borders.left, &cell.borders.bottom, &cell.borders.right})
                    ColorIndex(border->color);
                for (const Paragraph& p : cell.paragraphs)
                    CollectParagraph(p);
            }
        }
    }

    void CollectParagraph(const Paragraph& p)
    {
        // The bullet glyph is drawn from Symbol, which no run need mention, so it is registered
        // separately.
        if (p.format.list == ListKind::Bullet)
            FontIndex(QStringLiteral("Symbol"));
        for (const Run& r : p.runs) {
            FontIndex(r.format.fontFamily);
            ColorIndex(r.format.color);
            ColorIndex(r.format.background);
        }
    }

    int FontIndex(const QString& family)
    {
        if (family.isEmpty())
            return 0;
        const int i = int(m_fonts.indexOf(family));
        if (i >= 0)
            return i;
        m_fonts << family;
        return int(m_fonts.size()) - 1;
    }

    // Returns the table index, adding the colour if it is new. An invalid colour maps to 0. The
    // comparison ignores alpha, so colours that differ only in transparency share an entry.
    int ColorIndex(const QColor& color)
    {
        if (!color.isValid())
            return 0;
        const QColor rgb = color.toRgb();
        for (size_t i = 1; i < m_colors.size(); ++i)
            if (m_colors[i].rgb() == rgb.rgb())
                return int(i);
        m_colors.push_back(rgb);
        return int(m_colors.size()) - 1;
    }

    void Number(const char* word, int value)
    {
        m_out += word;
        m_out += QByteArray::number(value);
    }

    void Text(const QString& text)
    {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            switch (u) {
            case u'\\': m_out += "\\\\"; continue;
            case u'{': m_out += "\\{"; continue;
            case u'}': m_out += "\\}"; continue;
            case u'\t': m_out += "\\tab "; continue;
            case u'\n': case 0x2028: case 0x2029: m_out += "\\line "; continue;
            case 0x00A0: m_out += "\\~"; continue;
            case 0x00AD: m_out += "\\-"; continue;
            case 0x2011: m_out += "\\_"; continue;
            default: break;
            }
            // Tab and newline were handled above; the remaining control characters are dropped. A
            // "\r\n" pair therefore yields one \line.
            if (u < 0x20)
                continue;
            if (u < 0x80) {
                m_out += char(u);
                continue;
            }
            const int byte = rtl::Cp1252ByteOf(u);
            if (byte >= 0) {
                static const char hex[] = "0123456789abcdef";
                m_out += "\\'";
                m_out += hex[byte >> 4];
                m_out += hex[byte & 15];
            } else {
                Number("\\u", int(std::int16_t(u)));
                m_out += '?';
            }
        }
    }

    void ParagraphBody(const Paragraph& p, bool inTable, int number)
    {
        const ParaFormat& f = p.format;
        // \pard clears what the previous paragraph set, so only values other than the defaults
        // need writing below.
        m_out += "\\pard";
        if (inTable)
            m_out += "\\intbl";
        switch (f.align) {
        case Align::Left: break;
        case Align::Right: m_out += "\\qr"; break;
        case Align::Center: m_out += "\\qc"; break;
        case Align::Justify: m_out += "\\qj"; break;
        }
        if (f.leftIndent) Number("\\li", f.leftIndent);
        if (f.rightIndent) Number("\\ri", f.rightIndent);
        if (f.firstIndent) Number("\\fi", f.firstIndent);
        if (f.spaceBefore) Number("\\sb", f.spaceBefore);
        if (f.spaceAfter) Number("\\sa", f.spaceAfter);
        if (f.lineSpacing) {
            Number("\\sl", f.lineSpacing);
            Number("\\slmult", f.lineMultiple ? 1 : 0);
        }
        if (f.list == ListKind::Bullet) {
            // CollectParagraph has already registered Symbol for bullet paragraphs, so this lookup
            // finds an existing entry.
            const QByteArray sym = QByteArray::number(FontIndex(QStringLiteral("Symbol")));
            m_out += "{\\pntext\\f" + sym + "\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + sym + "\\pnindent0{\\pntxtb\\'b7}}";
        } else if (f.list == ListKind::Decimal) {
            m_out += "{\\pntext\\f0 " + QByteArray::number(std::max(number, 1))
                     + ".\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}";
        }
        // Every run is a group of its own, so nothing needs to end the control words.
        for (const Run& r : KeepTagsWhole(p.runs))
            RunBody(r);
    }

    void RunBody(const Run& r)
    {
        const CharFormat& f = r.format;
        m_out += '{';
        Number("\\f", FontIndex(f.fontFamily));
        // \fs counts half points: 10.5 pt becomes 21. The lower bound of 1 covers a zero or
        // negative size.
        Number("\\fs", std::max(1, int(std::lround(f.pointSize * 2))));
        if (f.bold) m_out += "\\b";
        if (f.italic) m_out += "\\i";
        if (f.underline) m_out += "\\ul";
        if (f.strike) m_out += "\\strike";
        if (f.color.isValid()) Number("\\cf", ColorIndex(f.color));
        if (f.background.isValid()) Number("\\highlight", ColorIndex(f.background));
        if (r.picture)
            PictureBody(*r.picture);
        else {
            // This space ends the last control word and is swallowed by the reader. Without it,
            // the text "12" after \fs20 would read as \fs2012.
            m_out += ' ';
            Text(r.text);
        }
        m_out += '}';
    }

    void PictureBody(const Picture& p)
    {
        // Stored dimensions win; if either is not positive, both are replaced by the size from the
        // picture itself. If that is not usable either, \picw and \pich are left out.
        QSize px(p.picw, p.pich);
        if (px.width() <= 0 || px.height() <= 0)
            px = p.pixelSize();
        m_out += p.format == Picture::Format::Png ? "{\\pict\\pngblip" : "{\\pict\\jpegblip";
        if (px.width() > 0 && px.height() > 0) {
            Number("\\picw", px.width());
            Number("\\pich", px.height());
        }
        if (p.goalWidth > 0) Number("\\picwgoal", p.goalWidth);
        if (p.goalHeight > 0) Number("\\pichgoal", p.goalHeight);
        if (p.scaleX != 100) Number("\\picscalex", p.scaleX);
        if (p.scaleY != 100) Number("\\picscaley", p.scaleY);
        const QByteArray hex = p.data.toHex();
        // Breaks the hex into lines of 128 digits, or 64 bytes. 100 bytes give 200 digits, hence
        // lines of 128 and 72. The line break before the first digits also keeps them apart from
        // the preceding control word.
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            m_out += "\r\n";
            m_out += hex.mid(i, 128);
        }
        m_out += '}';
    }

    // Writes nothing for an absent border, not even the side keyword. Styles without a case of
    // their own come out as a single line.
    void BorderBody(const char* word, const Border& b)
    {
        if (!b.present())
            return;
        m_out += word;
        switch (b.style) {
        case BorderStyle::Double: m_out += "\\brdrdb"; break;
        case BorderStyle::Dotted: m_out += "\\brdrdot"; break;
        case BorderStyle::Dashed: m_out += "\\brdrdash"; break;
        default: m_out += "\\brdrs"; break;
        }
        if (b.width > 0) Number("\\brdrw", b.width);
        if (b.color.isValid()) Number("\\brdrcf", ColorIndex(b.color));
    }

    void TableBlock(const Table& t)
    {
        // Each row carries its full definition, first the row properties and then one \cellx per
        // cell, followed by the contents in the same cell order.
        for (const Row& row : t.rows) {
            m_out += "\\trowd";
            Number("\\trgaph", row.gap);
            Number("\\trleft", row.left);
            BorderBody("\\trbrdrt", row.borders.top);
            BorderBody("\\trbrdrl", row.borders.left);
            BorderBody("\\trbrdrb", row.borders.bottom);
            BorderBody("\\trbrdrr", row.borders.right);
            BorderBody("\\trbrdrh", row.insideHorizontal);
            BorderBody("\\trbrdrv", row.insideVertical);
            for (const Cell& cell : row.cells) {
                BorderBody("\\clbrdrt", cell.borders.top);
                BorderBody("\\clbrdrl", cell.borders.left);
                BorderBody("\\clbrdrb", cell.borders.bottom);
                BorderBody("\\clbrdrr", cell.borders.right);
                // \cellx closes the definition of a cell, so its borders must already have been
                // written; any that came later would apply to the next cell.
                Number("\\cellx", cell.rightEdge);
            }
            m_out += "\r\n";
            for (const Cell& cell : row.cells) {
                for (size_t k = 0; k < cell.paragraphs.size(); ++k) {
                    ParagraphBody(cell.paragraphs[k], true, 0);
                    // \cell ends the last paragraph of a cell in place of \par, which would add an
                    // empty paragraph. Three paragraphs end in \par, \par and \cell.
                    m_out += k + 1 < cell.paragraphs.size() ? "\\par\r\n" : "\\cell\r\n";
                }
                // A cell without paragraphs still needs its \cell, or the contents of later cells
                // would shift one column to the left.
                if (cell.paragraphs.empty())
                    m_out += "\\pard\\intbl\\cell\r\n";
            }
            m_out += "\\row\r\n";
        }
        // Drops the \intbl state left by the last cell, so that what follows is not taken as part
        // of the table.
        m_out += "\\pard\r\n";
    }

    // Held by reference, so the document must outlive the writer. WriteRtf meets this by using a
    // temporary writer within a single call.
    const Document& m_doc;
    QStringList m_fonts;
    std::vector<QColor> m_colors;
    QByteArray m_out;
};

} // namespace

QByteArray WriteRtf(const Document& document)
{
    return Writer(document).Write();
}

} // namespace rtf
