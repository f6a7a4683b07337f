/*
 * Turns a report template and its data into finished pages. Run opens the first page, walks the
 * data bands, prints the summary and closes the last page. A band passes through PrintBand: its
 * hooks run, LayoutBand turns its objects into items with heights counted from the band's top, and
 * Place puts them on the page, split where they don't fit. m_curY and m_bottom hold the room left,
 * and the placing code calls NewPage itself, so page headers and footers can print in the middle
 * of a band. Expressions are evaluated through Name, Field and Call against the stack of open data
 * bands in m_ctx.
 */
#include "engine.h"

#include <QFile>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include "data/PDataSet.h"
#include "report/Report.h"
#include "richtext.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "rtl/variant.h"
#include "textlayout.h"

namespace report {

namespace {

// %1 takes the data set's name and %2 the band's. The accented letters are why it is read with
// QString::fromUtf8.
const char* const kMsgNoDataSet = "El conjunto de datos \"%1\" de la banda \"%2\" no está registrado";

// Tolerance for comparing positions and heights: they are sums of doubles, and a band that exactly
// fills a page must not be split over a rounding error.
constexpr double kEps = 0.001;

// Atoms are the items a page break may not cut through: SplitPoint moves the cut above them, and
// Cut keeps one whole if the cut still crosses it. Boxes and lines are divided instead.
bool IsAtom(const PageItem& item)
{
    return item.kind == ItemKind::Text || item.kind == ItemKind::Picture;
}

double Bottom(const PageItem& item)
{
    // A line may run upwards, so its lower end can be either point.
    if (item.kind == ItemKind::Line)
        return std::max(item.line.y1(), item.line.y2());
    return item.rect.bottom();
}

double Top(const PageItem& item)
{
    if (item.kind == ItemKind::Line)
        return std::min(item.line.y1(), item.line.y2());
    return item.rect.top();
}

// Moves rect and line whatever the item's kind, so callers needn't know which of the two it uses.
void Translate(PageItem& item, double dx, double dy)
{
    item.rect.translate(dx, dy);
    item.line.translate(dx, dy);
    if (!item.clip.isEmpty())
        item.clip.translate(dx, dy);
}

// The part of a line between the heights y1 and y2.
QLineF ClipLine(const QLineF& l, double y1, double y2)
{
    // A level line has no height to divide by and lies on one side of the cut anyway.
    if (std::abs(l.y2() - l.y1()) < kEps)
        return l;
    auto at = [&](double y) {
        // The share of the way down the line. For a line from (0, 0) to (10, 20) and y = 5, t is
        // 0.25 and the point is (2.5, 5).
        const double t = (y - l.y1()) / (l.y2() - l.y1());
        return QPointF(l.x1() + t * (l.x2() - l.x1()), y);
    };
    QPointF a = l.p1(), b = l.p2();
    // With the upper end first, one test for each end is enough; the result therefore runs
    // downwards even if the line did not.
    if (a.y() > b.y())
        std::swap(a, b);
    if (a.y() < y1)
        a = at(y1);
    if (b.y() > y2)
        b = at(y2);
    return QLineF(a, b);
}

// The object's borders and fill, behind what it shows.
void AddFrame(const ReportObject& o, double height, std::vector<PageItem>& items)
{
    // The height is passed in because a stretched object's frame must follow its grown height, not
    // o.height. An object with neither border nor fill adds no item.
    if (!o.borders.Any() && !o.fill.isValid())
        return;
    PageItem box;
    box.kind = ItemKind::Box;
    box.objectName = o.name;
    box.rect = QRectF(o.left, o.top, o.width, height);
    box.sides = (o.borders.left ? Qt::LeftEdge : 0) | (o.borders.top ? Qt::TopEdge : 0) |
                (o.borders.right ? Qt::RightEdge : 0) | (o.borders.bottom ? Qt::BottomEdge : 0);
    box.penWidth = o.borders.width;
    box.penColor = o.borders.color;
    box.fill = o.fill;
    items.push_back(std::move(box));
}

QString HtmlOf(const QString& text)
{
    QString html = text;
    // The pair goes first: replaced singly, one Windows line end would give two breaks.
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    html.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return html;
}

} // namespace

// The report and its template are held by reference and must outlive the engine. memo may be null;
// LayoutObject then lays out plain text directly.
Engine::Engine(Report& report, bool finalPass, int totalPages, detail::PlainTextMemo* memo)
    : m_report(report), m_t(report.m_template), m_finalPass(finalPass), m_totalPages(totalPages), m_memo(memo)
{
}

// ---- expressions --------------------------------------------------------------

const detail::Node* Engine::Parsed(const QString& expression)
{
    // Each expression text is parsed once and kept, because bands evaluate the same few
    // expressions for row after row. A null parse result is kept too, and Calc turns it into an
    // empty value.
    auto it = m_exprs.find(expression);
    if (it == m_exprs.end())
        it = m_exprs.emplace(expression, detail::Parse(expression)).first;
    return it->second.get();
}

QVariant Engine::Calc(const QString& expression)
{
    QString source = expression.trimmed();
    // Templates may write an expression with or without its brackets.
    if (source.startsWith(QLatin1Char('[')) && source.endsWith(QLatin1Char(']')))
        source = source.mid(1, source.size() - 2);
    const detail::Node* node = Parsed(source);
    return node ? detail::Evaluate(*node, *this) : QVariant();
}

PDataSet* Engine::DataSetNamed(const QString& name) const
{
    return m_report.DataSet(name);
}

QVariant Engine::Field(const QString& dataSet, const QString& field)
{
    PDataSet* ds = DataSetNamed(dataSet);
    // A data set that is unknown, closed or without rows gives an empty value instead of an error,
    // and so does a missing field below.
    if (!ds || !ds->Active() || ds->IsEmpty())
        return {};
    PField* f = ds->FindField(field);
    return f ? f->Value() : QVariant();
}

QVariant Engine::Name(const QString& name)
{
    // The counter tells ExpandText that this part of the text asked for the page number; the comma
    // operator then returns m_pageNo itself. TotalPages# works the same way with its own counter.
    if (name.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0)
        return ++m_pageAsked, m_pageNo;
    if (name.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0)
        return ++m_pagesAsked, m_totalPages;
    if (name.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0)
        return LineNo();
    auto ask = [&](QVariant& value) {
        return m_report.OnGetValue && m_report.OnGetValue(name, value);
    };
    // A declared variable hides a field of the same name: only OnGetValue can fill it, and if the
    // handler declines, the value is empty and no data set is searched.
    if (m_t.variables.contains(name, Qt::CaseInsensitive)) {
        QVariant value;
        return ask(value) ? value : QVariant();
    }
    // Goes from the innermost data band outwards, so a detail's field wins over a master's field
    // of the same name. OnGetValue is asked last, when no open data set has the field.
    for (auto it = m_ctx.rbegin(); it != m_ctx.rend(); ++it) {
        PDataSet* ds = it->dataSet;
        if (!ds || !ds->Active() || ds->IsEmpty())
            continue;
        if (PField* f = ds->FindField(name))
            return f->Value();
    }
    QVariant value;
    return ask(value) ? value : QVariant();
}

QVariant Engine::Call(const QString& name, const QVariantList& arguments, bool& known)
{
    // The name is put in upper case for the lookup, so functions must be stored under upper-case
    // names to be found. known lets the evaluator tell a missing function from one that returned
    // an empty value.
    auto it = m_report.m_functions.find(name.toUpper());
    if (it == m_report.m_functions.end()) {
        known = false;
        return {};
    }
    known = true;
    return it->second(arguments);
}

QString Engine::FormatValue(const QVariant& value, const QString& format) const
{
    if (rtl::VarIsEmptyOrNull(value))
        return {};
    // The format applies to dates and numbers only; a text value goes on to VarToStr as it is.
    if (!format.isEmpty()) {
        if (rtl::VarIsDate(value))
            return rtl::FormatDateTime(format, rtl::VarToDateTime(value));
        if (rtl::VarIsNumeric(value))
            return rtl::FormatFloat(format, rtl::VarToFloat(value));
    }
    // Raw bytes, such as a picture field named in a memo, print nothing.
    if (value.typeId() == QMetaType::QByteArray)
        return {};
    return rtl::VarToStr(value);
}

QString Engine::ExpandText(const ReportObject& object, QString* marked)
{
    // Returns with marked still empty, which RecordObject reads as text without page fields.
    if (!object.allowExpressions || !object.text.contains(QLatin1Char('[')))
        return object.text;
    // Split once per distinct text and reused for later rows; only the expression parts are
    // evaluated anew.
    auto it = m_texts.find(object.text);
    if (it == m_texts.end())
        it = m_texts.emplace(object.text, detail::SplitText(object.text)).first;
    QString out;
    for (const auto& part : it->second) {
        if (!part.expr) {
            out += part.literal;
            if (marked)
                *marked += part.literal;
            continue;
        }
        // The counters are noted before evaluating, so a change shows that this part used the page
        // number. The value must also be the bare number: on page 3, [Page#] gives "3" and becomes
        // a mark, while [Page# + 1] gives "4" and stays plain text.
        const int page = m_pageAsked, pages = m_pagesAsked;
        const QString value = FormatValue(detail::Evaluate(*part.expr, *this), object.displayFormat);
        out += value;
        if (!marked)
            continue;
        // A part that printed the page number or count becomes a field of the Word file.
        if (m_pageAsked != page && value == QString::number(m_pageNo))
            *marked += detail::kPageMark;
        else if (m_pagesAsked != pages && value == QString::number(m_totalPages))
            *marked += detail::kPagesMark;
        else
            *marked += value;
    }
    return out;
}

// ---- hooks and visibility -----------------------------------------------------------

void Engine::RunHooks(Component& component)
{
    // The template's expression runs first, then the report's handler, then the component's own,
    // so the later ones can override what the earlier ones set. The expression's result is
    // dropped; only its side effects count. Callers run this before they read visible or the
    // sizes, because a hook may change them.
    if (!component.beforePrint.isEmpty())
        Calc(component.beforePrint);
    if (m_report.OnBeforePrint)
        m_report.OnBeforePrint(component);
    if (component.OnBeforePrint)
        component.OnBeforePrint(component);
}

bool Engine::ShowsOnThisPage(const Band& band, bool pageBand) const
{
    // Judged by the printed number, so a page where numbering starts again at 1 counts as a first
    // page too.
    const bool first = m_pageNo == 1;
    if (first && !band.printOnFirstPage)
        return false;
    if (!first && !band.printOnOtherPages)
        return false;
    // The page footer learns it is on the last page when the report ends; the
    // other bands only in the second pass.
    if (!pageBand && m_finalPass && !band.printOnLastPage && m_totalPages > 0 && PageIndex() + 1 == m_totalPages)
        return false;
    return true;
}

// ---- layout -------------------------------------------------------------------------

void Engine::LayoutObject(Band& band, ReportObject& o, std::vector<PageItem>& items, double& contentHeight,
                          bool& removed, std::vector<double>& breaks)
{
    // Rich text is a document written elsewhere: it always gets the room it takes.
    const bool grows = (o.stretch && band.stretch) || o.kind == ObjectKind::RichText;
    contentHeight = o.height;
    removed = false;
    switch (o.kind) {
    case ObjectKind::Line: {
        PageItem it;
        it.kind = ItemKind::Line;
        it.objectName = o.name;
        it.line = QLineF(o.left, o.top, o.left + o.width, o.top + o.height);
        it.penWidth = o.lineWidth;
        it.penColor = o.lineColor;
        it.penStyle = o.lineStyle;
        items.push_back(std::move(it));
        RecordObject(o, items, 0, QString(), QString());
        return;
    }
    case ObjectKind::Picture: {
        QImage image = o.picture;
        QByteArray bytes = o.pictureData;
        if (!o.dataField.isEmpty()) {
            const QVariant v = Calc(o.dataField);
            // Bytes that arrive as a string are turned back one character to one byte, which
            // Latin-1 does without loss.
            bytes = v.typeId() == QMetaType::QString ? v.toString().toLatin1() : v.toByteArray();
            image = QImage();
            // A damaged or missing picture in a row prints nothing.
            if (!bytes.isEmpty() && !image.loadFromData(bytes))
                bytes.clear();
        } else if (!o.expression.isEmpty()) {
            const QString path = rtl::VarToStr(Calc(o.expression));
            if (!path.isEmpty()) {
                // Loaded once per path, so a logo repeated on many rows is read from disk a single
                // time.
                auto it = m_pictures.find(path);
                if (it == m_pictures.end()) {
                    ReportObject loaded;
                    loaded.LoadPicture(path);
                    it = m_pictures.emplace(path, std::make_pair(loaded.picture, loaded.pictureData)).first;
                }
                image = it->second.first;
                bytes = it->second.second;
            }
        }
        // The frame comes before the test below: a picture object without an image still shows its
        // border and fill and keeps its room.
        AddFrame(o, o.height, items);
        if (image.isNull() || o.width <= 0 || o.height <= 0)
            return;
        QRectF r(o.left, o.top, o.width, o.height);
        if (o.pictureMode != PictureMode::Stretch) {
            // Pixels become page units here. KeepAspect then fits the image into the object: 200 x
            // 100 in a 50 x 50 box gives 50 x 25, centred with 12.5 above and below. The remaining
            // mode keeps the natural size, which can reach beyond the object.
            QSizeF natural(image.width() * detail::kMmPerUnit, image.height() * detail::kMmPerUnit);
            if (o.pictureMode == PictureMode::KeepAspect)
                natural.scale(r.size(), Qt::KeepAspectRatio);
            r = QRectF(r.center().x() - natural.width() / 2, r.center().y() - natural.height() / 2, natural.width(),
                       natural.height());
        }
        PageItem it;
        it.kind = ItemKind::Picture;
        it.objectName = o.name;
        it.rect = r;
        it.image = image;
        it.imageData = bytes;
        items.push_back(std::move(it));
        RecordObject(o, items, o.height, QString(), QString());
        return;
    }
    case ObjectKind::Memo:
    case ObjectKind::RichText:
        break;
    }

    // Padding counts in full at the sides and by half above and below. With padding 2 and width 40
    // the text gets 36 across and 1 at the top and bottom. The width never falls under 1, so a
    // tiny object can still be laid out.
    const double padX = o.padding, padY = o.padding / 2;
    const double innerWidth = std::max(1.0, o.width - 2 * padX);
    detail::LaidOutText text;
    bool empty = false;
    QString source, marked;
    if (o.kind == ObjectKind::Memo && !o.allowHtml) {
        // Most memos are plain: laid out line by line without a document.
        const QString plain = ExpandText(o, m_flow ? &marked : nullptr);
        source = plain;
        empty = plain.trimmed().isEmpty();
        if (!(empty && o.removeIfEmpty))
            text = m_memo ? m_memo->Layout(plain, o.font, o.hAlign, o.wordWrap, innerWidth, o.name)
                          : detail::LayoutPlainText(plain, o.font, o.hAlign, o.wordWrap, innerWidth, o.name);
    } else {
        QTextDocument doc;
        detail::SetUpDocument(doc, o.font, o.hAlign, o.wordWrap, innerWidth);
        if (o.kind == ObjectKind::Memo) {
            const QString html = ExpandText(o, m_flow ? &marked : nullptr);
            source = html;
            empty = html.trimmed().isEmpty();
            doc.setHtml(HtmlOf(html));
        } else {
            const QVariant v = Calc(o.expression);
            const QString rich = v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray())
                                                                     : rtl::VarToStr(v);
            empty = rich.trimmed().isEmpty();
            source = rich;
            if (!empty)
                detail::LoadRichText(rich, doc);
            // The text's own width settings must not undo the object's.
            doc.setTextWidth(innerWidth / detail::kMmPerUnit);
            detail::FinishRichText(doc);
            // Rich text can be non-empty as source and still hold nothing to print, so the loaded
            // document is asked as well.
            empty = empty || doc.isEmpty();
        }
        if (!(empty && o.removeIfEmpty))
            text = detail::Flatten(doc, o.name, o.font.color);
    }
    // Height 0 makes the object's growth negative in LayoutBand, which is how the ones below it
    // move up. Returning here also skips its frame.
    if (empty && o.removeIfEmpty) {
        removed = true;
        contentHeight = 0;
        return;
    }
    const double needed = text.height + 2 * padY;
    const double height = grows ? std::max(o.height, needed) : o.height;
    contentHeight = height;

