// Opening through a row source: the statement's parameters travel in order,
// persistent fields take their columns by name, and failures leave the data set closed.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "MemRowSource.h"
#include "data/PClientDataSet.h"
#include "data/PQuery.h"
#include "rtl/exceptions.h"

namespace {

// Goes through rtl::EncodeDate, so the result has no time of day: Day(2021, 3, 4) is midnight on 4
// March 2021, which a text field later shows as 04/03/2021.
QDateTime Day(int y, int m, int d) { return rtl::ToQDateTime(rtl::EncodeDate(y, m, d)); }

// Each test gets its own row source and its own closed data set. The table holds two contracts of
// company 1 and one of company 2, so the value given to P_COD_EMPR decides the row count: 1 gives
// two rows, 2 gives one and 9 gives none.
class Contracts : public ::testing::Test {
protected:
    // Only wires the parts together and opens nothing, so a test can still add fields, set
    // handlers and give the parameter its value before Open.
    Contracts()
    {
        // Columns in another order than the persistent fields, plus one nobody asked for.
        server.SetTable(QStringLiteral("DtsPNmVexla"),
                        {{QStringLiteral("NRO_CONT"), PFieldType::String, 12},
                         {QStringLiteral("FEC_INGR"), PFieldType::String, 19},
                         {QStringLiteral("EXTRA"), PFieldType::Integer, 0},
                         {QStringLiteral("COD_EMPL"), PFieldType::Float, 0},
                         {QStringLiteral("COD_EMPR"), PFieldType::SmallInt, 0},
                         {QStringLiteral("FEC_TEXT"), PFieldType::DateTime, 0}},
                        {{QStringLiteral("C-1"), QStringLiteral("2020-02-01 00:00:00"), 5, 79000001.0, 1,
                          Day(2021, 3, 4)},
                         {QStringLiteral("C-2"), rtl::Null(), 6, 79000002.0, 1, rtl::Null()},
                         {QStringLiteral("C-3"), QStringLiteral("2019-07-15 00:00:00"), 7, 79000003.0, 2,
                          Day(2019, 7, 15)}});
        // Ties the statement's parameter to a column. The source does not read the WHERE clause
        // for the tests, so without this link the row counts they expect would have nothing to
        // rest on.
        server.Bind(QStringLiteral("DtsPNmVexla"), QStringLiteral("P_COD_EMPR"), QStringLiteral("COD_EMPR"));
        qry.SetRemoteServer(&server);
        qry.SetProviderName(QStringLiteral("DtsPNmVexla"));
        // The parameter list comes out of this text: no test adds a parameter, yet Params()
        // already holds P_COD_EMPR as its item 0.
        qry.SetCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = :P_COD_EMPR"));
    }

