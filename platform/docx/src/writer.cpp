/*
 * Writes a Word document as a stream of XML while the caller opens and closes paragraphs, cells,
 * headers and sections. The body and each header or footer collect their text separately; one of
 * them is current, and calls write to that one. Elements left open are closed when something that
 * cannot stand inside them begins or when the document is saved. References to headers and footers
 * depend on parts that may come later, so ended sections leave a marker that is filled in at the
 * end. Save builds a whole package from this, while SaveIntoTemplate puts the body into an
 * existing one.
 */
#include "docx/writer.h"

#include "package.h"
#include "parts.h"
#include "templatepackage.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamWriter>
#include <algorithm>

#include <cmath>
#include <stdexcept>

#include "rtl/exceptions.h"

namespace docx {

namespace {

// A twip is a twentieth of a point, so 12.5 points are 250.
int Twips(double points) { return int(std::lround(points * 20)); }
// Drawings are measured in EMUs, 914400 to the inch and so 12700 to the point. The 64-bit result
// leaves room for large sizes.
qint64 Emu(double points) { return std::llround(points * 12700); }
// A page 210 mm wide gives 11906.
int TwipsOfMm(double mm) { return int(std::lround(mm / 25.4 * 1440)); }

// Six hexadecimal digits without the leading number sign; transparency is lost.
QString Hex(const QColor& c) { return c.name(QColor::HexRgb).mid(1).toUpper(); }

// Characters XML 1.0 cannot carry are dropped; surrogates only travel in pairs.
QString XmlSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // A valid pair is copied as a whole, and the index moves past its second half so that it
        // is not looked at again as a lone surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate()) {
            // Half a pair has no character of its own and could not be encoded as UTF-8.
            continue;
        } else if (u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xFFFD)) {
            out += c;
        }
    }
    return out;
}

const char* BorderValue(BorderStyle s)
{
    switch (s) {
    case BorderStyle::None: return "nil";
    case BorderStyle::Single: return "single";
    case BorderStyle::Double: return "double";
    case BorderStyle::Dotted: return "dotted";
    case BorderStyle::Dashed: return "dashed";
    }
    // Reached only by a value outside the enumeration.
    return "nil";
}

} // namespace

// Holds all the state of a writer. The public methods mostly check the order of calls and describe
// one element; the nesting rules are kept here.
struct Writer::Impl {
    // The bottom entry stands for the top level of the text, and each open cell adds one. Its
    // flags tell, when the cell or the text ends, whether a closing paragraph still has to be
    // added.
    struct Container {
        bool cell = false;
        bool empty = true;        // nothing written in it yet
        bool endsWithTable = false;
    };
    struct TableState {
        // Column widths in points; a cell's width is the sum of those it spans.
        std::vector<double> widths;
        // A table at the top level has base 1, and its open cell makes two containers, which is
        // how CellOpen knows a cell is open. A table nested in that cell has base 2.
        size_t base = 1;          // containers open when the table began
        int rows = 0;
        int cellsInRow = 0;
        // The grid column the next cell starts in, which is not the number of cells once one spans
        // several columns.
        int column = 0;
        bool rowOpen = false;
    };
    struct Media {
        QByteArray jpeg;
    };
    // The main text, or one header or footer part: each its own XML and nesting.
    struct Story {
        // Finished XML without a root element. The stream writes into this string, and ready-made
        // XML is also appended to it directly, so the stream has to close its pending tag before
        // such an addition.
        QString text;
        // Keeps a pointer to the string above, so a story must stay at one address; that is why
        // stories are held by pointer.
        std::unique_ptr<QXmlStreamWriter> xml = std::make_unique<QXmlStreamWriter>(&text);
        bool paragraphOpen = false;
        // Starts with the top-level entry, which is never popped, so front and back are valid
        // throughout.
        std::vector<Container> containers{Container{}};
        std::vector<TableState> tables;
        bool header = true;
        HeaderFooterPage pages = HeaderFooterPage::Default;
        // The section it serves from on, up to one begun later for the same pages.
        size_t fromSection = 0;
        // Anchored pictures waiting for the next paragraph, as XML runs: they take
        // no line, so they must not make a paragraph of their own.
        QStringList anchors;
    };

    PageSetup page;
    QString defaultFont = QStringLiteral("Arial");
    double defaultSize = 12;
    std::unique_ptr<Story> main = std::make_unique<Story>();
    // The position gives the part its number: entry 0 is part 1 in the file name and in the
    // relationship id.
    std::vector<std::unique_ptr<Story>> sides;  // headers and footers, in the order begun
    // This and the stream below belong together and change in Switch. Anchored alone points the
    // stream elsewhere for a moment and then sets it back.
    Story* cur = main.get();
    QXmlStreamWriter* xw = cur->xml.get();
    // Picture n is entry n - 1; numbers are handed out in MediaOf and end up in relationships and
    // file names, so the order must not change.
    std::vector<Media> media;
    QHash<QByteArray, int> mediaByBytes;
    // Names of the bookmarks begun and not yet ended, with their ids.
    QHash<QString, int> bookmarks;
    // Counts across body, headers and footers, so that no two bookmarks share an id.
    int nextBookmark = 0;
    // Also counts across all stories, since drawing ids should not repeat in the document.
    int nextDrawing = 1;
    // The sections ended so far, and the one open: whether its pages count
    // from 1 again, whether its first page has a header of its own.
    struct Section {
        bool restart = false;
        std::optional<bool> titlePage;  // none: when a first-page part exists
    };
    // Never empty: the last entry is the open section.
    std::vector<Section> sections{Section{}};

    QXmlStreamWriter& X() { return *xw; }
    bool& paragraphOpen() { return cur->paragraphOpen; }
    std::vector<Container>& containers() { return cur->containers; }
    std::vector<TableState>& tables() { return cur->tables; }
    const std::vector<Container>& containers() const { return cur->containers; }
    const std::vector<TableState>& tables() const { return cur->tables; }

    void Switch(Story* story)
    {
        cur = story;
        xw = story->xml.get();
    }

    void Start(const char* name) { X().writeStartElement(QString::fromLatin1(name)); }
    void Empty(const char* name) { X().writeEmptyElement(QString::fromLatin1(name)); }
    void Attr(const char* name, const QString& value) { X().writeAttribute(QString::fromLatin1(name), value); }
    void Attr(const char* name, qint64 value) { Attr(name, QString::number(value)); }
    void End() { X().writeEndElement(); }
    void Val(const char* element, const QString& value)
    {
        // The stream still takes attributes after an empty element, until something else is
        // written.
        Empty(element);
        Attr("w:val", value);
    }