    double dy = padY;
    // Alignment only shares out spare room. With height 10, padding 1 above and below and text 4
    // high, needed is 6: centred text starts at 3, bottom text at 5. Text too tall for its object
    // starts at the top.
    if (needed < height) {
        if (o.vAlign == VAlign::Center)
            dy += (height - needed) / 2;
        else if (o.vAlign == VAlign::Bottom)
            dy += height - needed;
    }
    AddFrame(o, height, items);
    // Breaks get the same offset as the text, so both stay in step in band coordinates.
    for (double b : text.breaks)
        breaks.push_back(o.top + dy + b);
    for (PageItem& it : text.items) {
        // Moved first, because the cut-off test compares with the object's place in the band. An
        // atom that starts at the object's top edge stays even if it is too tall.
        Translate(it, o.left + padX, o.top + dy);
        // What does not fit a fixed height is cut off.
        if (!grows && IsAtom(it) && it.rect.bottom() > o.top + height + kEps && it.rect.top() > o.top + kEps)
            continue;
        items.push_back(std::move(it));
    }
    RecordObject(o, items, text.height, source, marked);
}

// ---- flow -------------------------------------------------------------------------

void Engine::RecordObject(const ReportObject& o, const std::vector<PageItem>& items, double contentHeight,
                          const QString& source, const QString& marked)
{
    // m_flow exists only in the final pass of a report that keeps its flow; otherwise nothing is
    // recorded and LayoutBand finds no entries to adjust.
    if (!m_flow)
        return;
    detail::FlowObject f;
    // A pointer into the template, not a copy: the flow can be read only as long as the template
    // lives.
    f.design = &o;
    f.kind = o.kind;
    f.rect = QRectF(o.left, o.top, o.width, o.height);
    f.contentHeight = contentHeight;
    f.text = source;
    if (marked.contains(detail::kPageMark) || marked.contains(detail::kPagesMark))
        f.fieldText = marked;
    for (const PageItem& it : items) {
        if (it.kind == ItemKind::Picture && it.objectName == o.name) {
            f.image = it.image;
            f.imageData = it.imageData;
            // The place where the picture was really drawn, after scaling and centring, replaces
            // the object's own rectangle.
            f.rect = it.rect;
        } else if (it.kind == ItemKind::Line && it.objectName == o.name) {
            f.line = it.line;
        }
    }
    m_flowObjects.push_back(std::move(f));
}

