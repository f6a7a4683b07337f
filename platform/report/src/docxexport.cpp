#include "report/DocxExport.h"

#include <algorithm>
#include <cmath>
#include "report/PreparedPages.h"
#include "rtl/exceptions.h"
#ifdef ZREPORT_HAVE_DOCX
#include <QTextDocument>
#include <map>
#include <set>
#include "docx/textdocument.h"
#include "docx/writer.h"
#include "flow.h"
#include "richtext.h"
#include "textlayout.h"
#ifdef ZREPORT_HAVE_RTF
#include "rtf/textdocument.h"
#endif
#endif

namespace report {

namespace {

[[maybe_unused]] const char* const kMsgNoWriter = "Esta instalación no puede exportar a Word";

[[maybe_unused]] constexpr double kPointsPerMm = 72.0 / 25.4;

struct Line {
    double baseline = 0;
    double top = 0;
    double bottom = 0;
    std::vector<const PageItem*> items;
};

double BaselineOf(const PageItem* it)
{
    return it->kind == ItemKind::Text ? it->rect.top() + it->baseline : it->rect.bottom();
}

// The page's texts and pictures in reading order, one line per baseline.
[[maybe_unused]] std::vector<Line> LinesOf(const PreparedPage& page)
{
    std::vector<const PageItem*> items;
    for (const PageItem& it : page.items)
        if (it.kind == ItemKind::Text || (it.kind == ItemKind::Picture && !it.image.isNull()))
            items.push_back(&it);
    std::stable_sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) {
        if (std::abs(BaselineOf(a) - BaselineOf(b)) > 0.5)
            return BaselineOf(a) < BaselineOf(b);
        return a->rect.left() < b->rect.left();
    });
    std::vector<Line> lines;
    for (const PageItem* it : items) {
        if (lines.empty() || std::abs(BaselineOf(it) - lines.back().baseline) > 0.5)
            lines.push_back({BaselineOf(it), it->rect.top(), it->rect.bottom(), {}});
        Line& l = lines.back();
        l.items.push_back(it);
        l.top = std::min(l.top, it->rect.top());
        l.bottom = std::max(l.bottom, it->rect.bottom());
    }
    return lines;
}

} // namespace

bool DocxExportAvailable()
{
#ifdef ZREPORT_HAVE_DOCX
    return true;
#else
    return false;
#endif
}

#ifdef ZREPORT_HAVE_DOCX

namespace {

// The pages as a flow of paragraphs, one per line of a page: indented to where
// the line starts and spaced from the line above as on the page, so the document
// reads and breaks like the report; each page starts on a new page.
void ExportPageLines(const PreparedPages& pages, const QString& path, const DocxOptions& options)
{
    docx::PageSetup setup;
    double left = 1e9, top = 1e9;
    for (const PreparedPage& p : pages.pages) {
        for (const PageItem& it : p.items) {
            if (it.kind == ItemKind::Text || it.kind == ItemKind::Picture) {
                left = std::min(left, it.rect.left());
                top = std::min(top, it.rect.top());
            }
        }
    }
    if (!pages.IsEmpty()) {
        setup.widthMm = pages.pages.front().size.width();
        setup.heightMm = pages.pages.front().size.height();
    }
    setup.leftMm = left < 1e8 ? std::max(0.0, left) : 10;
    setup.topMm = top < 1e8 ? std::max(0.0, top) : 10;
    setup.rightMm = setup.leftMm;
    setup.bottomMm = 10;

    docx::Writer writer(setup);
    for (int p = 0; p < pages.Count(); ++p) {
        const std::vector<Line> lines = LinesOf(pages.pages[size_t(p)]);
        double lastBottom = setup.topMm;
        if (lines.empty()) {
            docx::ParagraphFormat pf;
            pf.pageBreakBefore = p > 0;
            writer.BeginParagraph(pf);
            writer.EndParagraph();
        }
        for (size_t li = 0; li < lines.size(); ++li) {
            const Line& line = lines[li];
            docx::ParagraphFormat pf;
            pf.leftIndent = std::max(0.0, line.items.front()->rect.left() - setup.leftMm) * kPointsPerMm;
            pf.spaceBefore = std::max(0.0, line.top - lastBottom) * kPointsPerMm;
            pf.lineRule = docx::LineRule::Exact;
            pf.lineValue = std::max(1.0, line.bottom - line.top) * kPointsPerMm;
            pf.pageBreakBefore = li == 0 && p > 0;
            writer.BeginParagraph(pf);
            double right = line.items.front()->rect.left();
            for (const PageItem* it : line.items) {
                if (it != line.items.front() && it->rect.left() > right + 0.3)
                    writer.AddText(QStringLiteral(" "));
                if (it->kind == ItemKind::Text) {
                    docx::RunFormat rf;
                    rf.font = it->style.family;
                    rf.pointSize = it->style.pointSize;
                    rf.bold = it->style.bold;
                    rf.italic = it->style.italic;
                    rf.underline = it->style.underline;
                    rf.strike = it->style.strikeOut;
                    rf.color = it->style.color;
                    writer.AddText(it->text, rf);
                } else {
                    writer.AddPicture(it->image, it->rect.size() * kPointsPerMm, options.jpegQuality);
                }
                right = it->rect.right();
            }
            writer.EndParagraph();
            lastBottom = line.bottom;
        }
    }
    writer.Save(path);
}

} // namespace


