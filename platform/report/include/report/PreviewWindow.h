#pragma once
// The preview of prepared pages: no editing; print, open and save a prepared
// report, export to PDF and DOCX, zoom, find, outline, page setup and a page
// navigator. Widgets carry object names ("ActPrint", "EdtFind", "SpnPage", ...)
// so tests drive them.
#include <QDialog>
#include <memory>
#include "report/PreparedPages.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QTreeWidget;

namespace report {

class Report;
class PageView;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // Previews the report's prepared pages; page setup prepares it again.
    explicit PreviewWindow(Report& report, QWidget* parent = nullptr);
    // Previews pages alone (an opened file); page setup is not offered.
    explicit PreviewWindow(PreparedPages pages, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    const PreparedPages& Pages() const { return *m_pages; }
    int CurrentPage() const { return m_page; }  // from 0
    void GoToPage(int index);
    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);
    // Finds the next occurrence and shows its page; false when there is none.
    bool FindNext(const QString& text);
    FindHit LastHit() const { return m_hit; }

    void PrintReport();
    void OpenReport();
    void SaveReport();
    void ExportToPdf();
    void ExportToDocx();
    void PageSetup();

private:
    void Build();
    void Reload();
    void UpdateState();
    const PreparedPages* m_pages = nullptr;
    PreparedPages m_own;
    Report* m_report = nullptr;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpinBox* m_spnPage = nullptr;
    QLabel* m_lblPages = nullptr;
    QComboBox* m_cmbZoom = nullptr;
    QLineEdit* m_edtFind = nullptr;
    QTreeWidget* m_tree = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    FindHit m_hit;
};

} // namespace report
