// The query-by-example button over a real database, on SQLite and PostgreSQL:
// every operator on every column kind selects exactly the rows that a filter
// written here, over the same fixture rows, selects. Texts compare as typed,
// or in upper case (Spanish letters included) where the control asks for it or
// a pattern operator is used. Text columns carry the byte-order collation on
// both databases, so the range operators order texts alike.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "fixtures.h"
#include "testdb.h"
#include "appserver/localserver.h"
#include "controls/ZNDBQbe.h"
#include "data/PClientDataSet.h"
#include "rtl/sysutils.h"
#include "ui/scripteddialogs.h"

namespace {

// An empty optional stands for NULL in the table. Only the id is present in every row.
struct Fila {
    int id;
    std::optional<QString> nombre; // free text
    std::optional<QString> codigo; // fixed-width code, blanks at the end do not count
    std::optional<int> numero;
    std::optional<double> valor;
    std::optional<QDate> fecha;
};

QString U(const char* s) { return QString::fromUtf8(s); }

// The ids ascend, and expected lists are built in this order, so they can be compared directly
// with a selection sorted by ID_FILA. Rows 1 and 2 differ only in case and row 4 lacks the
// accents; rows 7, 8 and 9 carry a percent sign, an underscore and a quote, which must match as
// plain text.
const Fila kFilas[] = {
    {1, U("ñandú"), U("AB"), 1, 1.5, QDate(2026, 1, 10)},
    {2, U("ÑANDÚ"), U("ab"), 2, -3.25, QDate(2026, 2, 28)},
    {3, U("Ñandú grande"), U("AC "), 3, 0.0, QDate(2026, 3, 1)},
    {4, U("nandu"), std::nullopt, 4, 1000000.0, std::nullopt},
    {5, U("Ángela"), U("B"), std::nullopt, 2.5, QDate(2025, 12, 31)},
    {6, U("ángel"), U("b"), 6, std::nullopt, QDate(2026, 1, 10)},
    {7, U("50% menos"), U("C%"), 7, 7.0, QDate(2026, 1, 11)},
    {8, U("a_b"), U("A_B"), 8, 8.0, QDate(2026, 1, 9)},
    {9, U("O'Neil"), U("O'N"), 9, 9.0, QDate(2026, 6, 1)},
    {10, std::nullopt, U("AB"), 10, 10.0, QDate(2026, 1, 10)},
    {11, U("Zoe"), U("Z"), 11, -11.0, QDate(2024, 2, 29)},
    {12, U("zoe"), U("z"), 12, 12.0, QDate(2026, 12, 31)},
    {13, U("Pérez"), U("PZ"), 13, 13.5, QDate(2026, 7, 20)},
    {14, U("PEREZ"), U("pz"), 14, 14.0, QDate(2026, 7, 21)},
    {15, U("Muñoz Güell"), U("MG"), 15, 15.0, QDate(2026, 8, 1)},
};

// The filter the statements must agree with, told in C++ and Qt's own case
// mapping: nothing of the SQL the control writes is reused.
class Filtro {
public:
    // Keeps its own copy of the condition, so the filter doesn't depend on the caller's object.
    Filtro(const TZQbeCondicion& c, bool mayusculas) : m_c(c), m_mayusculas(mayusculas) {}

