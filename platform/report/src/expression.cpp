/*
 * Turns the text of a report object into literal and expression parts and computes the
 * expressions. SplitText finds the bracketed pieces and hands each one to Parse, which runs a
 * recursive descent Parser over a Lexer and returns a tree of Node, or null when the text is not a
 * whole expression. Evaluate then walks such a tree, asking the ExprContext for fields, names and
 * calls, and Builtin for calls the context does not know. Evaluation only reads the tree, so one
 * parse can serve many evaluations.
 */
#include "expression.h"

#include <QDateTime>
#include "rtl/datetime.h"
#include "rtl/sysutils.h"
#include "rtl/variant.h"

namespace report::detail {

enum class Op { Literal, Field, Name, Call, Neg, Not, Add, Sub, Mul, Div, Eq, Ne, Lt, Gt, Le, Ge, And, Or };

struct Node {
    Op op = Op::Literal;
    QVariant value;      // Literal
    QString a, b;        // Field: data set, field; Name and Call: the name
    // Operands in source order: one for Neg and Not, two for the binary operators, and as many as
    // were written for Call.
    std::vector<NodePtr> args;
};

namespace {

// Bad stands for a character or an unclosed quote that the grammar cannot use. No rule accepts it,
// so the Lexer needs no error path of its own: the parse fails when it reaches the token.
enum class Tok { End, Number, String, Quoted, Ident, Punct, Bad };

struct Token {
    Tok kind = Tok::End;
    QString text;
};

// Keeps one token of lookahead in m_tok. TakePunct and TakeWord consume it only on a match, so the
// parser can try alternatives in turn without backing up.
class Lexer {
public:
    explicit Lexer(const QString& s) : m_s(s) { Advance(); }
    const Token& Peek() const { return m_tok; }
    Token Take()
    {
        Token t = m_tok;
        Advance();
        return t;
    }
    bool TakePunct(const char* p)
    {
        if (m_tok.kind == Tok::Punct && m_tok.text == QLatin1String(p)) {
            Advance();
            return true;
        }
        return false;
    }
    bool TakeWord(const char* w)
    {
        if (m_tok.kind == Tok::Ident && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) {
            Advance();
            return true;
        }
        return false;
    }

private:
    void Advance()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
        // The reset leaves an End token, so reading past the end of the text keeps returning End.
        m_tok = Token{};
        if (m_i >= m_s.size())
            return;
        const QChar c = m_s[m_i];
        if (c.isDigit()) {
            const int start = m_i;
            while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == QLatin1Char('.')))
                ++m_i;
            m_tok = {Tok::Number, m_s.mid(start, m_i - start)};
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Pascal quoting: a doubled quote stands for itself.
            QString text;
            ++m_i;
            for (;;) {
                if (m_i >= m_s.size()) {
                    m_tok = {Tok::Bad, {}};
                    return;
                }
                if (m_s[m_i] == c) {
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == c) {
                        text += c;
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                text += m_s[m_i++];
            }
            m_tok = {c == QLatin1Char('"') ? Tok::Quoted : Tok::String, text};
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = m_i;
            while (m_i < m_s.size() && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == QLatin1Char('_')))
                ++m_i;
            // One closing # belongs to the name, which makes Page# a single identifier. Elsewhere
            // outside quotes a # gives a Bad token.
            if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('#'))
                ++m_i;
            m_tok = {Tok::Ident, m_s.mid(start, m_i - start)};
        } else {
            static const char* const two[] = {"<>", "<=", ">="};
            // The two-character operators go first; otherwise <= would come out as < followed by
            // =, and Compare would fail on the second token.
            for (const char* t : two) {
                if (m_s.mid(m_i, 2) == QLatin1String(t)) {
                    m_tok = {Tok::Punct, QLatin1String(t)};
                    m_i += 2;
                    return;
                }
            }
            if (QStringLiteral("+-*/=<>(),.").contains(c))
                m_tok = {Tok::Punct, QString(c)};
            else
                m_tok = {Tok::Bad, QString(c)};
            ++m_i;
        }
    }

    // A reference, not a copy: the text must outlive the lexer and the parser that holds it.
    const QString& m_s;
    int m_i = 0;
    Token m_tok;
};

struct ParseError {};

NodePtr Make(Op op, std::vector<NodePtr> args)
{
    auto n = std::make_shared<Node>();
    n->op = op;
    n->args = std::move(args);
    return n;
}

