#include "docx/writer.h"

#include "package.h"
#include "parts.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QXmlStreamWriter>

#include <cmath>
#include <stdexcept>

namespace docx {

namespace {

int Twips(double points) { return int(std::lround(points * 20)); }
qint64 Emu(double points) { return std::llround(points * 12700); }
int TwipsOfMm(double mm) { return int(std::lround(mm / 25.4 * 1440)); }

QString Hex(const QColor& c) { return c.name(QColor::HexRgb).mid(1).toUpper(); }

// Characters XML 1.0 cannot carry are dropped; surrogates only travel in pairs.
QString XmlSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate()) {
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
    return "nil";
}

} // namespace

struct Writer::Impl {
    struct Container {
        bool cell = false;
        bool empty = true;        // nothing written in it yet
        bool endsWithTable = false;
    };
    struct TableState {
        std::vector<double> widths;
        size_t base = 1;          // containers open when the table began
        int rows = 0;
        int cellsInRow = 0;
        int column = 0;
        bool rowOpen = false;
    };
    struct Media {
        QByteArray jpeg;
    };

    PageSetup page;
    QString defaultFont = QStringLiteral("Arial");
    double defaultSize = 12;
    QString body;
    QXmlStreamWriter x{&body};
    bool paragraphOpen = false;
    std::vector<Container> containers{Container{}};
    std::vector<TableState> tables;
    std::vector<Media> media;
    QHash<QString, int> bookmarks;
    int nextBookmark = 0;

    void Start(const char* name) { x.writeStartElement(QString::fromLatin1(name)); }
    void Empty(const char* name) { x.writeEmptyElement(QString::fromLatin1(name)); }
    void Attr(const char* name, const QString& value) { x.writeAttribute(QString::fromLatin1(name), value); }
    void Attr(const char* name, qint64 value) { Attr(name, QString::number(value)); }
    void End() { x.writeEndElement(); }
    void Val(const char* element, const QString& value)
    {
        Empty(element);
        Attr("w:val", value);
    }

    // A cell of the innermost table is open.
    bool CellOpen() const { return !tables.empty() && containers.size() > tables.back().base; }

    void Content()
    {
        containers.back().empty = false;
        containers.back().endsWithTable = false;
    }

