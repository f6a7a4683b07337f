// The in-process server's providers and methods, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include "appserver/localserver.h"
#include "db/connection.h"
#include "rtl/exceptions.h"
#include "testdb.h"

namespace {

// Runs the in-process server on each database backend named by the instantiation at the end, with
// the fixture's rows loaded afresh and a fixed clock. Requests go in through the server, while One
// reads the tables straight from the connection, so a write is judged by what was stored and not
// by the server's answer. Failures come back in two ways: Fetch throws EDatabaseError, whereas
// EjecutarSQL and DiviPol return a nonzero code and fill the error text.
PParamValue P(const char* name, const rtl::Variant& value)
{
    return PParamValue{QString::fromLatin1(name), PFieldType::Unknown, PParamType::Input, value};
}

class LocalServerTest : public zntest::BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // lines below would go on to use conn.
        if (IsSkipped())
            return;
        zntest::LoadFixture(*conn, zntest::FixturePath(QStringLiteral("platform/appserver/fixtures/server.sql")));
        // The clock is a function giving days with a fraction: 14 March 2025 plus 0.5 is noon of
        // that day, which later tests expect.
        server = appsrv::CreateLocalServer(*conn, files.path(), [] { return rtl::EncodeDate(2025, 3, 14) + 0.5; });
    }

    // Gives the first column of the first row. No rows give an invalid QVariant, which reads as 0
    // or an empty string, so a missing row is not reported as such.
    QVariant One(const QString& sql, const QVector<PParamValue>& params = {})
    {
        const PResultSet rs = conn->Fetch({}, sql, params);
        return rs.rows.isEmpty() ? QVariant() : rs.rows.first().first();
    }

    QTemporaryDir files;
    // Declared after files, so the server is destroyed before its folder is removed.
    std::unique_ptr<appsrv::IAppServer> server;
};

TEST_P(LocalServerTest, ClientStatementsRunWithTheirNamedParameters)
{
    for (const char* provider : {"DtsPTemporal", "DtsPNmVexla", "DtSRlNopro"}) {
        // The parameters come in the reverse of their order in the text, so binding by position
        // would look for company 6, area 1 and find another row or none. The MSSQL block must be
        // dropped too: neither SQLite nor PostgreSQL accepts WITH (NOLOCK).
        const PResultSet rs = server->Fetch(
            QString::fromLatin1(provider),
            QStringLiteral("SELECT NOM_AREA {IF MSSQL}WITH (NOLOCK) {fi}FROM GN_AREAS WHERE COD_EMPR = :PCODEMPR AND COD_AREA = :PCODAREA"),
            {P("PCODAREA", 6), P("PCODEMPR", 1)});
        ASSERT_EQ(rs.rows.size(), 1) << provider;
        EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("Nómina"));
    }
}

TEST_P(LocalServerTest, UnknownProviderAndMissingTextFail)
{
    // Caught by hand because the message is examined; FAIL reports a Fetch that returns normally.
    try {
        server->Fetch(QStringLiteral("ProvNmVexla"), QStringLiteral("SELECT 1"), {});
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("ProvNmVexla")));
    }
    // Text made only of blanks counts as missing.
    EXPECT_THROW(server->Fetch(QStringLiteral("DtsPTemporal"), QStringLiteral("  "), {}), rtl::EDatabaseError);
}

