// The cursor over an in-memory buffer: where new rows go, what the fields show
// while a row is edited, index order, calculated fields, locate, filter,
// bookmarks and the notices to bound controls.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QSignalSpy>
#include "data/PClientDataSet.h"
#include "data/PDataSource.h"
#include "rtl/exceptions.h"

namespace {

// A buffer shaped like the resolution buffers: an identification, a contract and a name.
class Buffer : public ::testing::Test {
protected:
    // The order of the AddField calls fixes the cell indexes: RowValues(1)[2] is NOM_EMPL, and a
    // field added later gets index 3. They come before CreateDataSet because an open data set
    // refuses new fields. Each test starts on an open, empty buffer.
    Buffer() : cds(QStringLiteral("CdsHorEx"))
    {
        empl = &cds.AddField(QStringLiteral("COD_EMPL"), PFieldType::Float);
        cont = &cds.AddField(QStringLiteral("NRO_CONT"), PFieldType::String, 12);
        name = &cds.AddField(QStringLiteral("NOM_EMPL"), PFieldType::String, 25);
        cds.CreateDataSet();
    }

    // Posts one complete row, in front of the current one or, with append, after the last. The
    // posted row is then current, so the position of the next insert depends on the call before
    // it.
    void Add(double id, const QString& contract, const QString& who = QString(), bool append = false)
    {
        append ? cds.Append() : cds.Insert();
        empl->SetAsFloat(id);
        cont->SetAsString(contract);
        // An empty name is not assigned at all, so the cell stays null. The Null search and the IS
        // NULL filter need such rows.
        if (!who.isEmpty())
            name->SetAsString(who);
        cds.Post();
    }

    // The contracts from the first row to the last.
    QStringList Read()
    {
        // Walks with the real cursor, so index and filter apply, and it ends on the last row with
        // Eof set. A caller that needs the former position must go back to it.
        QStringList out;
        for (cds.First(); !cds.Eof(); cds.Next())
            out << cont->AsString();
        return out;
    }