    // A cell of the innermost table is open.
    bool CellOpen() const { return !tables().empty() && containers().size() > tables().back().base; }

    // Marks the innermost container as ending in a paragraph. A table calls it when it begins and
    // sets endsWithTable when it ends.
    void Content()
    {
        containers().back().empty = false;
        containers().back().endsWithTable = false;
    }

    // Paragraphs do not nest, so one still open is closed first. Directly inside a table or row
    // there is no place for a paragraph, and the call throws before anything is written.
    void OpenParagraph(const ParagraphFormat& f)
    {
        if (!tables().empty() && !CellOpen())
            throw std::logic_error("docx: a paragraph inside a table must be inside a cell");
        if (paragraphOpen())
            CloseParagraph();
        Start("w:p");
        paragraphOpen() = true;
        Content();
        const bool spacing = f.spaceBefore != 0 || f.spaceAfter != 0 || f.lineRule != LineRule::Single;
        const bool indent = f.leftIndent != 0 || f.rightIndent != 0 || f.firstLineIndent != 0;
        // A paragraph with nothing to state gets no properties element at all.
        if (!f.pageBreakBefore && !spacing && !indent && f.align == Align::Left && f.tabs.empty() && !f.topBorder
            && !f.bottomBorder && !f.mark) {
            // The waiting drawings are runs, and runs must come after the properties; hence the
            // call here and again at the end.
            FlushAnchors();
            return;
        }
        Start("w:pPr"); // the schema fixes the order of these children
        if (f.pageBreakBefore)
            Empty("w:pageBreakBefore");
        if (f.topBorder || f.bottomBorder) {
            Start("w:pBdr");
            if (f.topBorder)
                BorderElement("w:top", *f.topBorder);
            if (f.bottomBorder)
                BorderElement("w:bottom", *f.bottomBorder);
            End();
        }
        if (!f.tabs.empty()) {
            // Both tables are indexed by the enumeration's value, so their order must follow that
            // of TabAlign and TabLeader.
            static const char* const kinds[] = {"left", "center", "right", "decimal"};
            static const char* const leaders[] = {"none", "dot", "hyphen", "underscore"};
            Start("w:tabs");
            for (const TabStop& t : f.tabs) {
                Empty("w:tab");
                Attr("w:val", QString::fromLatin1(kinds[int(t.align)]));
                if (t.leader != TabLeader::None)
                    Attr("w:leader", QString::fromLatin1(leaders[int(t.leader)]));
                Attr("w:pos", Twips(t.position));
            }
            End();
        }
        if (spacing) {
            Empty("w:spacing");
            Attr("w:before", Twips(f.spaceBefore));
            Attr("w:after", Twips(f.spaceAfter));
            switch (f.lineRule) {
            case LineRule::Single: break;
            // Under the auto rule a line is 240 units, so 1.5 lines are 360. The other two rules
            // give the height in twips.
            case LineRule::Multiple:
                Attr("w:line", std::lround(f.lineValue * 240));
                Attr("w:lineRule", QStringLiteral("auto"));
                break;
            case LineRule::AtLeast:
                Attr("w:line", Twips(f.lineValue));
                Attr("w:lineRule", QStringLiteral("atLeast"));
                break;
            case LineRule::Exact:
                Attr("w:line", Twips(f.lineValue));
                Attr("w:lineRule", QStringLiteral("exact"));
                break;
            }
        }
        if (indent) {
            Empty("w:ind");
            Attr("w:left", Twips(f.leftIndent));
            Attr("w:right", Twips(f.rightIndent));
            // A negative first-line indent is written as a positive hanging one: -18 points become
            // a hanging indent of 360.
            if (f.firstLineIndent >= 0)
                Attr("w:firstLine", Twips(f.firstLineIndent));
            else
                Attr("w:hanging", Twips(-f.firstLineIndent));
        }
        // Indexed by the value of Align; justified text is called "both" in the format.
        static const char* const jc[] = {"left", "center", "right", "both"};
        if (f.align != Align::Left)
            Val("w:jc", QString::fromLatin1(jc[int(f.align)]));
        // Inside the paragraph's properties these describe the paragraph mark, not its text.
        if (f.mark)
            RunProperties(*f.mark);
        End(); // pPr
        FlushAnchors();
    }

    // Moves the drawings that waited for a paragraph into the one just opened. They are complete
    // runs already, so they bypass the stream and go straight into the text.
    void FlushAnchors()
    {
        if (cur->anchors.isEmpty())
            return;
        X().writeCharacters(QString()); // closes the open tag before the raw runs
        for (const QString& run : cur->anchors)
            cur->text += run;
        cur->anchors.clear();
    }

    // Does nothing when no paragraph is open, so it can be called before any element that cannot
    // stand in one.
    void CloseParagraph()
    {
        if (!paragraphOpen())
            return;
        End();
        paragraphOpen() = false;
    }

    // Lets text or pictures come without a BeginParagraph; they then start a paragraph with
    // default format.
    void EnsureParagraph()
    {
        if (!paragraphOpen())
            OpenParagraph(ParagraphFormat{});
    }