void Engine::RecordBand(const Band& band, const Content& content, bool pageBand, double top)
{
    if (!m_flow)
        return;
    detail::FlowBand b;
    b.design = &band;
    b.kind = band.kind;
    b.page = PageIndex();
    b.top = top;
    b.height = content.height;
    b.pageBand = pageBand;
    // Takes over the objects gathered by the last LayoutBand, so this must run before any other
    // band is laid out.
    b.objects = std::move(m_flowObjects);
    m_flowObjects.clear();
    m_flow->bands.push_back(std::move(b));
}

Engine::Content Engine::LayoutBand(Band& band)
{
    // One visible object while its band is laid out. growth is negative if the object shrank,
    // shift is how far it moves down, and flowIndex is its entry in m_flowObjects.
    struct Laid {
        ReportObject* object;
        std::vector<PageItem> items;
        double growth = 0;
        double shift = 0;
        std::vector<double> breaks;
        size_t flowIndex = 0;
    };
    std::vector<Laid> laid;
    double designBottom = 0;
    bool stretches = band.stretch;
    m_flowObjects.clear();
    for (auto& obj : band.objects) {
        RunHooks(*obj);
        if (!obj->visible)
            continue;
        // The size before the layout is the index the object's record will get, if it makes one.
        Laid l{obj.get(), {}, 0, 0, {}, m_flowObjects.size()};
        double height = 0;
        bool removed = false;
        LayoutObject(band, *obj, l.items, height, removed, l.breaks);
        // A band holding rich text grows with it, whatever its own setting.
        stretches = stretches || (obj->kind == ObjectKind::RichText && height > obj->height + kEps);
        // No record was added. The largest size_t fails the range test further down, so another
        // object's entry isn't moved by mistake.
        if (m_flowObjects.size() == l.flowIndex)
            l.flowIndex = size_t(-1);  // printed nothing
        l.growth = obj->kind == ObjectKind::Line ? 0 : height - obj->height;
        // A line running upwards has a negative height; it counts as zero here.
        designBottom = std::max(designBottom, obj->top + std::max(0.0, obj->height));
        laid.push_back(std::move(l));
    }

    // An object moves down by the growth of the objects right above it (those
    // sharing some of its width with nothing else of the kind in between), and
    // growth carries down a column; an object that printed nothing gives its
    // room back to the ones below.
    std::vector<Laid*> order;
    for (auto& l : laid)
        order.push_back(&l);
    // Going from top to bottom means the shifts of the objects above are final by the time a lower
    // one needs them.
    std::stable_sort(order.begin(), order.end(), [](const Laid* a, const Laid* b) { return a->object->top < b->object->top; });
    // True when p ends above o and they share some width. Objects that only touch at their side
    // edges are separate columns and don't push each other.
    auto above = [](const ReportObject& p, const ReportObject& o) {
        return p.top + p.height <= o.top + kEps && p.left < o.left + o.width - kEps && o.left < p.left + p.width - kEps;
    };
    double actualBottom = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        Laid& cur = *order[i];
        const ReportObject& o = *cur.object;
        bool any = false;
        double shift = 0;
        for (size_t j = 0; o.shift && j < i; ++j) {
            const ReportObject& p = *order[j]->object;
            if (!above(p, o))
                continue;
            // Only the nearest objects above count, since their shift already holds what came from
            // higher up. With A over B over C, A growing by 5 and B by 3, B moves 5 and C moves 8;
            // counting A again for C would be wrong.
            bool direct = true;
            for (size_t k = 0; direct && k < i; ++k)
                direct = k == j || !(above(p, *order[k]->object) && above(*order[k]->object, o));
            if (!direct)
                continue;
            const double s = order[j]->shift + order[j]->growth;
            // The largest push wins. any lets a lone negative value through: with -6 alone the
            // object moves up 6, with -6 and 2 it moves down 2, whereas a maximum started at 0
            // would never move it up.
            shift = any ? std::max(shift, s) : s;
            any = true;
        }
        cur.shift = shift;
        actualBottom = std::max(actualBottom, o.top + shift + std::max(0.0, o.height + cur.growth));
    }
    Content c;
    // Keeps the blank space the design leaves under its lowest object. A band 20 high whose lowest
    // object ends at 15 becomes 28 when that object grows by 8.
    c.height = stretches && !laid.empty() ? std::max(0.0, band.height + actualBottom - designBottom) : band.height;
    for (auto& l : laid) {
        if (l.flowIndex < m_flowObjects.size()) {
            QRectF& r = m_flowObjects[l.flowIndex].rect;
            if (l.object->kind == ObjectKind::Memo || l.object->kind == ObjectKind::RichText)
                r.setHeight(std::max(0.0, l.object->height + l.growth));
            // The flow record gets the same shift as the printed items, so the two outputs agree.
            r.translate(0, l.shift);
            m_flowObjects[l.flowIndex].line.translate(0, l.shift);
        }
        for (PageItem& it : l.items) {
            Translate(it, 0, l.shift);
            c.items.push_back(std::move(it));
        }
        // A break at the very top or bottom of the band is dropped: it would split off an empty
        // piece.
        for (double b : l.breaks)
            if (b + l.shift > kEps && b + l.shift < c.height - kEps)
                c.breaks.push_back(b + l.shift);
    }
    // Place takes breaks from the front and cuts as it goes, so they must be in order even when
    // they come from several objects.
    std::sort(c.breaks.begin(), c.breaks.end());
    return c;
}

