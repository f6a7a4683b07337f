/*
 * Turns a filter text into a tree of nodes and evaluates that tree against one row at a time.
 * Parsing is recursive descent over a single cursor, one method per precedence level, loosest
 * first: or, and, not, comparison, operand. Field names go through the caller's resolver during
 * parsing, so evaluation works with row positions, and the tree fits rows laid out as the resolver
 * assumed. Eval yields a cell value or a Boolean, and Accepts turns either into the row's verdict.
 * The nodes own their operands and literals and keep no reference to the text.
 */
#include "filterexpr.h"

#include "fieldvalues.h"

namespace pdata_detail {

namespace {

using Node = std::unique_ptr<FilterExpr>;

class FieldNode : public FilterExpr {
public:
    explicit FieldNode(int slot) : m_slot(slot) {}
    rtl::Variant Eval(const QVector<rtl::Variant>& row) const override
    {
        // A row shorter than the slot gives an invalid variant, which the operators above treat as
        // null.
        return m_slot < row.size() ? row[m_slot] : rtl::Variant();
    }

private:
    int m_slot;
};

class LiteralNode : public FilterExpr {
public:
    explicit LiteralNode(rtl::Variant v) : m_value(std::move(v)) {}
    rtl::Variant Eval(const QVector<rtl::Variant>&) const override { return m_value; }

private:
    rtl::Variant m_value;
};

enum class Op { Eq, Ne, Lt, Le, Gt, Ge, And, Or, Not, IsNull, IsNotNull };

class OpNode : public FilterExpr {
public:
    // The right operand stays null for Not, IsNull and IsNotNull, so their cases in Eval must
    // return before m_right is used.
    OpNode(Op op, Node left, Node right = nullptr) : m_op(op), m_left(std::move(left)), m_right(std::move(right)) {}

    rtl::Variant Eval(const QVector<rtl::Variant>& row) const override
    {
        switch (m_op) {
        // And and Or go through Accepts, so a bare Boolean field works as a condition, and the
        // right side is skipped once the left one decides.
        case Op::And: return m_left->Accepts(row) && m_right->Accepts(row);
        case Op::Or: return m_left->Accepts(row) || m_right->Accepts(row);
        // Logic has two values, not SQL's three: with a null in a, "a = 1" is false and so "not a
        // = 1" accepts the row, while "a <> 1" refuses it.
        case Op::Not: return !m_left->Accepts(row);
        case Op::IsNull: return rtl::VarIsEmptyOrNull(m_left->Eval(row));
        case Op::IsNotNull: return !rtl::VarIsEmptyOrNull(m_left->Eval(row));
        default: break;
        }
        const rtl::Variant a = m_left->Eval(row), b = m_right->Eval(row);
        // A null takes part in no comparison.
        if (rtl::VarIsEmptyOrNull(a) || rtl::VarIsEmptyOrNull(b))
            return false;
        // Case-sensitive by CompareCells' default: 'abc' does not equal 'ABC'.
        const int c = CompareCells(a, b);
        switch (m_op) {
        case Op::Eq: return c == 0;
        case Op::Ne: return c != 0;
        case Op::Lt: return c < 0;
        case Op::Le: return c <= 0;
        case Op::Gt: return c > 0;
        // Stands for Ge; an operator added to Op without its own case would be evaluated as >=.
        default: return c >= 0;
        }
    }

private:
    Op m_op;
    Node m_left, m_right;
};

class Parser {
public:
    Parser(const QString& text, const FilterExpr::Resolver& resolve) : m_s(text), m_resolve(resolve) {}

    Node Run()
    {
        Node n = Or();
        Blanks();
        // Leftover text is an error: "a = 1 b" stops after the 1, and "a = b = c" stops at the
        // second sign.
        if (m_i < m_s.size())
            Bad();
        return n;
    }

private:
    [[noreturn]] void Bad() const
    {
        throw FilterSyntaxError{QStringLiteral("Filter expression incorrectly formatted: '%1'").arg(m_s)};
    }

    void Blanks()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }

    static bool WordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    // Consumes the keyword when it stands next, as a whole word.
    bool Keyword(const char* word)
    {
        Blanks();
        const QLatin1String w(word);
        if (m_s.mid(m_i, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const int end = m_i + int(w.size());
        // Without this check a name such as "nullable" would be read as the keyword null followed
        // by "able".
        if (end < m_s.size() && WordChar(m_s[end]))
            return false;
        m_i = end;
        return true;
    }

    bool Symbol(const char* sym)
    {
        Blanks();
        const QLatin1String s(sym);
        if (!m_s.mid(m_i).startsWith(s))
            return false;
        m_i += int(s.size());
        return true;
    }

    Node Or()
    {
        Node n = And();
        // And() binds tighter, so "a = 1 or b = 2 and c = 3" becomes a = 1 or (b = 2 and c = 3).
        while (Keyword("or"))
            n = std::make_unique<OpNode>(Op::Or, std::move(n), And());
        return n;
    }

    Node And()
    {
        Node n = Unary();
        while (Keyword("and"))
            n = std::make_unique<OpNode>(Op::And, std::move(n), Unary());
        return n;
    }

    Node Unary()
    {
        // Takes a whole comparison but stops before "and": "not a = 1 and b = 2" is (not a = 1)
        // and b = 2.
        if (Keyword("not"))
            return std::make_unique<OpNode>(Op::Not, Unary());
        return Comparison();
    }

    Node Comparison()
    {
        Blanks();
        if (Symbol("(")) {
            // A parenthesised condition, or an operand in parentheses.
            Node inner = Or();
            if (!Symbol(")"))
                Bad();
            return MaybeCompare(std::move(inner));
        }
        return MaybeCompare(Operand());
    }

    Node MaybeCompare(Node left)
    {
        if (Keyword("is")) {
            const bool negate = Keyword("not");
            if (!Keyword("null"))
                Bad();
            return std::make_unique<OpNode>(negate ? Op::IsNotNull : Op::IsNull, std::move(left));
        }
        // Two-character signs come before their first characters; with "<" tried first, "<=" would
        // leave a "=" that Operand refuses.
        static const struct { const char* sym; Op op; } ops[] = {
            {"<>", Op::Ne}, {"!=", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge}, {"=", Op::Eq}, {"<", Op::Lt}, {">", Op::Gt}};
        for (const auto& o : ops)
            if (Symbol(o.sym))
                return std::make_unique<OpNode>(o.op, std::move(left), Operand());
        // No operator follows, so the operand itself is the condition.
        return left;
    }

    Node Operand()
    {
        Blanks();
        if (m_i >= m_s.size())
            Bad();
        const QChar c = m_s[m_i];
        if (c == QLatin1Char('\'')) {
            QString text;
            for (++m_i;; ++m_i) {
                if (m_i >= m_s.size())
                    Bad();
                if (m_s[m_i] == QLatin1Char('\'')) {
                    // A doubled quote is one quote of the text: 'O''Brien' gives O'Brien. The
                    // cursor steps over the second one here and the loop moves on.
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        ++m_i;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                text += m_s[m_i];
            }
            return std::make_unique<LiteralNode>(text);
        }
        if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            const int start = m_i++;
            while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == QLatin1Char('.')))
                ++m_i;
            bool ok = false;
            const QString num = m_s.mid(start, m_i - start);
            const double d = num.toDouble(&ok);
            if (!ok)
                Bad();
            // "5" becomes a 64-bit integer, "5.0" a double.
            if (!num.contains(QLatin1Char('.')))
                return std::make_unique<LiteralNode>(rtl::Variant(num.toLongLong()));
            return std::make_unique<LiteralNode>(rtl::Variant(d));
        }
        // Brackets allow names that a bare word cannot give: with blanks, starting with a digit,
        // or equal to a keyword, as in [null].
        if (c == QLatin1Char('[')) {
            const int end = m_s.indexOf(QLatin1Char(']'), m_i);
            if (end < 0)
                Bad();
            const QString name = m_s.mid(m_i + 1, end - m_i - 1);
            m_i = end + 1;
            return std::make_unique<FieldNode>(m_resolve(name));
        }
        if (Keyword("null"))
            return std::make_unique<LiteralNode>(rtl::Variant());
        if (Keyword("true"))
            return std::make_unique<LiteralNode>(rtl::Variant(true));
        if (Keyword("false"))
            return std::make_unique<LiteralNode>(rtl::Variant(false));
        if (!WordChar(c))
            Bad();
        const int start = m_i;
        while (m_i < m_s.size() && WordChar(m_s[m_i]))
            ++m_i;
        return std::make_unique<FieldNode>(m_resolve(m_s.mid(start, m_i - start)));
    }

    // References to Parse's arguments, valid because the parser lives no longer than that call.
    const QString& m_s;
    const FilterExpr::Resolver& m_resolve;
    int m_i = 0;
};

} // namespace

std::unique_ptr<FilterExpr> FilterExpr::Parse(const QString& text, const Resolver& resolve)
{
    return Parser(text, resolve).Run();
}

} // namespace pdata_detail