// Each method handles one level of precedence and calls the next tighter one for its operands: Or,
// And, NotExpr, Compare, Sum, Product, Unary, Primary. A new operator belongs at the level that
// matches how tightly it binds.
class Parser {
public:
    explicit Parser(const QString& s) : m_lex(s) {}
    NodePtr ParseAll()
    {
        NodePtr n = Or();
        // Anything left over makes the whole text invalid, so "a b" is refused instead of being
        // read as a.
        if (m_lex.Peek().kind != Tok::End)
            throw ParseError{};
        return n;
    }

private:
    NodePtr Or()
    {
        NodePtr n = And();
        while (m_lex.TakeWord("or"))
            n = Make(Op::Or, {n, And()});
        return n;
    }
    NodePtr And()
    {
        NodePtr n = NotExpr();
        while (m_lex.TakeWord("and"))
            n = Make(Op::And, {n, NotExpr()});
        return n;
    }
    NodePtr NotExpr()
    {
        // Not sits above the comparison: not a = b negates the result of a = b, not a alone.
        if (m_lex.TakeWord("not"))
            return Make(Op::Not, {NotExpr()});
        return Compare();
    }
    NodePtr Compare()
    {
        NodePtr n = Sum();
        static const struct { const char* p; Op op; } ops[] = {
            {"=", Op::Eq}, {"<>", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge}, {"<", Op::Lt}, {">", Op::Gt}};
        // At most one comparison per level: a < b < c leaves the second < unread and the parse
        // fails, while (a < b) = c is accepted.
        for (const auto& o : ops)
            if (m_lex.TakePunct(o.p))
                return Make(o.op, {n, Sum()});
        return n;
    }
    NodePtr Sum()
    {
        NodePtr n = Product();
        // Looping with n as the left operand groups from the left: 10 - 4 - 3 becomes (10 - 4) -
        // 3, which is 3. Recursing on the right would give 9.
        for (;;) {
            if (m_lex.TakePunct("+"))
                n = Make(Op::Add, {n, Product()});
            else if (m_lex.TakePunct("-"))
                n = Make(Op::Sub, {n, Product()});
            else
                return n;
        }
    }
    NodePtr Product()
    {
        NodePtr n = Unary();
        for (;;) {
            if (m_lex.TakePunct("*"))
                n = Make(Op::Mul, {n, Unary()});
            else if (m_lex.TakePunct("/"))
                n = Make(Op::Div, {n, Unary()});
            else
                return n;
        }
    }
    NodePtr Unary()
    {
        if (m_lex.TakePunct("-"))
            return Make(Op::Neg, {Unary()});
        return Primary();
    }
    NodePtr Primary()
    {
        const Token t = m_lex.Take();
        auto n = std::make_shared<Node>();
        switch (t.kind) {
        case Tok::Number: {
            bool ok = false;
            if (t.text.contains(QLatin1Char('.'))) {
                n->value = t.text.toDouble(&ok);
            } else {
                const qlonglong v = t.text.toLongLong(&ok);
                // Literals that fit stay int and larger ones stay qlonglong: 5 is an int,
                // 2147483648 is not. Digits beyond the qlonglong range clear ok and end in a
                // ParseError.
                n->value = (v >= INT_MIN && v <= INT_MAX) ? QVariant(int(v)) : QVariant(v);
            }
            if (!ok)
                throw ParseError{};
            return n;
        }
        case Tok::String:
        case Tok::Quoted:
            n->value = t.text;
            return n;
        case Tok::Ident:
            if (m_lex.TakePunct(".")) {
                // Taken whatever the word is, so a field called Or or Not still works after the
                // dot. Double quotes allow field names with spaces; single quotes are refused
                // here.
                const Token f = m_lex.Take();
                if (f.kind != Tok::Quoted && f.kind != Tok::Ident)
                    throw ParseError{};
                n->op = Op::Field;
                n->a = t.text;
                n->b = f.text;
                return n;
            }
            if (m_lex.TakePunct("(")) {
                n->op = Op::Call;
                n->a = t.text;
                // Empty parentheses mean no arguments. After a comma another argument is required,
                // so f(1,) fails in Primary.
                if (!m_lex.TakePunct(")")) {
                    do
                        n->args.push_back(Or());
                    while (m_lex.TakePunct(","));
                    if (!m_lex.TakePunct(")"))
                        throw ParseError{};
                }
                return n;
            }
            n->op = Op::Name;
            n->a = t.text;
            return n;
        case Tok::Punct:
            if (t.text == QLatin1String("(")) {
                NodePtr inner = Or();
                if (!m_lex.TakePunct(")"))
                    throw ParseError{};
                return inner;
            }
            throw ParseError{};
        default:
            throw ParseError{};
        }
    }