// ---- placing --------------------------------------------------------------------------

void Engine::Emit(std::vector<PageItem>&& items, double top)
{
    // From band to page coordinates: the left margin is added across and top down. The items are
    // moved out, so the caller's list ends empty.
    auto& page = m_out.pages.back();
    for (PageItem& it : items) {
        Translate(it, m_t.page.marginLeft, top);
        page.items.push_back(std::move(it));
    }
    items.clear();
}

double Engine::SplitPoint(const Content& content, double room) const
{
    // Looks for the lowest cut within room that crosses no atom. With room 20 and lines at 8-16
    // and 16-24 the cut goes up to 16; if a second column has a line at 14-18, another turn takes
    // it to 14. The cut only ever rises, so the loop ends. A result near 0 means nothing fits,
    // which the caller must handle.
    double cut = room;
    bool moved = true;
    while (moved) {
        moved = false;
        for (const PageItem& it : content.items) {
            if (IsAtom(it) && Top(it) < cut - kEps && Bottom(it) > cut + kEps) {
                cut = Top(it);
                moved = true;
            }
        }
    }
    return cut;
}

// Returns what lies above the cut and leaves in content the remainder, counted from 0 again at the
// cut.
std::vector<PageItem> Engine::Cut(Content& content, double cut)
{
    Content rest;
    rest.height = std::max(0.0, content.height - cut);
    // Breaks at or above the cut go away. Place relies on this: the break it has just cut at
    // disappears, and its loop ends.
    for (double b : content.breaks)
        if (b > cut + kEps)
            rest.breaks.push_back(b - cut);
    std::vector<PageItem> here;
    for (PageItem& it : content.items) {
        // Both are read before the item is changed, because the line branch still needs its old
        // ends.
        const double top = Top(it), bottom = Bottom(it);
        // An atom that the cut crosses stays above it whole. This happens when a single item is
        // taller than the page or a written break runs through a neighbouring column.
        if (bottom <= cut + kEps || (IsAtom(it) && top < cut - kEps)) {
            here.push_back(std::move(it));
        } else if (top >= cut - kEps) {
            Translate(it, 0, -cut);
            rest.items.push_back(std::move(it));
        } else if (it.kind == ItemKind::Box) {
            // Copied before the upper half is shortened. A box from 0 to 30 cut at 16 gives 0 to
            // 16 here and 0 to 14 on the next page, both with the sides of the whole.
            PageItem lower = it;
            it.rect.setBottom(cut);
            lower.rect.setTop(cut);
            lower.rect.translate(0, -cut);
            here.push_back(std::move(it));
            rest.items.push_back(std::move(lower));
        } else {
            PageItem lower = it;
            it.line = ClipLine(it.line, top, cut);
            lower.line = ClipLine(lower.line, cut, bottom);
            lower.line.translate(0, -cut);
            here.push_back(std::move(it));
            rest.items.push_back(std::move(lower));
        }
    }
    content = std::move(rest);
    return here;
}

