// The positional re-run: when it queries again, what it assigns, what it refuses,
// and that it always leaves the data set on its first row; for client data sets
// and queries alike, against a row source that counts its fetches.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <optional>
#include "MemRowSource.h"
#include "UGnLibre/ReConsultar.h"
#include "rtl/exceptions.h"

namespace {

// The order of the placeholders sets the positions: the first value of a call goes to P_COD_EMPR,
// the second to P_COD_TREP.
const QString kSql = QStringLiteral(
    "SELECT * FROM NM_PACAD WHERE COD_EMPR = :P_COD_EMPR AND COD_TREP = :P_COD_TREP");
const QString kProvider = QStringLiteral("DtsPNmPacad");

// Registers the same rows under the provider name and under the SQL text, so that one source
// serves both kinds of data set. The pair 1 and 5 matches two rows, 1 and 7 one row, 2 and 5 none;
// the cases rely on these counts.
void FillTemplates(MemRowSource& server)
{
    for (const QString& key : {kProvider, kSql}) {
        server.SetTable(key,
                        {{QStringLiteral("COD_EMPR"), PFieldType::SmallInt, 0},
                         {QStringLiteral("COD_TREP"), PFieldType::SmallInt, 0},
                         {QStringLiteral("NOM_TREP"), PFieldType::String, 255}},
                        {{1, 5, QStringLiteral("Horas extras")},
                         {1, 5, QStringLiteral("Horas extras, anexo")},
                         {1, 7, QStringLiteral("Vacaciones")}});
        // Ties each parameter to its column, so that the values sent decide which rows come back.
        server.Bind(key, QStringLiteral("P_COD_EMPR"), QStringLiteral("COD_EMPR"));
        server.Bind(key, QStringLiteral("P_COD_TREP"), QStringLiteral("COD_TREP"));
    }
}

// The two overloads hide how each kind is connected, so the typed tests can prepare either with
// the same call. The query has no provider name; its text alone identifies the rows.
void Attach(PClientDataSet& ds, MemRowSource& server, const QString& text)
{
    ds.SetRemoteServer(&server);
    ds.SetProviderName(kProvider);
    ds.SetCommandText(text);
}

void Attach(PQuery& q, MemRowSource& server, const QString& text)
{
    q.SetConnection(&server);
    q.SetSQL(text);
}

// Groups the outcome by exception class: ListIndex for EListError, Conversion for EVariantError,
// and Message for any other rtl exception.
enum class Fails { No, Message, ListIndex, Conversion };

// One call of the function under test, with the state before it and everything that can be
// observed after it. An empty list in sent means that the parameters of the last fetch are not
// checked.
struct Case {
    const char* name;
    // No value here differs from an empty list: without one the earlier call is left out and the
    // parameters have never been assigned.
    std::optional<QVariantList> before; // values of an earlier call; none: never run
    bool closeBefore;                   // the data set was closed after that call
    QVariantList values;
    std::optional<bool> force;          // none: the overload without the flag
    // Counts only the call under test, not the fetch of the earlier call.
    int fetches;                        // fetches made by the call
    Fails fails;
    const char* message;                // with Fails::Message
    bool active;
    int recNo;                          // after the call
    QVariantList sent;                  // parameter values of the last fetch
};

// Defined ahead of the table because objects of one source file are initialized in the order of
// their definition, and the table copies these two.
const QVariant kNull = rtl::Null();
const QVariant kEmpty = rtl::Unassigned();

// clang-format off
const Case kCases[] = {
    {"SameValuesRewindOnly",   QVariantList{1, 5}, false, {1, 5},          {},    0, Fails::No, nullptr, true, 1, {1, 5}},
    {"EqualAsVariants",        QVariantList{1, 5}, false, {1.0, QStringLiteral("5")}, {}, 0, Fails::No, nullptr, true, 1, {1, 5}},
    {"FewerValuesAllEqual",    QVariantList{1, 5}, false, {1},             {},    0, Fails::No, nullptr, true, 1, {1, 5}},
    {"OneValueChanged",        QVariantList{1, 5}, false, {1, 7},          {},    1, Fails::No, nullptr, true, 1, {1, 7}},
    {"ClosedSameValues",       QVariantList{1, 5}, true,  {1, 5},          {},    1, Fails::No, nullptr, true, 1, {1, 5}},
    {"NoValuesQueriesAgain",   QVariantList{1, 5}, false, {},              {},    1, Fails::No, nullptr, true, 1, {1, 5}},
    {"NullKeepsFormerValue",   QVariantList{1, 5}, false, {1, kNull},      {},    1, Fails::No, nullptr, true, 1, {1, 5}},
    {"EmptyKeepsFormerValue",  QVariantList{1, 5}, false, {kEmpty, 7},     {},    1, Fails::No, nullptr, true, 1, {1, 7}},
    {"ForcedSameValues",       QVariantList{1, 5}, false, {1, 5},          true,  1, Fails::No, nullptr, true, 1, {1, 5}},
    {"ForceClearIsPlain",      QVariantList{1, 5}, false, {1, 5},          false, 0, Fails::No, nullptr, true, 1, {1, 5}},
    {"NoRowsNoFirstRow",       QVariantList{1, 5}, false, {2, 5},          {},    1, Fails::No, nullptr, true, 0, {2, 5}},
    {"NoValuesNeverAssigned",  std::nullopt,       false, {},              {},    0, Fails::Message,
     "No se ha asignado el parámetro 1 de la consulta QryNmPacad", false, 0, {}},
    {"NullNeverAssigned",      std::nullopt,       false, {1, kNull},      {},    0, Fails::Message,
     "No se ha asignado el parámetro 2 de la consulta QryNmPacad", false, 0, {}},
    {"MoreValuesEqualSoFar",   QVariantList{1, 5}, false, {1, 5, 9},       {},    0, Fails::ListIndex, nullptr, true, 2, {1, 5}},
    {"MoreValuesAfterChange",  QVariantList{1, 5}, false, {1, 7, 9},       {},    0, Fails::ListIndex, nullptr, false, 0, {1, 5}},
    {"TextForSmallInt",        QVariantList{1, 5}, false, {1, QStringLiteral("cinco")}, {}, 0, Fails::Conversion, nullptr, false, 0, {1, 5}},
};
// clang-format on

template <class DataSet>
class ReConsultar : public ::testing::Test {};

using Kinds = ::testing::Types<PClientDataSet, PQuery>;
// Every TYPED_TEST of this suite runs once for the client data set and once for the query, with
// TypeParam as the type.
TYPED_TEST_SUITE(ReConsultar, Kinds);

// The condition asks whether a flag is present, not whether it is true, so a flag of false still
// goes to the overload that takes one.
template <class DataSet>
void Call(DataSet& ds, const QVariantList& values, std::optional<bool> force)
{
    if (force)
        UGnLibre::ReConsultar(ds, values, *force);
    else
        UGnLibre::ReConsultar(ds, values);
}

// The case OneValueChanged, traced: the earlier call sends 1 and 5 and gets two rows, and the
// cursor goes to row 2. The call with 1 and 7 finds a difference, fetches once and ends on row 1
// of the new result, with 1 and 7 as the last parameters sent.
TYPED_TEST(ReConsultar, Cases)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new source and data set for each case, so no count, parameter or cursor carries over.
        MemRowSource server;
        FillTemplates(server);
        TypeParam ds(QStringLiteral("QryNmPacad"));
        // The text has to be set first, since the two parameters used below come from its
        // placeholders.
        Attach(ds, server, kSql);
        // The template parameters are declared small integers.
        ds.Params().Items(0).SetDataType(PFieldType::SmallInt);
        ds.Params().Items(1).SetDataType(PFieldType::SmallInt);
        if (c.before) {
            UGnLibre::ReConsultar(ds, *c.before);
            // Moves off the first row, to record 2, so that record 1 afterwards proves a rewind.
            // MoreValuesEqualSoFar expects 2, because the surplus value is refused before the
            // cursor moves.
            ds.Last();
            if (c.closeBefore)
                ds.Close();
        }
        // The handler is set after the earlier Close, so it counts only what the call itself
        // closes.
        int closes = 0;
        ds.AfterClose = [&](PDataSet&) { ++closes; };
        // The earlier call has already fetched once in most cases, so the check below works on the
        // difference.
        const int fetchesBefore = server.calls;