    Lexer m_lex;
};

// Booleans count as numbers, so they are added and compared by value instead of as text.
bool IsNumber(const QVariant& v)
{
    return rtl::VarIsNumeric(v) || v.typeId() == QMetaType::Bool;
}

bool IsDate(const QVariant& v)
{
    return rtl::VarIsDate(v);
}

double AsNumber(const QVariant& v)
{
    if (IsDate(v))
        return rtl::VarToDateTime(v);
    return rtl::VarToFloat(v);
}

// Whole numbers stay whole, so that "ARTICULO " + (n + 1) reads "ARTICULO 2".
QVariant NumberResult(double d, const QVariant& a, const QVariant& b)
{
    // An empty or null operand counts as whole, so it does not by itself turn an integer result
    // into a double.
    auto whole = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt ||
               t == QMetaType::ULongLong || t == QMetaType::Short || t == QMetaType::Bool || !v.isValid() ||
               rtl::VarIsNull(v);
    };
    // The range is checked before the cast because converting an out-of-range double to int is
    // undefined. 2147483647 + 1 therefore stays a double, 2147483648.
    if (whole(a) && whole(b) && d >= double(INT_MIN) && d <= double(INT_MAX))
        return QVariant(int(d));
    return QVariant(d);
}

// Compares by value only when both sides are numbers or dates; otherwise both become text and case
// counts. The number 10 thus sorts before the text "9", since "1" comes before "9".
int CompareValues(const QVariant& a, const QVariant& b)
{
    if ((IsNumber(a) || IsDate(a)) && (IsNumber(b) || IsDate(b))) {
        const double x = AsNumber(a), y = AsNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(rtl::VarToStr(a), rtl::VarToStr(b));
}

// Function names ignore case. A missing argument reads as an empty value, and an unknown function
// returns an empty value instead of failing.
QVariant Builtin(const QString& name, const QVariantList& args)
{
    const QString n = name.toUpper();
    auto arg = [&](int i) { return i < args.size() ? args[i] : QVariant(); };
    if (n == QLatin1String("IIF"))
        return rtl::VarToBool(arg(0)) ? arg(1) : arg(2);
    if (n == QLatin1String("UPPERCASE"))
        return rtl::VarToStr(arg(0)).toUpper();
    if (n == QLatin1String("LOWERCASE"))
        return rtl::VarToStr(arg(0)).toLower();
    if (n == QLatin1String("TRIM"))
        return rtl::VarToStr(arg(0)).trimmed();
    if (n == QLatin1String("LENGTH"))
        return int(rtl::VarToStr(arg(0)).size());
    if (n == QLatin1String("FORMATFLOAT"))
        return rtl::FormatFloat(rtl::VarToStr(arg(0)), rtl::VarToFloat(arg(1)));
    if (n == QLatin1String("FORMATDATETIME"))
        return rtl::FormatDateTime(rtl::VarToStr(arg(0)), rtl::VarToDateTime(arg(1)));
    if (n == QLatin1String("DATETOSTR"))
        return rtl::DateToStr(rtl::VarToDateTime(arg(0)));
    return {};
}

} // namespace

// ParseError never leaves this function; callers test for null. Empty text also gives null,
// because Primary finds no operand.
NodePtr Parse(const QString& text)
{
    try {
        return Parser(text).ParseAll();
    } catch (const ParseError&) {
        return nullptr;
    }
}