TEST_P(LocalServerTest, ResVacacGivesTheLatestNumberedRecordOfTheSettlementType)
{
    // The statement passed here is not valid SQL: this provider answers from the parameters alone,
    // so only they vary between calls.
    auto fetch = [&](int empr, double empl, const char* cont, const char* tipo) {
        return server->Fetch(QStringLiteral("DtsPResVacac"), QStringLiteral("ignored by the server"),
                             {P("PSMCOD_EMPR", empr), P("PFLCOD_EMPL", empl), P("PSTNRO_CONT", QString::fromLatin1(cont)),
                              P("PSTTIP_LIQU", QString::fromLatin1(tipo))});
    };
    const PResultSet rs = fetch(1, 1001.0, "1", "D");
    ASSERT_EQ(rs.columns.size(), 2);
    EXPECT_EQ(rs.columns[0].name, QStringLiteral("NUM_RESO"));
    EXPECT_EQ(rs.columns[0].size, 12);
    EXPECT_EQ(rs.columns[1].type, PFieldType::Date);
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("250"));
    // SQLite has no date type of its own, so this pins the value as a date-time at midnight on
    // each backend.
    EXPECT_EQ(rs.rows[0][1], QVariant(QDateTime(QDate(2024, 6, 30), QTime(0, 0))));

    // The same employee and contract give another number under type V or in company 2, so both
    // must take part in the selection.
    EXPECT_EQ(fetch(1, 1001.0, "1", "V").rows.at(0).at(0).toString(), QStringLiteral("999"));
    EXPECT_EQ(fetch(2, 1001.0, "1", "D").rows.at(0).at(0).toString(), QStringLiteral("55"));
    // No match is an empty result, not an exception.
    EXPECT_TRUE(fetch(1, 1001.0, "3", "D").rows.isEmpty());
}

TEST_P(LocalServerTest, TgCuentJoinsTheEntityOfTheAccountsBranchAndType)
{
    // The statement is left empty, which this provider allows, while DtsPTemporal refuses blank
    // text.
    auto fetch = [&](double empl, const char* tipo) {
        return server->Fetch(QStringLiteral("DtsPTgCuent"), {},
                             {P("PSMCOD_EMPR", 1), P("PSTTIP_ENTI", QString::fromLatin1(tipo)), P("PFLCOD_EMPL", empl),
                              P("PSTNRO_CONT", QStringLiteral("1"))});
    };
    const PResultSet rs = fetch(1001.0, "BAN");
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.rows[0][0].toString(), QStringLiteral("Banco Siete"));
    EXPECT_EQ(rs.rows[0][1].toString(), QStringLiteral("0123-456789"));
    EXPECT_EQ(rs.rows[0][2].toString(), QStringLiteral("AHORROS"));
    EXPECT_EQ(rs.columns[1].type, PFieldType::FixedChar);
    EXPECT_EQ(rs.columns[1].size, 30);
    EXPECT_EQ(fetch(1001.0, "EPS").rows.at(0).at(0).toString(), QStringLiteral("Salud Siete"));
    // Entity 8 is not in NM_ENTID; branch 2 of entity 7 neither.
    EXPECT_TRUE(fetch(1002.0, "BAN").rows.isEmpty());
    EXPECT_TRUE(fetch(1003.0, "BAN").rows.isEmpty());
}

TEST_P(LocalServerTest, TgAreasNamesTheAreaOfTheCompany)
{
    auto fetch = [&](int empr, int area) {
        return server->Fetch(QStringLiteral("DtsPTgAreas"), {}, {P("PSMCOD_EMPR", empr), P("PINCOD_AREA", area)});
    };
    // Area 5 exists in both companies under different names, so a lookup by area alone would be
    // ambiguous.
    EXPECT_EQ(fetch(1, 5).rows.at(0).at(0).toString(), QStringLiteral("Talento Humano"));
    EXPECT_EQ(fetch(2, 5).rows.at(0).at(0).toString(), QStringLiteral("Área de otra empresa"));
    EXPECT_TRUE(fetch(1, 9).rows.isEmpty());
    EXPECT_EQ(fetch(1, 5).columns.at(0).size, 60);
}