    // Branches by column kind: texts, numbers, and whatever is left as dates. In each branch the
    // null test is answered first, and after it an empty value matches nothing, as in SQL: NUMERO
    // <> 2 leaves out row 5, which has no number.
    bool operator()(const Fila& f) const {
        const QString& op = m_c.Operador;
        if (m_c.Campo == "NOMBRE" || m_c.Campo == "CODIGO") {
            const bool fijo = m_c.Campo == "CODIGO";
            const std::optional<QString>& v = fijo ? f.codigo : f.nombre;
            if (op == "Es nulo")
                return !v;
            if (!v)
                return false;
            const bool plegar = m_mayusculas || op == "Contiene" || op == "Empieza por";
            // Applied to both sides, so they are always treated alike. For the fixed-width code it
            // drops blanks at the end: row 3 holds "AC " and compares as "AC".
            auto prep = [&](QString s) {
                if (fijo)
                    while (s.endsWith(' '))
                        s.chop(1);
                return plegar ? s.toUpper() : s;
            };
            const QString a = prep(*v), b = prep(m_c.Valor);
            if (op == "Contiene")
                return a.contains(b);
            if (op == "Empieza por")
                return a.startsWith(b);
            // Both ends count. The order is by character code, which makes "ángel" to "ÑANDÚ" an
            // empty range as typed, since á sorts after Ñ. Folded it runs from ÁNGEL to ÑANDÚ and
            // takes rows 1, 2, 5 and 6.
            if (op == "Entre")
                return a.compare(b) >= 0 && a.compare(prep(m_c.Valor2)) <= 0;
            return Compara(a.compare(b));
        }
        if (m_c.Campo == "NUMERO" || m_c.Campo == "VALOR") {
            std::optional<double> v;
            // Whole numbers are widened to double so that both columns share the comparisons
            // below. If the row has no number, v stays empty and the null test still works.
            if (m_c.Campo == "NUMERO" && f.numero)
                v = *f.numero;
            if (m_c.Campo == "VALOR")
                v = f.valor;
            if (op == "Es nulo")
                return !v;
            if (!v)
                return false;
            const double b = Numero(m_c.Valor);
            if (op == "Entre")
                return *v >= b && *v <= Numero(m_c.Valor2);
            // Reduces the comparison to -1, 0 or 1, the same form that the text branch gets from
            // compare().
            return Compara(*v < b ? -1 : *v > b ? 1 : 0);
        }
        // Works on whole days. That agrees with the table because the rows are stored at midnight
        // and the typed dates carry no time.
        const std::optional<QDate>& v = f.fecha;
        if (op == "Es nulo")
            return !v;
        if (!v)
            return false;
        const QDate b = QDate::fromString(m_c.Valor, "dd/MM/yyyy");
        if (op == "Entre")
            return *v >= b && *v <= QDate::fromString(m_c.Valor2, "dd/MM/yyyy");
        return Compara(*v < b ? -1 : *v > b ? 1 : 0);
    }

private:
    // Takes the sign of a three-way comparison. The last arm stands for "<=" and would also catch
    // an unknown operator, so the pattern, range and null operators must be dealt with before
    // calling it.
    bool Compara(int c) const {
        const QString& op = m_c.Operador;
        return op == "=" ? c == 0 : op == "<>" ? c != 0 : op == ">" ? c > 0 : op == ">=" ? c >= 0 : op == "<" ? c < 0 : c <= 0;
    }
    static double Numero(QString s) { return s.replace(rtl::FormatSettings().DecimalSeparator, '.').toDouble(); }

