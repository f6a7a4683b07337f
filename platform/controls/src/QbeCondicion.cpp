/*
 * Builds the text and bound values of a selection from the rows a user filled in. Construir takes
 * the rows in order: Buscar finds the column among the offered ones, Parse and OperadoresPara
 * settle the operator, Convertir gives the typed text the column's type, and a local binder names
 * the parameter. Text columns may be wrapped by Plegado, which must then go around column and
 * parameter alike. Failures leave as exceptions, so a caller gets a complete selection or none.
 * Nothing is remembered between calls.
 */
#include "QbeCondicion.h"

#include <QRegularExpression>
#include <limits>

#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "rtl/variant.h"

namespace zqbe {

namespace {

const char* const kValorInvalido = "El valor '%1' no es válido para el campo %2";
const char* const kCampoInvalido = "El campo '%1' no está disponible para la selección";
const char* const kOperadorInvalido = "El operador '%1' no se aplica al campo %2";

// One operator in its two spellings: texto is shown in the dialog and read back by Parse, sql goes
// into the statement.
struct Entrada {
    Operador op;
    const char* texto;
    const char* sql;
};
// The sql entry is read only for the six plain comparisons. Construir writes LIKE, BETWEEN and IS
// NULL itself, since those need more than an operator between two operands.
const Entrada kOperadores[] = {
    {Operador::Igual, "=", "="},          {Operador::Distinto, "<>", "<>"},
    {Operador::Mayor, ">", ">"},          {Operador::MayorIgual, ">=", ">="},
    {Operador::Menor, "<", "<"},          {Operador::MenorIgual, "<=", "<="},
    {Operador::Contiene, "Contiene", "LIKE"}, {Operador::EmpiezaPor, "Empieza por", "LIKE"},
    {Operador::Entre, "Entre", "BETWEEN"},    {Operador::EsNulo, "Es nulo", "IS NULL"},
};

const Entrada& Of(Operador op) {
    for (const Entrada& e : kOperadores)
        if (e.op == op)
            return e;
    // Each value of Operador has a row above, so this return only gives the function an end.
    return kOperadores[0];
}

// Unknown counts as text: such a column takes the pattern operators, keeps its value as typed and
// is bound as String.
bool EsTexto(PFieldType t) {
    switch (t) {
    case PFieldType::Unknown: case PFieldType::String: case PFieldType::FixedChar: case PFieldType::WideString:
    case PFieldType::Memo: case PFieldType::WideMemo:
        return true;
    default:
        return false;
    }
}

// Identifiers only: a column name is written into the statement, so nothing else may pass.
bool EsIdentificador(const QString& name) {
    // COD_EMPR matches; a name that starts with a digit or holds a blank, a dot or a quote does
    // not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

[[noreturn]] void ValorInvalido(const QString& valor, const TZQbeCampo& campo) {
    // Both arguments go into one arg call, so a "%2" inside the typed value is shown as typed and
    // not filled with the title.
    throw rtl::EConvertError(QString::fromUtf8(kValorInvalido).arg(valor, campo.Titulo));
}

bool Entero(const QString& text, qint64 min, qint64 max, qint64& out) {
    bool ok = false;
    const qint64 v = rtl::Trim(text).toLongLong(&ok);
    // Empty text and numbers beyond 64 bits already fail in toLongLong. The output is written only
    // on success.
    if (!ok || v < min || v > max)
        return false;
    out = v;
    return true;
}

// The values a whole-number column holds; false for other types.
bool RangoEntero(PFieldType t, qint64& min, qint64& max) {
    switch (t) {
    case PFieldType::ShortInt: min = -128; max = 127; return true;
    case PFieldType::Byte: min = 0; max = 255; return true;
    case PFieldType::SmallInt: min = -32768; max = 32767; return true;
    case PFieldType::Word: min = 0; max = 65535; return true;
    case PFieldType::Integer: min = std::numeric_limits<int>::min(); max = std::numeric_limits<int>::max(); return true;
    case PFieldType::LongWord: min = 0; max = std::numeric_limits<quint32>::max(); return true;
    case PFieldType::LargeInt:
        min = std::numeric_limits<qint64>::min();
        max = std::numeric_limits<qint64>::max();
        return true;
    default:
        return false;
    }
}

// The typed text as a value of the column's type.
rtl::Variant Convertir(const QString& raw, const TZQbeCampo& campo, const Opciones& op) {
    // Parsing uses the trimmed text, while messages and text columns keep the raw one, so blanks
    // typed into a text value still count.
    const QString text = rtl::Trim(raw);
    qint64 min = 0, max = 0;
    if (RangoEntero(campo.Tipo, min, max)) {
        qint64 whole = 0;
        if (!Entero(text, min, max, whole))
            ValorInvalido(raw, campo);
        // A LongWord reaches 4294967295, which an int can't hold, so it stays 64 bits wide. The
        // ranges of the other types fit an int, which makes the cast below lossless.
        if (campo.Tipo == PFieldType::LargeInt || campo.Tipo == PFieldType::LongWord)
            return whole;
        return static_cast<int>(whole);
    }
    switch (campo.Tipo) {
    case PFieldType::Float: case PFieldType::Currency: case PFieldType::Single: case PFieldType::BCD: {
        double d = 0;
        if (!rtl::TryStrToFloat(text, d)) ValorInvalido(raw, campo);
        return d;
    }
    case PFieldType::Date: case PFieldType::DateTime: case PFieldType::Time: {
        // A local copy, so that the control's own date format doesn't change the session's.
        rtl::TFormatSettings fs = rtl::FormatSettings();
        if (!rtl::Trim(op.formatoFecha).isEmpty())
            fs.ShortDateFormat = op.formatoFecha;
        rtl::TDateTime dt = 0;
        const bool ok = campo.Tipo == PFieldType::Date ? rtl::TryStrToDate(text, dt, fs)
                                                        : rtl::TryStrToDateTime(text, dt, fs);
        if (!ok) ValorInvalido(raw, campo);
        return rtl::VarFromDateTime(dt);
    }
    case PFieldType::Boolean: {
        const QString u = rtl::UpperCase(text);
        if (u == "S" || u == "SI" || u == "1" || u == "TRUE" || u == "V")
            return true;
        if (u == "N" || u == "NO" || u == "0" || u == "FALSE" || u == "F")
            return false;
        ValorInvalido(raw, campo);
    }
    default:
        // Upper case, when asked for, comes from the statement (Plegado), on
        // the column and the value alike.
        return raw;
    }
}

// A text compared without regard to case: in upper case, the accented letters
// of Spanish included. SQLite's UPPER changes only ASCII letters and
// PostgreSQL's follows the collation, so those letters are replaced one by one
// and both databases fold alike. The typed value goes through the same
// expression as the column, so the two always meet. A fixed-width code drops
// its trailing blanks first, as its comparisons do.
QString Plegado(const QString& expr, PFieldType type) {
    // Case is folded but accents stay: "á" becomes "Á", not "A", so "jose" doesn't find "JOSÉ".
    static const char16_t* const kLetras[][2] = {
        {u"á", u"Á"}, {u"é", u"É"}, {u"í", u"Í"}, {u"ó", u"Ó"}, {u"ú", u"Ú"}, {u"ü", u"Ü"}, {u"ñ", u"Ñ"},
        {u"à", u"À"}, {u"è", u"È"}, {u"ì", u"Ì"}, {u"ò", u"Ò"}, {u"ù", u"Ù"}, {u"ç", u"Ç"},
    };
    // RTRIM goes innermost, then UPPER, then each pass of the loop wraps the result once more:
    // REPLACE(UPPER(COL), 'á', 'Á') is itself the first argument of the next REPLACE.
    QString out = QStringLiteral("UPPER(%1)").arg(type == PFieldType::FixedChar ? QStringLiteral("RTRIM(%1)").arg(expr)
                                                                              : expr);
    for (const auto& par : kLetras)
        out = QStringLiteral("REPLACE(%1, '%2', '%3')")
                  .arg(out, QString::fromUtf16(par[0]), QString::fromUtf16(par[1]));
    return out;
}

// LIKE patterns take the typed text literally.
QString EscaparPatron(const QString& text) {
    QString out;
    for (QChar c : text) {
        // The backslash is escaped too, because Construir declares it as the ESCAPE character.
        // "50%_a" becomes "50\%\_a".
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

// Returns a reference into the caller's list, which must outlive it. The statement gets the
// offered spelling of the name, not the requested one. A blank name matches nothing and throws.
const TZQbeCampo& Buscar(const QList<TZQbeCampo>& campos, const QString& nombre) {
    for (const TZQbeCampo& c : campos)
        if (c.Nombre.compare(rtl::Trim(nombre), Qt::CaseInsensitive) == 0 && EsIdentificador(c.Nombre))
            return c;
    throw rtl::EDatabaseError(QString::fromUtf8(kCampoInvalido).arg(nombre));
}

} // namespace

QString Texto(Operador op) { return QString::fromUtf8(Of(op).texto); }

// The output stays unset when nothing matches, so callers must test the result before reading it.
bool Parse(const QString& text, Operador& op) {
    for (const Entrada& e : kOperadores)
        if (rtl::Trim(text).compare(QString::fromUtf8(e.texto), Qt::CaseInsensitive) == 0) {
            op = e.op;
            return true;
        }
    return false;
}

// The order here is the order in the dialog's list, where the first entry, "=", is the default.
QList<Operador> OperadoresPara(PFieldType type) {
    if (!Seleccionable(type))
        return {};
    QList<Operador> out = {Operador::Igual, Operador::Distinto, Operador::Mayor, Operador::MayorIgual,
                           Operador::Menor, Operador::MenorIgual};
    if (EsTexto(type))
        out << Operador::Contiene << Operador::EmpiezaPor;
    out << Operador::Entre << Operador::EsNulo;
    return out;
}

bool Seleccionable(PFieldType type) {
    return type != PFieldType::Blob && type != PFieldType::Graphic;
}

Seleccion Construir(const QList<TZQbeCampo>& campos, const QList<TZQbeCondicion>& condiciones,
                    const QString& orden, bool descendente, const Opciones& opciones) {
    Seleccion out;
    auto bind = [&](const TZQbeCampo& campo, const rtl::Variant& value) {
        // The number comes from the values bound so far, so names start at QBE_1 and skip rows
        // that bind nothing.
        const QString name = QStringLiteral("QBE_%1").arg(out.valores.size() + 1);
        out.valores.append({name, campo.Tipo == PFieldType::Unknown ? PFieldType::String : campo.Tipo,
                            PParamType::Input, value});
        return QLatin1Char(':') + name;
    };

    for (const TZQbeCondicion& c : condiciones) {
        const TZQbeCampo& campo = Buscar(campos, c.Campo);
        Operador op;
        // The word must be known and must also suit the type: "Contiene" on an Integer column is
        // refused. This is checked before the value, so a wrong operator fails even on a row left
        // blank.
        if (!Parse(c.Operador, op) || !OperadoresPara(campo.Tipo).contains(op))
            throw rtl::EDatabaseError(QString::fromUtf8(kOperadorInvalido).arg(c.Operador, campo.Titulo));
        const QString col = campo.Nombre;
        // Texts compare in upper case when the control asks for it, and the
        // pattern operators always do: the user looks for letters, not for their case.
        const bool plegar = EsTexto(campo.Tipo) &&
                            (opciones.mayusculas || op == Operador::Contiene || op == Operador::EmpiezaPor);
        const auto columna = [&] { return plegar ? Plegado(col, campo.Tipo) : col; };
        // Each call binds another value, so it must run exactly once per placeholder.
        const auto valor = [&](const rtl::Variant& v) {
            const QString param = bind(campo, v);
            return plegar ? Plegado(param, campo.Tipo) : param;
        };
        // Handled before the blank test, because this operator has no value and would otherwise be
        // skipped.
        if (op == Operador::EsNulo) {
            out.texto += QStringLiteral(" AND %1 IS NULL").arg(col);
            continue;
        }
        const bool vacio1 = rtl::Trim(c.Valor).isEmpty();
        const bool vacio2 = rtl::Trim(c.Valor2).isEmpty();
        if (op == Operador::Entre) {
            // Two blank limits state nothing, but a single one is an error: 10 with no upper limit
            // is refused instead of being read as "from 10".
            if (vacio1 && vacio2)
                continue;
            if (vacio1 || vacio2)
                ValorInvalido(vacio1 ? c.Valor : c.Valor2, campo);
            const rtl::Variant desde = Convertir(c.Valor, campo, opciones);
            const rtl::Variant hasta = Convertir(c.Valor2, campo, opciones);
            // Separate statements fix the numbering. As arguments of one call, the limits could be
            // bound in either order.
            const QString p1 = valor(desde);
            const QString p2 = valor(hasta);
            out.texto += QStringLiteral(" AND %1 BETWEEN %2 AND %3").arg(columna(), p1, p2);
            continue;
        }
        if (vacio1)
            continue;
        const rtl::Variant value = Convertir(c.Valor, campo, opciones);
        if (op == Operador::Contiene || op == Operador::EmpiezaPor) {
            // "Contiene" with 50% gives %50\%%, and "Empieza por" with ab gives ab%. Only the
            // outer percent signs act as wildcards.
            const QString pattern = (op == Operador::Contiene ? QStringLiteral("%") : QString()) +
                                    EscaparPatron(value.toString()) + QStringLiteral("%");
            out.texto += QStringLiteral(" AND %1 LIKE %2 ESCAPE '\\'").arg(columna(), valor(pattern));
        } else {
            // A row with Mayor on a numeric column CANT adds " AND CANT > :QBE_1".
            out.texto += QStringLiteral(" AND %1 %2 %3").arg(columna(), QString::fromUtf8(Of(op).sql), valor(value));
        }
    }

    if (!rtl::Trim(orden).isEmpty()) {
        // The sort column must be one of the offered ones too. It needs no condition, so a
        // selection may consist of an order alone.
        const TZQbeCampo& campo = Buscar(campos, orden);
        out.orden = QStringLiteral(" ORDER BY %1%2").arg(campo.Nombre, descendente ? QStringLiteral(" DESC") : QString());
    }
    return out;
}

} // namespace zqbe
