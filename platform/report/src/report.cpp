/*
 * Ties a template, the registered data sets and functions, and the last prepared pages into one
 * report. PrepareReport runs an Engine over the template once or twice and stores the pages in
 * m_prepared, which preview, printing and both exports read. Those prepare by themselves only
 * while m_prepared has no pages, so after a change of template or data the caller must run
 * PrepareReport to see it in the output. m_engine is set only during a run; page numbers and Calc
 * go to that engine, and to fallbacks between runs.
 */
#include "report/Report.h"

#include <QApplication>
#include <QPrinter>
#include "data/PDataSet.h"
#include "engine.h"
#include "expression.h"
#include "report/DocxExport.h"
#include "report/PdfExport.h"
#include "report/PreviewWindow.h"
#include "report/Printing.h"
#include "textlayout.h"
#include "rtl/exceptions.h"

namespace report {

namespace {

const char* const kMsgBusy = "El reporte \"%1\" ya se está preparando";

// True when a beforePrint, condition, outline, text or expression names the page total, which is
// known only after a whole run.
bool UsesTotalPages(const Template& t)
{
    bool uses = false;
    auto check = [&](const Component& c) { uses = uses || detail::NamesTotalPages(c.beforePrint); };
    check(t.page);
    t.ForEachBand([&](Band& b) {
        check(b);
        uses = uses || detail::NamesTotalPages(b.condition) || detail::NamesTotalPages(b.outline);
        for (const auto& o : b.objects) {
            check(*o);
            uses = uses || detail::NamesTotalPages(o->text) || detail::NamesTotalPages(o->expression);
        }
    });
    return uses;
}

// Puts every data set back on the row it stood on, and lets its controls follow again.
class CursorKeeper {
public:
    explicit CursorKeeper(const std::map<QString, PDataSet*>& sets)
    {
        for (const auto& [name, ds] : sets) {
            if (!ds)
                continue;
            // A set that is closed or empty gets no bookmark; Restore leaves the closed one alone.
            Mark m{ds, ds->Active(), 0};
            if (m.active && !ds->IsEmpty())
                m.bookmark = ds->GetBookmark();
            ds->DisableControls();
            m_marks.push_back(m);
        }
    }
    // Rows go back before controls are enabled, so bound controls do not follow the scrolling.
    ~CursorKeeper()
    {
        Restore();
        for (const Mark& m : m_marks)
            m.dataSet->EnableControls();
    }
    // Also called between the two passes, so the second reads from the same rows as the first. It
    // swallows errors because it runs in the destructor too, where a throw would end the program.
    void Restore() noexcept
    {
        for (const Mark& m : m_marks) {
            try {
                if (!m.active || !m.dataSet->Active())
                    continue;
                if (m.bookmark && m.dataSet->BookmarkValid(m.bookmark))
                    m.dataSet->GotoBookmark(m.bookmark);
                else if (!m.dataSet->IsEmpty())
                    m.dataSet->First();
            } catch (...) {
                // A data set that cannot scroll back stays where the report left it.
            }
        }
    }

private:
    struct Mark {
        PDataSet* dataSet;
        bool active;
        PBookmark bookmark;
    };
    std::vector<Mark> m_marks;
};

} // namespace

Report::Report() = default;
Report::~Report() = default;

void Report::LoadFromFile(const QString& path)
{
    // What the last pages printed refers to the template it replaces.
    m_prepared.flow.reset();
    m_pendingFile.clear();
    m_template = Template::Load(path);
}

// Puts off reading the file, and any error in it, until Loaded is called, as Calc and
// PrepareReport do.
void Report::LoadFromFileWhenUsed(const QString& path)
{
    m_prepared.flow.reset();
    m_template = Template();
    m_pendingFile = path;
}

Template& Report::Loaded() const
{
    if (!m_pendingFile.isEmpty()) {
        // Kept until it reads, so a file that fails fails at every use.
        m_template = Template::Load(m_pendingFile);
        m_pendingFile.clear();
    }
    return m_template;
}

void Report::LoadFromJson(const QByteArray& json)
{
    // What the last pages printed refers to the template it replaces.
    m_prepared.flow.reset();
    m_pendingFile.clear();
    m_template = Template::FromJson(json);
}

void Report::SetTemplate(Template design)
{
    // What the last pages printed refers to the template it replaces.
    m_prepared.flow.reset();
    m_pendingFile.clear();
    m_template = std::move(design);
}

void Report::RegisterDataSet(const QString& name, PDataSet* dataSet)
{
    // Upper-case keys make names case-insensitive, and a second set under one name replaces the
    // first. The pointer must stay valid until it is unregistered: CursorKeeper touches every
    // registered set, even one the template does not use.
    m_dataSets[name.toUpper()] = dataSet;
}

void Report::UnregisterDataSet(const QString& name)
{
    m_dataSets.erase(name.toUpper());
}

PDataSet* Report::DataSet(const QString& name) const
{
    auto it = m_dataSets.find(name.toUpper());
    return it == m_dataSets.end() ? nullptr : it->second;
}

void Report::AddFunction(const QString& name, UserFunction function)
{
    m_functions[name.toUpper()] = std::move(function);
}

void Report::RemoveFunction(const QString& name)
{
    m_functions.erase(name.toUpper());
}

int Report::PageNo() const { return m_engine ? m_engine->PageNo() : 0; }
int Report::PageIndex() const { return m_engine ? m_engine->PageIndex() : -1; }
int Report::TotalPages() const { return m_engine ? m_engine->TotalPages() : m_prepared.Count(); }
bool Report::FinalPass() const { return m_engine ? m_engine->FinalPass() : true; }
int Report::LineNo() const { return m_engine ? m_engine->LineNo() : 0; }

QVariant Report::Calc(const QString& expression)
{
    if (m_engine)
        return m_engine->Calc(expression);
    Loaded();
    // Built as a final pass that knows the stored page count, so an expression can ask for the
    // total; m_engine stays null.
    Engine idle(*this, true, m_prepared.Count());
    return idle.Calc(expression);
}

void Report::PrepareReport()
{
    if (m_engine)
        throw rtl::Exception(QString::fromUtf8(kMsgBusy).arg(m_template.name));
    Loaded();
    // Clears m_engine on every way out, an exception included; a leftover pointer would make the
    // busy check refuse each later run.
    struct Clear {
        Engine*& e;
        ~Clear() { e = nullptr; }
    } clear{m_engine};

    CursorKeeper cursors(m_dataSets);
    detail::PlainTextMemo memo;
    int total = 0;
    // The first run is only for its page count: if it gives 7 pages, the second starts with a
    // total of 7. Without it the total passed on is 0.
    if (m_template.doublePass || UsesTotalPages(m_template)) {
        Engine first(*this, false, 0, &memo);
        m_engine = &first;
        total = first.Run().Count();
        cursors.Restore();
    }
    Engine engine(*this, true, total, &memo);
    m_engine = &engine;
    // m_prepared is replaced at the very end, so a run that throws leaves the former pages.
    PreparedPages pages = engine.Run();
    pages.title = m_template.title.isEmpty() ? m_template.name : m_template.title;
    m_prepared = std::move(pages);
}

void Report::ShowPreview(QWidget* parent)
{
    if (m_prepared.IsEmpty())
        PrepareReport();
    PreviewWindow window(*this, parent);
    window.exec();
}

bool Report::Print(QWidget* parent, bool showDialog)
{
    if (m_prepared.IsEmpty())
        PrepareReport();
    if (showDialog)
        return PrintWithDialog(m_prepared, parent);
    QPrinter printer(QPrinter::HighResolution);
    PrintPages(m_prepared, printer);
    return true;
}

void Report::PrintTo(QPrinter& printer)
{
    if (m_prepared.IsEmpty())
        PrepareReport();
    PrintPages(m_prepared, printer);
}

void Report::ExportPdf(const QString& path)
{
    if (m_prepared.IsEmpty())
        PrepareReport();
    // Qualified because the member of the same name hides the free function.
    report::ExportPdf(m_prepared, path, pdfOptions);
}

void Report::ExportDocx(const QString& path)
{
    if (m_prepared.IsEmpty())
        PrepareReport();
    report::ExportDocx(m_prepared, path, docxOptions);
}

} // namespace report
