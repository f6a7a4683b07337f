/*
 * Shows prepared pages one at a time, with zoom, search, outline, printing, saving and export. The
 * pages come either from a live Report, which the window only points at, or from its own copy in
 * m_own; m_pages aims at whichever is current. Commands change m_page, m_zoom or m_hit and then
 * call UpdateState, which brings the page box and the view in line. When the pages themselves are
 * replaced, Reload must run first, because the outline, the last hit and the view's pointers
 * belong to the old ones.
 */
#include "report/PreviewWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include "report/DocxExport.h"
#include "report/PdfExport.h"
#include "report/Printing.h"
#include "report/Report.h"
#include "rtl/exceptions.h"
#include "ui/dialogs.h"

namespace report {

namespace {
const char* const kFilterPrepared = "Reporte preparado (*.zrp)";
const char* const kFilterPdf = "Archivo PDF (*.pdf)";
const char* const kFilterDocx = "Documento de Word (*.docx)";
const char* const kUntitled = "Reporte";

// The folder a file was last saved in or opened from, for the next picker of the session.
QString& LastFolder()
{
    // Shared by all preview windows of the process and not stored, so it starts empty in each
    // session.
    static QString folder;
    return folder;
}

void RememberFolder(const QString& path)
{
    // An empty path means the picker was cancelled, and the folder stays as it was.
    if (!path.isEmpty())
        LastFolder() = QFileInfo(path).absolutePath();
}

// Where a picker starts: the folder used last, else the user's documents
// folder, else the home folder.
QString StartFolder()
{
    QString folder = LastFolder();
    // The remembered folder may have been removed since, so it is checked on each use.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return folder;
}

// What a save picker proposes: the report's title as the file name, without the
// characters a file name cannot hold, in the starting folder.
QString ProposedPath(const QString& title, const char* extension)
{
    QString name;
    // simplified() first turns tabs and line breaks into single spaces; then "Ventas: norte/sur"
    // becomes "Ventas_ norte_sur". A title with nothing left falls back to kUntitled.
    for (const QChar c : title.simplified())
        name += QStringLiteral("\\/:*?\"<>|").contains(c) || c.category() == QChar::Other_Control ? QChar(u'_') : c;
    name = name.trimmed();
    if (name.isEmpty())
        name = QString::fromLatin1(kUntitled);
    return QDir(StartFolder()).filePath(name + QLatin1Char('.') + QString::fromLatin1(extension));
}

const char* const kMsgNotFound = "No se encontró \"%1\"";

struct ZoomChoice {
    const char* caption;
    double zoom;  // 0: page width, -1: whole page
};
const ZoomChoice kZooms[] = {
    {"50%", 0.5}, {"75%", 0.75}, {"100%", 1.0}, {"150%", 1.5}, {"200%", 2.0},
    {"Ancho de página", 0}, {"Página entera", -1},
};

// Runs a command of the window; a failure shows in the error display instead
// of leaving through Qt's event loop.
template <class F>
void Guarded(F&& f)
{
    try {
        f();
    } catch (const rtl::Exception& e) {
        ui::Dialogs().ShowError(e.message());
    } catch (const std::exception& e) {
        ui::Dialogs().ShowError(QString::fromUtf8(e.what()));
    }
}
} // namespace

// One page at the window's zoom, with the last find hit marked.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("PageView")); }

    // Keeps bare pointers: page and hit must outlive the next paint, and hit must be an item of
    // that same page. The caller therefore calls Show again whenever the pages are replaced. The
    // fixed size is what gives the scroll area its range.
    void Show(const PreparedPage* page, double zoom, const PageItem* hit)
    {
        m_page = page;
        m_zoom = zoom;
        m_hit = hit;
        setFixedSize(sizeHint());
        update();
    }
    // Pixels per millimetre: at 96 dpi and zoom 1 it is 96 / 25.4, about 3.78. Painting, the size
    // hint and scrolling to a hit all use it, so they stay in step.
    double UnitsPerMm() const { return m_zoom * logicalDpiX() / 25.4; }
    QSize sizeHint() const override
    {
        if (!m_page)
            return {100, 100};
        const double k = UnitsPerMm();
        // The two extra pixels leave room for the gray frame: a page 210 mm wide at 3.78 pixels
        // per mm gives 793 + 2 = 795.
        return QSize(int(m_page->size.width() * k) + 2, int(m_page->size.height() * k) + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!m_page)
            return;
        const double k = UnitsPerMm();
        PaintPage(p, *m_page, k);
        if (m_hit) {
            const QRectF r(m_hit->rect.left() * k, m_hit->rect.top() * k, m_hit->rect.width() * k,
                           m_hit->rect.height() * k);
            // Painted after the page and half transparent, so the found text shows through the
            // mark.
            p.fillRect(r, QColor(255, 220, 0, 110));
        }
        p.setPen(Qt::gray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    const PreparedPage* m_page = nullptr;
    const PageItem* m_hit = nullptr;
    double m_zoom = 1.0;
};

// The report is borrowed, not copied, and must outlive the window. Having it is what allows page
// setup and the report's own export options.
PreviewWindow::PreviewWindow(Report& report, QWidget* parent)
    : QDialog(parent), m_pages(&report.Prepared()), m_report(&report)
{
    Build();
}

// The pages are moved into m_own and m_pages aims there, because the parameter is gone once the
// constructor returns.
PreviewWindow::PreviewWindow(PreparedPages pages, QWidget* parent) : QDialog(parent), m_own(std::move(pages))
{
    m_pages = &m_own;
    Build();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::Build()
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 1000);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("TbrPreview"));
    layout->addWidget(bar);