    void RunProperties(const RunFormat& f)
    {
        // With everything at its default the run simply takes the document's style, and no empty
        // element is written.
        const bool any = !f.font.isEmpty() || f.pointSize > 0 || f.bold || f.italic || f.underline || f.strike
                         || f.color.isValid() || f.background.isValid() || f.allCaps || f.smallCaps
                         || f.position != VerticalPosition::Baseline;
        if (!any)
            return;
        // The children follow the order the schema sets for run properties, so a new one has to be
        // put in its place and not at the end.
        Start("w:rPr");
        if (!f.font.isEmpty()) {
            Empty("w:rFonts");
            // The font is named for all four script groups; with one missing, characters of that
            // group would fall back to another font.
            for (const char* a : {"w:ascii", "w:hAnsi", "w:cs", "w:eastAsia"})
                Attr(a, f.font);
        }
        if (f.bold) Empty("w:b");
        if (f.italic) Empty("w:i");
        if (f.allCaps) Empty("w:caps");
        if (f.smallCaps) Empty("w:smallCaps");
        if (f.strike) Empty("w:strike");
        if (f.color.isValid()) Val("w:color", Hex(f.color));
        if (f.pointSize > 0) {
            // Sizes count in half points, so 10.5 points are 21; the least is one point.
            const QString half = QString::number(std::max(2L, std::lround(f.pointSize * 2)));
            Val("w:sz", half);
            Val("w:szCs", half);
        }
        if (f.underline) Val("w:u", QStringLiteral("single"));
        if (f.background.isValid()) {
            // The "clear" pattern shows nothing but the fill, which makes a plain background.
            Empty("w:shd");
            Attr("w:val", QStringLiteral("clear"));
            Attr("w:color", QStringLiteral("auto"));
            Attr("w:fill", Hex(f.background));
        }
        if (f.position != VerticalPosition::Baseline)
            Val("w:vertAlign", QString::fromLatin1(f.position == VerticalPosition::Superscript ? "superscript" : "subscript"));
        End();
    }

    void BorderElement(const char* name, const Border& b)
    {
        Empty(name);
        Attr("w:val", QString::fromLatin1(BorderValue(b.style)));
        if (b.style != BorderStyle::None) {
            // Widths count in eighths of a point: 0.5 points are 4. The limits 2 and 96 stand for
            // a quarter point and 12 points.
            Attr("w:sz", std::clamp<long>(std::lround(b.width * 8), 2, 96));
            Attr("w:space", 0);
            Attr("w:color", b.color.isValid() ? Hex(b.color) : QStringLiteral("auto"));
        }
    }

    void Width(const char* name, double points)
    {
        Empty(name);
        Attr("w:w", Twips(points));
        // The "dxa" type means twips.
        Attr("w:type", QStringLiteral("dxa"));
    }

    // The innermost table, or an error naming the call that needs one. The reference holds until a
    // table is opened or closed.
    TableState& Table(const char* what)
    {
        if (tables().empty())
            throw std::logic_error(std::string("docx: ") + what + " outside a table");
        return tables().back();
    }

    // Works from the inside out. Ending a table takes it off the stack, after which the cell
    // around it counts as the open one, so the loop ends with all levels closed.
    void CloseAll()
    {
        CloseParagraph();
        while (!tables().empty()) {
            if (CellOpen())
                EndCellImpl();
            if (tables().back().rowOpen)
                EndRowImpl();
            EndTableImpl();
        }
    }

    void EndCellImpl()
    {
        if (!CellOpen())
            throw std::logic_error("docx: EndCell without a cell");
        // Done before the flags are read, and harmless when the paragraph has already ended.
        CloseParagraph();
        // A cell must end with a paragraph.
        if (containers().back().empty || containers().back().endsWithTable)
            Empty("w:p");
        // From here on CellOpen is false for this table, and the flags at the back belong to the
        // surrounding container.
        containers().pop_back();
        End(); // tc
    }

    void EndRowImpl()
    {
        TableState& t = Table("EndRow");
        if (CellOpen())
            EndCellImpl();
        // The grid rules are kept here so that a caller who begins a row and adds nothing still
        // gets a readable file.
        if (t.cellsInRow == 0) { // a row needs a cell
            Start("w:tc");
            Empty("w:p");
            End();
        }
        End(); // tr
        t.rowOpen = false;
    }

    void EndTableImpl()
    {
        TableState& t = Table("EndTable");
        if (t.rowOpen)
            EndRowImpl();
        if (t.rows == 0) { // and a table a row
            Start("w:tr");
            Start("w:tc");
            Empty("w:p");
            End();
            End();
        }
        End(); // tbl
        tables().pop_back();
        // All cells of this table are closed by now, so the back entry is the container the table
        // stands in. Should that end here, it needs a paragraph after the table.
        containers().back().empty = false;
        containers().back().endsWithTable = true;
    }

    // Closes what is still open in a story and the stream's last tag.
    void Finish(Story& story)
    {
        // The story to finish need not be the current one, so the current one is restored at the
        // end.
        Story* was = cur;
        Switch(&story);
        // Drawings still waiting have no later paragraph to go into, so an empty one is opened to
        // carry them.
        if (!story.anchors.isEmpty() && !paragraphOpen() && tables().empty()) {
            OpenParagraph(ParagraphFormat{});
            CloseParagraph();
        }
        // A story already finished has nothing open, so finishing it twice adds nothing to its
        // text.
        CloseAll();
        X().writeCharacters(QString()); // the writer holds back the end of the last empty element
        Switch(was);
    }

    // The stories write prefixed names without declaring them, so the root element around a story
    // has to declare the prefixes. Must be called right after the root's start tag is written.
    static void Namespaces(QXmlStreamWriter& doc)
    {
        doc.writeNamespace(QString::fromLatin1(parts::kNsW), QStringLiteral("w"));
        doc.writeNamespace(QString::fromLatin1(parts::kNsR), QStringLiteral("r"));
        doc.writeNamespace(QString::fromLatin1(parts::kNsWp), QStringLiteral("wp"));
        doc.writeNamespace(QString::fromLatin1(parts::kNsA), QStringLiteral("a"));
        doc.writeNamespace(QString::fromLatin1(parts::kNsPic), QStringLiteral("pic"));
        doc.writeNamespace(QString::fromLatin1(parts::kNsWps), QStringLiteral("wps"));
    }

    // Wraps a header or footer in its root element. The root's start tag comes from a short-lived
    // stream and its end tag is written by hand, because the content between them is added as raw
    // text.
    QByteArray SidePart(Story& story)
    {
        Finish(story);
        QString text;
        QXmlStreamWriter doc(&text);
        doc.writeStartElement(QString::fromLatin1(story.header ? "w:hdr" : "w:ftr"));
        Namespaces(doc);
        doc.writeCharacters(QString());
        text += story.text;
        // A header or footer ends with a paragraph.
        if (story.containers.front().empty || story.containers.front().endsWithTable)
            text += QStringLiteral("<w:p/>");
        text += QString::fromLatin1(story.header ? "</w:hdr>" : "</w:ftr>");
        return parts::Declaration() + text.toUtf8();
    }

