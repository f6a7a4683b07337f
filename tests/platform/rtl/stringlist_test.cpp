/*
 * Exercises the string list through its public calls: index checks, conversion to and from line
 * text, comma text and delimited text, name=value lines, sorted insertion and file storage. Two
 * small builders turn literals into a list under test and into the expected plain list, and most
 * tests compare the two through ToQStringList. Each test builds its own lists, so no state passes
 * between tests and their order does not matter.
 */
#include "rtl/exceptions.h"
#include "rtl/stringlist.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rtl;

namespace {
TStringList Of(std::initializer_list<const char*> items)
{
    // Literals are read as UTF-8, so accented text reaches the list as whole characters.
    TStringList l;
    for (const char* s : items)
        l.Add(QString::fromUtf8(s));
    return l;
}
QStringList Q(std::initializer_list<const char*> items)
{
    QStringList l;
    for (const char* s : items)
        l << QString::fromUtf8(s);
    return l;
}
} // namespace

TEST(StringList, IndexOutsideTheListFailsWithTheIndex)
{
    TStringList l = Of({"a", "b", "c"});
    // With three items the valid indexes are 0 to 2, so 3 is the first one past the end and -1 the
    // last one before the start.
    for (const int bad : {3, -1}) {
        try {
            (void)l.Strings(bad);
            ADD_FAILURE() << bad;
        } catch (const EListError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("List index out of bounds (%1)").arg(bad));
        }
    }
    EXPECT_THROW(l.Delete(3), EListError);
    EXPECT_EQ(l[2], QStringLiteral("c"));
}

TEST(StringList, TextEndsEveryLineAndSplitsAnyLineBreak)
{
    EXPECT_EQ(Of({"a", "b"}).Text(), QStringLiteral("a\r\nb\r\n"));
    TStringList l;
    // Three kinds of break in one text: LF, CRLF and a lone CR. The final CR ends z and does not
    // open a fourth, empty line.
    l.SetText(QStringLiteral("x\ny\r\nz\r"));
    EXPECT_EQ(l.ToQStringList(), Q({"x", "y", "z"}));
    l.SetText(QStringLiteral("a\r\n\r\nb"));
    EXPECT_EQ(l.ToQStringList(), Q({"a", "", "b"}));
}

TEST(StringList, CommaTextQuotesWhatNeedsIt)
{
    // The space and the quote force quoting, and an inner quote is doubled. A last empty item
    // shows only as the trailing comma.
    EXPECT_EQ(Of({"a", "b c", "d\"e", ""}).CommaText(), QStringLiteral("a,\"b c\",\"d\"\"e\","));
    // A lone empty item is written as a quoted pair, which keeps it distinct from a list with no
    // items, since empty text reads back as none.
    EXPECT_EQ(Of({""}).CommaText(), QStringLiteral("\"\""));
    const struct { const char* text; QStringList items; } cases[] = {
        {"a, \"b c\" ,d", Q({"a", "b c", "d"})},
        {"a,", Q({"a", ""})},
        {"a b", Q({"a", "b"})},
        {"\"x\"\"y\",z", Q({"x\"y", "z"})},
        {"", Q({})},
    };
    for (const auto& c : cases) {
        TStringList l;
        l.SetCommaText(QString::fromUtf8(c.text));
        EXPECT_EQ(l.ToQStringList(), c.items) << c.text;
    }
}

TEST(StringList, StrictDelimiterSplitsOnlyAtTheDelimiter)
{
    TStringList l;
    l.Delimiter = QLatin1Char(';');
    l.StrictDelimiter = true;
    // In strict mode spaces and quotes are ordinary characters, so the space before c stays and
    // two delimiters in a row give an empty item.
    l.SetDelimitedText(QStringLiteral("a b; c;;'q'"));
    EXPECT_EQ(l.ToQStringList(), Q({"a b", " c", "", "'q'"}));
    EXPECT_EQ(l.DelimitedText(), QStringLiteral("a b; c;;'q'"));
}

TEST(StringList, NameValueLines)
{
    TStringList l = Of({"Nombre=Ana", "Cargo=Jefe=A", "suelta"});
    EXPECT_EQ(l.Values(QStringLiteral("NOMBRE")), QStringLiteral("Ana"));
    EXPECT_EQ(l.Values(QStringLiteral("cargo")), QStringLiteral("Jefe=A"));
    EXPECT_EQ(l.Values(QStringLiteral("suelta")), QString());
    EXPECT_EQ(l.Names(2), QString());
    // The name is matched without regard to case, and the line is rewritten with the name as given
    // here, so Nombre becomes nombre. An unknown name is appended, and an empty value removes its
    // line.
    l.SetValues(QStringLiteral("nombre"), QStringLiteral("Luz"));
    l.SetValues(QStringLiteral("Firma"), QStringLiteral("X"));
    l.SetValues(QStringLiteral("Cargo"), QString());
    EXPECT_EQ(l.ToQStringList(), Q({"nombre=Luz", "suelta", "Firma=X"}));
}

TEST(StringList, SortedListsKeepOrderAndHandleDuplicates)
{
    TStringList l = Of({"pera", "Manzana", "uva"});
    l.SetSorted(true);
    EXPECT_EQ(l.ToQStringList(), Q({"Manzana", "pera", "uva"}));
    // The returned index is the sorted position: banano goes before Manzana, hence 0.
    EXPECT_EQ(l.Add(QStringLiteral("banano")), 0);
    EXPECT_EQ(l.Add(QStringLiteral("PERA")), 2); // ignored: found without regard to case
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l.IndexOf(QStringLiteral("UVA")), 3);
    l.Duplicates = TStringList::TDuplicates::dupError;
    EXPECT_THROW(l.Add(QStringLiteral("uva")), EListError);
    // A sorted list refuses a position chosen by the caller, since that could break the order.
    EXPECT_THROW(l.Insert(0, QStringLiteral("z")), EListError);
}

TEST(StringList, FilesAreCodePage1252)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("l.txt"));
    Of({"año €", "“fin”"}).SaveToFile(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The literal is split after \x93 because f is a hex digit and would otherwise be taken into
    // the escape.
    EXPECT_EQ(f.readAll(), QByteArray("a\xF1o \x80\r\n\x93" "fin\x94\r\n"));
    f.close();
    TStringList back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.ToQStringList(), Q({"año €", "“fin”"}));

    // A byte-order mark says otherwise.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF" "a\xC3\xB1o\n");
    f.close();
    back.LoadFromFile(path);
    EXPECT_EQ(back.ToQStringList(), Q({"año"}));

    EXPECT_THROW(back.LoadFromFile(dir.filePath(QStringLiteral("missing.txt"))), EInOutError);
}