    PClientDataSet cds;
    // The three pointers refer to fields owned by the data set. They stay valid when it is closed
    // and created again, which the calculated fixture does.
    PField* empl;
    PField* cont;
    PField* name;
};

TEST_F(Buffer, InsertPutsEachRowInFrontOfTheOnePostedBefore)
{
    // Insert goes in front of the current row, which is the one just posted, so the buffer grows
    // as 1, then 2 1, then 3 2 1, and the new row is number 1 every time.
    for (const char* c : {"1", "2", "3", "4"}) {
        Add(1, QString::fromLatin1(c));
        EXPECT_EQ(cont->AsString(), QString::fromLatin1(c)) << "the posted row stays current";
        EXPECT_EQ(cds.RecNo(), 1);
    }
    EXPECT_EQ(Read(), (QStringList{"4", "3", "2", "1"}));

    // Read left the cursor on the last row. From "4" one step leads to "3" at position 2; "x"
    // takes that position and pushes "3" to 3.
    cds.First();
    cds.Next(); // on "3"
    Add(9, QStringLiteral("x"));
    EXPECT_EQ(cds.RecNo(), 2);
    EXPECT_EQ(Read(), (QStringList{"4", "x", "3", "2", "1"}));

    // Appending ignores the cursor: with five rows in place the new one is number 6, although Read
    // had its own say in where the cursor stood.
    Add(9, QStringLiteral("last"), QString(), true);
    EXPECT_EQ(cds.RecNo(), 6) << "an appended row goes after the last one";
}

TEST_F(Buffer, EditBufferIsVisibleBeforePostAndCancelDropsIt)
{
    Add(1, QStringLiteral("A"), QStringLiteral("ANA"));
    Add(2, QStringLiteral("B"), QStringLiteral("BETO"));

    // B was inserted in front of A, so it is row 1 and the one being edited.
    cds.Edit();
    EXPECT_EQ(cds.State(), PDataSetState::Edit);
    name->SetAsString(QStringLiteral("BENITO"));
    EXPECT_EQ(name->AsString(), QStringLiteral("BENITO"));
    // The field reads the edit buffer while RowValues reads the stored row, so until Post the two
    // differ.
    EXPECT_EQ(cds.RowValues(1)[2].toString(), QStringLiteral("BETO")) << "the stored row is unchanged before Post";
    cds.Cancel();
    EXPECT_EQ(name->AsString(), QStringLiteral("BETO"));

    cds.Insert();
    EXPECT_TRUE(name->IsNull()) << "a new row starts empty";
    name->SetAsString(QStringLiteral("NUEVO"));
    EXPECT_EQ(name->AsString(), QStringLiteral("NUEVO"));
    cds.Cancel();
    EXPECT_EQ(cds.RecordCount(), 2);
    EXPECT_EQ(name->AsString(), QStringLiteral("BETO")) << "the row current before the insert is current again";

    cds.Edit();
    name->SetAsString(QStringLiteral("BENITO"));
    // No Post is called here. Leaving a changed row stores it, and going back with First finds the
    // new name.
    cds.Next(); // moving posts a changed row
    EXPECT_EQ(cds.State(), PDataSetState::Browse);
    cds.First();
    EXPECT_EQ(name->AsString(), QStringLiteral("BENITO"));
}

TEST_F(Buffer, RequiredFieldAndOnNewRecord)
{
    cont->SetRequired(true);
    // Runs inside Insert, when the new row already accepts writes. What it sets does not count as
    // a change, and the move further down depends on that.
    cds.OnNewRecord = [this](PDataSet&) { empl->SetAsFloat(7); };
    cds.Insert();
    EXPECT_EQ(empl->AsFloat(), 7.0);
    EXPECT_FALSE(cds.Modified()) << "defaults of a new row are no change";
    // NRO_CONT is required and still null. The refusal keeps the row in insert state, so it could
    // be completed and posted again.
    EXPECT_THROW(cds.Post(), rtl::EDatabaseError);
    EXPECT_EQ(cds.State(), PDataSetState::Insert);
    // Posting this row would raise the required-field error once more. As Modified is false, the
    // move discards it instead and the buffer stays empty.
    cds.First(); // unchanged new row: dropped, not posted
    EXPECT_EQ(cds.RecordCount(), 0);
}

TEST_F(Buffer, IndexOrdersRowsAndKeepsOrderingLaterPosts)
{
    // Field names are separated by semicolons; the second decides between rows with an equal first
    // key, as with the two rows of 30, where "a" comes before "b".
    cds.SetIndexFieldNames(QStringLiteral("COD_EMPL;NRO_CONT"));
    Add(30, QStringLiteral("b"));
    Add(10, QStringLiteral("z"));
    Add(30, QStringLiteral("a"));
    EXPECT_EQ(cont->AsString(), QStringLiteral("a")) << "the posted row stays current in its sorted place";
    // Three rows are in, sorted as 10 z, 30 a, 30 b, so the row just posted is number 2.
    EXPECT_EQ(cds.RecNo(), 2);
    Add(20, QStringLiteral("m"));
    EXPECT_EQ(Read(), (QStringList{"z", "m", "a", "b"}));

    // An edited key moves its row, which stays current.
    cds.First();
    cds.Edit();
    // Raises the key of "z" from 10 to 99, above the 30 of "b", so Post carries it from row 1 to
    // row 4 and the cursor goes with it.
    empl->SetAsFloat(99);
    cds.Post();
    EXPECT_EQ(cont->AsString(), QStringLiteral("z"));
    EXPECT_EQ(cds.RecNo(), 4);
    EXPECT_EQ(Read(), (QStringList{"m", "a", "b", "z"}));

    // Without the index the rows read in the order they were placed; rows posted
    // under an index were placed after the others.
    cds.SetIndexFieldNames(QString());
    // The edit of "z" changed its place in the index only: here it still stands second, where it
    // was placed.
    EXPECT_EQ(Read(), (QStringList{"b", "z", "a", "m"}));
}

TEST_F(Buffer, IndexSetOnFilledBufferKeepsTheCurrentRow)
{
    // Three front inserts leave the rows as b, a, c, so Last stands on "c". Sorting makes them a,
    // b, c, and the cursor has to be on "c" whatever the rows around it did.
    Add(3, QStringLiteral("c"));
    Add(1, QStringLiteral("a"));
    Add(2, QStringLiteral("b"));
    cds.Last(); // "c"
    cds.SetIndexFieldNames(QStringLiteral("NRO_CONT"));
    EXPECT_EQ(cont->AsString(), QStringLiteral("c"));
    EXPECT_EQ(cds.RecNo(), 3);
    // The name is checked when the index is set, not at the next post or read.
    EXPECT_THROW(cds.SetIndexFieldNames(QStringLiteral("NO_EXISTE")), rtl::EDatabaseError);
}

TEST_F(Buffer, CursorEdgesAndScrollEvents)
{
    int before = 0, after = 0;
    cds.BeforeScroll = [&](PDataSet&) { ++before; };
    cds.AfterScroll = [&](PDataSet&) { ++after; };
    EXPECT_TRUE(cds.IsEmpty());
    // An empty buffer is at both ends at once, and its record number is 0, a value no real row
    // has.
    EXPECT_TRUE(cds.Bof() && cds.Eof());
    EXPECT_EQ(cds.RecNo(), 0);

    Add(1, QStringLiteral("a"), QString(), true);
    Add(2, QStringLiteral("b"), QString(), true);
    // Cleared so that the totals below cover only the moves and not the two appends.
    before = after = 0;
    cds.First();
    EXPECT_TRUE(cds.Bof());
    EXPECT_FALSE(cds.Eof());
    cds.Next();
    cds.Next(); // past the last row: Eof, no move
    EXPECT_TRUE(cds.Eof());
    EXPECT_EQ(cont->AsString(), QStringLiteral("b"));
    cds.Prior();
    EXPECT_FALSE(cds.Eof());
    EXPECT_EQ(cont->AsString(), QStringLiteral("a"));
    // One pair of events for each of the four calls First, Next, Next and Prior. The second Next
    // finds no further row and still raises its pair.
    EXPECT_EQ(before, 4);
    EXPECT_EQ(after, 4);

    cds.Delete();
    EXPECT_EQ(cont->AsString(), QStringLiteral("b")) << "the following row becomes current";
    // Removes the only row left. There is nothing to move to, and one more Delete on the empty
    // buffer raises.
    cds.Delete();
    EXPECT_TRUE(cds.IsEmpty());
    EXPECT_THROW(cds.Delete(), rtl::EDatabaseError);

    Add(1, QStringLiteral("a"));
    // Drops the rows but, unlike Close, leaves the data set open for new ones.
    cds.EmptyDataSet();
    EXPECT_EQ(cds.RecordCount(), 0);
    EXPECT_TRUE(cds.Active());
}

TEST_F(Buffer, RowsPlacedAnywhereReadAsAListModelSays)
{
    // Inserts at the cursor (mostly at the front, as the processes make them),
    // appends and deletes in a fixed pseudo-random sequence, checked against a
    // plain list after every step.
    QStringList model;
    // After each step RecNo must equal this index plus one, so the -1 of an empty buffer matches
    // record number 0.
    int current = -1; // index in the model, -1 on an empty buffer
    quint32 seed = 12345;
    // A linear congruential generator: the unsigned product wraps at 32 bits, which is well
    // defined, and the fixed seed repeats the same sequence on each run. The upper 16 bits are
    // used because the low ones repeat quickly. The result lies from 0 to n - 1, so n must not be
    // 0.
    auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const QString id = QString::number(step);
        const quint32 what = next(10);
        // Of the ten values 0 to 5 insert, 6 and 7 append, 8 and 9 delete. An empty model forces
        // an insert, so Delete is never called without a row.
        if (what < 6 || model.isEmpty()) {
            // Values 0 to 2 insert where the cursor already stands; 3 to 5 first jump to a random
            // row. SetRecNo counts from 1, hence the added one.
            if (!model.isEmpty() && what >= 3) { // somewhere else first
                current = static_cast<int>(next(static_cast<quint32>(model.size())));
                cds.SetRecNo(current + 1);
            }
            Add(step, id);
            // The new row takes the index of the row it was put in front of, so current keeps its
            // value; only the -1 of an empty buffer has to become 0.
            current = std::max(current, 0);
            model.insert(current, id);
        } else if (what < 8) {
            Add(step, id, QString(), true);
            model.append(id);
            current = static_cast<int>(model.size()) - 1;
        } else {
            cds.Delete();
            model.removeAt(current);
            // After a delete the same index names the following row. If the last one went, say
            // index 4 of five rows, it falls back to 3, and deleting the only row gives -1.
            current = std::min(current, static_cast<int>(model.size()) - 1);
        }
        ASSERT_EQ(cds.RecNo(), current + 1);
        ASSERT_EQ(cont->AsString(), current >= 0 ? model[current] : QString());
        if (step % 50 == 49 || step == 399) {
            ASSERT_EQ(Read(), model);
            // Read ends on the last row, so the cursor is put back; otherwise the next insert or
            // delete would hit another row than the model's.
            if (current >= 0)
                cds.SetRecNo(current + 1);
        }
    }
}

