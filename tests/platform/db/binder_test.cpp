// The named-to-positional binder and typed values, without a database.
#include <gtest/gtest.h>
#include "db/binder.h"
#include "db/errors.h"

using db::Dialect;

namespace {

// One statement as written, the text expected with a '?' at each place, and the names in the order
// of those places. Unlike the list of PParams::ParseNames, a name used twice appears twice here,
// because each place needs its own value.
struct ParseCase {
    const char* sql;
    const char* text;
    QStringList names;
};

class ParseParametersTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseParametersTest, RewritesNamesToPlaces)
{
    const ParseCase& c = GetParam();
    const db::ParsedStatement s = db::ParseParameters(QString::fromUtf8(c.sql));
    EXPECT_EQ(s.text, QString::fromUtf8(c.text));
    EXPECT_EQ(s.names, c.names);
}

// Quoted text, quoted identifiers and bracketed names are copied untouched. Comments are dropped:
// a line comment leaves its line break and a block comment leaves one blank, so that the marker
// and FROM stay apart. A '?' already in the text stays and gets an empty name, which keeps names
// and places in step. Names may hold letters outside ASCII, as in :AÑO.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseParametersTest,
    ::testing::Values(
        ParseCase{"UPDATE T SET A = :P_COD_EMPR WHERE B = :P_COD_EMPR AND C = :PSTNRO_CONT",
                  "UPDATE T SET A = ? WHERE B = ? AND C = ?", {"P_COD_EMPR", "P_COD_EMPR", "PSTNRO_CONT"}},
        ParseCase{"WHERE A = ':NO' AND B = 'it''s :NO' AND C = :YES", "WHERE A = ':NO' AND B = 'it''s :NO' AND C = ?",
                  {"YES"}},
        ParseCase{"SELECT \"A:B\", [C:D] FROM T WHERE X=:V1", "SELECT \"A:B\", [C:D] FROM T WHERE X=?", {"V1"}},
        ParseCase{"SELECT :A::text, X::int FROM T", "SELECT ?::text, X::int FROM T", {"A"}},
        ParseCase{"-- :NO ?\nSELECT :YES/* :NO ? */FROM T", "\nSELECT ? FROM T", {"YES"}},
        ParseCase{"WHERE A = ? AND B = :N AND C = '?'", "WHERE A = ? AND B = ? AND C = '?'", {"", "N"}},
        ParseCase{"SELECT 'a:b' || ':' FROM T WHERE H = '10:30'", "SELECT 'a:b' || ':' FROM T WHERE H = '10:30'", {}},
        ParseCase{"WHERE A=:AÑO,:B)", "WHERE A=?,?)", {"AÑO", "B"}}));

TEST(Binder, ValuesByNameBindsEachPlaceAndIgnoresLetterCase)
{
    // Three places and two values, passed in the reverse order and with other letter cases. The
    // lookup goes place by place, so P1's 7 lands in the first two places and P2's text in the
    // third.
    const db::ParsedStatement s = db::ParseParameters(QStringLiteral("A = :p1 OR B = :P1 OR C = :P2"));
    PParamValue p1{QStringLiteral("P1"), PFieldType::Integer, PParamType::Input, 7};
    PParamValue p2{QStringLiteral("p2"), PFieldType::String, PParamType::Input, QStringLiteral("x")};
    const QVector<QVariant> v = db::ValuesByName(s, {p2, p1}, Dialect::SQLite);
    ASSERT_EQ(v.size(), 3);
    EXPECT_EQ(v[0], QVariant(7));
    EXPECT_EQ(v[1], QVariant(7));
    EXPECT_EQ(v[2], QVariant(QStringLiteral("x")));
}