constexpr double kMmEps = 0.05;
// Edges closer than this are one column edge.
constexpr double kGridSnap = 0.2;

double Pt(double mm) { return mm * kPointsPerMm; }

bool IsText(const detail::FlowObject& o) { return o.kind == ObjectKind::Memo || o.kind == ObjectKind::RichText; }
bool IsRule(const detail::FlowObject& o)
{
    return o.kind == ObjectKind::Line && std::abs(o.line.dy()) < kMmEps && std::abs(o.line.dx()) > kMmEps;
}

// A vertical line: in a data band, a column rule.
bool IsColumnRule(const detail::FlowObject& o)
{
    return o.kind == ObjectKind::Line && std::abs(o.line.dx()) < kMmEps && std::abs(o.line.dy()) > kMmEps;
}

docx::Align AlignOf(HAlign a)
{
    switch (a) {
    case HAlign::Left: return docx::Align::Left;
    case HAlign::Center: return docx::Align::Center;
    case HAlign::Right: return docx::Align::Right;
    case HAlign::Justify: return docx::Align::Justify;
    }
    return docx::Align::Left;
}

docx::RunFormat RunOf(const FontSpec& f)
{
    docx::RunFormat r;
    r.font = f.family;
    r.pointSize = f.size;
    r.bold = f.bold;
    r.italic = f.italic;
    r.underline = f.underline;
    r.strike = f.strikeOut;
    if (f.color.isValid() && f.color != Qt::black)
        r.color = f.color;
    return r;
}

docx::Border RuleBorder(double widthMm, const QColor& color)
{
    docx::Border b;
    b.style = docx::BorderStyle::Single;
    b.width = std::max(0.25, Pt(widthMm));
    b.color = color;
    return b;
}

// A band of a data band whose texts stand side by side on one line: each print
// of it is a table row. Its vertical lines that run between the texts, not
// through one, are the column rules: the cells' side borders.
bool Tabular(const detail::FlowBand& band)
{
    int texts = 0;
    double top = 0;
    std::vector<std::pair<double, double>> spans;
    std::vector<double> columnRules;
    for (const auto& o : band.objects) {
        if (o.kind == ObjectKind::Line) {
            if (IsColumnRule(o))
                columnRules.push_back(o.line.x1());
            else if (!IsRule(o))
                return false;
            continue;
        }
        if (o.kind != ObjectKind::Memo || o.design->allowHtml)
            return false;
        if (texts++ == 0)
            top = o.rect.top();
        else if (std::abs(o.rect.top() - top) > kMmEps)
            return false;
        spans.emplace_back(o.rect.left(), o.rect.right());
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second - kMmEps)
            return false;
    for (double x : columnRules)
        for (const auto& [left, right] : spans)
            if (x > left + kGridSnap && x < right - kGridSnap)
                return false;
    return texts >= 2;
}