    // Wraps the body likewise. It works on a copy of the text, in which the section markers are
    // replaced, so the story keeps its markers and the document can be produced more than once.
    QByteArray Document()
    {
        Finish(*main);
        QString text;
        QXmlStreamWriter doc(&text);
        doc.writeStartElement(QStringLiteral("w:document"));
        Namespaces(doc);
        doc.writeStartElement(QStringLiteral("w:body"));
        doc.writeCharacters(QString()); // closes the start tag before the raw body
        text += main->text;
        // The section properties follow a paragraph, not a table.
        if (main->containers.front().empty || main->containers.front().endsWithTable)
            text += QStringLiteral("<w:p/>");
        // The open section closes the body, so its properties stand here directly and not in a
        // paragraph.
        text += SectionProperties(sections.size() - 1);
        text += QStringLiteral("</w:body></w:document>");
        // The properties of the sections ended in the body, now that the parts are known.
        for (size_t i = 0; i + 1 < sections.size(); ++i)
            text.replace(SectionMark(i), SectionProperties(i));

        return parts::Declaration() + text.toUtf8();
    }

    // An XML comment stands in for the properties. Text given by the caller cannot look like it,
    // since the stream escapes the opening bracket.
    static QString SectionMark(size_t i) { return QStringLiteral("<!--section %1-->").arg(i); }

    // A section's page set-up, with every header and footer part.
    QString SectionProperties(size_t index) const
    {
        const Section& section = sections[index];
        QString text = QStringLiteral("<w:sectPr>");
        // Becomes true when a first-page part serves this section; it decides about the title page
        // if the caller did not.
        bool first = false;
        for (size_t i = 0; i < sides.size(); ++i) {
            const Story& st = *sides[i];
            // A part is passed over when a later one of the same kind and pages has also begun by
            // this section, so the newest wins. With headers begun in sections 0 and 2, section 1
            // refers to the first and section 3 to the second.
            auto same = [&](const std::unique_ptr<Story>& o) {
                return o->header == st.header && o->pages == st.pages && o->fromSection <= index;
            };
            if (st.fromSection > index || std::any_of(sides.begin() + qsizetype(i) + 1, sides.end(), same))
                continue;
            first = first || st.pages == HeaderFooterPage::First;
            text += QStringLiteral("<w:%1Reference w:type=\"%2\" r:id=\"%3\"/>")
                        .arg(QString::fromLatin1(st.header ? "header" : "footer"),
                             QString::fromLatin1(st.pages == HeaderFooterPage::First ? "first" : "default"),
                             parts::SideRelationship(int(i) + 1));
        }
        // The sizes are written as given; the attribute only states the orientation they already
        // have.
        const bool landscape = page.widthMm > page.heightMm;
        text += QStringLiteral("<w:pgSz w:w=\"%1\" w:h=\"%2\"%3/>"
                               "<w:pgMar w:top=\"%4\" w:right=\"%5\" w:bottom=\"%6\" w:left=\"%7\" "
                               "w:header=\"%8\" w:footer=\"%9\" w:gutter=\"0\"/>")
                    .arg(TwipsOfMm(page.widthMm))
                    .arg(TwipsOfMm(page.heightMm))
                    .arg(landscape ? QStringLiteral(" w:orient=\"landscape\"") : QString())
                    .arg(TwipsOfMm(page.topMm))
                    .arg(TwipsOfMm(page.rightMm))
                    .arg(TwipsOfMm(page.bottomMm))
                    .arg(TwipsOfMm(page.leftMm))
                    .arg(TwipsOfMm(page.headerMm))
                    .arg(TwipsOfMm(page.footerMm));
        if (section.restart)
            text += QStringLiteral("<w:pgNumType w:start=\"1\"/>");
        // Without this element the first-page header or footer would not be shown.
        if (section.titlePage.value_or(first))
            text += QStringLiteral("<w:titlePg/>");
        return text + QStringLiteral("</w:sectPr>");
    }