TEST(Binder, MissingValuesAndCountsAreRefused)
{
    const db::ParsedStatement s = db::ParseParameters(QStringLiteral("A = :X AND B = :Y"));
    PParamValue x{QStringLiteral("X"), PFieldType::Integer, PParamType::Input, 1};
    try {
        // Y has no value. The error must mention it, so that the caller can tell which parameter
        // was forgotten.
        db::ValuesByName(s, {x}, Dialect::SQLite);
        FAIL() << "no value for Y";
    } catch (const db::EDbError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("Y")));
    }
    // By position the count has to match exactly: for two places, one value is too few and three
    // are too many.
    EXPECT_THROW(db::ValuesByPosition(s, {1}, Dialect::SQLite), db::EDbError);
    EXPECT_THROW(db::ValuesByPosition(s, {1, 2, 3}, Dialect::SQLite), db::EDbError);
    EXPECT_EQ(db::ValuesByPosition(s, {1, 2}, Dialect::SQLite).size(), 2);
    // A bare '?' has no name to look up.
    EXPECT_THROW(db::ValuesByName(db::ParseParameters(QStringLiteral("A = ?")), {x}, Dialect::SQLite), db::EDbError);
}

TEST(Binder, DatesTakeTheStoredForm)
{
    // The stored form has whole seconds, so the moment is rounded to the nearest one. 10:30:59.600
    // carries over into the minute and gives 10:31:00, while 10:30:00.499 in the next case goes
    // down to 10:30:00.
    const QDateTime moment(QDate(2024, 3, 5), QTime(10, 30, 59, 600));
    // A plain number is read as a day count only when the declared type is a date. The day of
    // 2024-12-31 plus 0.5 gives noon, while 45000.0 declared Float stays a number. A value without
    // a time is written with midnight, so that stored texts have one length and sort by time.
    struct Case {
        rtl::Variant value;
        PFieldType declared;
        QVariant expected;
    } cases[] = {
        {moment, PFieldType::Unknown, QStringLiteral("2024-03-05 10:31:00")},
        {QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0, 499)), PFieldType::Unknown, QStringLiteral("2024-03-05 10:30:00")},
        {QDate(2024, 2, 29), PFieldType::Unknown, QStringLiteral("2024-02-29 00:00:00")},
        {rtl::EncodeDate(2024, 12, 31) + 0.5, PFieldType::DateTime, QStringLiteral("2024-12-31 12:00:00")},
        {rtl::EncodeDate(2024, 12, 31), PFieldType::Date, QStringLiteral("2024-12-31 00:00:00")},
        {45000.0, PFieldType::Float, 45000.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db::ToBindValue(c.value, Dialect::SQLite, c.declared), c.expected) << c.value.toString().toStdString();
        EXPECT_EQ(db::ToBindValue(c.value, Dialect::PostgreSQL, c.declared), c.expected);
    }
    // SQL Server reads date texts by its session's format: it gets a date.
    EXPECT_EQ(db::ToBindValue(moment, Dialect::MSSQL), QVariant(QDateTime(QDate(2024, 3, 5), QTime(10, 31, 0))));
}

TEST(Binder, NullsNumbersTextsAndBlobsPass)
{
    // Null and unassigned values both become an invalid QVariant, which Qt's SQL classes bind as
    // NULL.
    EXPECT_FALSE(db::ToBindValue(rtl::Null(), Dialect::SQLite).isValid());
    EXPECT_FALSE(db::ToBindValue(rtl::Unassigned(), Dialect::PostgreSQL).isValid());
    // A short is widened to int, so the type that is bound does not depend on how small an integer
    // the caller used.
    EXPECT_EQ(db::ToBindValue(QVariant::fromValue<short>(3), Dialect::SQLite).typeId(), QMetaType::Int);
    // This number does not fit in 32 bits and must stay a double with its full value.
    EXPECT_EQ(db::ToBindValue(QVariant(1234567890123.0), Dialect::SQLite), QVariant(1234567890123.0));
    // The length is given because the first byte is zero: without it QByteArray would stop there
    // and hold nothing.
    EXPECT_EQ(db::ToBindValue(QByteArray("\0\xff", 2), Dialect::SQLite), QVariant(QByteArray("\0\xff", 2)));
    // The quote is not doubled, since the value is bound and does not become part of the
    // statement's text.
    EXPECT_EQ(db::ToBindValue(QStringLiteral("a'b"), Dialect::SQLite), QVariant(QStringLiteral("a'b")));
    // A list is not one value for one place, so it is refused with an error and not turned into
    // text.
    EXPECT_THROW(db::ToBindValue(QVariantList{1, 2}, Dialect::SQLite), db::EDbError);
}