    // Adds a toolbar button with its object name, optional shortcut and slot, and returns it so
    // that the caller can disable it. OpenReport looks up "ActPageSetup" by this name, so renaming
    // it means changing both places.
    auto action = [&](const char* name, const QString& caption, const QKeySequence& key, auto slot) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action("ActPrint", tr("Imprimir"), QKeySequence::Print, [this] { PrintReport(); });
    action("ActOpen", tr("Abrir"), QKeySequence::Open, [this] { OpenReport(); });
    action("ActSave", tr("Guardar"), QKeySequence::Save, [this] { SaveReport(); });
    action("ActExportPdf", tr("Exportar a PDF"), {}, [this] { ExportToPdf(); });
    QAction* docx = action("ActExportDocx", tr("Exportar a Word"), {}, [this] { ExportToDocx(); });
    docx->setEnabled(DocxExportAvailable());
    bar->addSeparator();
    action("ActZoomOut", tr("Alejar"), QKeySequence::ZoomOut, [this] { SetZoom(m_zoom / 1.25); });
    m_cmbZoom = new QComboBox(bar);
    m_cmbZoom->setObjectName(QStringLiteral("CmbZoom"));
    for (const auto& z : kZooms)
        m_cmbZoom->addItem(tr(z.caption), z.zoom);
    // Index 2 is the 100% entry of kZooms; reordering that table would change the choice shown at
    // the start.
    m_cmbZoom->setCurrentIndex(2);
    bar->addWidget(m_cmbZoom);
    // activated fires for a user's choice only, and also when the same entry is chosen again, so a
    // fitted zoom can be worked out afresh after the window was resized.
    connect(m_cmbZoom, &QComboBox::activated, this, [this](int index) {
        const double z = m_cmbZoom->itemData(index).toDouble();
        // The fitted choices need a page to measure; with none, 0 and -1 both become 100%.
        if (z > 0 || m_pages->IsEmpty()) {
            SetZoom(z > 0 ? z : 1.0);
            return;
        }
        const QSizeF size = m_pages->pages[size_t(m_page)].size;
        const double perMm = logicalDpiX() / 25.4;
        // Leaves 24 pixels free. With a viewport 900 wide and a page of 210 mm at 96 dpi, 876 /
        // 793.7 gives a zoom of about 1.10.
        const QSize room = m_scroll->viewport()->size() - QSize(24, 24);
        const double byWidth = room.width() / (size.width() * perMm);
        const double byHeight = room.height() / (size.height() * perMm);
        // Whole page takes the smaller ratio, so neither side runs out of the viewport.
        SetZoom(z == 0 ? byWidth : std::min(byWidth, byHeight));
    });
    action("ActZoomIn", tr("Acercar"), QKeySequence::ZoomIn, [this] { SetZoom(m_zoom * 1.25); });
    bar->addSeparator();
    m_edtFind = new QLineEdit(bar);
    m_edtFind->setObjectName(QStringLiteral("EdtFind"));
    m_edtFind->setPlaceholderText(tr("Buscar"));
    m_edtFind->setMaximumWidth(180);
    bar->addWidget(m_edtFind);
    // Serves both Enter in the box and the shortcut. An empty box finds nothing too, but that is
    // no reason for a message.
    auto findNext = [this] {
        if (!FindNext(m_edtFind->text()) && !m_edtFind->text().isEmpty())
            ui::Dialogs().ShowMessage(QString::fromUtf8(kMsgNotFound).arg(m_edtFind->text()));
    };
    connect(m_edtFind, &QLineEdit::returnPressed, this, findNext);
    action("ActFindNext", tr("Buscar siguiente"), QKeySequence::FindNext, findNext);
    QAction* outline = action("ActOutline", tr("Esquema"), {}, [this] { m_tree->setVisible(!m_tree->isVisible()); });
    outline->setEnabled(!m_pages->outline.empty());
    QAction* setup = action("ActPageSetup", tr("Configurar página"), {}, [this] { PageSetup(); });
    setup->setEnabled(m_report != nullptr);
    bar->addSeparator();
    action("ActFirst", tr("Primera"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { GoToPage(0); });
    action("ActPrior", tr("Anterior"), QKeySequence(Qt::Key_PageUp), [this] { GoToPage(m_page - 1); });
    m_spnPage = new QSpinBox(bar);
    m_spnPage->setObjectName(QStringLiteral("SpnPage"));
    bar->addWidget(m_spnPage);
    m_lblPages = new QLabel(bar);
    m_lblPages->setObjectName(QStringLiteral("LblPages"));
    bar->addWidget(m_lblPages);
    connect(m_spnPage, &QSpinBox::valueChanged, this, [this](int v) {
        // The box counts from 1 and m_page from 0. The test skips a value that already matches the
        // page shown.
        if (v - 1 != m_page)
            GoToPage(v - 1);
    });
    action("ActNext", tr("Siguiente"), QKeySequence(Qt::Key_PageDown), [this] { GoToPage(m_page + 1); });
    action("ActLast", tr("Última"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] { GoToPage(m_pages->Count() - 1); });

    auto* split = new QSplitter(this);
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName(QStringLiteral("TreeOutline"));
    m_tree->setHeaderHidden(true);
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // Reload stored the entry's page index under UserRole.
        GoToPage(item->data(0, Qt::UserRole).toInt());
    });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        GoToPage(item->data(0, Qt::UserRole).toInt());
    });
    m_scroll = new QScrollArea(split);
    m_scroll->setObjectName(QStringLiteral("ScrPages"));
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    // Extra width goes to the page area, not to the outline.
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    // Must come last: it fills the tree, the page box, the label and the view, all created above.
    Reload();
}