        Fails failed = Fails::No;
        QString message;
        // Handlers are tried in order, so the general one stands last; placed first, it would also
        // take the two specific kinds.
        try {
            Call(ds, c.values, c.force);
        } catch (const rtl::EListError& e) {
            failed = Fails::ListIndex;
            message = e.message();
        } catch (const rtl::EVariantError& e) {
            failed = Fails::Conversion;
            message = e.message();
        } catch (const rtl::Exception& e) {
            failed = Fails::Message;
            message = e.message();
        }
        EXPECT_EQ(failed, c.fails) << message.toStdString();
        if (c.message) {
            EXPECT_EQ(message, QString::fromUtf8(c.message));
        }
        // The index counts from zero: with two parameters, the third value is number 2.
        if (c.fails == Fails::ListIndex) {
            EXPECT_EQ(message, QStringLiteral("List index out of bounds (2)"));
        }
        EXPECT_EQ(server.calls - fetchesBefore, c.fetches);
        // No fetch and no error means that the values were equal and the data set was open, so it
        // may only be rewound. Refused calls are left out, because some of them do close it.
        if (c.fetches == 0 && c.fails == Fails::No) {
            EXPECT_EQ(closes, 0) << "an unchanged data set is not closed";
        }
        // Shows how far a refused call got. After 1 and 5, the values 1, 5, 9 leave the data set
        // open, since nothing had changed before the surplus value, while 1, 7, 9 leave it closed,
        // since the change to 7 came first.
        EXPECT_EQ(ds.Active(), c.active);
        EXPECT_EQ(ds.RecNo(), c.recNo);
        // For a call that fetches nothing these are still the values of the earlier call, so a
        // refused call with 7 expects 1 and 5 here.
        if (!c.sent.isEmpty()) {
            // Fatal on purpose: with a different count the loop would index past the end.
            ASSERT_EQ(server.lastParams.size(), c.sent.size());
            for (int i = 0; i < c.sent.size(); ++i)
                EXPECT_TRUE(rtl::VarEquals(server.lastParams[i].value, c.sent[i])) << "parameter " << i;
        }
    }
}