    // The media number of a picture: JPEG bytes as they are, anything else
    // flattened onto white (JPEG has no transparency) and encoded; the same bytes twice are one part.
    int MediaOf(const Picture& picture, int jpegQuality)
    {
        QByteArray jpeg;
        if (picture.encoded.startsWith("\xFF\xD8\xFF")) {
            // Kept as it came, so the quality setting has no effect on it and nothing is lost by
            // encoding twice.
            jpeg = picture.encoded;
        } else {
            const QImage& image = picture.image;
            QImage flat(image.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            {
                // The inner block ends the painter before the image is saved; it must not be
                // painting on it by then.
                QPainter painter(&flat);
                painter.drawImage(0, 0, image);
            }
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            flat.save(&buffer, "JPEG", jpegQuality);
        }
        // Compared by the encoded bytes, so the same image at two qualities makes two parts.
        const auto known = mediaByBytes.constFind(jpeg);
        if (known != mediaByBytes.constEnd())
            return *known;
        media.push_back(Media{jpeg});
        // Taken after the insertion, so numbers start at 1.
        const int n = int(media.size());
        mediaByBytes.insert(jpeg, n);
        return n;
    }

    // A drawing's size at its own origin and its preset outline, upside down with flip.
    void Geometry(const char* preset, bool flip, qint64 cx, qint64 cy)
    {
        Start("a:xfrm");
        // The attribute belongs to the start tag just written, so it must come before the first
        // child.
        if (flip)
            Attr("flipV", 1);
        Empty("a:off");
        Attr("x", 0);
        Attr("y", 0);
        Empty("a:ext");
        Attr("cx", cx);
        Attr("cy", cy);
        End(); // xfrm
        Start("a:prstGeom");
        Attr("prst", QString::fromLatin1(preset));
        Empty("a:avLst");
        End();
    }

    // The picture element proper, shared by inline and anchored drawings.
    void Graphic(int n, qint64 cx, qint64 cy)
    {
        const QString id = QString::number(n);
        Start("a:graphic");
        Start("a:graphicData");
        // Tells the reader what kind of content follows; shapes give a different one.
        Attr("uri", QString::fromLatin1(parts::kNsPic));
        Start("pic:pic");
        Start("pic:nvPicPr");
        Empty("pic:cNvPr");
        Attr("id", id);
        Attr("name", QStringLiteral("image%1.jpeg").arg(n));
        Empty("pic:cNvPicPr");
        End();
        Start("pic:blipFill");
        Empty("a:blip");
        // SaveIntoTemplate finds these attributes by their exact form, r:embed="rId" and a number,
        // to rename them. A change here needs the same change there.
        Attr("r:embed", parts::PictureRelationship(n));
        Start("a:stretch");
        Empty("a:fillRect");
        End();
        End(); // blipFill
        Start("pic:spPr");
        Geometry("rect", false, cx, cy);
        End(); // spPr
        End(); // pic
        End(); // graphicData
        End(); // graphic
    }

    // Takes the next drawing number, so it is called once for each drawing.
    void DocPr()
    {
        const int id = nextDrawing++;
        Empty("wp:docPr");
        Attr("id", id);
        Attr("name", QStringLiteral("Imagen %1").arg(id));
    }

    // A drawing placed on the page (points from its top-left corner) that
    // takes no room in the flow; `graphic` writes what it shows at its size.
    // Outside a paragraph the run waits for the next one.
    // Shapes keep to the page even when their paragraph is in a table cell.
    template <class Graphic>
    void Anchored(const QRectF& onPage, bool behindText, Graphic graphic, bool inCell = true)
    {
        // Fixed here and handed on to the callback, so that the frame and its content have the
        // same size.
        const qint64 cx = Emu(onPage.width()), cy = Emu(onPage.height());
        QString aside;
        std::unique_ptr<QXmlStreamWriter> asideXml;
        const bool wait = !paragraphOpen();
        if (wait) {
            // A separate stream collects the run while no paragraph is open. The helpers write
            // through xw, so the code below serves both cases unchanged.
            asideXml = std::make_unique<QXmlStreamWriter>(&aside);
            xw = asideXml.get();
        }
        Start("w:r");
        Start("w:drawing");
        Start("wp:anchor");
        for (const char* a : {"distT", "distB", "distL", "distR"})
            Attr(a, 0);
        Attr("simplePos", 0);
        // Grows with each drawing, so a later one lies above an earlier one where they overlap.
        // Read before DocPr takes the number.
        Attr("relativeHeight", 251658240 + nextDrawing);
        Attr("behindDoc", behindText ? 1 : 0);
        Attr("locked", 0);
        Attr("layoutInCell", inCell ? 1 : 0);
        Attr("allowOverlap", 1);
        Empty("wp:simplePos");
        Attr("x", 0);
        Attr("y", 0);
        // Offsets count from the corner of the page and not from the margins or the paragraph,
        // whichever paragraph carries the run.
        for (const auto& [axis, offset] : {std::pair{"wp:positionH", onPage.left()}, std::pair{"wp:positionV", onPage.top()}}) {
            Start(axis);
            Attr("relativeFrom", QStringLiteral("page"));
            Start("wp:posOffset");
            X().writeCharacters(QString::number(Emu(offset)));
            End();
            End();
        }
        Empty("wp:extent");
        Attr("cx", cx);
        Attr("cy", cy);
        Empty("wp:effectExtent");
        for (const char* a : {"l", "t", "r", "b"})
            Attr(a, 0);
        Empty("wp:wrapNone");
        DocPr();
        graphic(cx, cy);
        End(); // anchor
        End(); // drawing
        End(); // r
        if (wait) {
            // Makes the stream write out the end of its last tag before the text is taken.
            asideXml->writeCharacters(QString());
            // Must be set back before anything else is written, since the separate stream ends
            // with this call.
            xw = cur->xml.get();
            // OpenParagraph, BreakSection or Finish puts it into a paragraph later.
            cur->anchors << aside;
        }
    }

    // A preset shape drawn by its outline only: "line" (the box's diagonal,
    // flipped to the other one) or "rect".
    void Shape(const char* preset, bool flip, qint64 cx, qint64 cy, double width, const QColor& color)
    {
        Start("a:graphic");
        Start("a:graphicData");
        Attr("uri", QString::fromLatin1(parts::kNsWps));
        Start("wps:wsp");
        Empty("wps:cNvSpPr");
        Start("wps:spPr");
        Geometry(preset, flip, cx, cy);
        // Only the outline is drawn, so text under a rectangle stays visible.
        Empty("a:noFill");
        Start("a:ln");
        // In EMUs; the least is a quarter point, or 3175.
        Attr("w", Emu(std::max(0.25, width)));
        Start("a:solidFill");
        Empty("a:srgbClr");
        Attr("val", color.isValid() ? Hex(color) : QStringLiteral("000000"));
        End();
        End(); // ln
        End(); // spPr
        Empty("wps:bodyPr");
        End(); // wsp
        End(); // graphicData
        End(); // graphic
    }

    // Opens a new story and makes it current. A paragraph or table open in the body stays open
    // meanwhile, because each story keeps its own nesting, and continues after EndHeaderFooter.
    void BeginSide(bool header, HeaderFooterPage pages)
    {
        if (cur != main.get())
            throw std::logic_error("docx: a header or footer inside another");
        auto story = std::make_unique<Story>();
        story->header = header;
        story->pages = pages;
        // Counts from the section open now; earlier sections do not refer to it.
        story->fromSection = sections.size() - 1;
        // The pointer stays good after the move below, since only the ownership changes hands.
        Switch(story.get());
        sides.push_back(std::move(story));
    }
};

Writer::Writer(const PageSetup& page) : d(std::make_unique<Impl>())
{
    d->page = page;
}

Writer::~Writer() = default;

// An empty family or a size of zero or less keeps the earlier value. The defaults go into the
// style part, so only their state at Save counts.
void Writer::SetDefaultFont(const QString& family, double pointSize)
{
    if (!family.isEmpty())
        d->defaultFont = family;
    if (pointSize > 0)
        d->defaultSize = pointSize;
}

const PageSetup& Writer::Page() const { return d->page; }

void Writer::BeginParagraph(const ParagraphFormat& format) { d->OpenParagraph(format); }
void Writer::EndParagraph()
{
    if (!d->paragraphOpen()) // an empty paragraph still takes its line
        d->OpenParagraph(ParagraphFormat{});
    d->CloseParagraph();
}

// Writes one run in which tabs and line breaks are elements between pieces of text: "a", tab, "b"
// gives a text, a tab and a text. An empty input still opens a paragraph if none is open.
void Writer::AddText(const QString& input, const RunFormat& format)
{
    d->EnsureParagraph();
    const QString text = XmlSafe(input);
    d->Start("w:r");
    d->RunProperties(format);
    QString pending;
    auto flush = [&] {
        // Two tabs in a row, or a break at the end, leave nothing pending and so no empty text
        // element.
        if (pending.isEmpty())
            return;
        d->Start("w:t");
        // Without this, leading and trailing spaces would be lost when the file is read.
        d->Attr("xml:space", QStringLiteral("preserve"));
        d->X().writeCharacters(pending);
        d->End();
        pending.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\t') {
            flush();
            d->Empty("w:tab");
        } else if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029)) {
            // A carriage return with a line feed after it is one break.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            flush();
            d->Empty("w:br");
        } else {
            pending += c;
        }
    }
    flush();
    d->End(); // r
}