// Takes over whatever m_pages now points at: rebuilds the outline, drops the hit and brings m_page
// into range. Needed after each change of the pages.
void PreviewWindow::Reload()
{
    setWindowTitle(m_pages->title);
    m_tree->clear();
    std::vector<QTreeWidgetItem*> parents;
    for (const OutlineEntry& e : m_pages->outline) {
        // parents holds the path to the last item added, one per level. For levels 0, 1, 1, 0 it
        // is cut to 0, 1, 1 and 0 entries before each item, so both level 1 items hang under the
        // first and the last stands at the top.
        parents.resize(size_t(std::max(0, e.level)));
        auto* item = parents.empty() ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(parents.back());
        item->setText(0, e.text);
        item->setData(0, Qt::UserRole, e.page);
        parents.push_back(item);
    }
    m_tree->setVisible(!m_pages->outline.empty());
    // A hit is a pair of indices into the old pages and could point past the end of the new ones.
    m_hit = {};
    // Keeps the reader's place when the report is prepared again, or moves to the last page if
    // there are fewer now. The inner max gives clamp a valid range when there are no pages.
    m_page = std::clamp(m_page, 0, std::max(0, m_pages->Count() - 1));
    UpdateState();
}

void PreviewWindow::UpdateState()
{
    const int count = m_pages->Count();
    {
        // Changing the range or value would emit valueChanged, whose slot calls GoToPage and so
        // comes back here, possibly with a page the box had merely been forced to.
        const QSignalBlocker block(m_spnPage);
        m_spnPage->setRange(count ? 1 : 0, std::max(count, 0));
        m_spnPage->setValue(count ? m_page + 1 : 0);
    }
    m_lblPages->setText(tr(" de %1").arg(count));
    const PreparedPage* page = count ? &m_pages->pages[size_t(m_page)] : nullptr;
    // The hit is marked only while its own page is shown; m_hit survives paging, so the mark
    // returns with the page.
    const PageItem* hit = (m_hit.Valid() && m_hit.page == m_page) ? &page->items[size_t(m_hit.item)] : nullptr;
    m_view->Show(page, m_zoom, hit);
    if (hit) {
        const double k = m_view->UnitsPerMm();
        // Runs after Show, which has given the view its size for the current zoom; the position is
        // in the view's pixels.
        m_scroll->ensureVisible(int(hit->rect.center().x() * k), int(hit->rect.center().y() * k), 50, 80);
    }
}