TYPED_TEST(ReConsultar, NoValuesQueriesAgainAtEveryCall)
{
    MemRowSource server;
    FillTemplates(server);
    TypeParam ds(QStringLiteral("QryNmPacad"));
    Attach(ds, server, kSql);
    // Assigned by hand, because an empty list assigns nothing and the query needs values of its
    // own.
    ds.Params().Items(0).SetAsSmallInt(1);
    ds.Params().Items(1).SetAsSmallInt(7);
    UGnLibre::ReConsultar(ds, {});
    UGnLibre::ReConsultar(ds, {});
    // Even the second call, with nothing changed in between, fetches again.
    EXPECT_EQ(server.calls, 2);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOM_TREP")).AsString(), QStringLiteral("Vacaciones"));
    // An empty list never counts as equal, which is what forces the new query. A null does not
    // count as equal either, even though the parameter would keep its former value; this is why
    // NullKeepsFormerValue expects one fetch.
    EXPECT_FALSE(UGnLibre::ParametrosIguales(ds, {}));
    EXPECT_TRUE(UGnLibre::ParametrosIguales(ds, {1, 7}));
    EXPECT_FALSE(UGnLibre::ParametrosIguales(ds, {1, kNull}));
}

TYPED_TEST(ReConsultar, OnlyInputParametersMustHaveAValue)
{
    MemRowSource server;
    FillTemplates(server);
    TypeParam ds(QStringLiteral("QryNmPacad"));
    Attach(ds, server, kSql);
    // Both are added after the two from the text, so the values 1 and 5 still reach positions 0
    // and 1. Neither new parameter gets a value, and the call must still go through; only a plain
    // input parameter without one is refused.
    ds.Params().CreateParam(PFieldType::Integer, QStringLiteral("P_RESULT"), PParamType::Output);
    ds.Params().CreateParam(PFieldType::Integer, QStringLiteral("P_BOTH"), PParamType::InputOutput);
    EXPECT_NO_THROW(UGnLibre::ReConsultar(ds, {1, 5}));
    // Both rows that match 1 and 5 arrive, so the additional parameters do not disturb the filter.
    EXPECT_EQ(ds.RecordCount(), 2);
}

