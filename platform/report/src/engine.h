#pragma once
// One pass of a preparation: walks the bands over their data sets and lays the
// pages out. Pages end where the room above the page footer ends; a band that
// does not fit moves to the next page, or is cut between lines when it may split.
#include <map>
#include <vector>
#include "expression.h"
#include "flow.h"
#include "report/PreparedPages.h"
#include "report/Template.h"

class PDataSet;

namespace report {

class Report;

namespace detail {
class PlainTextMemo;
}

class Engine : public detail::ExprContext {
public:
    // memo, when given, keeps plain texts laid out for the passes that share it.
    Engine(Report& report, bool finalPass, int totalPages, detail::PlainTextMemo* memo = nullptr);
    PreparedPages Run();

    int PageNo() const { return m_pageNo; }
    int PageIndex() const { return int(m_out.pages.size()) - 1; }
    int TotalPages() const { return m_totalPages; }
    bool FinalPass() const { return m_finalPass; }
    int LineNo() const { return m_ctx.empty() ? 0 : m_ctx.back().line; }
    QVariant Calc(const QString& expression);

    QVariant Field(const QString& dataSet, const QString& field) override;
    QVariant Name(const QString& name) override;
    QVariant Call(const QString& name, const QVariantList& arguments, bool& known) override;

private:
    // A band laid out: items from the band's top-left corner, and its height.
    struct Content {
        std::vector<PageItem> items;
        double height = 0;
        std::vector<double> breaks; // where the band's text asks for a new page, ascending
    };
    struct DataContext {
        PDataSet* dataSet = nullptr;
        int line = 0;
    };

    void RunHooks(Component& component);
    bool ShowsOnThisPage(const Band& band, bool pageBand) const;
    // Hooks, visibility, layout and placing; false when it printed nothing.
    bool PrintBand(Band& band, bool pageBand = false);
    void PrintDataBand(Band& band);
    Content LayoutBand(Band& band);
    void LayoutObject(Band& band, ReportObject& object, std::vector<PageItem>& items, double& contentHeight,
                      bool& removed, std::vector<double>& breaks);
    void Place(Content content, bool pageBand, bool mayMove);
    void PlacePiece(Content content, bool mayMove);
    // Splits content at the height cut: what stays above it is returned, content keeps the rest.
    static std::vector<PageItem> Cut(Content& content, double cut);
    // Moves the items onto the current page: across by the left margin, down by top.
    void Emit(std::vector<PageItem>&& items, double top);
    double SplitPoint(const Content& content, double room) const;

    void StartPage();
    void EndPage(bool last);
    void NewPage();

    PDataSet* DataSetNamed(const QString& name) const;
    // marked, when given, gets the text with the page number and count as marks.
    QString ExpandText(const ReportObject& object, QString* marked = nullptr);
    QString FormatValue(const QVariant& value, const QString& format) const;
    const detail::Node* Parsed(const QString& expression);

    Report& m_report;
    Template& m_t;
    bool m_finalPass;
    int m_totalPages;
    PreparedPages m_out;
    int m_pageNo = 0;
    bool m_restartNumbers = false;
    double m_curY = 0;
    double m_bottom = 0;
    bool m_pageHasContent = false;
    bool m_titlePrinted = false;
    std::vector<Band*> m_reprint;
    std::vector<DataContext> m_ctx;
    std::map<QString, std::vector<detail::TextPart>> m_texts;
    std::map<QString, detail::NodePtr> m_exprs;
    std::map<QString, std::pair<QImage, QByteArray>> m_pictures;
    detail::PlainTextMemo* m_memo;

    // The flow of the final pass, for the exports that lay the report out again.
    void RecordObject(const ReportObject& object, const std::vector<PageItem>& items, double contentHeight,
                      const QString& source, const QString& marked);
    void RecordBand(const Band& band, const Content& content, bool pageBand, double top);
    std::shared_ptr<detail::Flow> m_flow;
    std::vector<detail::FlowObject> m_flowObjects;
    int m_pageAsked = 0;   // times Page# was read, to tell the parts that print it
    int m_pagesAsked = 0;
};

} // namespace report