    void OpenParagraph(const ParagraphFormat& f)
    {
        if (!tables.empty() && !CellOpen())
            throw std::logic_error("docx: a paragraph inside a table must be inside a cell");
        if (paragraphOpen)
            CloseParagraph();
        Start("w:p");
        paragraphOpen = true;
        Content();
        const bool spacing = f.spaceBefore != 0 || f.spaceAfter != 0 || f.lineRule != LineRule::Single;
        const bool indent = f.leftIndent != 0 || f.rightIndent != 0 || f.firstLineIndent != 0;
        if (!f.pageBreakBefore && !spacing && !indent && f.align == Align::Left)
            return;
        Start("w:pPr"); // the schema fixes the order of these children
        if (f.pageBreakBefore)
            Empty("w:pageBreakBefore");
        if (spacing) {
            Empty("w:spacing");
            Attr("w:before", Twips(f.spaceBefore));
            Attr("w:after", Twips(f.spaceAfter));
            switch (f.lineRule) {
            case LineRule::Single: break;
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
            if (f.firstLineIndent >= 0)
                Attr("w:firstLine", Twips(f.firstLineIndent));
            else
                Attr("w:hanging", Twips(-f.firstLineIndent));
        }
        static const char* const jc[] = {"left", "center", "right", "both"};
        if (f.align != Align::Left)
            Val("w:jc", QString::fromLatin1(jc[int(f.align)]));
        End(); // pPr
    }

    void CloseParagraph()
    {
        if (!paragraphOpen)
            return;
        End();
        paragraphOpen = false;
    }

    void EnsureParagraph()
    {
        if (!paragraphOpen)
            OpenParagraph(ParagraphFormat{});
    }

    void RunProperties(const RunFormat& f)
    {
        const bool any = !f.font.isEmpty() || f.pointSize > 0 || f.bold || f.italic || f.underline || f.strike
                         || f.color.isValid() || f.background.isValid();
        if (!any)
            return;
        Start("w:rPr");
        if (!f.font.isEmpty()) {
            Empty("w:rFonts");
            for (const char* a : {"w:ascii", "w:hAnsi", "w:cs", "w:eastAsia"})
                Attr(a, f.font);
        }
        if (f.bold) Empty("w:b");
        if (f.italic) Empty("w:i");
        if (f.strike) Empty("w:strike");
        if (f.color.isValid()) Val("w:color", Hex(f.color));
        if (f.pointSize > 0) {
            const QString half = QString::number(std::max(2L, std::lround(f.pointSize * 2)));
            Val("w:sz", half);
            Val("w:szCs", half);
        }
        if (f.underline) Val("w:u", QStringLiteral("single"));
        if (f.background.isValid()) {
            Empty("w:shd");
            Attr("w:val", QStringLiteral("clear"));
            Attr("w:color", QStringLiteral("auto"));
            Attr("w:fill", Hex(f.background));
        }
        End();
    }

    void BorderElement(const char* name, const Border& b)
    {
        Empty(name);
        Attr("w:val", QString::fromLatin1(BorderValue(b.style)));
        if (b.style != BorderStyle::None) {
            Attr("w:sz", std::clamp<long>(std::lround(b.width * 8), 2, 96));
            Attr("w:space", 0);
            Attr("w:color", b.color.isValid() ? Hex(b.color) : QStringLiteral("auto"));
        }
    }

    void Width(const char* name, double points)
    {
        Empty(name);
        Attr("w:w", Twips(points));
        Attr("w:type", QStringLiteral("dxa"));
    }

    TableState& Table(const char* what)
    {
        if (tables.empty())
            throw std::logic_error(std::string("docx: ") + what + " outside a table");
        return tables.back();
    }

    void CloseAll()
    {
        CloseParagraph();
        while (!tables.empty()) {
            if (CellOpen())
                EndCellImpl();
            if (tables.back().rowOpen)
                EndRowImpl();
            EndTableImpl();
        }
    }

    void EndCellImpl()
    {
        if (!CellOpen())
            throw std::logic_error("docx: EndCell without a cell");
        CloseParagraph();
        // A cell must end with a paragraph.
        if (containers.back().empty || containers.back().endsWithTable)
            Empty("w:p");
        containers.pop_back();
        End(); // tc
    }

    void EndRowImpl()
    {
        TableState& t = Table("EndRow");
        if (CellOpen())
            EndCellImpl();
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
        tables.pop_back();
        containers.back().empty = false;
        containers.back().endsWithTable = true;
    }

    QByteArray Document()
    {
        CloseAll();
        x.writeCharacters(QString()); // the writer holds back the end of the last empty element
        QString text;
        QXmlStreamWriter doc(&text);
        doc.writeStartElement(QStringLiteral("w:document"));
        doc.writeNamespace(QString::fromLatin1(parts::kNsW), QStringLiteral("w"));
        doc.writeNamespace(QString::fromLatin1(parts::kNsR), QStringLiteral("r"));
        doc.writeNamespace(QString::fromLatin1(parts::kNsWp), QStringLiteral("wp"));
        doc.writeNamespace(QString::fromLatin1(parts::kNsA), QStringLiteral("a"));
        doc.writeNamespace(QString::fromLatin1(parts::kNsPic), QStringLiteral("pic"));
        doc.writeStartElement(QStringLiteral("w:body"));
        doc.writeCharacters(QString()); // closes the start tag before the raw body
        text += body;
        // The section properties follow a paragraph, not a table.
        if (containers.front().empty || containers.front().endsWithTable)
            text += QStringLiteral("<w:p/>");
        const bool landscape = page.widthMm > page.heightMm;
        text += QStringLiteral("<w:sectPr><w:pgSz w:w=\"%1\" w:h=\"%2\"%3/>"
                               "<w:pgMar w:top=\"%4\" w:right=\"%5\" w:bottom=\"%6\" w:left=\"%7\" "
                               "w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>")
                    .arg(TwipsOfMm(page.widthMm))
                    .arg(TwipsOfMm(page.heightMm))
                    .arg(landscape ? QStringLiteral(" w:orient=\"landscape\"") : QString())
                    .arg(TwipsOfMm(page.topMm))
                    .arg(TwipsOfMm(page.rightMm))
                    .arg(TwipsOfMm(page.bottomMm))
                    .arg(TwipsOfMm(page.leftMm));
        return parts::Declaration() + text.toUtf8();
    }
};

Writer::Writer(const PageSetup& page) : d(std::make_unique<Impl>())
{
    d->page = page;
}

Writer::~Writer() = default;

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
    if (!d->paragraphOpen) // an empty paragraph still takes its line
        d->OpenParagraph(ParagraphFormat{});
    d->CloseParagraph();
}