    TZQbeCondicion m_c;
    bool m_mayusculas;
};

class QbeBackends : public zntest::BackendTest {
protected:
    static void SetUpTestSuite() { EnsureApp(); }
    void SetUp() override {
        BackendTest::SetUp();
        // A skip in the base class only leaves the base SetUp, so it has to be checked here before
        // the connection is used.
        if (IsSkipped())
            return;
        // Byte order on both: SQLite's BINARY, PostgreSQL's "C".
        const QString c = IsPostgres() ? " COLLATE \"C\"" : "";
        // The code column ignores blanks at the end on both databases, through RTRIM on SQLite and
        // through char(5) on PostgreSQL. The filter's trimming relies on this.
        conn->ExecuteScript(QStringLiteral("CREATE TABLE ZT_QBE (ID_FILA INTEGER NOT NULL PRIMARY KEY, NOMBRE %1%2, "
                                           "CODIGO %3, NUMERO INTEGER, VALOR %4, FECHA %5)")
                                .arg(IsPostgres() ? "varchar(40)" : "TEXT", c,
                                     IsPostgres() ? "char(5) COLLATE \"C\"" : "CHAR(5) COLLATE RTRIM",
                                     IsPostgres() ? "double precision" : "REAL",
                                     IsPostgres() ? "timestamp" : "DATETIME"));
        for (const Fila& f : kFilas) {
            // Generic over the optional's type, so one lambda serves texts, integers and doubles.
            // An empty optional becomes an empty variant, to be stored as NULL.
            auto v = [](const auto& o) { return o ? rtl::Variant(*o) : rtl::Variant(); };
            // Dates need their own conversion, as the column holds a date with time. Midnight
            // keeps equality with a typed day working.
            const rtl::Variant fecha = f.fecha ? rtl::Variant(QDateTime(*f.fecha, QTime(0, 0))) : rtl::Variant();
            conn->Execute("INSERT INTO ZT_QBE (ID_FILA, NOMBRE, CODIGO, NUMERO, VALOR, FECHA) "
                          "VALUES (:I, :N, :C, :U, :V, :F)",
                          {P("I", f.id), P("N", v(f.nombre)), P("C", v(f.codigo)), P("U", v(f.numero)),
                           P("V", v(f.valor)), P("F", fecha)});
        }
        // Built from the bottom up: the server on the connection, the data set on the server, the
        // button on the data set.
        server = appsrv::CreateLocalServer(*conn, store.path());
        ds = std::make_unique<PClientDataSet>("QryQbe");
        ds->SetRemoteServer(server.get());
        ds->SetProviderName("DtsPTemporal");
        ds->SetCommandText("SELECT ID_FILA, NOMBRE, CODIGO, NUMERO, VALOR, FECHA FROM ZT_QBE");
        qbe = std::make_unique<TZNDBQbe>();
        qbe->SetDataset(ds.get());
        qbe->Inicializar(false);
    }
    // Takes things down in the reverse order, the button first and the base class last, since the
    // server was built on the base's connection. It also runs after a skipped SetUp, when the
    // pointers are still null and reset() does nothing.
    void TearDown() override {
        qbe.reset();
        ds.reset();
        server.reset();
        BackendTest::TearDown();
    }
    static PParamValue P(const char* name, const rtl::Variant& v) {
        return {name, PFieldType::Unknown, PParamType::Input, v};
    }

    // Sorting by ID_FILA makes the result comparable as a list, whatever order the database would
    // return by itself.
    QList<int> Selected(const TZQbeCondicion& c) {
        qbe->Ejecutar({c}, "ID_FILA");
        QList<int> out;
        for (ds->First(); !ds->Eof(); ds->Next())
            out << ds->FieldByName("ID_FILA").AsInteger();
        return out;
    }

