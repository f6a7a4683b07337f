#pragma once
// The small expression language of memo texts, group conditions and the
// beforePrint lines of a template. Parsing never throws: a text that cannot be
// read stays as it was written.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

namespace report::detail {

class ExprContext {
public:
    virtual ~ExprContext() = default;
    // DataSet."FIELD"
    virtual QVariant Field(const QString& dataSet, const QString& field) = 0;
    // A bare name: Page#, a variable, a field of the band's data set.
    virtual QVariant Name(const QString& name) = 0;
    // Function(arguments); `known` false sends the call to the built-in functions.
    virtual QVariant Call(const QString& name, const QVariantList& arguments, bool& known) = 0;
};

struct Node;
using NodePtr = std::shared_ptr<const Node>;

// nullptr when the text is no expression.
NodePtr Parse(const QString& text);
QVariant Evaluate(const Node& node, ExprContext& context);

// A memo text cut into literal parts and [expression] parts.
struct TextPart {
    QString literal;  // the text, or the expression's source when expr is null
    NodePtr expr;
};
std::vector<TextPart> SplitText(const QString& text);

// Whether the text names TotalPages# anywhere (the report then needs two passes).
bool NamesTotalPages(const QString& text);

} // namespace report::detail