TEST_F(Buffer, BookmarksFollowTheRowAcrossReorders)
{
    Add(1, QStringLiteral("a"));
    Add(2, QStringLiteral("b"));
    Add(3, QStringLiteral("c"));
    cds.First();
    cds.Next(); // "b"
    // Taken while the rows stand as c, b, a. The mark has to name the row itself, since the index
    // then reorders everything around it.
    const PBookmark mark = cds.GetBookmark();
    cds.SetIndexFieldNames(QStringLiteral("NRO_CONT"));
    cds.First();
    cds.GotoBookmark(mark);
    EXPECT_EQ(cont->AsString(), QStringLiteral("b"));
    cds.Delete();
    // Another row now stands where "b" was, but the mark must not pass to it: it turns invalid,
    // and going to it raises.
    EXPECT_FALSE(cds.BookmarkValid(mark));
    EXPECT_THROW(cds.GotoBookmark(mark), rtl::EDatabaseError);
}

struct LocateCase {
    // Also becomes the last part of the test's name, so it has to be unique and hold only letters,
    // digits and underscores.
    const char* name;
    const char* fields;
    // One value for each name in fields, in the same order.
    QVariantList values;
    PLocateOptions options;
    const char* found; // contract of the row found, nullptr: not found
};

class Locate : public Buffer, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(Locate, FindsFirstMatchingRowOrStaysPut)
{
    Add(10, QStringLiteral("C-1"), QStringLiteral("Maria"), true);
    Add(20, QStringLiteral("C-2"), QStringLiteral("MARIANA"), true);
    Add(20, QStringLiteral("C-3"), QString(), true);
    // Starting on the last row makes both outcomes visible: a hit on C-1 or C-2 shows that the
    // search begins at the top, and a miss must leave the cursor on C-3.
    cds.Last();
    const LocateCase& c = GetParam();
    const bool ok = cds.Locate(QString::fromLatin1(c.fields), c.values, c.options);
    EXPECT_EQ(ok, c.found != nullptr);
    EXPECT_EQ(cont->AsString(), QString::fromLatin1(c.found ? c.found : "C-3"));
}