TYPED_TEST(ReConsultar, ServerFailureReachesTheCaller)
{
    MemRowSource server;
    FillTemplates(server);
    TypeParam ds(QStringLiteral("QryNmPacad"));
    Attach(ds, server, kSql);
    // Set before the call, so the very first fetch fails after the values have been assigned.
    server.failWith = QStringLiteral("Conexión rechazada");
    try {
        UGnLibre::ReConsultar(ds, {1, 5});
        // Reached only if no exception came; FAIL also leaves the test at once.
        FAIL() << "no error";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_EQ(e.message(), server.failWith);
    }
    // The order inside the call shows here: values first, then the fetch. A failure leaves the
    // data set closed but does not bring back the former parameter values.
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.Params().Items(1).AsInteger(), 5) << "values assigned before the failure stay";
}

// How one value lands in its parameter: by the declared type when it decides,
// otherwise by the value's own kind.
struct Assignment {
    // Declared and resulting type are separate fields because an assignment can change the type: a
    // Word parameter ends as Integer and a Currency one as Float. LargeInt and Boolean do not
    // decide by themselves, so a text value turns either into String.
    const char* name;
    PFieldType declared;
    QVariant value;
    PFieldType type;   // declared type afterwards
    // Checked apart from the value, because a QDate can compare equal to the QDateTime actually
    // stored.
    int storedTypeId;  // kind of the parameter's value afterwards
    QVariant stored;
};

// Carries a time of day on purpose: the case DateKeepsValue expects a Date parameter to keep the
// 10:00 and not cut it to midnight.
const QDateTime kMorning = rtl::ToQDateTime(rtl::EncodeDate(2024, 1, 31) + rtl::EncodeTime(10, 0, 0, 0));

// clang-format off
const Assignment kAssignments[] = {
    {"StringFromNumber",   PFieldType::String,   5,                          PFieldType::String,   QMetaType::QString,   QStringLiteral("5")},
    {"SmallIntFromFloat",  PFieldType::SmallInt, 7.0,                        PFieldType::SmallInt, QMetaType::Int,       7},
    {"IntegerFromText",    PFieldType::Integer,  QStringLiteral("12"),       PFieldType::Integer,  QMetaType::Int,       12},
    {"WordIsInteger",      PFieldType::Word,     qlonglong(3),               PFieldType::Integer,  QMetaType::Int,       3},
    {"CurrencyFromText",   PFieldType::Currency, QStringLiteral("2.5"),      PFieldType::Float,    QMetaType::Double,    2.5},
    {"FloatFromInteger",   PFieldType::Float,    3,                          PFieldType::Float,    QMetaType::Double,    3.0},
    {"DateKeepsValue",     PFieldType::Date,     kMorning,                   PFieldType::Date,     QMetaType::QDateTime, kMorning},
    {"DateTimeFromDate",   PFieldType::DateTime, QDate(2024, 1, 31),         PFieldType::DateTime, QMetaType::QDateTime, QDate(2024, 1, 31)},
    {"UnknownShort",       PFieldType::Unknown,  QVariant::fromValue<short>(4), PFieldType::SmallInt, QMetaType::Int,    4},
    {"UnknownInt64",       PFieldType::Unknown,  qlonglong(9),               PFieldType::Integer,  QMetaType::Int,       9},
    {"UnknownSingle",      PFieldType::Unknown,  1.5f,                       PFieldType::Float,    QMetaType::Double,    1.5},
    {"UnknownDate",        PFieldType::Unknown,  QDate(2024, 1, 31),         PFieldType::DateTime, QMetaType::QDateTime, QDate(2024, 1, 31)},
    {"UnknownText",        PFieldType::Unknown,  QStringLiteral("x"),        PFieldType::String,   QMetaType::QString,   QStringLiteral("x")},
    {"UnknownBoolAsIs",    PFieldType::Unknown,  true,                       PFieldType::Boolean,  QMetaType::Bool,      true},
    {"LargeIntByKind",     PFieldType::LargeInt, QStringLiteral("8"),        PFieldType::String,   QMetaType::QString,   QStringLiteral("8")},
    {"BooleanByKindText",  PFieldType::Boolean,  QStringLiteral("S"),        PFieldType::String,   QMetaType::QString,   QStringLiteral("S")},
};
// clang-format on