void Writer::AddLineBreak()
{
    d->EnsureParagraph();
    d->Start("w:r");
    d->Empty("w:br");
    d->End();
}

// The break is a run, so a paragraph is opened for it if need be, and text added afterwards goes
// on in the same paragraph on the next page.
void Writer::AddPageBreak()
{
    d->EnsureParagraph();
    d->Start("w:r");
    d->Empty("w:br");
    d->Attr("w:type", QStringLiteral("page"));
    d->End();
}

void Writer::AddPicture(const QImage& image, const QSizeF& size, int jpegQuality)
{
    AddPicture(Picture{image, {}}, size, jpegQuality);
}

// The size is in points, and a side of 0 or less is worked out from the picture. A picture that
// cannot be decoded is skipped before a paragraph is opened, so it leaves no empty line.
void Writer::AddPicture(const Picture& picture, const QSizeF& size, int jpegQuality)
{
    QImage image = picture.image;
    // Decoding is needed for the proportions even when the encoded bytes go into the file as they
    // are.
    if (image.isNull() && !picture.encoded.isEmpty())
        image.loadFromData(picture.encoded);
    if (image.isNull())
        return;
    const int n = d->MediaOf(Picture{image, picture.encoded}, jpegQuality);
    double w = size.width();
    double h = size.height();
    const double aspect = double(image.height()) / image.width();
    if (w <= 0 && h <= 0) {
        // With no size given, a pixel counts as 1/96 inch, or 0.75 points.
        w = image.width() * 0.75;
        h = image.height() * 0.75;
    } else if (h <= 0) {
        // A picture of 400 by 200 pixels at a width of 150 points gets a height of 75.
        h = w * aspect;
    } else if (w <= 0) {
        w = h / aspect;
    }
    d->EnsureParagraph();
    d->Start("w:r");
    d->Start("w:drawing");
    d->Start("wp:inline");
    for (const char* a : {"distT", "distB", "distL", "distR"})
        d->Attr(a, 0);
    d->Empty("wp:extent");
    d->Attr("cx", Emu(w));
    d->Attr("cy", Emu(h));
    d->DocPr();
    d->Graphic(n, Emu(w), Emu(h));
    d->End(); // inline
    d->End(); // drawing
    d->End(); // r
}

// Unlike AddPicture this needs a full size: a rectangle without width or height is skipped and not
// filled in from the picture.
void Writer::AddAnchoredPicture(const Picture& picture, const QRectF& onPage, bool behindText, int jpegQuality)
{
    const bool usable = !picture.image.isNull() || !picture.encoded.isEmpty();
    if (!usable || onPage.width() <= 0 || onPage.height() <= 0)
        return;
    Picture pic = picture;
    if (pic.image.isNull())
        pic.image.loadFromData(pic.encoded);
    if (pic.image.isNull())
        return;
    // The media part is registered now even if the drawing itself has to wait for a paragraph.
    const int n = d->MediaOf(pic, jpegQuality);
    d->Anchored(onPage, behindText, [&](qint64 cx, qint64 cy) { d->Graphic(n, cx, cy); });
}

void Writer::AddAnchoredLine(const QLineF& onPage, double width, const QColor& color, bool behindText)
{
    // From (10, 50) to (60, 20) the box is 50 by 30 at (10, 20); the line rises to the right, so
    // it is flipped. Level and upright lines give a box without height or width, and those are
    // allowed here.
    const QRectF box = QRectF(onPage.p1(), onPage.p2()).normalized();
    // One flip turns the box's diagonal into a line that rises to the right.
    const bool flip = (onPage.dx() < 0) != (onPage.dy() < 0) && onPage.dx() != 0 && onPage.dy() != 0;
    d->Anchored(box, behindText, [&](qint64 cx, qint64 cy) { d->Shape("line", flip, cx, cy, width, color); }, false);
}

void Writer::AddAnchoredRectangle(const QRectF& onPage, double width, const QColor& color, bool behindText)
{
    if (onPage.width() <= 0 || onPage.height() <= 0)
        return;
    d->Anchored(onPage, behindText, [&](qint64 cx, qint64 cy) { d->Shape("rect", false, cx, cy, width, color); }, false);
}

// The field carries the text to show until a reader works it out anew, so a page number needs a
// plausible text in shown.
void Writer::AddField(const QString& instruction, const QString& shown, const RunFormat& format)
{
    d->EnsureParagraph();
    d->Start("w:fldSimple");
    // The instruction is set off by a space on both sides.
    d->Attr("w:instr", QLatin1Char(' ') + XmlSafe(instruction) + QLatin1Char(' '));
    d->Start("w:r");
    d->RunProperties(format);
    d->Start("w:t");
    d->X().writeCharacters(XmlSafe(shown));
    d->End();
    d->End(); // r
    d->End(); // fldSimple
}

void Writer::BreakSection(bool restartPageNumbers, std::optional<bool> titlePage)
{
    // The section's properties must sit in a paragraph directly under the body, so headers,
    // footers and table cells are refused.
    if (d->cur != d->main.get() || !d->tables().empty())
        throw std::logic_error("docx: a section break outside the body's top level");
    d->CloseParagraph();
    // The paragraph below is written past the stream and past OpenParagraph, so the container has
    // to be told that it now ends in one.
    d->Content();
    // A paragraph as low as can be carries the ended section's properties and
    // the drawings still waiting for a paragraph (they belong to its pages).
    d->X().writeCharacters(QString());
    // Exactly 20 twips, one point, with a mark of the same size. The marker stands inside the
    // paragraph's properties, where Document replaces it with those of the section.
    d->cur->text += QStringLiteral("<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" "
                                   "w:lineRule=\"exact\"/><w:rPr><w:sz w:val=\"2\"/></w:rPr>") +
                    Impl::SectionMark(d->sections.size() - 1) + QStringLiteral("</w:pPr>");
    // After the properties and before the paragraph's end, as in any other paragraph. Left for the
    // next one, they would land on a page of the new section.
    for (const QString& run : d->cur->anchors)
        d->cur->text += run;
    d->cur->anchors.clear();
    d->cur->text += QStringLiteral("</w:p>");
    // The arguments describe the section that starts here; the ended one keeps those it was opened
    // with.
    d->sections.push_back(Impl::Section{restartPageNumbers, titlePage});
}