void Engine::Place(Content content, bool pageBand, bool mayMove)
{
    // Page bands never start a page. StartPage prints them itself, so a break here would call it
    // again from within.
    if (pageBand) {
        Emit(std::move(content.items), m_curY);
        m_curY += content.height;
        return;
    }
    // Page breaks written in the band's text: each piece above a break is placed
    // as a band of its own, and the rest starts a new page.
    while (!content.breaks.empty()) {
        const double at = content.breaks.front();
        Content head;
        head.height = at;
        head.items = Cut(content, at);
        PlacePiece(std::move(head), mayMove);
        NewPage();
        // The piece after a written break begins on a fresh page, so it need not be kept whole.
        mayMove = true;
    }
    PlacePiece(std::move(content), mayMove);
}

void Engine::PlacePiece(Content content, bool mayMove)
{
    double room = m_bottom - m_curY;
    // mayMove carries the band's allowSplit. When it is false, a piece that doesn't fit goes whole
    // to a new page first; if it is taller than that page too, it is split after all.
    if (content.height > room + kEps && !mayMove && m_pageHasContent) {
        NewPage();
        room = m_bottom - m_curY;
    }
    while (content.height > room + kEps) {
        double cut = SplitPoint(content, room);
        if (cut <= kEps) {
            // The first item is taller than the room left, so a fresh page is tried. StartPage
            // clears m_pageHasContent, which keeps this from repeating for ever.
            if (m_pageHasContent) {
                NewPage();
                room = m_bottom - m_curY;
                continue;
            }
            // Nothing fits an empty page: cut where the page ends.
            cut = room;
        }
        // Header and footer leave no room at all, and further pages would be just as full. The
        // loop is left and the content is put out where it stands.
        if (cut <= kEps)
            break;
        Emit(Cut(content, cut), m_curY);
        if (content.items.empty()) {
            // Only space was left below the cut: it ends with this page.
            m_curY = m_bottom;
            // Zero, so the addition after the loop leaves m_curY at the page's end.
            content.height = 0;
            break;
        }
        NewPage();
        room = m_bottom - m_curY;
        if (room <= kEps)
            break;
        // A cut between lines leaves the space below the last line (the
        // extra of a multiple spacing, a paragraph's space after) on the page
        // it ends: the next page starts with the next line.
        double lead = content.height;
        for (const PageItem& it : content.items)
            lead = std::min(lead, Top(it));
        // For a remainder 14 high whose first item starts at 2, the items move up 2 and the height
        // becomes 12.
        if (lead > kEps && lead < content.height) {
            for (PageItem& it : content.items)
                Translate(it, 0, -lead);
            for (double& b : content.breaks)
                b -= lead;
            content.height -= lead;
        }
    }
    Emit(std::move(content.items), m_curY);
    m_curY += content.height;
    m_pageHasContent = true;
}