TEST(ReConsultarAsignacion, ByDeclaredTypeThenByValueKind)
{
    // Two rows traced: "12" for an Integer parameter is converted to the number 12, because the
    // declared type decides. With an Unknown parameter the value decides, so a 64-bit 9 gives type
    // Integer and is stored as a plain int.
    for (const Assignment& a : kAssignments) {
        SCOPED_TRACE(a.name);
        MemRowSource server;
        const QString sql = QStringLiteral("SELECT 1 FROM T WHERE X = :P");
        // One column, one row and no parameter bound to it, so the source can answer whatever kind
        // of value is sent.
        server.SetTable(QStringLiteral("DtsPTemporal"), {{QStringLiteral("X"), PFieldType::Integer, 0}}, {{1}});
        PClientDataSet ds(QStringLiteral("CdsTemporal"));
        ds.SetRemoteServer(&server);
        ds.SetProviderName(QStringLiteral("DtsPTemporal"));
        ds.SetCommandText(sql);
        // Has to follow SetCommandText, which brings the parameter into being, and come before the
        // call, which reads the declared type.
        ds.Params().Items(0).SetDataType(a.declared);
        UGnLibre::ReConsultar(ds, {a.value});
        const PParam& p = ds.Params().Items(0);
        EXPECT_EQ(p.DataType(), a.type);
        // Comparing the values alone would not notice a number stored as text or a date stored
        // without its time type.
        EXPECT_EQ(p.Value().typeId(), a.storedTypeId);
        EXPECT_TRUE(rtl::VarEquals(p.Value(), a.stored)) << p.Value().toString().toStdString();
        EXPECT_EQ(server.lastParams[0].dataType, a.type) << "the declared type travels with the value";
    }
}

} // namespace

namespace {

// A whole number the 32-bit parameter cannot hold is refused with the conversion
// error and the data set stays closed; the edges themselves pass.
TEST(ReConsultarAsignacion, WholeNumbersOutOfThe32BitRangeFail)
{
    // Holds both edges and the first number beyond each. 4294967296 and 4294967297 would become 0
    // and 1 if only the low 32 bits were kept, so they show that the range is checked and not cut.
    // The last two reach the same limit from a floating-point number and from text.
    const struct {
        PFieldType declared;
        QVariant value;
        bool fits;
    } cases[] = {
        {PFieldType::Unknown, qlonglong(2147483647), true},  {PFieldType::Unknown, qlonglong(-2147483648LL), true},
        {PFieldType::Unknown, qlonglong(2147483648LL), false}, {PFieldType::Unknown, qlonglong(-2147483649LL), false},
        {PFieldType::Unknown, qulonglong(4294967296ULL), false}, {PFieldType::Integer, qlonglong(4294967297LL), false},
        {PFieldType::Integer, 3e9, false},                      {PFieldType::Integer, QStringLiteral("2147483648"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        MemRowSource server;
        server.SetTable(QStringLiteral("DtsPTemporal"), {{QStringLiteral("X"), PFieldType::Integer, 0}}, {{1}});
        PClientDataSet ds(QStringLiteral("CdsTemporal"));
        ds.SetRemoteServer(&server);
        ds.SetProviderName(QStringLiteral("DtsPTemporal"));
        ds.SetCommandText(QStringLiteral("SELECT 1 FROM T WHERE X = :P"));
        ds.Params().Items(0).SetDataType(c.declared);
        if (c.fits) {
            UGnLibre::ReConsultar(ds, {c.value});
            // Compared as 64-bit numbers, so a value changed on its way into the parameter cannot
            // match by narrowing.
            EXPECT_EQ(ds.Params().Items(0).AsInteger(), c.value.toLongLong());
            // The rest of the loop is for refused values only.
            continue;
        }
        try {
            UGnLibre::ReConsultar(ds, {c.value});
            ADD_FAILURE() << "accepted as " << ds.Params().Items(0).AsInteger();
        } catch (const rtl::EVariantError& e) {
            // Only the start is compared, because the text after it names types, and these differ
            // from case to case.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Could not convert variant of type ")))
                << e.message().toStdString();
        }
        // The data set is new in each case, so being active here would mean that it was opened in
        // spite of the refused value.
        EXPECT_FALSE(ds.Active());
    }
}

} // namespace