void Writer::AddText(const QString& input, const RunFormat& format)
{
    d->EnsureParagraph();
    const QString text = XmlSafe(input);
    d->Start("w:r");
    d->RunProperties(format);
    QString pending;
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        d->Start("w:t");
        d->Attr("xml:space", QStringLiteral("preserve"));
        d->x.writeCharacters(pending);
        d->End();
        pending.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\t') {
            flush();
            d->Empty("w:tab");
        } else if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029)) {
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
    if (image.isNull())
        return;
    // JPEG has no transparency: flatten onto white paper.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    Impl::Media m;
    QBuffer buffer(&m.jpeg);
    buffer.open(QIODevice::WriteOnly);
    flat.save(&buffer, "JPEG", jpegQuality);
    d->media.push_back(std::move(m));
    const int n = int(d->media.size());

    double w = size.width();
    double h = size.height();
    const double aspect = double(image.height()) / image.width();
    if (w <= 0 && h <= 0) {
        w = image.width() * 0.75;
        h = image.height() * 0.75;
    } else if (h <= 0) {
        h = w * aspect;
    } else if (w <= 0) {
        w = h / aspect;
    }
    const QString cx = QString::number(Emu(w));
    const QString cy = QString::number(Emu(h));
    const QString id = QString::number(n);

    d->EnsureParagraph();
    d->Start("w:r");
    d->Start("w:drawing");
    d->Start("wp:inline");
    for (const char* a : {"distT", "distB", "distL", "distR"})
        d->Attr(a, 0);
    d->Empty("wp:extent");
    d->Attr("cx", cx);
    d->Attr("cy", cy);
    d->Empty("wp:docPr");
    d->Attr("id", id);
    d->Attr("name", QStringLiteral("Imagen %1").arg(n));
    d->Start("a:graphic");
    d->Start("a:graphicData");
    d->Attr("uri", QString::fromLatin1(parts::kNsPic));
    d->Start("pic:pic");
    d->Start("pic:nvPicPr");
    d->Empty("pic:cNvPr");
    d->Attr("id", id);
    d->Attr("name", QStringLiteral("image%1.jpeg").arg(n));
    d->Empty("pic:cNvPicPr");
    d->End();
    d->Start("pic:blipFill");
    d->Empty("a:blip");
    d->Attr("r:embed", parts::PictureRelationship(n));
    d->Start("a:stretch");
    d->Empty("a:fillRect");
    d->End();
    d->End(); // blipFill
    d->Start("pic:spPr");
    d->Start("a:xfrm");
    d->Empty("a:off");
    d->Attr("x", 0);
    d->Attr("y", 0);
    d->Empty("a:ext");
    d->Attr("cx", cx);
    d->Attr("cy", cy);
    d->End(); // xfrm
    d->Start("a:prstGeom");
    d->Attr("prst", QStringLiteral("rect"));
    d->Empty("a:avLst");
    d->End();
    d->End(); // spPr
    d->End(); // pic
    d->End(); // graphicData
    d->End(); // graphic
    d->End(); // inline
    d->End(); // drawing
    d->End(); // r
}