    // Declared before the data set, which is given a pointer to it. Members are destroyed in
    // reverse order, so qry goes first and its pointer never outlives the server.
    MemRowSource server;
    PClientDataSet qry{QStringLiteral("QryNmVexla")};
};

TEST_F(Contracts, FieldsFromTheResultWhenNoneAreDefined)
{
    // The typed setter fixes the parameter's type along with its value; the SmallInt checked on
    // the server's side below comes from here.
    qry.Params().ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(1);
    qry.Open();
    EXPECT_EQ(server.calls, 1);
    EXPECT_EQ(server.lastProvider, QStringLiteral("DtsPNmVexla"));
    ASSERT_EQ(server.lastParams.size(), 1);
    EXPECT_EQ(server.lastParams[0].name, QStringLiteral("P_COD_EMPR"));
    EXPECT_EQ(server.lastParams[0].dataType, PFieldType::SmallInt);
    EXPECT_EQ(qry.RecordCount(), 2);
    // With no field defined, each of the six columns gets one, EXTRA included, in the order of the
    // result.
    ASSERT_EQ(qry.FieldCount(), 6);
    EXPECT_EQ(qry.Field(0).FieldName(), QStringLiteral("NRO_CONT"));
    EXPECT_EQ(qry.FieldByName(QStringLiteral("COD_EMPL")).DataType(), PFieldType::Float);
    EXPECT_EQ(qry.FieldByName(QStringLiteral("NRO_CONT")).AsString(), QStringLiteral("C-1"));
    EXPECT_EQ(qry.RecNo(), 1);

    qry.Close();
    EXPECT_EQ(qry.FieldCount(), 0) << "fields taken from a result go with it";
    // FindField answers nullptr for an unknown name, where FieldByName raises. A reference taken
    // from such a field before the close must not be used after it.
    EXPECT_EQ(qry.FindField(QStringLiteral("NRO_CONT")), nullptr);
}

TEST_F(Contracts, PersistentFieldsTakeTheirColumnsByName)
{
    // COD_EMPR is field 0 here but the fifth column of the table, so matching by position would
    // fill the fields with the wrong cells. The references stay usable through Open and Close
    // because these fields belong to the data set and not to the result.
    PField& empr = qry.AddField(QStringLiteral("COD_EMPR"), PFieldType::SmallInt);
    PField& empl = qry.AddField(QStringLiteral("COD_EMPL"), PFieldType::Float, 0, QStringLiteral("Identificación"));
    // Written in lower case to match the column NRO_CONT, and just wide enough for "C-1".
    PField& cont = qry.AddField(QStringLiteral("nro_cont"), PFieldType::String, 3);
    // Declared with another type than its column: the server sends FEC_INGR as text of 19
    // characters. FEC_TEXT below goes the other way, from a date column to a text field.
    PField& ingr = qry.AddField(QStringLiteral("FEC_INGR"), PFieldType::DateTime);
    PField& text = qry.AddField(QStringLiteral("FEC_TEXT"), PFieldType::String);
    empr.SetVisible(false);
    qry.Params().Items(0).SetAsSmallInt(1);
    qry.Open();

    ASSERT_EQ(qry.FieldCount(), 5) << "a column without a field is left out";
    // Compares addresses: Open has to fill the field objects already handed out, not put new ones
    // in their place.
    EXPECT_EQ(&qry.Field(1), &empl);
    EXPECT_EQ(empl.DisplayLabel(), QStringLiteral("Identificación"));
    EXPECT_FALSE(empr.Visible());
    EXPECT_EQ(empl.AsFloat(), 79000001.0);
    EXPECT_EQ(cont.AsString(), QStringLiteral("C-1"));
    EXPECT_EQ(ingr.Value().typeId(), QMetaType::QDateTime) << "a date given as text becomes a date";
    EXPECT_DOUBLE_EQ(ingr.AsDateTime(), rtl::EncodeDate(2020, 2, 1));
    EXPECT_EQ(text.AsString(), QStringLiteral("04/03/2021")) << "a date given to a text field becomes text";
    // Row C-2 has null in both date columns. Null has to pass through either conversion as null,
    // not as a zero date or as some text.
    qry.Next();
    EXPECT_TRUE(ingr.IsNull());
    EXPECT_TRUE(text.IsNull());

    qry.Close();
    EXPECT_EQ(qry.FieldCount(), 5) << "persistent fields outlive the close";
    // The declared size wins over the column's 12 and is still there after the close.
    EXPECT_EQ(cont.Size(), 3);
}

TEST_F(Contracts, MissingColumnOfAPersistentFieldRefusesTheOpen)
{
    qry.AddField(QStringLiteral("COD_EMPR"), PFieldType::SmallInt);
    // The table has no COD_CARG. COD_EMPR before it does match, so one missing column is enough to
    // refuse the whole open.
    qry.AddField(QStringLiteral("COD_CARG"), PFieldType::String, 6);
    qry.Params().Items(0).SetAsSmallInt(1);
    int afterOpen = 0;
    qry.AfterOpen = [&](PDataSet&) { ++afterOpen; };
    try {
        qry.Open();
        // FAIL returns from the test body, so the checks after the try block run only when the
        // error was raised and caught.
        FAIL() << "no error";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("QryNmVexla: Field 'COD_CARG' not found"));
    }
    EXPECT_FALSE(qry.Active());
    EXPECT_EQ(afterOpen, 0);
}

TEST_F(Contracts, EventsAroundOpenAndCloseAndServerFailures)
{
    // The handlers share this log, and two of them add the record count, which shows whether the
    // rows are already in place when the event arrives.
    QStringList events;
    qry.BeforeOpen = [&](PDataSet&) { events << QStringLiteral("BeforeOpen"); };
    qry.AfterOpen = [&](PDataSet& ds) { events << QStringLiteral("AfterOpen %1").arg(ds.RecordCount()); };
    qry.AfterScroll = [&](PDataSet&) { events << QStringLiteral("AfterScroll"); };
    qry.BeforeClose = [&](PDataSet&) { events << QStringLiteral("BeforeClose"); };
    qry.AfterClose = [&](PDataSet& ds) { events << QStringLiteral("AfterClose %1").arg(ds.RecordCount()); };

    qry.Params().Items(0).SetAsSmallInt(9); // a company without contracts
    qry.Open();
    qry.Close();
    qry.Params().Items(0).SetAsSmallInt(2);
    qry.Open();
    // AfterScroll follows AfterOpen only when a row becomes current: the open without rows gives
    // none, the one with a single row gives one. The comparison comes before the last Close, so
    // that call's events are not expected here.
    EXPECT_EQ(events, (QStringList{"BeforeOpen", "AfterOpen 0", "BeforeClose", "AfterClose 0", "BeforeOpen",
                                   "AfterOpen 1", "AfterScroll"}));
    qry.Close();

    // Set once the data set is closed, so the next Open has to ask the server and meets the
    // failure there.
    server.failWith = QStringLiteral("Invalid object name 'NM_CONTR'");
    try {
        qry.Open();
        FAIL() << "no error";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_EQ(e.message(), server.failWith) << "the server's text reaches the caller unchanged";
    }
    EXPECT_FALSE(qry.Active());
}