QVariant Evaluate(const Node& node, ExprContext& ctx)
{
    // Evaluates the operand anew on every call, context lookups included. Cases that need a value
    // more than once keep it in a local first.
    auto arg = [&](int i) { return Evaluate(*node.args[size_t(i)], ctx); };
    switch (node.op) {
    case Op::Literal:
        return node.value;
    case Op::Field:
        return ctx.Field(node.a, node.b);
    case Op::Name:
        // Date and Time are answered before the context is asked, so a context name spelled the
        // same is never reached. Time is text, and its fixed-width HH:mm:ss form still sorts in
        // time order.
        if (node.a.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
            return rtl::VarFromDateTime(rtl::FromQDate(QDate::currentDate()));
        if (node.a.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0)
            return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        return ctx.Name(node.a);
    case Op::Call: {
        QVariantList args;
        // All arguments are computed before the call, so IIF evaluates both of its branches
        // whichever one it returns.
        for (size_t i = 0; i < node.args.size(); ++i)
            args << arg(int(i));
        bool known = false;
        // The context goes first and can replace a built-in function by setting known.
        QVariant v = ctx.Call(node.a, args, known);
        return known ? v : Builtin(node.a, args);
    }
    case Op::Neg: {
        const QVariant v = arg(0);
        return NumberResult(-AsNumber(v), v, v);
    }
    case Op::Not:
        return !rtl::VarToBool(arg(0));
    case Op::Add: {
        const QVariant a = arg(0), b = arg(1);
        // One empty side still adds as a number, but two empty sides join as text, so the result
        // is a string and not a number.
        if ((IsNumber(a) || rtl::VarIsEmptyOrNull(a)) && (IsNumber(b) || rtl::VarIsEmptyOrNull(b)) &&
            !(rtl::VarIsEmptyOrNull(a) && rtl::VarIsEmptyOrNull(b)))
            return NumberResult(AsNumber(a) + AsNumber(b), a, b);
        return rtl::VarToStr(a) + rtl::VarToStr(b);
    }
    case Op::Sub: {
        const QVariant a = arg(0), b = arg(1);
        return NumberResult(AsNumber(a) - AsNumber(b), a, b);
    }
    case Op::Mul: {
        const QVariant a = arg(0), b = arg(1);
        return NumberResult(AsNumber(a) * AsNumber(b), a, b);
    }
    case Op::Div: {
        // The divisor is evaluated first; when it is 0 the result is empty and the left side is
        // never evaluated. Otherwise the result is a double even when it comes out whole: 6 / 3
        // gives 2.0.
        const double d = AsNumber(arg(1));
        return d == 0 ? QVariant() : QVariant(AsNumber(arg(0)) / d);
    }
    case Op::Eq:
        // Equality uses rtl::VarEquals while the ordering operators use CompareValues, so a change
        // to one does not reach the other.
        return rtl::VarEquals(arg(0), arg(1));
    case Op::Ne:
        return !rtl::VarEquals(arg(0), arg(1));
    case Op::Lt:
        return CompareValues(arg(0), arg(1)) < 0;
    case Op::Gt:
        return CompareValues(arg(0), arg(1)) > 0;
    case Op::Le:
        return CompareValues(arg(0), arg(1)) <= 0;
    case Op::Ge:
        return CompareValues(arg(0), arg(1)) >= 0;
    case Op::And:
        // The right side is evaluated only when the left does not settle the result; Or does the
        // same.
        return rtl::VarToBool(arg(0)) && rtl::VarToBool(arg(1));
    case Op::Or:
        return rtl::VarToBool(arg(0)) || rtl::VarToBool(arg(1));
    }
    return {};
}

// "Page [Page#] of [x" gives the literal "Page ", the expression Page# and the literal " of [x". A
// part with a null expression is plain text; otherwise its text is the source between the
// brackets.
std::vector<TextPart> SplitText(const QString& text)
{
    std::vector<TextPart> parts;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // The matching bracket, skipping quoted texts and nested brackets.
        int depth = 0;
        int j = i;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            // Brackets inside quotes do not count. A doubled quote closes and reopens at once, so
            // it needs no case here. Quotes outside brackets never get this far, so an apostrophe
            // in plain text has no effect.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quote = c;
            else if (c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(']') && --depth == 0)
                break;
        }
        // No matching bracket: everything from the opening one on is literal, including any later
        // brackets.
        if (j >= text.size()) {
            literal += text.mid(i);
            break;
        }
        const QString source = text.mid(i + 1, j - i - 1);
        NodePtr expr = Parse(source);
        if (!expr) {
            // Text that does not parse keeps its brackets and joins the literal around it, so "[]"
            // prints as it stands.
            literal += text.mid(i, j - i + 1);
        } else {
            if (!literal.isEmpty())
                parts.push_back({literal, nullptr});
            literal.clear();
            parts.push_back({source, expr});
        }
        i = j + 1;
    }
    if (!literal.isEmpty())
        parts.push_back({literal, nullptr});
    return parts;
}

// A plain substring search that ignores case and does not look at brackets, so the name in literal
// text counts too.
bool NamesTotalPages(const QString& text)
{
    return text.contains(QLatin1String("TotalPages#"), Qt::CaseInsensitive);
}

} // namespace report::detail