// Returns whether the band was printed; PrintDataBand makes an outline entry only if it was.
bool Engine::PrintBand(Band& band, bool pageBand)
{
    RunHooks(band);
    if (!band.visible || !ShowsOnThisPage(band, pageBand))
        return false;
    Content c = LayoutBand(band);
    const double top = m_curY;
    // Must come before Place, which may start a page: laying out that page's bands clears
    // m_flowObjects.
    RecordBand(band, c, pageBand, top);
    Place(std::move(c), pageBand, band.allowSplit);
    return true;
}

// ---- pages ------------------------------------------------------------------------------

void Engine::StartPage()
{
    const ReportPage& pg = m_t.page;
    PreparedPage page;
    page.size = QSizeF(pg.Width(), pg.Height());
    // Pages of a report hold about as many items as the one before.
    if (!m_out.pages.empty())
        page.items.reserve(m_out.pages.back().items.size());
    m_out.pages.push_back(std::move(page));
    // The number can start again while PageIndex goes on counting, so the two may differ.
    m_pageNo = m_restartNumbers ? 1 : m_pageNo + 1;
    m_restartNumbers = false;
    m_curY = pg.marginTop;
    m_bottom = pg.Height() - pg.marginBottom;
    // The footer's design height is set aside up front, as it prints only when the page ends. On a
    // page 297 high with a margin of 10 and a footer of 15, bands stop at 272.
    if (Band* footer = m_t.BandOfKind(BandKind::PageFooter); footer && footer->visible)
        m_bottom -= footer->height;

    RunHooks(m_t.page);
    const PageFrame& frame = m_t.page.frame;
    if (frame.enabled && (m_pageNo == 1 ? frame.onFirstPage : frame.onOtherPages)) {
        PageItem box;
        box.kind = ItemKind::Box;
        box.objectName = m_t.page.name;
        box.rect = QRectF(pg.marginLeft, pg.marginTop, pg.Width() - pg.marginLeft - pg.marginRight,
                          pg.Height() - pg.marginTop - pg.marginBottom);
        box.sides = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
        box.penWidth = frame.width;
        box.penColor = frame.color;
        m_out.pages.back().items.push_back(std::move(box));
    }

    Band* title = m_t.BandOfKind(BandKind::ReportTitle);
    // Decided once, before the flag is set. The flag is set even if the title turns out to be
    // hidden, so the title gets its one chance on the first page.
    const bool titleHere = title && !m_titlePrinted;
    if (titleHere && pg.titleBeforeHeader) {
        m_titlePrinted = true;
        PrintBand(*title, true);
    }
    if (Band* header = m_t.BandOfKind(BandKind::PageHeader))
        PrintBand(*header, true);
    if (titleHere && !pg.titleBeforeHeader) {
        m_titlePrinted = true;
        PrintBand(*title, true);
    }
    // Headers of the data bands and groups now open, outermost first, as they were added.
    const std::vector<Band*> reprint = m_reprint;
    for (Band* b : reprint)
        PrintBand(*b, true);
    // Set after the page's own bands, so that headers don't count as content. Otherwise a band too
    // tall for the page would be sent on to new pages without end.
    m_pageHasContent = false;
}