TEST_F(Contracts, AnAnnouncedOpenCarriesWhatTheOpenWouldSendAndPeekReadsAnotherRowInPlace)
{
    qry.Params().Items(0).SetAsSmallInt(1);
    qry.Open();
    // Fetched once and read throughout. Peek shows the other row through this same field object,
    // so the callback needs no lookup of its own.
    const PField& nro = qry.FieldByName(QStringLiteral("NRO_CONT"));
    QString seen;
    // Row numbers start at 1. The field reads "C-2" only while the callback runs; afterwards it
    // reads "C-1" again and the record number has not moved.
    EXPECT_TRUE(qry.Peek(2, [&] { seen = nro.AsString(); }));
    EXPECT_EQ(seen, "C-2");
    EXPECT_EQ(nro.AsString(), "C-1");
    EXPECT_EQ(qry.RecNo(), 1);
    // Company 1 has two rows, so row 3 gives false and the callback must not run at all.
    EXPECT_FALSE(qry.Peek(3, [&] { ADD_FAILURE() << "a row the data set does not hold"; }));

    // The parameters as bound on a copy; the data set's own stay as they were.
    auto toCompanyTwo = [](PParams& p) { p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(2); };
    // The answer depends on the server: with sendsAhead off the announcement is turned down, but
    // it is still recorded.
    EXPECT_FALSE(qry.Announce(toCompanyTwo)) << "a server that cannot send ahead";
    server.sendsAhead = true;
    EXPECT_TRUE(qry.Announce(toCompanyTwo));
    EXPECT_EQ(qry.Params().Items(0).AsInteger(), 1);
    // Two entries, because the refused announcement counts as well; the accepted one is the last.
    ASSERT_EQ(server.announced.size(), 2);
    // Taken by value, so it stays as it was told whatever the server records during the close and
    // open that follow.
    const MemRowSource::Announcement told = server.announced.last();
    qry.Close();
    // The same change now made on the data set's own parameters, so this Open must send exactly
    // what was announced.
    toCompanyTwo(qry.Params());
    qry.Open();
    EXPECT_EQ(told.provider, server.lastProvider);
    EXPECT_EQ(told.command, server.lastCommand);
    ASSERT_EQ(told.params.size(), server.lastParams.size());
    for (qsizetype i = 0; i < told.params.size(); ++i) {
        EXPECT_EQ(told.params[i].name, server.lastParams[i].name);
        EXPECT_EQ(told.params[i].dataType, server.lastParams[i].dataType);
        EXPECT_EQ(told.params[i].value, server.lastParams[i].value);
    }
}

TEST(ClientDataSet, WithoutServerOrDefinitionsThereIsNothingToOpen)
{
    PClientDataSet cds(QStringLiteral("CdsTemporal"));
    EXPECT_THROW(cds.Open(), rtl::EDatabaseError);
    // A provider name without a server to ask is not enough, so the open still fails.
    cds.SetProviderName(QStringLiteral("DtsPTemporal"));
    try {
        cds.Open();
        FAIL() << "no error";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("CdsTemporal: Missing data provider or data packet"));
    }

    // Needs no server: CreateDataSet turns the definitions into fields, sizes included, and leaves
    // the buffer open with no rows.
    PClientDataSet buffer;
    buffer.FieldDefs().Add(QStringLiteral("COD_DOCU"), PFieldType::SmallInt);
    buffer.FieldDefs().Add(QStringLiteral("IMG_FIRM"), PFieldType::String, 255);
    buffer.CreateDataSet();
    EXPECT_TRUE(buffer.Active());
    EXPECT_EQ(buffer.FieldByName(QStringLiteral("IMG_FIRM")).Size(), 255);
    EXPECT_EQ(buffer.RecordCount(), 0);
}

TEST(Query, OpensOnItsConnectionWithTheStatementAndParameters)
{
    MemRowSource db;
    const QString sql = QStringLiteral("SELECT COD_EMPR, NOM_EMPL FROM BI_EMPLE WHERE COD_EMPL = :P_COD_EMPL");
    // The table is registered under the statement itself, since a query sends no provider name for
    // the source to look up.
    db.SetTable(sql, {{QStringLiteral("COD_EMPR"), PFieldType::SmallInt, 0}, {QStringLiteral("NOM_EMPL"), PFieldType::String, 25}},
                {{1, QStringLiteral("ANA")}});
    PQuery q(QStringLiteral("QryGnLibre"));
    q.SetSQL(sql);
    // The statement is set but there is no connection yet, so Open raises; the same object opens
    // normally once it has one.
    EXPECT_THROW(q.Open(), rtl::EDatabaseError);
    q.SetConnection(&db);
    q.Params().Items(0).SetAsFloat(79000001);
    q.Open();
    EXPECT_EQ(db.lastProvider, QString());
    EXPECT_EQ(db.lastCommand, sql);
    EXPECT_EQ(db.lastParams[0].value.toDouble(), 79000001.0);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOM_EMPL")).AsString(), QStringLiteral("ANA"));
}

} // namespace