TEST_P(LocalServerTest, EjecutarSQLBindsValuesInOrderOfAppearance)
{
    // The resolution write-back's form: values follow the places, a date stays a date.
    const rtl::VariantArray stmt{
        QStringLiteral("UPDATE NM_VACAC SET NUM_RESO = :P_NUM_RESO, FEC_RESO = :P_FEC_RESO, ACT_USUA = :P_ACT_USUA,"
                       " ACT_HORA = :P_ACT_HORA, ACT_ESTA = :P_ACT_ESTA WHERE COD_EMPR = :P_COD_EMPR"
                       " AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT AND SEC_EMPL = :P_SEC_EMPL"
                       " AND NUM_RESO IS NULL"),
        QStringLiteral("321"), QDateTime(QDate(2025, 3, 1), QTime(0, 0)), QStringLiteral("ADMIN"),
        server->BuscarFechaServidor(), QStringLiteral("M"), 1, 1001.0, QStringLiteral("1"), 3};
    // Starts filled so that the check after the call proves that success clears it.
    QString error = QStringLiteral("stale");
    EXPECT_EQ(server->EjecutarSQL(stmt, {}, error), 0);
    EXPECT_TRUE(error.isEmpty());
    const QString where = QStringLiteral(" FROM NM_VACAC WHERE COD_EMPR = 1 AND COD_EMPL = 1001 AND SEC_EMPL = 3");
    EXPECT_EQ(One(QStringLiteral("SELECT NUM_RESO") + where).toString(), QStringLiteral("321"));
    EXPECT_EQ(One(QStringLiteral("SELECT FEC_RESO") + where), QVariant(QDateTime(QDate(2025, 3, 1), QTime(0, 0))));
    // The time of day has to survive the write: noon from the server's clock comes back as noon,
    // not as midnight.
    EXPECT_EQ(One(QStringLiteral("SELECT ACT_HORA") + where), QVariant(QDateTime(QDate(2025, 3, 14), QTime(12, 0))));

    // The guard keeps the number: a second run changes nothing and is no failure.
    rtl::VariantArray again = stmt;
    // Item 0 is the statement, so item 1 is the first value, P_NUM_RESO.
    again[1] = QStringLiteral("400");
    // NUM_RESO is now 321, so NUM_RESO IS NULL matches no row; zero rows changed still answers 0.
    EXPECT_EQ(server->EjecutarSQL(again, {}, error), 0);
    EXPECT_EQ(One(QStringLiteral("SELECT NUM_RESO") + where).toString(), QStringLiteral("321"));

    // '?' marks take the values by position too.
    EXPECT_EQ(server->EjecutarSQL({QStringLiteral("DELETE FROM GN_AREAS WHERE COD_EMPR = ? AND COD_AREA = ?"), 1, 6}, {}, error), 0);
    // The fixture has three areas; deleting area 6 of company 1 leaves two.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM GN_AREAS")).toInt(), 2);
}

TEST_P(LocalServerTest, EjecutarSQLFailureAnswersOneAndWritesNothing)
{
    QString error;
    // Moving every area up by one collides with area 6 of company 1 part way through.
    EXPECT_EQ(server->EjecutarSQL({QStringLiteral("INSERT INTO GN_AREAS (COD_EMPR, COD_AREA, NOM_AREA)"
                                                  " SELECT COD_EMPR, COD_AREA + :DELTA, NOM_AREA FROM GN_AREAS"),
                                   1},
                                  {}, error),
              1);
    EXPECT_FALSE(error.isEmpty());
    // The areas are 5 and 6 of company 1 and 5 of company 2. Moving 5 to 6 collides in company 1
    // but not in company 2, so a count other than 3 would mean that part of the statement was
    // kept.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM GN_AREAS")).toInt(), 3);

    EXPECT_EQ(server->EjecutarSQL({QStringLiteral("UPDATE NM_NOEXI SET A = :A"), 1}, {}, error), 1);
    // Case is ignored because PostgreSQL folds unquoted names to lower case.
    EXPECT_TRUE(error.contains(QLatin1String("NM_NOEXI"), Qt::CaseInsensitive)) << error.toStdString();
    // Values that do not match the places are refused before the database sees them.
    EXPECT_EQ(server->EjecutarSQL({QStringLiteral("DELETE FROM GN_AREAS WHERE COD_EMPR = :E AND COD_AREA = :A"), 1}, {}, error), 1);
    // An empty array has no statement to run and is a failure too.
    EXPECT_EQ(server->EjecutarSQL({}, {}, error), 1);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM GN_AREAS")).toInt(), 3);
}