void Engine::EndPage(bool last)
{
    Band* footer = m_t.BandOfKind(BandKind::PageFooter);
    if (!footer)
        return;
    RunHooks(*footer);
    if (!footer->visible || !ShowsOnThisPage(*footer, true) || (last && !footer->printOnLastPage))
        return;
    Content c = LayoutBand(*footer);
    const ReportPage& pg = m_t.page;
    // Placed from the bottom margin upwards, whatever m_curY is, so the footer sits in the same
    // place on a half-empty page. If it grew, it reaches higher.
    RecordBand(*footer, c, true, pg.Height() - pg.marginBottom - std::max(c.height, footer->height));
    Emit(std::move(c.items), pg.Height() - pg.marginBottom - std::max(c.height, footer->height));
}

void Engine::NewPage()
{
    EndPage(false);
    StartPage();
}

// ---- data bands ---------------------------------------------------------------------------

void Engine::PrintDataBand(Band& band)
{
    PDataSet* ds = nullptr;
    if (!band.dataSet.isEmpty()) {
        ds = DataSetNamed(band.dataSet);
        if (!ds)
            throw rtl::Exception(QString::fromUtf8(kMsgNoDataSet).arg(band.dataSet, band.name));
    }
    // Read before this band's own entry is pushed; afterwards back() would be the band itself.
    PDataSet* master = m_ctx.empty() ? nullptr : m_ctx.back().dataSet;

    // Detail rows that belong to the master's current row.
    std::vector<std::pair<PField*, QVariant>> links;
    if (ds && master && !band.linkFields.isEmpty() && master->Active() && !master->IsEmpty()) {
        // Pairs are written detail=master, split by semicolons; a name without "=" stands for both
        // sides. "OrderId=Id;Region" links OrderId to Id and Region to Region. The master's values
        // are taken now, while the detail fields are read again on each row.
        for (const QString& pair : band.linkFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList sides = pair.split(QLatin1Char('='));
            PField& detailField = ds->FieldByName(sides.value(0).trimmed());
            PField& masterField = master->FieldByName(sides.value(1, sides.value(0)).trimmed());
            links.emplace_back(&detailField, masterField.Value());
        }
    }
    // Without links every row matches.
    auto matches = [&] {
        for (const auto& [field, value] : links)
            if (!rtl::VarEquals(field->Value(), value))
                return false;
        return true;
    };

    int index = 0;
    auto atEnd = [&] { return ds ? (!ds->Active() || ds->Eof()) : index >= band.rowCount; };
    auto next = [&] {
        if (ds)
            ds->Next();
        else
            ++index;
    };
    // Skips rows of other masters. As the loop runs on to the end of the data, a master's rows
    // need not stand together.
    auto seek = [&] {
        while (!atEnd() && !matches())
            next();
    };
    if (ds && ds->Active())
        ds->First();
    // Must follow First and precede the test below: a data set can have rows and still none for
    // this master.
    seek();
    if (atEnd() && !band.printIfEmpty)
        return;

    // From here on, names are looked up in this data set first.
    m_ctx.push_back({ds, 0});
    const size_t reprintMark = m_reprint.size();
    if (band.header) {
        PrintBand(*band.header);
        // Added after printing, so a page break caused by the header itself doesn't print it
        // twice.
        if (band.header->reprintOnNewPage)
            m_reprint.push_back(band.header.get());
    }
    std::vector<QVariant> groupValues(band.groups.size());
    std::vector<size_t> groupMarks(band.groups.size(), m_reprint.size());
    bool started = false;
    // Group footers print with the group's last row current, not the row that
    // ended the group.
    PBookmark lastRow = 0;
    // The row printed last, for the footer of a page that a new row's break ends.
    PBookmark printedRow = 0;
    const bool footers = std::any_of(band.groups.begin(), band.groups.end(), [](const Group& g) { return bool(g.footer); });
    auto closeGroups = [&](size_t from, bool comeBack) {
        // Bookmark 0 means there is no row to come back to.
        const PBookmark here = ds && footers && comeBack && !ds->Eof() ? ds->GetBookmark() : 0;
        if (ds && footers && lastRow && ds->BookmarkValid(lastRow))
            ds->GotoBookmark(lastRow);
        // Closes from the innermost group outwards. The test comes before the decrement, so the
        // unsigned counter can run down to 0 without wrapping.
        for (size_t g = band.groups.size(); g-- > from;) {
            // Shortened before the footer prints: if the footer starts a page, the header of the
            // closing group is not repeated there.
            m_reprint.resize(groupMarks[g]);
            if (band.groups[g].footer)
                PrintBand(*band.groups[g].footer);
        }
        if (here)
            ds->GotoBookmark(here);
    };
    while (!atEnd()) {
        ++m_ctx.back().line;
        if (!band.groups.empty()) {
            std::vector<QVariant> values;
            for (auto& g : band.groups)
                values.push_back(g.header ? Calc(g.header->condition) : QVariant());
            // The outermost group whose value changed; it and those inside it are closed and
            // opened again. Grouped by region and city, going from North/A to North/B gives 1 and
            // changes the city only, while North/B to South/B gives 0 and restarts both. The first
            // row gives 0.
            size_t changed = band.groups.size();
            for (size_t g = 0; g < values.size(); ++g) {
                if (!started || !rtl::VarEquals(values[g], groupValues[g])) {
                    changed = g;
                    break;
                }
            }
            if (changed < band.groups.size()) {
                if (started)
                    closeGroups(changed, true);
                for (size_t g = changed; g < band.groups.size(); ++g) {
                    // Remembers how long the list was before this group's header, for closeGroups
                    // to go back to.
                    groupMarks[g] = m_reprint.size();
                    if (Band* gh = band.groups[g].header.get()) {
                        PrintBand(*gh);
                        if (gh->reprintOnNewPage)
                            m_reprint.push_back(gh);
                    }
                }
                groupValues = values;
            }
        }
        // The first row stays on the page where the band began, under its header.
        if (band.startNewPage && m_ctx.back().line > 1) {
            m_restartNumbers = band.resetPageNumbers;
            // The page that ends is the previous row's: its footer reads that row.
            const PBookmark here = ds && printedRow && ds->BookmarkValid(printedRow) ? ds->GetBookmark() : 0;
            if (here)
                ds->GotoBookmark(printedRow);
            // Ended and started in two calls instead of through NewPage, so that the row can be
            // switched back in between: the footer reads the old row, the new page's header the
            // new one. The restart of numbering takes effect in StartPage, so the old footer keeps
            // its number.
            EndPage(false);
            if (here)
                ds->GotoBookmark(here);
            StartPage();
        }
        const int pageIndex = PageIndex();
        const double top = m_curY;
        if (PrintBand(band) && !band.outline.isEmpty()) {
            const QString text = FormatValue(Calc(band.outline), QString());
            // The level is the nesting depth: 0 for an outer data band, 1 for its detail.
            m_out.outline.push_back({text, pageIndex, top, int(m_ctx.size()) - 1});
        }
        // Printed before moving on, because the details link to this band's current row.
        for (auto& detail : band.details)
            PrintDataBand(*detail);
        started = true;
        if (ds && footers && ds->Active())
            lastRow = ds->GetBookmark();
        if (ds && band.startNewPage && ds->Active())
            printedRow = ds->GetBookmark();
        next();
        seek();
    }
    if (started)
        closeGroups(0, false);
    // Takes this band's header off the list before its footer prints, so a page started by the
    // footer doesn't repeat it.
    m_reprint.resize(reprintMark);
    if (band.footer)
        PrintBand(*band.footer);
    // Popped after the footer, whose expressions still need this data set.
    m_ctx.pop_back();
}