TEST(Binder, ReadsStoredDatesBack)
{
    // Accepted are a blank or a T between date and time, an optional fraction of a second, and a
    // date alone, which means midnight. Any other order of the parts, such as day first, gives an
    // invalid date and no exception.
    EXPECT_EQ(db::ParseStoredDate(QStringLiteral("2024-03-05 10:30:15")), QDateTime(QDate(2024, 3, 5), QTime(10, 30, 15)));
    EXPECT_EQ(db::ParseStoredDate(QStringLiteral("2024-03-05")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(db::ParseStoredDate(QStringLiteral("2024-03-05T10:30:15.250")),
              QDateTime(QDate(2024, 3, 5), QTime(10, 30, 15, 250)));
    EXPECT_FALSE(db::ParseStoredDate(QStringLiteral("05/03/2024")).isValid());
}

TEST(Binder, StoredDatesReadAsQtsOwnReaderReadsThem)
{
    // The reader of the forms the suite writes must agree with Qt's general one,
    // valid or not, for every text near those forms.
    auto byQt = [](const QString& text) {
        const QString s = text.trimmed();
        // Each format has to match the whole text, so every accepted form needs an entry of its
        // own, and the first valid reading wins.
        for (const char* fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                                "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
            const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(fmt));
            if (dt.isValid())
                return dt;
        }
        return QDateTime();
    };
    // Mixes the accepted forms with near misses: days and months out of range, 29 February in a
    // year without one, hour 24, second 60, single digits, wrong separators and no text at all.
    // The expected result is computed by byQt, so a new text can be added without writing its
    // answer.
    const char* const texts[] = {
        "2026-12-31 00:00:00", "1899-12-30 00:00:00", "2024-02-29 23:59:59", "2026-12-31", "2026-12-31 07:05",
        "2026-12-31T07:05:09", "2026-12-31 07:05:09.123", "2026-12-31T07:05:09.004", "  2026-12-31 07:05:09  ",
        "2026-12-31T07:05", "2023-02-29 00:00:00", "2026-13-01", "2026-12-32", "2026-12-31 24:00:00",
        "2026-12-31 23:60:00", "2026-12-31 23:59:60", "2026-1-31", "2026-12-31 7:05:09", "2026/12/31",
        "2026-12-31 07:05:09.12", "2026-12-31 07:05:09,123", "2026-12-31x07:05:09", "abcd-ef-gh", "",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const QString text = QString::fromLatin1(t);
        const QDateTime expected = byQt(text);
        const QDateTime read = db::ParseStoredDate(text);
        EXPECT_EQ(read.isValid(), expected.isValid());
        // Date and time are compared only for valid readings. For the others it is enough that
        // both readers refuse the text.
        if (expected.isValid()) {
            EXPECT_EQ(read.date(), expected.date());
            EXPECT_EQ(read.time(), expected.time());
            // A stored text carries no time zone, so it has to be read as local time, as
            // QDateTime::fromString does with these formats.
            EXPECT_EQ(read.timeSpec(), Qt::LocalTime);
        }
    }
}

TEST(Binder, SplitScriptKeepsSemicolonsInQuotes)
{
    // The semicolon in 'a;b' belongs to the value, and the one in "-- x;y" disappears with its
    // comment. What is left between the first and the second real semicolon is empty and gives no
    // statement, and neither does the end after the last one.
    const QStringList s = db::SplitScript(QStringLiteral("INSERT INTO T VALUES ('a;b'); -- x;y\n ;SELECT 1;"));
    EXPECT_EQ(s, (QStringList{QStringLiteral("INSERT INTO T VALUES ('a;b')"), QStringLiteral("SELECT 1")}));
}

} // namespace