// Lays the recorded bands out again as a word processor's flow: the page
// header and title as the section's headers (the first page's own when it
// differs from the next), the footer as its footers, side-by-side texts of data
// bands as table rows, rich text as its paragraphs, and vertical gaps as space
// before what follows, so the pages break where the report's do.
class FlowExport {
public:
    FlowExport(const detail::Flow& flow, docx::Writer& writer, const DocxOptions& options)
        : m_f(flow), m_w(writer), m_opt(options), m_width(flow.paperWidth - flow.marginLeft - flow.marginRight)
    {
    }

    void Run()
    {
        std::vector<const detail::FlowBand*> heads[2], feet[2], body;
        for (const detail::FlowBand& b : m_f.bands) {
            if (b.kind == BandKind::PageFooter) {
                if (b.page < 2)
                    feet[b.page].push_back(&b);
            } else if (b.pageBand) {
                // Reprinted data headers come back as the table's repeated header rows.
                if (b.page < 2 && (b.kind == BandKind::PageHeader || b.kind == BandKind::ReportTitle))
                    heads[b.page].push_back(&b);
            } else {
                body.push_back(&b);
            }
        }
        const detail::Flow::Frame& frame = m_f.frame;
        const bool own = m_f.pages > 1 && (Key(heads[0]) != Key(heads[1]) || Key(feet[0]) != Key(feet[1]) ||
                                           frame.onFirstPage != frame.onOtherPages);
        const int later = own ? 1 : 0;
        if (own) {
            Side(true, docx::HeaderFooterPage::First, heads[0], frame.onFirstPage);
            Side(false, docx::HeaderFooterPage::First, feet[0]);
        }
        Side(true, docx::HeaderFooterPage::Default, heads[later], later ? frame.onOtherPages : frame.onFirstPage);
        Side(false, docx::HeaderFooterPage::Default, feet[later]);

        m_part = Part::Body;
        m_pending = 0;
        // A row of a band that starts each row on a new page begins the page
        // (a section of its own when the page numbers restart with it).
        // The first page of each later section is a first page again (its
        // frame, the page bands that print on first pages) without the title:
        // it takes the first page's parts when they show the same, the other
        // pages' parts when those do, else parts of its own, written once.
        enum class LaterFirst { Unknown, FirstParts, OtherParts, OwnParts };
        LaterFirst laterFirst = LaterFirst::Unknown;
        auto sectionBreak = [&](int page) {
            std::vector<const detail::FlowBand*> h, f;
            if (laterFirst == LaterFirst::Unknown) {
                for (const detail::FlowBand& b : m_f.bands) {
                    if (b.page != page || !b.pageBand)
                        continue;
                    if (b.kind == BandKind::PageFooter)
                        f.push_back(&b);
                    else if (b.kind == BandKind::PageHeader || b.kind == BandKind::ReportTitle)
                        h.push_back(&b);
                }
                const QString hk = Key(h), fk = Key(f);
                if (own && hk == Key(heads[0]) && fk == Key(feet[0]))
                    laterFirst = LaterFirst::FirstParts;
                else if (hk == Key(heads[later]) && fk == Key(feet[later]) &&
                         frame.onFirstPage == (later ? frame.onOtherPages : frame.onFirstPage))
                    laterFirst = LaterFirst::OtherParts;
                else
                    laterFirst = LaterFirst::OwnParts;
                m_w.BreakSection(true, laterFirst != LaterFirst::OtherParts);
                if (laterFirst == LaterFirst::OwnParts) {
                    Side(true, docx::HeaderFooterPage::First, h, frame.onFirstPage, true);
                    Side(false, docx::HeaderFooterPage::First, f, false, true);
                    m_part = Part::Body;
                    m_pending = 0;
                }
                return;
            }
            m_w.BreakSection(true, laterFirst != LaterFirst::OtherParts);
        };
        std::vector<bool> breaks(body.size(), false);
        std::set<const report::Band*> seen;
        for (size_t i = 0; i < body.size(); ++i) {
            const report::Band* design = body[i]->design;
            if (!design || !design->startNewPage)
                continue;
            breaks[i] = seen.count(design) && i > 0 && body[i]->page != body[i - 1]->page;
            seen.insert(design);
        }
        for (size_t i = 0; i < body.size();) {
            if (breaks[i]) {
                m_pending = 0;
                if (body[i]->design->resetPageNumbers) {
                    sectionBreak(body[i]->page);
                } else {
                    docx::ParagraphFormat pf = OwedSpace();
                    pf.pageBreakBefore = true;
                    EmptyParagraph(pf);
                }
            }
            if (Tabular(*body[i])) {
                size_t j = i + 1;
                while (j < body.size() && Tabular(*body[j]) && !breaks[j])
                    ++j;
                Table(body, i, j);
                i = j;
            } else {
                Band(*body[i]);
                ++i;
            }
        }
    }

private:
    enum class Part { Body, Header, Footer };

