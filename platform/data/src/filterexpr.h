#pragma once
// Internal: the client-side filter of a data set, an expression of comparisons
// between fields and literals, e.g. "cod_pais > 0 AND nom_pais <> 'X'".
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include "rtl/variant.h"

namespace pdata_detail {

struct FilterSyntaxError {
    QString message;
};

class FilterExpr {
public:
    virtual ~FilterExpr() = default;
    // A field name to its position in the row; throws for an unknown name.
    using Resolver = std::function<int(const QString& name)>;
    // Throws FilterSyntaxError for text it cannot read.
    static std::unique_ptr<FilterExpr> Parse(const QString& text, const Resolver& resolve);

    virtual rtl::Variant Eval(const QVector<rtl::Variant>& row) const = 0;
    bool Accepts(const QVector<rtl::Variant>& row) const { return Eval(row).toBool(); }
};

} // namespace pdata_detail