    QTemporaryDir store;
    std::unique_ptr<appsrv::IAppServer> server;
    std::unique_ptr<PClientDataSet> ds;
    std::unique_ptr<TZNDBQbe> qbe;
};

TEST_P(QbeBackends, EveryOperatorSelectsWhatTheFilterSelects) {
    // Typed decimals are put together with the separator in force, so the list doesn't depend on
    // the regional settings of the machine.
    const QString dec = rtl::FormatSettings().DecimalSeparator;
    // Many values give different rows with and without folding. "ac" on CODIGO finds nothing as
    // typed but finds row 3 in upper case; "pérez" finds row 13 only when folded, and never row
    // 14, which has no accent.
    const QList<TZQbeCondicion> conds = {
        {"NOMBRE", "=", U("ñandú"), {}},          {"NOMBRE", "=", U("ÑANDÚ"), {}},
        {"NOMBRE", "=", U("pérez"), {}},          {"NOMBRE", "<>", U("nandu"), {}},
        {"NOMBRE", ">", U("Ñ"), {}},              {"NOMBRE", ">=", U("ñandú"), {}},
        {"NOMBRE", "<", U("Zoe"), {}},            {"NOMBRE", "<=", U("a_b"), {}},
        {"NOMBRE", "Contiene", U("ñandú"), {}},   {"NOMBRE", "Contiene", U("ANDÚ"), {}},
        {"NOMBRE", "Contiene", U("50%"), {}},     {"NOMBRE", "Contiene", U("_"), {}},
        {"NOMBRE", "Contiene", U("güell"), {}},   {"NOMBRE", "Contiene", U("'n"), {}},
        {"NOMBRE", "Empieza por", U("ñ"), {}},    {"NOMBRE", "Empieza por", U("Á"), {}},
        {"NOMBRE", "Entre", U("A"), U("Z")},      {"NOMBRE", "Entre", U("ángel"), U("ÑANDÚ")},
        {"NOMBRE", "Es nulo", {}, {}},            {"CODIGO", "=", U("AB"), {}},
        {"CODIGO", "=", U("ac"), {}},             {"CODIGO", "<>", U("AB"), {}},
        {"CODIGO", "<", U("B"), {}},              {"CODIGO", "Contiene", U("%"), {}},
        {"CODIGO", "Empieza por", U("a"), {}},    {"CODIGO", "Entre", U("a"), U("b")},
        {"CODIGO", "Es nulo", {}, {}},            {"NUMERO", "=", U("2"), {}},
        {"NUMERO", "<>", U("2"), {}},             {"NUMERO", ">", U("12"), {}},
        {"NUMERO", ">=", U("12"), {}},            {"NUMERO", "<", U("3"), {}},
        {"NUMERO", "<=", U("3"), {}},             {"NUMERO", "Entre", U("3"), U("7")},
        {"NUMERO", "Es nulo", {}, {}},            {"VALOR", "=", "1" + dec + "5", {}},
        {"VALOR", "<", "0", {}},                  {"VALOR", ">=", "13" + dec + "5", {}},
        {"VALOR", "Entre", "-3" + dec + "25", "2" + dec + "5"},
        {"VALOR", "Es nulo", {}, {}},             {"FECHA", "=", U("10/01/2026"), {}},
        {"FECHA", "<>", U("10/01/2026"), {}},     {"FECHA", ">", U("10/01/2026"), {}},
        {"FECHA", "<=", U("29/02/2024"), {}},     {"FECHA", "Entre", U("01/01/2026"), U("28/02/2026")},
        {"FECHA", "Es nulo", {}, {}},
    };
    // The whole list runs in both modes. Pattern operators fold in either one, so their rows must
    // be the same both times.
    for (const bool mayusculas : {false, true}) {
        qbe->Mayusculas = mayusculas;
        for (const TZQbeCondicion& c : conds) {
            SCOPED_TRACE((c.Campo + " " + c.Operador + " '" + c.Valor + "' '" + c.Valor2 +
                          (mayusculas ? "' en mayúsculas" : "'"))
                             .toStdString());
            QList<int> expected;
            const Filtro filtro(c, mayusculas);
            for (const Fila& f : kFilas)
                if (filtro(f))
                    expected << f.id;
            // Compares order as well as content, so a missing, extra or repeated row shows up.
            EXPECT_EQ(Selected(c), expected);
        }
    }
}

TEST_P(QbeBackends, UpperCaseFindsTheExactRowAndPatternsIgnoreCase) {
    // The rows the user sees and copies from must be found again as typed,
    // with upper case on: column and value are folded alike.
    qbe->Mayusculas = true;
    EXPECT_EQ(Selected({"NOMBRE", "=", U("Ñandú grande"), {}}), QList<int>{3});
    // Typed in lower case throughout, while the row has capitals. It is found only if ñ and ü are
    // folded on both sides.
    EXPECT_EQ(Selected({"NOMBRE", "=", U("muñoz güell"), {}}), QList<int>{15});
    qbe->Mayusculas = false;
    // With upper case off, equality takes row 1 alone. The pattern below adds rows 2 and 3 but not
    // row 4, "nandu", because folding changes case and keeps the accents.
    EXPECT_EQ(Selected({"NOMBRE", "=", U("ñandú"), {}}), QList<int>{1});
    EXPECT_EQ(Selected({"NOMBRE", "Contiene", U("ñandú"), {}}), (QList<int>{1, 2, 3}));
}

// Parameterized tests run only once they are instantiated; this line supplies the databases they
// run on.
ZN_INSTANTIATE_BACKENDS(QbeBackends);

} // namespace