// Number matches two rows with 20 and takes the first, C-2; TwoFields narrows the same key down to
// C-3. "MARIAN" is only the beginning of "MARIANA", so it needs loPartialKey, while "MARIA" meets
// "Maria" only when letter case is ignored. Null finds the row whose name was never set.
INSTANTIATE_TEST_SUITE_P(
    Dataset, Locate,
    ::testing::Values(LocateCase{"Number", "COD_EMPL", {20}, {}, "C-2"},
                      LocateCase{"NumberAsText", "COD_EMPL", {QStringLiteral("10")}, {}, "C-1"},
                      LocateCase{"TwoFields", "COD_EMPL;NRO_CONT", {20, QStringLiteral("C-3")}, {}, "C-3"},
                      LocateCase{"CaseCounts", "NOM_EMPL", {QStringLiteral("MARIA")}, {}, nullptr},
                      LocateCase{"CaseIgnored", "NOM_EMPL", {QStringLiteral("MARIA")}, loCaseInsensitive, "C-1"},
                      LocateCase{"WholeValue", "NOM_EMPL", {QStringLiteral("MARIAN")}, {}, nullptr},
                      LocateCase{"Partial", "NOM_EMPL", {QStringLiteral("MARIAN")}, loPartialKey, "C-2"},
                      LocateCase{"Null", "NOM_EMPL", {rtl::Null()}, {}, "C-3"},
                      LocateCase{"Missing", "COD_EMPL", {30}, {}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Buffer, FilterHidesRowsAndTakesNewOnes)
{
    Add(0, QStringLiteral("a"), QString(), true);
    Add(5, QStringLiteral("b"), QStringLiteral("X"), true);
    Add(7, QStringLiteral("c"), QStringLiteral("Y"), true);
    // Of the three rows "a" fails on the number, since 0 is not above 0, "b" fails on its name X,
    // and "c" passes both parts.
    cds.SetFilter(QStringLiteral("cod_empl > 0 and (NOM_EMPL <> 'X' or NOM_EMPL IS NULL)"));
    EXPECT_EQ(Read(), (QStringList{"a", "b", "c"})) << "a filter acts only once switched on";
    cds.SetFiltered(true);
    EXPECT_EQ(Read(), (QStringList{"c"}));
    // "d" has 9 and a null name, which the IS NULL part lets in. "e" has -1 and disappears from
    // view on being posted, but it is stored: with the filter off the count is 5.
    Add(9, QStringLiteral("d"), QString(), true);
    Add(-1, QStringLiteral("e"), QString(), true);
    EXPECT_EQ(Read(), (QStringList{"c", "d"}));
    cds.SetFiltered(false);
    EXPECT_EQ(cds.RecordCount(), 5);

    cds.SetFilter(QStringLiteral("cod_empl >"));
    // The unfinished expression is accepted as text while the filter is off; the error comes when
    // it is switched on.
    EXPECT_THROW(cds.SetFiltered(true), rtl::EDatabaseError);
}

// The calculated name is looked up as each row becomes current; the owner keeps
// the name of the row calculated last, as the contract driver keeps its group name.
class Calculated : public Buffer {
protected:
    // The base constructor has already opened the buffer, so it is closed to take another field
    // and then created again. The three stored fields stay, and the label comes after them.
    void SetUp() override
    {
        cds.Close();
        label = &cds.AddCalcField(QStringLiteral("DtfNmbEmpl"), PFieldType::String, 25);
        cds.OnCalcFields = [this](PDataSet& ds) {
            ++calcs;
            lastCalculated = ds.FieldByName(QStringLiteral("NRO_CONT")).AsString();
            // With no contract the label is not written. It then has to read as null, which works
            // only if each calculation starts from an empty cell.
            if (!lastCalculated.isEmpty())
                label->SetAsString(QStringLiteral("Nombre ") + lastCalculated);
        };
        cds.CreateDataSet();
    }
    PField* label = nullptr;
    QString lastCalculated;
    int calcs = 0;
};

TEST_F(Calculated, ComputedForTheRowThatBecomesCurrent)
{
    Add(1, QStringLiteral("A"), QString(), true);
    EXPECT_EQ(label->AsString(), QStringLiteral("Nombre A")) << "computed after Post";
    Add(2, QStringLiteral("B"), QString(), true);
    Add(3, QStringLiteral("C"), QString(), true);

    cds.First();
    EXPECT_EQ(label->AsString(), QStringLiteral("Nombre A"));
    cds.Next();
    EXPECT_EQ(lastCalculated, QStringLiteral("B"));
    ASSERT_TRUE(cds.Locate(QStringLiteral("NRO_CONT"), {QStringLiteral("C")}));
    EXPECT_EQ(label->AsString(), QStringLiteral("Nombre C"));

    // A control reading another row leaves the owner describing the current one.
    const QVector<rtl::Variant> first = cds.RowValues(1);
    // Index 3 is the calculated field, behind the three stored ones. Reading row 1 must give its
    // own name, while the owner's variable and the label still belong to row C.
    EXPECT_EQ(first[3].toString(), QStringLiteral("Nombre A"));
    EXPECT_EQ(lastCalculated, QStringLiteral("C"));
    EXPECT_EQ(label->AsString(), QStringLiteral("Nombre C"));

    // A row without a contract gets no name, not the previous row's.
    Add(4, QString(), QString(), true);
    EXPECT_TRUE(label->IsNull());
    EXPECT_THROW(label->SetAsString(QStringLiteral("x")), rtl::EDatabaseError) << "only the calculation writes it";
}

TEST_F(Calculated, TenThousandFrontInsertsKeepTheirOrder)
{
    // Each insert places one row and makes one calculation; bench/data measures the time.
    cds.SetIndexFieldNames(QString());
    for (int i = 0; i < 10000; ++i)
        Add(i, QString::number(i));
    EXPECT_EQ(cds.RecordCount(), 10000);
    // An exact count: one calculation too many per row would already show here. It is checked
    // before First, because a move can run the handler again.
    EXPECT_EQ(calcs, 10000);
    cds.First();
    EXPECT_EQ(cont->AsString(), QStringLiteral("9999"));

    PClientDataSet sorted;
    sorted.AddField(QStringLiteral("K"), PFieldType::Integer);
    sorted.SetIndexFieldNames(QStringLiteral("K"));
    sorted.CreateDataSet();
    for (int i = 0; i < 10000; ++i) {
        sorted.Insert();
        // 10007 is prime, so the 10000 keys are all different and arrive out of order: 0, 7919,
        // 5831 and so on. The largest product, 9999 * 7919, is about 79 million and fits an int.
        // Key 0 comes first of all and must still be in front at the end.
        sorted.Field(0).SetAsInteger((i * 7919) % 10007);
        sorted.Post();
    }
    sorted.First();
    EXPECT_EQ(sorted.Field(0).AsInteger(), 0);
}

TEST_F(Buffer, DataSourcesHearOfChangesUnlessDisabled)
{
    PDataSource source;
    source.SetDataSet(&cds);
    QSignalSpy data(&source, &PDataSource::dataChanged);
    QSignalSpy state(&source, &PDataSource::stateChanged);
    QSignalSpy field(&source, &PDataSource::recordChanged);

    cds.Insert();
    EXPECT_EQ(state.count(), 1);
    cont->SetAsString(QStringLiteral("a"));
    // An assertion, not an expectation, since the next line reads the first recorded signal and
    // needs it to exist.
    ASSERT_EQ(field.count(), 1);
    EXPECT_EQ(field.at(0).at(0).value<PField*>(), cont);
    cds.Post();
    EXPECT_EQ(state.count(), 2);
    // The number of notices so far serves as a base line; later checks compare with it rather than
    // with a fixed total.
    const int seen = data.count();
    EXPECT_GE(seen, 2);

    cds.DisableControls();
    Add(2, QStringLiteral("b"));
    cds.First();
    EXPECT_EQ(data.count(), seen) << "nothing reaches the controls while disabled";
    cds.EnableControls();
    // The post and the move made while disabled are summed up in a single notice.
    EXPECT_EQ(data.count(), seen + 1);

    // With the source itself switched off, even closing the data set sends no dataChanged.
    source.SetEnabled(false);
    cds.Close();
    EXPECT_EQ(data.count(), seen + 1);
    EXPECT_EQ(source.State(), PDataSetState::Inactive);
    source.SetEnabled(true);
    {
        // Lives only to the end of this block, while the source outlives it; the source must then
        // hold no pointer to the dead object.
        PClientDataSet gone;
        source.SetDataSet(&gone);
    }
    EXPECT_EQ(source.DataSet(), nullptr) << "a destroyed data set lets go of its sources";
}

} // namespace