TEST_P(LocalServerTest, BuscarFechaServidorReadsTheClock)
{
    EXPECT_EQ(server->BuscarFechaServidor(), QVariant(QDateTime(QDate(2025, 3, 14), QTime(12, 0))));
}

TEST_P(LocalServerTest, DiviPolNamesEachRequestedLevel)
{
    // Codes run from the country downwards and the reply has one name per code. Code 0 or null
    // gives an empty name, an unknown code NO EXISTE. With {1, 11, 1} the country is unknown, so
    // the levels below it are unknown too, although 11 and 1 are found under 169. Text "169" and
    // the double 5.0 are read as numbers.
    struct Case {
        rtl::VariantArray request;
        QStringList names;
    } cases[] = {
        {{169, 11, 1, 3}, {"COLOMBIA", "BOGOTA D.C.", "BOGOTA", "USAQUEN"}},
        {{169, 5, 1, 0}, {"COLOMBIA", "ANTIOQUIA", "MEDELLIN", ""}},
        {{169, 5, 1, rtl::Null()}, {"COLOMBIA", "ANTIOQUIA", "MEDELLIN", ""}},
        {{169, 11}, {"COLOMBIA", "BOGOTA D.C."}},
        {{169, 11, 1, 99}, {"COLOMBIA", "BOGOTA D.C.", "BOGOTA", "NO EXISTE"}},
        {{1, 11, 1}, {"NO EXISTE", "NO EXISTE", "NO EXISTE"}},
        {{QStringLiteral("169"), 5.0}, {"COLOMBIA", "ANTIOQUIA"}},
    };
    for (const Case& c : cases) {
        rtl::VariantArray reply;
        QString error;
        ASSERT_EQ(server->DiviPol(c.request, reply, error), 0) << error.toStdString();
        QStringList got;
        for (const QVariant& v : reply)
            got << v.toString();
        EXPECT_EQ(got, c.names);
    }
    rtl::VariantArray reply;
    QString error;
    EXPECT_NE(server->DiviPol({}, reply, error), 0);
    // Between one and four levels are accepted; none, five or a code that is no number is refused.
    EXPECT_NE(server->DiviPol({1, 2, 3, 4, 5}, reply, error), 0);
    EXPECT_NE(server->DiviPol({QStringLiteral("x")}, reply, error), 0);
    EXPECT_FALSE(error.isEmpty());
}

TEST_P(LocalServerTest, BuscarPathProgramaArregloAnswersOnePathPerProgram)
{
    // The array has a single item: one string with five quoted names, ZBiEmple among them twice.
    rtl::VariantArray programs{QStringLiteral("\"ZNmPacad\",\"ZNmTprot\",\"ZBiEmple\",\"ZXxNoex\",\"ZBiEmple\"")};
    QString type = QStringLiteral("A"), code = QStringLiteral("ADMIN");
    rtl::Variant reply;
    server->BuscarPathProgramaArreglo(programs, QStringLiteral("ADMIN clave 1A"), type, code, reply);
    // The answer mirrors the request: one string with five places. A program without a path leaves
    // its place empty and a repeated one repeats its path, so callers can match paths to programs
    // by position.
    ASSERT_EQ(reply.toList().size(), 1);
    EXPECT_EQ(reply.toList()[0].toString(),
              QStringLiteral("/ayuda/nm/pacad.html,,/ayuda/bi/emple.html,,/ayuda/bi/emple.html"));
}

// TEST_P only defines the tests; without this instantiation none of them would run.
ZN_INSTANTIATE_BACKENDS(LocalServerTest);

} // namespace