void Writer::BeginHeader(HeaderFooterPage pages) { d->BeginSide(true, pages); }
void Writer::BeginFooter(HeaderFooterPage pages) { d->BeginSide(false, pages); }
// Does nothing while the body is current, so an extra call is harmless.
void Writer::EndHeaderFooter()
{
    if (d->cur == d->main.get())
        return;
    d->Finish(*d->cur);
    d->Switch(d->main.get());
}

void Writer::BeginBookmark(const QString& name)
{
    // The number links the two marks, since the end mark has no name.
    const int id = d->nextBookmark++;
    d->bookmarks.insert(name, id);
    d->Empty("w:bookmarkStart");
    d->Attr("w:id", id);
    d->Attr("w:name", XmlSafe(name));
}

// A name that was not begun, or has already ended, is ignored, so no end mark appears without its
// start.
void Writer::EndBookmark(const QString& name)
{
    const auto it = d->bookmarks.constFind(name);
    if (it == d->bookmarks.constEnd())
        return;
    d->Empty("w:bookmarkEnd");
    d->Attr("w:id", *it);
    // Comes last, because the id is read through the iterator just above.
    d->bookmarks.erase(it);
}

void Writer::BeginTable(const TableFormat& f)
{
    // Between cells a table has no valid place, so the call throws before writing anything.
    if (!d->tables().empty() && !d->CellOpen())
        throw std::logic_error("docx: a nested table must be inside a cell");
    // A table stands beside paragraphs and not inside one.
    d->CloseParagraph();
    d->Content();
    d->Start("w:tbl");
    d->Start("w:tblPr");
    double total = 0;
    for (double w : f.columnWidths)
        total += w;
    d->Width("w:tblW", total);
    if (f.indent != 0)
        d->Width("w:tblInd", f.indent);
    d->Start("w:tblBorders");
    d->BorderElement("w:top", f.top);
    d->BorderElement("w:left", f.left);
    d->BorderElement("w:bottom", f.bottom);
    d->BorderElement("w:right", f.right);
    d->BorderElement("w:insideH", f.insideHorizontal);
    d->BorderElement("w:insideV", f.insideVertical);
    d->End();
    // With fixed layout the given widths hold; otherwise the columns could be fitted to their
    // contents.
    d->Empty("w:tblLayout");
    d->Attr("w:type", QStringLiteral("fixed"));
    d->Start("w:tblCellMar");
    d->Width("w:top", f.cellPaddingTop);
    d->Width("w:left", f.cellPadding);
    d->Width("w:bottom", f.cellPaddingBottom);
    d->Width("w:right", f.cellPadding);
    d->End();
    d->End(); // tblPr
    d->Start("w:tblGrid");
    for (double w : f.columnWidths) {
        d->Empty("w:gridCol");
        d->Attr("w:w", Twips(w));
    }
    d->End();
    // Takes the number of containers at this moment as base, so it must happen before the first
    // cell is opened. The remaining counters start at zero.
    d->tables().push_back(Impl::TableState{f.columnWidths, d->containers().size()});
}

// Ends a cell or row still open, so a caller may go from row to row without EndCell and EndRow.
void Writer::BeginRow(const RowFormat& f)
{
    // Stays valid through the two calls below, as they close cells and rows but do not change the
    // list of tables.
    Impl::TableState& t = d->Table("BeginRow");
    if (d->CellOpen())
        d->EndCellImpl();
    if (t.rowOpen)
        d->EndRowImpl();
    d->Start("w:tr");
    if (f.header || f.cantSplit || (f.rule != RowHeight::Auto && f.height > 0)) {
        d->Start("w:trPr");
        if (f.cantSplit)
            d->Empty("w:cantSplit");
        if (f.rule != RowHeight::Auto && f.height > 0) {
            d->Empty("w:trHeight");
            // A tiny height would round to zero; one twip keeps it a real height.
            d->Attr("w:val", std::max(1, Twips(f.height)));
            d->Attr("w:hRule", QString::fromLatin1(f.rule == RowHeight::Exact ? "exact" : "atLeast"));
        }
        if (f.header)
            d->Empty("w:tblHeader");
        d->End();
    }
    t.rowOpen = true;
    t.cellsInRow = 0;
    t.column = 0;
    ++t.rows;
}

// Ends the cell before it and opens a row if none is open, so cells can be added straight after
// BeginTable.
void Writer::BeginCell(const CellFormat& f)
{
    Impl::TableState& t = d->Table("BeginCell");
    if (d->CellOpen())
        d->EndCellImpl();
    if (!t.rowOpen)
        BeginRow();
    const int span = std::max(1, f.columnSpan);
    double width = 0;
    // With widths 100, 50 and 80, a cell over two columns starting at column 1 is 130 wide.
    // Columns beyond the grid add nothing.
    for (int c = t.column; c < t.column + span && c < int(t.widths.size()); ++c)
        width += t.widths[size_t(c)];
    t.column += span;
    ++t.cellsInRow;
    d->Start("w:tc");
    // The children again follow the schema's order: width, span, merge, borders, shading, margins,
    // alignment.
    d->Start("w:tcPr");
    d->Width("w:tcW", width);
    if (span > 1)
        d->Val("w:gridSpan", QString::number(span));
    // Without a value the element means that the cell above goes on.
    if (f.verticalMerge == VerticalMerge::Restart)
        d->Val("w:vMerge", QStringLiteral("restart"));
    else if (f.verticalMerge == VerticalMerge::Continue)
        d->Empty("w:vMerge");
    // Sides without a border of their own are left out, and the table's lines apply to them.
    if (f.top || f.left || f.bottom || f.right) {
        d->Start("w:tcBorders");
        if (f.top) d->BorderElement("w:top", *f.top);
        if (f.left) d->BorderElement("w:left", *f.left);
        if (f.bottom) d->BorderElement("w:bottom", *f.bottom);
        if (f.right) d->BorderElement("w:right", *f.right);
        d->End();
    }
    if (f.shading.isValid()) {
        d->Empty("w:shd");
        d->Attr("w:val", QStringLiteral("clear"));
        d->Attr("w:color", QStringLiteral("auto"));
        d->Attr("w:fill", Hex(f.shading));
    }
    if (f.padding) {
        d->Start("w:tcMar");
        d->Width("w:top", f.padding->top());
        d->Width("w:left", f.padding->left());
        d->Width("w:bottom", f.padding->bottom());
        d->Width("w:right", f.padding->right());
        d->End();
    }
    if (f.align != CellAlign::Top)
        d->Val("w:vAlign", QString::fromLatin1(f.align == CellAlign::Center ? "center" : "bottom"));
    d->End(); // tcPr
    // From now on paragraphs and tables are accepted here; before this the cell did not count as
    // open.
    d->containers().push_back(Impl::Container{true});
}