// Meant to be called once per engine: the pages are moved out at the end, and the page number and
// title flag keep their state.
PreparedPages Engine::Run()
{
    if (m_report.OnStartReport)
        m_report.OnStartReport(m_report);
    if (m_finalPass && m_report.keepFlow) {
        const ReportPage& pg = m_t.page;
        m_flow = std::make_shared<detail::Flow>();
        m_flow->paperWidth = pg.Width();
        m_flow->paperHeight = pg.Height();
        m_flow->marginLeft = pg.marginLeft;
        m_flow->marginRight = pg.marginRight;
        m_flow->marginTop = pg.marginTop;
        m_flow->marginBottom = pg.marginBottom;
        // The flags are copied only for an enabled frame, so a disabled one leaves the flow's
        // defaults.
        if (pg.frame.enabled) {
            m_flow->frame.onFirstPage = pg.frame.onFirstPage;
            m_flow->frame.onOtherPages = pg.frame.onOtherPages;
            m_flow->frame.width = pg.frame.width;
            m_flow->frame.color = pg.frame.color;
        }
    }
    // Must come before the first band, since Emit writes to the last page in the list.
    StartPage();
    for (auto& band : m_t.bands)
        if (band->kind == BandKind::MasterData || band->kind == BandKind::DetailData)
            PrintDataBand(*band);
    if (Band* summary = m_t.BandOfKind(BandKind::ReportSummary))
        PrintBand(*summary);
    EndPage(true);
    if (m_flow) {
        // Counted after the last page has ended, when the number is final.
        m_flow->pages = m_out.Count();
        m_out.flow = std::move(m_flow);
    }
    return std::move(m_out);
}

} // namespace report
