#pragma once
// One report: a template, the data sets it prints, the answers to its variables,
// its user functions and hooks, and the pages it made last.
//
//   report::Report rpt;
//   rpt.LoadFromFile(path);
//   rpt.RegisterDataSet("frxDBDtsCdsDocPlan", &cdsDocPlan);
//   rpt.OnGetValue = [&](const QString& name, QVariant& value) { ... return true; };
//   rpt.AddFunction("Encabezado", [&](const QVariantList& a) { return QVariant(Encabezado(a.value(0).toInt())); });
//   rpt.FindObject("ImgMarco")->OnBeforePrint = [&](report::Component& c) { ... };
//   rpt.PrepareReport();
//   rpt.ShowPreview(parent);  // or Print, ExportPdf, ExportDocx
//
// Expressions stand in memo texts between [ and ]: DataSet."FIELD", a bare name
// (a declared variable, else a field of the band's data set, else a variable),
// Page#, TotalPages#, Line# (row of the data band), Date, Time, 'text', numbers,
// Function(arguments), with + - * / = <> < > <= >= and or not and parentheses.
// A variable that nobody answers, and an expression that cannot be read, print
// as empty text.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include "report/PreparedPages.h"
#include "report/Template.h"
#include "report/DocxExport.h"
#include "report/PdfExport.h"

class PDataSet;
class QWidget;
class QPrinter;

namespace report {

class Engine;

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // --- design ---------------------------------------------------------------
    // rtl::EInOutError when the file cannot be read or is no template.
    void LoadFromFile(const QString& path);
    // The same file, read when the template is first needed (its design looked
    // at or its pages made), so that a set of many reports costs only the ones
    // used; that first use fails as LoadFromFile would, and again at every use
    // until the file reads.
    void LoadFromFileWhenUsed(const QString& path);
    void LoadFromJson(const QByteArray& json);
    void SetTemplate(Template design);
    Template& Design() { return Loaded(); }
    const Template& Design() const { return Loaded(); }
    ReportPage& Page() { return Loaded().page; }
    Band* FindBand(const QString& name) const { return Loaded().FindBand(name); }
    ReportObject* FindObject(const QString& name) const { return Loaded().FindObject(name); }
    // Bands, objects and the page ("Page1").
    Component* FindComponent(const QString& name) const { return Loaded().FindComponent(name); }

    // --- data -----------------------------------------------------------------
    // The data set (not owned) that bands and DataSet."FIELD" reach under `name`.
    void RegisterDataSet(const QString& name, PDataSet* dataSet);
    void UnregisterDataSet(const QString& name);
    PDataSet* DataSet(const QString& name) const;

    // Answers a variable: true with the value set, false when it does not know it.
    using VariableHandler = std::function<bool(const QString& name, QVariant& value)>;
    VariableHandler OnGetValue;

    using UserFunction = std::function<QVariant(const QVariantList& arguments)>;
    // Names compare without letter case, as the expressions are written.
    void AddFunction(const QString& name, UserFunction function);
    void RemoveFunction(const QString& name);

    // --- hooks ----------------------------------------------------------------
    // Before each print of any band, object or page, ahead of its own hook.
    std::function<void(Component&)> OnBeforePrint;
    // At the start of each pass of a preparation (two when TotalPages# is used).
    std::function<void(Report&)> OnStartReport;

    // --- while pages are made (hooks, user functions) ---------------------------
    // The number printed as Page# on the page being made, from 1.
    int PageNo() const;
    // Index of the page being made, from 0.
    int PageIndex() const;
    // The page count of the first pass in the second; 0 in a single pass until the end.
    int TotalPages() const;
    bool FinalPass() const;
    // Row number (from 1) of the innermost data band printing.
    int LineNo() const;
    // Evaluates an expression where the preparation stands (or against the data
    // sets' current rows outside one).
    QVariant Calc(const QString& expression);

    // --- preparation -----------------------------------------------------------
    // Whether the preparation keeps what the bands printed for the Word export
    // (the pages alone serve preview, print and PDF); off for runs that only print.
    bool keepFlow = true;
    // Makes the pages. Every registered data set is back on its row afterwards;
    // a failure of a hook, a function or a picture propagates and leaves the
    // former pages.
    void PrepareReport();
    const PreparedPages& Prepared() const { return m_prepared; }
    PreparedPages& Prepared() { return m_prepared; }

    // --- outputs (of the prepared pages) ----------------------------------------
    // Modal preview; prepares first when nothing is prepared.
    void ShowPreview(QWidget* parent = nullptr);
    // QPrintDialog (unless showDialog is false) and the printer; false when cancelled.
    bool Print(QWidget* parent = nullptr, bool showDialog = true);
    void PrintTo(QPrinter& printer);
    PdfOptions pdfOptions;
    DocxOptions docxOptions;
    void ExportPdf(const QString& path);
    void ExportDocx(const QString& path);

private:
    friend class Engine;
    Template& Loaded() const;
    // The template, read from m_pendingFile at its first use when that is set.
    mutable Template m_template;
    mutable QString m_pendingFile;
    PreparedPages m_prepared;
    std::map<QString, PDataSet*> m_dataSets;
    std::map<QString, UserFunction> m_functions;  // key: upper case
    Engine* m_engine = nullptr;                   // during PrepareReport only
};

} // namespace report