// Out of range indices are clamped, so Anterior on the first page and Siguiente on the last stay
// put. The empty case must leave first, since clamp needs an upper bound not below the lower.
void PreviewWindow::GoToPage(int index)
{
    if (m_pages->IsEmpty())
        return;
    m_page = std::clamp(index, 0, m_pages->Count() - 1);
    UpdateState();
}

void PreviewWindow::SetZoom(double zoom)
{
    // Repeated steps of 1.25 stop at 10% and 800%; the fitted zooms pass through the same limits.
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    UpdateState();
}

// Continues after the last hit, not from the page being shown, and wraps round once. With a single
// match the second search finds it again. When nothing matches, m_hit is cleared, the page stays,
// and the next search starts from the beginning.
bool PreviewWindow::FindNext(const QString& text)
{
    FindHit hit = m_pages->Find(text, m_hit);
    if (!hit.Valid() && m_hit.Valid())
        hit = m_pages->Find(text);  // from the start again
    m_hit = hit;
    if (hit.Valid())
        m_page = hit.page;
    UpdateState();
    return hit.Valid();
}

void PreviewWindow::PrintReport()
{
    Guarded([&] { PrintWithDialog(*m_pages, this); });
}

void PreviewWindow::OpenReport()
{
    Guarded([&] {
        const QString path = ui::Dialogs().OpenFileName(tr("Abrir"), StartFolder(), QString::fromUtf8(kFilterPrepared));
        RememberFolder(path);
        if (path.isEmpty())
            return;
        // Load throws before the assignment, so after a bad file the window still shows what it
        // had.
        m_own = PreparedPages::Load(path);
        m_pages = &m_own;
        // The loaded pages have no report behind them: page setup is switched off and exports use
        // default options.
        m_report = nullptr;
        if (auto* setup = findChild<QAction*>(QStringLiteral("ActPageSetup")))
            setup->setEnabled(false);
        m_page = 0;
        Reload();
    });
}

void PreviewWindow::SaveReport()
{
    Guarded([&] {
        const QString path = ui::Dialogs().SaveFileName(tr("Guardar"), ProposedPath(m_pages->title, "zrp"),
                                                        QString::fromUtf8(kFilterPrepared));
        // Remembered before writing, so the next picker opens there even if the save fails.
        RememberFolder(path);
        if (!path.isEmpty())
            m_pages->Save(path);
    });
}

void PreviewWindow::ExportToPdf()
{
    Guarded([&] {
        const QString path = ui::Dialogs().SaveFileName(tr("Exportar a PDF"), ProposedPath(m_pages->title, "pdf"),
                                                        QString::fromUtf8(kFilterPdf));
        RememberFolder(path);
        if (path.isEmpty())
            return;
        // Without a report, as after opening a saved file, the default options apply.
        ExportPdf(*m_pages, path, m_report ? m_report->pdfOptions : PdfOptions{});
    });
}

void PreviewWindow::ExportToDocx()
{
    Guarded([&] {
        const QString path = ui::Dialogs().SaveFileName(tr("Exportar a Word"), ProposedPath(m_pages->title, "docx"),
                                                        QString::fromUtf8(kFilterDocx));
        RememberFolder(path);
        if (path.isEmpty())
            return;
        ExportDocx(*m_pages, path, m_report ? m_report->docxOptions : DocxOptions{});
    });
}

void PreviewWindow::PageSetup()
{
    if (!m_report)
        return;
    Guarded([&] {
        ReportPage& page = m_report->Page();
        // Nothing is printed here; the printer only carries the page layout into the dialog and
        // back.
        QPrinter printer(QPrinter::HighResolution);
        // Paper size is kept upright with the orientation apart: landscape A4 stays 210 by 297
        // with landscape set. pageSize() below also ignores the orientation, so the sides are not
        // swapped on the way back.
        const QSizeF upright(page.paperWidth, page.paperHeight);
        printer.setPageLayout(QPageLayout(QPageSize(upright, QPageSize::Millimeter),
                                          page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(page.marginLeft, page.marginTop, page.marginRight, page.marginBottom),
                                          QPageLayout::Millimeter));
        QPageSetupDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        const QPageLayout layout = printer.pageLayout();
        const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
        const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
        page.paperWidth = size.width();
        page.paperHeight = size.height();
        page.landscape = layout.orientation() == QPageLayout::Landscape;
        page.marginLeft = margins.left();
        page.marginRight = margins.right();
        page.marginTop = margins.top();
        page.marginBottom = margins.bottom();
        // The new paper only takes effect by preparing the report again; the pointer is then
        // fetched anew and Reload replaces what the view held from the earlier pages.
        m_report->PrepareReport();
        m_pages = &m_report->Prepared();
        Reload();
    });
}

} // namespace report