    // What a page shows in its header or footer, page numbers aside.
    static QString Key(const std::vector<const detail::FlowBand*>& bands)
    {
        QString key;
        for (const detail::FlowBand* b : bands) {
            key += QString::number(int(b->kind)) + u'|' + QString::number(b->height, 'f', 2);
            for (const auto& o : b->objects)
                key += u'|' + o.design->name + u'=' + (o.fieldText.isEmpty() ? o.text : o.fieldText) +
                       QString::number(o.image.cacheKey());
        }
        return key;
    }

    // A header or footer part; a header of the pages the report frames draws
    // the frame behind its text, at the margins as the report does.
    void Side(bool header, docx::HeaderFooterPage pages, const std::vector<const detail::FlowBand*>& bands,
              bool frame = false, bool always = false)
    {
        if (bands.empty() && !frame && !always)
            return;
        header ? m_w.BeginHeader(pages) : m_w.BeginFooter(pages);
        m_part = header ? Part::Header : Part::Footer;
        m_pending = 0;
        if (frame) {
            const QRectF box(Pt(m_f.marginLeft), Pt(m_f.marginTop), Pt(m_width),
                             Pt(m_f.paperHeight - m_f.marginTop - m_f.marginBottom));
            m_w.AddAnchoredRectangle(box, Pt(m_f.frame.width), m_f.frame.color);
        }
        for (const detail::FlowBand* b : bands)
            Band(*b);
        // The part is as tall as its bands: what is left of them closes it.
        Spacer(true);
        m_w.EndHeaderFooter();
    }

    // The space still owed above the next thing, as a paragraph of that height.
    void Spacer(bool always = false)
    {
        if (m_pending < kMmEps && !always)
            return;
        EmptyParagraph(OwedSpace());
    }

    // An empty paragraph exactly as tall as the space owed, whatever its font.
    docx::ParagraphFormat OwedSpace() const
    {
        docx::ParagraphFormat pf;
        pf.lineRule = docx::LineRule::Exact;
        pf.lineValue = std::max(0.5, Pt(m_pending));
        auto mark = std::make_shared<docx::RunFormat>();
        mark->pointSize = 1;
        pf.mark = mark;
        return pf;
    }

    void EmptyParagraph(const docx::ParagraphFormat& pf)
    {
        m_w.BeginParagraph(pf);
        m_w.EndParagraph();
        m_pending = 0;
    }

    struct Row {
        double top = 0, bottom = 0;
        std::vector<const detail::FlowObject*> objects;
    };

