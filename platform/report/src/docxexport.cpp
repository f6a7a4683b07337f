#include "report/DocxExport.h"

#include <algorithm>
#include <cmath>
#include "report/PreparedPages.h"
#include "rtl/exceptions.h"
#ifdef ZREPORT_HAVE_DOCX
#include "docx/writer.h"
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

// The pages as a flow of paragraphs, one per line of a page: indented to where
// the line starts and spaced from the line above as on the page, so the document
// reads and breaks like the report; each page starts on a new page.
void ExportDocx(const PreparedPages& pages, const QString& path, const DocxOptions& options)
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

#else

void ExportDocx(const PreparedPages&, const QString&, const DocxOptions&)
{
    throw rtl::EInOutError(QString::fromUtf8(kMsgNoWriter));
}

#endif

} // namespace report
