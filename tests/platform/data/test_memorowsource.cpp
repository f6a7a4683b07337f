// A feeder in front of another that answers a request made before from memory.
#include <gtest/gtest.h>

#include "MemRowSource.h"
#include "data/PMemoRowSource.h"
#include "rtl/exceptions.h"

namespace {

// Leaves every field but name, type and value at the default of PParamValue. With no type given
// the parameter is declared Unknown.
PParamValue P(const char* name, const rtl::Variant& value, PFieldType type = PFieldType::Unknown) {
    PParamValue p;
    p.name = QString::fromLatin1(name);
    p.dataType = type;
    p.value = value;
    return p;
}

class MemoRowSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests rely on P_COD_CONC selecting by COD_CONC once it is bound: 101 and 102 each
        // find a row, while 999 and 103 find none.
        source.SetTable(QStringLiteral("DtsPNmConce"),
                        {{QStringLiteral("COD_CONC"), PFieldType::Integer, 0}, {QStringLiteral("NOM_CONC"), PFieldType::String, 40}},
                        {{101, QStringLiteral("HORA EXTRA DIURNA")}, {102, QStringLiteral("HORA EXTRA NOCTURNA")}});
        source.Bind(QStringLiteral("DtsPNmConce"), QStringLiteral("P_COD_CONC"), QStringLiteral("COD_CONC"));
    }
    QString Name(PRowSource& s, const PParamValue& p, const QString& text = QStringLiteral("SELECT NOM_CONC")) {
        const PResultSet rs = s.Fetch(QStringLiteral("DtsPNmConce"), text, {p});
        return rs.rows.isEmpty() ? QStringLiteral("<none>") : rs.rows.first().at(1).toString();
    }
    // Belongs to the fixture object, which gtest makes anew for each test, so the count of calls
    // does not carry over from one test to the next.
    MemRowSource source;
};

TEST_F(MemoRowSourceTest, ARequestMadeBeforeIsAnsweredFromMemoryWithTheSameRows) {
    PMemoRowSource memo(source);
    EXPECT_EQ(Name(memo, P("P_COD_CONC", 101)), "HORA EXTRA DIURNA");
    EXPECT_EQ(Name(memo, P("P_COD_CONC", 102)), "HORA EXTRA NOCTURNA");
    EXPECT_EQ(Name(memo, P("P_COD_CONC", 101)), "HORA EXTRA DIURNA");
    EXPECT_EQ(Name(memo, P("P_COD_CONC", 999)), "<none>");
    // An answer without rows is remembered too. The source is asked for 101, 102 and 999, three
    // misses, and the second requests for 101 and 999 are the two hits.
    EXPECT_EQ(Name(memo, P("P_COD_CONC", 999)), "<none>");
    EXPECT_EQ(source.calls, 3);
    EXPECT_EQ(memo.Hits(), 2);
    EXPECT_EQ(memo.Misses(), 3);
}

TEST_F(MemoRowSourceTest, RequestsThatDifferInAnyPartAreNeverTakenForEachOther) {
    PMemoRowSource memo(source);
    Name(memo, P("P_COD_CONC", 101));
    // Each entry departs from the first request (integer 101, type Unknown, the plain statement)
    // in its value, type, name or text. Even the one trailing blank in "another statement" makes
    // it a different request.
    const struct {
        const char* what;
        PParamValue param;
        QString text;
    } otros[] = {
        {"the value as text", P("P_COD_CONC", QStringLiteral("101")), QStringLiteral("SELECT NOM_CONC")},
        {"a null value", P("P_COD_CONC", rtl::Null()), QStringLiteral("SELECT NOM_CONC")},
        {"an empty text", P("P_COD_CONC", QString()), QStringLiteral("SELECT NOM_CONC")},
        {"another declared type", P("P_COD_CONC", 101, PFieldType::SmallInt), QStringLiteral("SELECT NOM_CONC")},
        {"another parameter name", P("P_COD_CON", 101), QStringLiteral("SELECT NOM_CONC")},
        {"another statement", P("P_COD_CONC", 101), QStringLiteral("SELECT NOM_CONC ")},
        {"a separator in a value", P("P_COD_CONC", QStringLiteral("1\x1f" "0")), QStringLiteral("SELECT NOM_CONC")},
        {"a backslash in a value", P("P_COD_CONC", QStringLiteral("1\\u0")), QStringLiteral("SELECT NOM_CONC")},
    };
    // Starts at 1 for the request made above. The eight entries must each reach the source, which
    // takes it to 9.
    int expected = 1;
    for (const auto& o : otros) {
        SCOPED_TRACE(o.what);
        Name(memo, o.param, o.text);
        EXPECT_EQ(source.calls, ++expected);
    }
    // Each of them is remembered on its own.
    for (const auto& o : otros)
        Name(memo, o.param, o.text);
    // The second round adds no call. This also needs the default limit to hold all nine answers,
    // since a memory emptied on the way would ask the source again.
    EXPECT_EQ(source.calls, expected);
}

TEST_F(MemoRowSourceTest, FailuresAreNotRememberedAndAFullMemoryStartsAgain) {
    // The second argument is the number of answers kept, here two.
    PMemoRowSource memo(source, 2);
    source.failWith = QStringLiteral("database is locked");
    EXPECT_THROW(Name(memo, P("P_COD_CONC", 101)), rtl::EDatabaseError);
    source.failWith.clear();
    EXPECT_EQ(Name(memo, P("P_COD_CONC", 101)), "HORA EXTRA DIURNA");
    // The failed request counts as a call as well, so the same request made again is the second
    // one. Had the failure been kept, the source would not have been asked.
    EXPECT_EQ(source.calls, 2);

    Name(memo, P("P_COD_CONC", 102));
    Name(memo, P("P_COD_CONC", 103)); // a third answer: the memory is emptied first
    Name(memo, P("P_COD_CONC", 103));
    // Only 102 and the first 103 reach the source, taking the count from 2 to 4. The second 103 is
    // answered from memory, although it has no rows.
    EXPECT_EQ(source.calls, 4);
    // 101 was remembered before the memory was emptied for 103, so it must be asked for again.
    Name(memo, P("P_COD_CONC", 101));
    EXPECT_EQ(source.calls, 5);
}

} // namespace