    void Band(const detail::FlowBand& band)
    {
        std::vector<const detail::FlowObject*> items;
        for (const auto& o : band.objects) {
            if (o.kind == ObjectKind::Picture) {
                if (o.image.isNull())
                    continue;
                if (m_part != Part::Body) {
                    // Pictures of the page's own bands lie behind the text where they printed.
                    const QRectF onPage(Pt(m_f.marginLeft + o.rect.left()), Pt(band.top + o.rect.top()),
                                        Pt(o.rect.width()), Pt(o.rect.height()));
                    m_w.AddAnchoredPicture(docx::Picture{o.image, o.imageData}, onPage, true, m_opt.jpegQuality);
                    continue;
                }
            } else if (o.kind == ObjectKind::Line && !IsRule(o)) {
                // Lines across the text lie on the page where they printed, behind it.
                if (std::abs(o.line.dx()) > kMmEps || std::abs(o.line.dy()) > kMmEps) {
                    const QPointF at(m_f.marginLeft, band.top);
                    const QLineF onPage(Pt(at.x() + o.line.x1()), Pt(at.y() + o.line.y1()), Pt(at.x() + o.line.x2()),
                                        Pt(at.y() + o.line.y2()));
                    m_w.AddAnchoredLine(onPage, Pt(o.design->lineWidth), o.design->lineColor);
                }
                continue;
            }
            items.push_back(&o);
        }
        std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->rect.top() < b->rect.top(); });
        std::vector<Row> rows;
        for (const detail::FlowObject* o : items) {
            const double top = IsRule(*o) ? o->line.y1() : o->rect.top();
            const double bottom = IsRule(*o) ? top : o->rect.bottom();
            if (!rows.empty() && !IsRule(*o) && !IsRule(*rows.back().objects.front()) && top < rows.back().bottom - kMmEps) {
                rows.back().bottom = std::max(rows.back().bottom, bottom);
                rows.back().objects.push_back(o);
            } else {
                rows.push_back({top, bottom, {o}});
            }
        }
        double cursor = 0;
        for (const Row& row : rows) {
            m_pending += std::max(0.0, row.top - cursor);
            const detail::FlowObject& first = *row.objects.front();
            if (IsRule(first)) {
                RuleParagraph(first);
            } else if (row.objects.size() == 1 && first.kind == ObjectKind::Picture) {
                docx::ParagraphFormat pf;
                pf.leftIndent = Pt(first.rect.left());
                pf.spaceBefore = Pt(m_pending);
                m_w.BeginParagraph(pf);
                m_w.AddPicture(docx::Picture{first.image, first.imageData}, QSizeF(Pt(first.rect.width()), Pt(first.rect.height())),
                               m_opt.jpegQuality);
                m_w.EndParagraph();
                m_pending = 0;
            } else if (row.objects.size() == 1) {
                Text(first, true);
                m_pending += std::max(0.0, row.bottom - first.rect.bottom());
            } else {
                LayoutRow(row);
            }
            cursor = std::max(cursor, row.bottom);
        }
        m_pending += std::max(0.0, band.height - cursor);
    }

    // A rule across the band: the bottom border of a paragraph as tall as the gap above it.
    void RuleParagraph(const detail::FlowObject& o)
    {
        docx::ParagraphFormat pf = OwedSpace();
        pf.leftIndent = Pt(std::min(o.line.x1(), o.line.x2()));
        pf.rightIndent = std::max(0.0, Pt(m_width - std::max(o.line.x1(), o.line.x2())));
        pf.bottomBorder = RuleBorder(o.design->lineWidth, o.design->lineColor);
        EmptyParagraph(pf);
    }

    // A memo or rich text: its paragraphs, indented to where it stands, after
    // the space owed; what its box keeps below its lines is owed to what follows.
    void Text(const detail::FlowObject& o, bool indent)
    {
        const double padY = o.design->padding / 2;
        const double left = indent ? o.rect.left() + o.design->padding : 0;
        const double right = indent ? std::max(0.0, m_width - o.rect.right() + o.design->padding) : 0;
        const double before = m_pending + padY;
        m_pending = 0;
        if (o.kind == ObjectKind::RichText || o.design->allowHtml) {
            QTextDocument doc;
            const double inner = std::max(1.0, o.rect.width() - 2 * o.design->padding);
            detail::SetUpDocument(doc, o.design->font, o.design->hAlign, true, inner);
            if (o.kind == ObjectKind::RichText) {
                if (!o.text.trimmed().isEmpty())
                    detail::LoadRichText(o.text, doc);
            } else {
                QString html = o.text;
                html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
                html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
                doc.setHtml(html);
            }
            if (o.text.trimmed().isEmpty() || doc.isEmpty()) {
                m_pending = before + std::max(0.0, o.rect.height() - padY);
                return;
            }
            docx::Placement place;
            place.leftIndent = Pt(left);
            place.rightIndent = Pt(right);
            place.spaceBefore = Pt(before);
            place.textWidth = Pt(inner);
#ifdef ZREPORT_HAVE_RTF
            place.rowHeightProperty = rtf::kRowHeightProperty;
#endif
            docx::AppendTextDocument(m_w, doc, place);
        } else {
            docx::ParagraphFormat pf;
            pf.align = AlignOf(o.design->hAlign);
            pf.leftIndent = Pt(left);
            pf.rightIndent = Pt(right);
            pf.spaceBefore = Pt(before);
            const docx::RunFormat rf = RunOf(o.design->font);
            pf.mark = std::make_shared<docx::RunFormat>(rf);
            m_w.BeginParagraph(pf);
            Runs(o, rf);
            m_w.EndParagraph();
        }
        m_pending = std::max(0.0, o.rect.height() - padY - o.contentHeight);
    }

    // A memo's text, with the page number and count as fields the word processor fills.
    void Runs(const detail::FlowObject& o, const docx::RunFormat& rf)
    {
        const QString& text = o.fieldText.isEmpty() ? o.text : o.fieldText;
        QString pending;
        for (QChar c : text) {
            if (c == detail::kPageMark || c == detail::kPagesMark) {
                if (!pending.isEmpty())
                    m_w.AddText(pending, rf);
                pending.clear();
                const bool page = c == detail::kPageMark;
                m_w.AddField(QString::fromLatin1(page ? "PAGE" : "NUMPAGES"), page ? QStringLiteral("1") : QString::number(m_f.pages), rf);
            } else {
                pending += c;
            }
        }
        if (!pending.isEmpty() || text.isEmpty())
            m_w.AddText(pending, rf);
    }

    // Texts side by side outside a data band: a table row without lines of its own.
    void LayoutRow(const Row& row)
    {
        std::vector<const detail::FlowObject*> cells;
        for (const auto* o : row.objects)
            if (IsText(*o))
                cells.push_back(o);
        std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
        Grid grid;
        for (const auto* o : cells)
            grid.Add(o->rect.left(), o->rect.right());
        Spacer();
        m_w.BeginTable(grid.Format(cells.empty() ? 0.5 : cells.front()->design->padding));
        docx::RowFormat rf;
        rf.rule = docx::RowHeight::AtLeast;
        rf.height = Pt(row.bottom - row.top);
        rf.cantSplit = true;
        m_w.BeginRow(rf);
        Cells(grid, cells, {});
        m_w.EndRow();
        m_w.EndTable();
        m_pending = 0;
    }

    // The columns of a table: every edge of its texts.
    struct Grid {
        std::vector<double> edges;
        void Add(double a, double b)
        {
            Add(a);
            Add(b);
        }
        void Add(double x)
        {
            auto it = std::find_if(edges.begin(), edges.end(), [&](double e) { return std::abs(e - x) < kGridSnap; });
            if (it == edges.end()) {
                edges.push_back(x);
                std::sort(edges.begin(), edges.end());
            }
        }
        int Index(double x) const
        {
            int best = 0;
            for (int i = 0; i < int(edges.size()); ++i)
                if (std::abs(edges[size_t(i)] - x) < std::abs(edges[size_t(best)] - x))
                    best = i;
            return best;
        }
        docx::TableFormat Format(double padding) const
        {
            docx::TableFormat tf;
            for (size_t i = 1; i < edges.size(); ++i)
                tf.columnWidths.push_back(Pt(edges[i] - edges[i - 1]));
            // The table's text starts where its first cell's does.
            tf.cellPadding = Pt(padding);
            tf.cellPaddingTop = Pt(padding / 2);
            tf.indent = Pt(edges.empty() ? 0 : edges.front());
            return tf;
        }
    };

    // One row's cells over the grid: the texts, and empty cells where there are none.
    void Cells(const Grid& grid, const std::vector<const detail::FlowObject*>& texts,
               const std::vector<const detail::FlowObject*>& rules, double rowTop = 0, double rowBottom = 0,
               const std::vector<const detail::FlowObject*>& columnRules = {})
    {
        int column = 0;
        const int columns = int(grid.edges.size()) - 1;
        // A column rule borders the cells beside it in the rows it runs down
        // (for at least half of the row's height).
        auto sideAt = [&](double x) -> std::optional<docx::Border> {
            for (const auto* r : columnRules) {
                const double y0 = std::min(r->line.y1(), r->line.y2()), y1 = std::max(r->line.y1(), r->line.y2());
                const double shared = std::min(y1, rowBottom) - std::max(y0, rowTop);
                if (std::abs(r->line.x1() - x) < kGridSnap && rowBottom > rowTop &&
                    shared >= (rowBottom - rowTop) / 2 - kMmEps)
                    return RuleBorder(r->design->lineWidth, r->design->lineColor);
            }
            return std::nullopt;
        };
        auto ruleAt = [&](double x0, double x1, double y) -> std::optional<docx::Border> {
            for (const auto* r : rules) {
                const double a = std::min(r->line.x1(), r->line.x2()), b = std::max(r->line.x1(), r->line.x2());
                if (std::abs(r->line.y1() - y) < 0.3 && a <= x0 + 0.2 && b >= x1 - 0.2)
                    return RuleBorder(r->design->lineWidth, r->design->lineColor);
            }
            return std::nullopt;
        };
        auto cell = [&](int from, int to, const detail::FlowObject* o) {
            docx::CellFormat cf;
            cf.columnSpan = std::max(1, to - from);
            const double x0 = grid.edges[size_t(from)], x1 = grid.edges[size_t(to)];
            if (o) {
                const Borders& b = o->design->borders;
                auto side = [&](bool on) { return on ? std::optional(RuleBorder(b.width, b.color)) : std::nullopt; };
                cf.top = side(b.top);
                cf.left = side(b.left);
                cf.bottom = side(b.bottom);
                cf.right = side(b.right);
                cf.shading = o->design->fill;
                cf.align = o->design->vAlign == VAlign::Center   ? docx::CellAlign::Center
                           : o->design->vAlign == VAlign::Bottom ? docx::CellAlign::Bottom
                                                         : docx::CellAlign::Top;
            }
            if (!cf.bottom)
                cf.bottom = ruleAt(x0, x1, rowBottom);
            if (!cf.top)
                cf.top = ruleAt(x0, x1, rowTop);
            if (!cf.left)
                cf.left = sideAt(x0);
            if (!cf.right)
                cf.right = sideAt(x1);
            m_w.BeginCell(cf);
            if (o) {
                docx::ParagraphFormat pf;
                pf.align = AlignOf(o->design->hAlign);
                const docx::RunFormat rf = RunOf(o->design->font);
                pf.mark = std::make_shared<docx::RunFormat>(rf);
                m_w.BeginParagraph(pf);
                Runs(*o, rf);
                m_w.EndParagraph();
            } else {
                Spacer(true);
            }
            m_w.EndCell();
        };
        // Empty room between texts: one cell, or one per column where rules may divide it.
        auto empty = [&](int from, int to) {
            if (columnRules.empty())
                return cell(from, to, nullptr);
            for (int c = from; c < to; ++c)
                cell(c, c + 1, nullptr);
        };
        for (const auto* o : texts) {
            const int from = grid.Index(o->rect.left()), to = grid.Index(o->rect.right());
            if (from > column)
                empty(column, from);
            if (to > from)
                cell(from, to, o);
            column = std::max(column, to);
        }
        if (column < columns)
            empty(column, columns);
    }

    // Consecutive prints of tabular bands (a data band, its header and footer)
    // as one table over the union of their columns; the header that a data
    // band reprints on each page is the table's repeated header row.
    void Table(const std::vector<const detail::FlowBand*>& bands, size_t from, size_t to)
    {
        Grid grid;
        for (size_t i = from; i < to; ++i)
            for (const auto& o : bands[i]->objects)
                if (IsText(o))
                    grid.Add(o.rect.left(), o.rect.right());
                else if (IsColumnRule(o))
                    grid.Add(o.line.x1());
        // Rules reach the table's sides.
        if (grid.edges.size() < 2)
            return;
        double padding = 0.5;
        for (const auto& o : bands[from]->objects)
            if (IsText(o))
                padding = o.design->padding;
        Spacer();
        m_w.BeginTable(grid.Format(padding));
        bool headers = true;
        const int columns = int(grid.edges.size()) - 1;
        for (size_t i = from; i < to; ++i) {
            const detail::FlowBand& b = *bands[i];
            headers = headers && b.kind == BandKind::Header && b.design && b.design->reprintOnNewPage;
            std::vector<const detail::FlowObject*> texts, rules, columnRules;
            double top = 1e9, bottom = 0;
            for (const auto& o : b.objects) {
                if (IsText(o)) {
                    texts.push_back(&o);
                    top = std::min(top, o.rect.top());
                    bottom = std::max(bottom, o.rect.bottom());
                } else if (IsRule(o)) {
                    rules.push_back(&o);
                } else if (IsColumnRule(o)) {
                    columnRules.push_back(&o);
                }
            }
            std::sort(texts.begin(), texts.end(), [](auto* a, auto* c) { return a->rect.left() < c->rect.left(); });
            const bool split = b.design && b.design->allowSplit;
            // The room above or below the texts; column rules run down it too.
            auto spacerRow = [&](double y0, double y1) {
                docx::RowFormat rf;
                rf.rule = docx::RowHeight::Exact;
                rf.height = Pt(y1 - y0);
                rf.header = headers;
                rf.cantSplit = true;
                m_w.BeginRow(rf);
                if (columnRules.empty()) {
                    docx::CellFormat cf;
                    cf.columnSpan = columns;
                    m_w.BeginCell(cf);
                    Spacer(true);
                    m_w.EndCell();
                } else {
                    Cells(grid, {}, {}, y0, y1, columnRules);
                }
                m_w.EndRow();
            };
            if (top > kMmEps)
                spacerRow(0, top);
            docx::RowFormat rf;
            rf.rule = docx::RowHeight::AtLeast;
            rf.height = Pt(bottom - top);
            rf.header = headers;
            rf.cantSplit = !split;
            m_w.BeginRow(rf);
            Cells(grid, texts, rules, top, bottom, columnRules);
            m_w.EndRow();
            if (b.height - bottom > kMmEps)
                spacerRow(bottom, b.height);
        }
        m_w.EndTable();
        m_pending = 0;
    }

    const detail::Flow& m_f;
    docx::Writer& m_w;
    DocxOptions m_opt;
    double m_width;
    Part m_part = Part::Body;
    double m_pending = 0;  // mm owed above the next paragraph or table
};

void ExportDocx(const PreparedPages& pages, const QString& path, const DocxOptions& options)
{
    if (!pages.flow) {
        // A prepared report read from its file has only its pages.
        ExportPageLines(pages, path, options);
        return;
    }
    const detail::Flow& flow = *pages.flow;
    docx::PageSetup setup;
    setup.widthMm = flow.paperWidth;
    setup.heightMm = flow.paperHeight;
    setup.leftMm = flow.marginLeft;
    setup.rightMm = flow.marginRight;
    // The header starts at the top margin and the body below whatever it holds;
    // the footer ends at the bottom margin, as the report places its bands.
    setup.topMm = setup.headerMm = flow.marginTop;
    setup.bottomMm = setup.footerMm = flow.marginBottom;
    docx::Writer writer(setup);
    writer.SetDefaultFont(QStringLiteral("Arial"), 10);
    FlowExport(flow, writer, options).Run();
    writer.Save(path);
}

#else

void ExportDocx(const PreparedPages&, const QString&, const DocxOptions&)
{
    throw rtl::EInOutError(QString::fromUtf8(kMsgNoWriter));
}

#endif

} // namespace report