void Writer::BeginBookmark(const QString& name)
{
    const int id = d->nextBookmark++;
    d->bookmarks.insert(name, id);
    d->Empty("w:bookmarkStart");
    d->Attr("w:id", id);
    d->Attr("w:name", XmlSafe(name));
}

void Writer::EndBookmark(const QString& name)
{
    const auto it = d->bookmarks.constFind(name);
    if (it == d->bookmarks.constEnd())
        return;
    d->Empty("w:bookmarkEnd");
    d->Attr("w:id", *it);
    d->bookmarks.erase(it);
}

void Writer::BeginTable(const TableFormat& f)
{
    if (!d->tables.empty() && !d->CellOpen())
        throw std::logic_error("docx: a nested table must be inside a cell");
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
    d->Empty("w:tblLayout");
    d->Attr("w:type", QStringLiteral("fixed"));
    d->Start("w:tblCellMar");
    d->Width("w:left", f.cellPadding);
    d->Width("w:right", f.cellPadding);
    d->End();
    d->End(); // tblPr
    d->Start("w:tblGrid");
    for (double w : f.columnWidths) {
        d->Empty("w:gridCol");
        d->Attr("w:w", Twips(w));
    }
    d->End();
    d->tables.push_back(Impl::TableState{f.columnWidths, d->containers.size()});
}

void Writer::BeginRow()
{
    Impl::TableState& t = d->Table("BeginRow");
    if (d->CellOpen())
        d->EndCellImpl();
    if (t.rowOpen)
        d->EndRowImpl();
    d->Start("w:tr");
    t.rowOpen = true;
    t.cellsInRow = 0;
    t.column = 0;
    ++t.rows;
}

void Writer::BeginCell(const CellFormat& f)
{
    Impl::TableState& t = d->Table("BeginCell");
    if (d->CellOpen())
        d->EndCellImpl();
    if (!t.rowOpen)
        BeginRow();
    const int span = std::max(1, f.columnSpan);
    double width = 0;
    for (int c = t.column; c < t.column + span && c < int(t.widths.size()); ++c)
        width += t.widths[size_t(c)];
    t.column += span;
    ++t.cellsInRow;
    d->Start("w:tc");
    d->Start("w:tcPr");
    d->Width("w:tcW", width);
    if (span > 1)
        d->Val("w:gridSpan", QString::number(span));
    if (f.verticalMerge == VerticalMerge::Restart)
        d->Val("w:vMerge", QStringLiteral("restart"));
    else if (f.verticalMerge == VerticalMerge::Continue)
        d->Empty("w:vMerge");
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
    d->End(); // tcPr
    d->containers.push_back(Impl::Container{true});
}

void Writer::EndCell() { d->EndCellImpl(); }
void Writer::EndRow() { d->EndRowImpl(); }
void Writer::EndTable()
{
    d->CloseParagraph();
    if (d->CellOpen())
        d->EndCellImpl();
    d->EndTableImpl();
}

QByteArray Writer::DocumentXml() { return d->Document(); }

void Writer::Save(const QString& path)
{
    std::vector<Part> package;
    package.push_back({QStringLiteral("[Content_Types].xml"), parts::ContentTypes()});
    package.push_back({QStringLiteral("_rels/.rels"), parts::PackageRelationships()});
    package.push_back({QStringLiteral("word/document.xml"), d->Document()});
    package.push_back({QStringLiteral("word/styles.xml"), parts::Styles(d->defaultFont, d->defaultSize)});
    package.push_back({QStringLiteral("word/_rels/document.xml.rels"), parts::DocumentRelationships(int(d->media.size()))});
    for (int n = 1; n <= int(d->media.size()); ++n)
        package.push_back({QStringLiteral("word/") + parts::PictureFile(n), d->media[size_t(n - 1)].jpeg, false});
    WritePackage(path, package);
}

} // namespace docx
