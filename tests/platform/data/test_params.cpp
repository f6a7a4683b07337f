// Parameters: found in the statement in order of first appearance, by name and by
// position, keeping their values when the statement changes.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "data/PClientDataSet.h"
#include "data/PQuery.h"
#include "rtl/exceptions.h"

namespace {

struct ParseCase {
    // Becomes the last part of the test's name through the lambda below, so it must be unique in
    // the list and hold only letters, digits or underscores.
    const char* name;
    const char* text;
    QStringList expected;
};

class ParamNames : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParamNames, MarkersInOrderOfFirstAppearance)
{
    EXPECT_EQ(PParams::ParseNames(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// A marker is a colon directly followed by a name, outside quotes. So '12:30' and "a:b" give none,
// the double colon of a cast is passed over, and ": B" with a blank after the colon is no marker.
// A name used twice is listed once, at its first place.
INSTANTIATE_TEST_SUITE_P(
    Params, ParamNames,
    ::testing::Values(
        ParseCase{"Plain", "SELECT * FROM NM_PACAD WHERE COD_EMPR = :P_COD_EMPR AND COD_TREP = :P_COD_TREP",
                  {"P_COD_EMPR", "P_COD_TREP"}},
        ParseCase{"NoBlankAfterEquals", " WHERE COD_EMPR =:PCODEMPR    AND  COD_USUA =:PCODUSUA  ",
                  {"PCODEMPR", "PCODUSUA"}},
        ParseCase{"UsedTwiceIsOne",
                  "WHERE COD_EMPR = :P_COD_EMPR AND COD_CONC IN (SELECT COD_CONC FROM NM_PROTO WHERE COD_EMPR = "
                  ":P_COD_EMPR AND COD_PROT = :P_COD_PROT)",
                  {"P_COD_EMPR", "P_COD_PROT"}},
        ParseCase{"QuotedTextHasNone", "WHERE HORA = '12:30' AND NOTA = ':NO' AND X = :SI", {"SI"}},
        ParseCase{"QuotedIdentifier", "SELECT \"a:b\" FROM T WHERE C = :P", {"P"}},
        ParseCase{"CastIsNoParameter", "WHERE FEC::date = :P_FEC", {"P_FEC"}},
        ParseCase{"LoneColon", "SELECT 'x' || ' : ' FROM T WHERE A = : B", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Params, ByNameAndByPosition)
{
    PClientDataSet cds(QStringLiteral("QryNmPacad"));
    cds.SetCommandText(QStringLiteral("SELECT * FROM NM_PACAD WHERE COD_EMPR = :P_COD_EMPR AND COD_TREP = :P_COD_TREP"));
    PParams& params = cds.Params();
    ASSERT_EQ(params.Count(), 2);
    // Comparing addresses shows that both lookups give the same object, not equal copies, and that
    // the name is found whatever its letter case.
    EXPECT_EQ(&params.ParamByName(QStringLiteral("p_cod_trep")), &params.Items(1));
    EXPECT_EQ(params.Items(0).ParamType(), PParamType::Input);
    EXPECT_TRUE(params.Items(0).IsNull());

    try {
        // ParamByName throws for an unknown name, and the message starts with the name of the data
        // set. If nothing is thrown, FAIL ends the test at once.
        params.ParamByName(QStringLiteral("P_COD_USUA"));
        FAIL() << "no error";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("QryNmPacad: Parameter 'P_COD_USUA' not found"));
    }
    try {
        // With two parameters the valid positions are 0 and 1, so 2 is the first one refused.
        params.Items(2);
        FAIL() << "no error";
    } catch (const rtl::EListError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("List index out of bounds (2)"));
    }
}

TEST(Params, NewStatementKeepsValuesOfParametersThatStay)
{
    PQuery q(QStringLiteral("QryNmAcumu"));
    q.SetSQL(QStringLiteral("SELECT * FROM NM_ACUMU WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL"));
    // The setter stores the type along with the value. Both are looked for again after the
    // statement changes.
    q.Params().ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(1);
    q.Params().ParamByName(QStringLiteral("P_COD_EMPL")).SetAsFloat(79000001);
    // P_COD_EMPR moves from position 0 to position 1, so its value has to be carried over by name
    // and not by place. P_NRO_CONT is new and starts null.
    q.SetSQL(QStringLiteral("SELECT * FROM NM_PRENO WHERE NRO_CONT = :P_NRO_CONT AND COD_EMPR = :P_COD_EMPR"));
    ASSERT_EQ(q.Params().Count(), 2);
    EXPECT_EQ(q.Params().Items(0).Name(), QStringLiteral("P_NRO_CONT"));
    EXPECT_TRUE(q.Params().Items(0).IsNull());
    EXPECT_EQ(q.Params().Items(1).DataType(), PFieldType::SmallInt);
    EXPECT_EQ(q.Params().Items(1).AsInteger(), 1);
    // FindParam answers a missing name with a null pointer, where ParamByName throws.
    EXPECT_EQ(q.Params().FindParam(QStringLiteral("P_COD_EMPL")), nullptr);
}

TEST(Params, SettersDeclareTheTypeAndValuesTravelInOrder)
{
    PParams params;
    // The references are used after further parameters have been created, so CreateParam must not
    // move the ones that already exist.
    PParam& a = params.CreateParam(PFieldType::Unknown, QStringLiteral("A"));
    PParam& b = params.CreateParam(PFieldType::Unknown, QStringLiteral("B"));
    PParam& c = params.CreateParam(PFieldType::Integer, QStringLiteral("C"), PParamType::Output);
    params.CreateParam(PFieldType::String, QStringLiteral("D"));
    a.SetAsDate(rtl::EncodeDate(2024, 1, 31));
    b.SetValue(QVariant(QStringLiteral("x")));
    // A double given to a parameter declared Integer does not change the declaration. B was
    // declared Unknown and takes String from its value.
    c.SetValue(QVariant(2.0));
    EXPECT_EQ(a.DataType(), PFieldType::Date);
    EXPECT_EQ(b.DataType(), PFieldType::String) << "an undeclared parameter takes the value's type";
    EXPECT_EQ(c.DataType(), PFieldType::Integer) << "a declared one keeps its type";

    // The values come in the order of creation, so index 2 is C, whose Output kind travels along,
    // and index 3 is D, which was never given a value.
    const QVector<PParamValue> values = params.ToValues();
    ASSERT_EQ(values.size(), 4);
    EXPECT_EQ(values[0].name, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(rtl::VarToDateTime(values[0].value), rtl::EncodeDate(2024, 1, 31));
    EXPECT_EQ(values[2].kind, PParamType::Output);
    EXPECT_TRUE(rtl::VarIsNull(values[3].value)) << "an unassigned parameter travels as null";
}

} // namespace