void Writer::EndCell() { d->EndCellImpl(); }
void Writer::EndRow() { d->EndRowImpl(); }
// Also ends an open cell and row. With no table open it throws.
void Writer::EndTable()
{
    d->CloseParagraph();
    if (d->CellOpen())
        d->EndCellImpl();
    d->EndTableImpl();
}

QByteArray Writer::DocumentXml() { return d->Document(); }

// Can follow any state of the document: whatever is still open gets closed when its part is built.
void Writer::Save(const QString& path)
{
    // A header or footer that was not ended is left as current here; SidePart finishes it later.
    if (d->cur != d->main.get())
        d->Switch(d->main.get());
    std::vector<Part> package;
    std::vector<bool> headers;
    // Same order as the parts, so that the file names, content types and relationship ids agree on
    // the numbers.
    for (const auto& st : d->sides)
        headers.push_back(st->header);
    const int pictures = int(d->media.size());
    package.push_back({QStringLiteral("[Content_Types].xml"), parts::ContentTypes(headers)});
    package.push_back({QStringLiteral("_rels/.rels"), parts::PackageRelationships()});
    package.push_back({QStringLiteral("word/document.xml"), d->Document()});
    package.push_back({QStringLiteral("word/styles.xml"), parts::Styles(d->defaultFont, d->defaultSize)});
    package.push_back({QStringLiteral("word/_rels/document.xml.rels"), parts::DocumentRelationships(pictures, headers)});
    // The number i + 1 must match the one SectionProperties used for its references.
    for (size_t i = 0; i < d->sides.size(); ++i) {
        const QString file = parts::SideFile(int(i) + 1, headers[i]);
        package.push_back({QStringLiteral("word/") + file, d->SidePart(*d->sides[i])});
        // Every part may show any picture: each gets the pictures' relationships.
        package.push_back({QStringLiteral("word/_rels/") + file + QStringLiteral(".rels"),
                           parts::DocumentRelationships(pictures, {}, false)});
    }
    for (int n = 1; n <= pictures; ++n)
        package.push_back({QStringLiteral("word/") + parts::PictureFile(n), d->media[size_t(n - 1)].jpeg, false});
    WritePackage(path, package);
}

} // namespace docx

namespace docx {

// Takes over only the body's text and its pictures; page set-up, styles and default font remain
// those of the template. Nothing is written to the target before the template has been read and
// its parts found.
void Writer::SaveIntoTemplate(const QString& templatePath, const QString& path,
                              const std::vector<std::pair<QString, QString>>& bookmarks)
{
    if (d->cur != d->main.get())
        d->Switch(d->main.get());
    // Used instead of Document, because the text goes into a body that already has a root and
    // section properties.
    d->Finish(*d->main);
    // Our pictures take names of their own beside the template's: rId<n+1>
    // named picture n in our own package.
    const QString body = d->main->text;
    QString renumbered;
    qsizetype from = 0;
    static const QRegularExpression embed(QStringLiteral("r:embed=\"rId(\\d+)\""));
    for (auto it = embed.globalMatch(body); it.hasNext();) {
        const auto m = it.next();
        // The number in our own ids is one higher than the picture's, so rId3 is picture 2 and
        // becomes zrId2.
        renumbered += body.mid(from, m.capturedStart() - from) +
                      QStringLiteral("r:embed=\"%1\"").arg(tmpl::PictureRelationship(m.captured(1).toInt() - 1));
        from = m.capturedEnd();
    }
    // The rest after the last picture, or the whole body when there is none.
    renumbered += body.mid(from);

    std::vector<Part> package = ReadPackage(templatePath);
    // Part names are compared without regard to case. The pointers point into the package list, so
    // parts may be added to it only after their last use.
    auto find = [&](const QString& name) -> Part* {
        for (Part& p : package)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                return &p;
        return nullptr;
    };
    Part* document = find(QStringLiteral("word/document.xml"));
    Part* rels = find(QStringLiteral("word/_rels/document.xml.rels"));
    Part* types = find(QStringLiteral("[Content_Types].xml"));
    if (!document || !rels || !types)
        throw rtl::EInOutError(QStringLiteral("La plantilla \"%1\" no es un documento de Word").arg(templatePath));
    // The body goes in before the bookmarks are filled. Where our text and the template both have
    // a bookmark of that name, ours is met first.
    document->data = tmpl::InsertAtBodyStart(document->data, renumbered);
    const int pictures = int(d->media.size());
    rels->data = tmpl::AddPictureRelationships(rels->data, pictures);
    types->data = tmpl::ContentTypesAsDocument(types->data);
    // Each text is tried in the body and in the headers and footers, so a name found in several
    // parts is replaced in each; parts without it stay as they are.
    for (const auto& [name, text] : bookmarks) {
        for (Part& p : package) {
            const bool story = p.name == QLatin1String("word/document.xml") ||
                               QRegularExpression(QStringLiteral("^word/(header|footer)\\d*\\.xml$")).match(p.name).hasMatch();
            if (story)
                p.data = tmpl::ReplaceBookmark(p.data, name, text);
        }
    }
    // Added last, since growing the list may move the parts that the pointers above refer to.
    for (int n = 1; n <= pictures; ++n)
        package.push_back({QStringLiteral("word/") + tmpl::PictureFile(n), d->media[size_t(n - 1)].jpeg, false});
    WritePackage(path, package);
}

} // namespace docx
