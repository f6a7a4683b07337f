// The recording stand-in and the workspace's server connection.
#include <gtest/gtest.h>
#include "appserver/PDCOMConnection.h"
#include "appserver/recordingserver.h"
#include "rtl/exceptions.h"

namespace {

// Checks that RecordingServer gives scripted answers and logs its calls, and that PDCOMConnection
// passes calls on to the server attached to it. A test first scripts answers, then makes the
// calls, and finally reads the log through Calls or CallsTo. OneValue builds a one-row answer and
// FirstValue reads it back, so comparing two strings shows which script was chosen.
PResultSet OneValue(const QString& column, const rtl::Variant& value)
{
    PResultSet rs;
    rs.columns << PColumnDef{column, PFieldType::String, 10};
    rs.rows << QVector<rtl::Variant>{value};
    return rs;
}

// The marker keeps an empty result apart from a row whose value is an empty string.
QString FirstValue(const PResultSet& rs) { return rs.rows.isEmpty() ? QStringLiteral("<none>") : rs.rows[0][0].toString(); }

TEST(RecordingServer, FetchAnswersByProviderAndFragmentInOrder)
{
    appsrv::RecordingServer s;
    // Scripted without a fragment, this answers any text for the provider that no fragment claims.
    s.ScriptFetch(QStringLiteral("DtsPTemporal"), OneValue(QStringLiteral("A"), QStringLiteral("any")));
    s.ScriptFetch(QStringLiteral("DtsPTemporal"), OneValue(QStringLiteral("A"), QStringLiteral("sexo")), QStringLiteral("SEX_EMPL"));
    s.ScriptFetch(QStringLiteral("DtsPNmVexla"), OneValue(QStringLiteral("A"), QStringLiteral("first")));
    s.ScriptFetch(QStringLiteral("DtsPNmVexla"), OneValue(QStringLiteral("A"), QStringLiteral("second")));
    s.ScriptFetchError(QStringLiteral("DtsPBiEmple"), QStringLiteral("caído"));

    // Provider names match regardless of case, and the matching fragment wins although the general
    // answer was scripted first.
    EXPECT_EQ(FirstValue(s.Fetch(QStringLiteral("dtsptemporal"), QStringLiteral("SELECT SEX_EMPL FROM BI_EMPLE"), {})),
              QStringLiteral("sexo"));
    EXPECT_EQ(FirstValue(s.Fetch(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT 1"), {})), QStringLiteral("any"));
    EXPECT_EQ(FirstValue(s.Fetch(QStringLiteral("DtsPNmVexla"), {}, {})), QStringLiteral("first"));
    EXPECT_EQ(FirstValue(s.Fetch(QStringLiteral("DtsPNmVexla"), {}, {})), QStringLiteral("second"));
    // Answers are used up in order, but the last one stays and repeats.
    EXPECT_EQ(FirstValue(s.Fetch(QStringLiteral("DtsPNmVexla"), {}, {})), QStringLiteral("second"));
    // A provider without a script gives an empty result rather than an error.
    EXPECT_EQ(FirstValue(s.Fetch(QStringLiteral("DtsPOtro"), {}, {})), QStringLiteral("<none>"));
    try {
        s.Fetch(QStringLiteral("DtsPBiEmple"), {}, {});
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("caído"));
    }

    const PParamValue p{QStringLiteral("P_COD_EMPR"), PFieldType::SmallInt, PParamType::Input, 1};
    s.Fetch(QStringLiteral("DtsPResVacac"), QStringLiteral("x"), {p});
    const appsrv::RecordedCall& last = s.Calls().last();
    EXPECT_EQ(last.method, QStringLiteral("Fetch"));
    EXPECT_EQ(last.provider, QStringLiteral("DtsPResVacac"));
    ASSERT_EQ(last.params.size(), 1);
    EXPECT_EQ(last.params[0].name, QStringLiteral("P_COD_EMPR"));
    // One call to dtsptemporal, one to DtsPTemporal, three to DtsPNmVexla and one each to
    // DtsPOtro, DtsPBiEmple and DtsPResVacac make 8, so the call that threw was logged too.
    EXPECT_EQ(s.CallsTo(QStringLiteral("Fetch")).size(), 8);
}

TEST(RecordingServer, MethodsRecordTheirArgumentsAndGiveScriptedAnswers)
{
    appsrv::RecordingServer s;
    QString error;
    // Without a script EjecutarSQL answers 0, so a test needs to script only its failures.
    EXPECT_EQ(s.EjecutarSQL({QStringLiteral("UPDATE X SET A = :A"), 5}, {}, error), 0);
    s.ScriptEjecutarSQL(1, QStringLiteral("bloqueado"));
    EXPECT_EQ(s.EjecutarSQL({QStringLiteral("UPDATE Y SET A = :A"), 6}, {}, error), 1);
    EXPECT_EQ(error, QStringLiteral("bloqueado"));
    const auto sql = s.CallsTo(QStringLiteral("EjecutarSQL"));
    ASSERT_EQ(sql.size(), 2);
    // The log splits the array: the statement goes to text and only the values to args.
    EXPECT_EQ(sql[1].text, QStringLiteral("UPDATE Y SET A = :A"));
    EXPECT_EQ(sql[1].args, (rtl::VariantArray{6}));

    const QDateTime now(QDate(2025, 1, 2), QTime(3, 4, 5));
    s.SetFechaServidor(now);
    EXPECT_EQ(s.BuscarFechaServidor(), QVariant(now));

    rtl::VariantArray request{QStringLiteral("GetFile"), QStringLiteral("firma.jpg")};
    rtl::Variant reply;
    // The same shape as a real GetFile reply: error text first, bytes second.
    s.ScriptGeneric(0, rtl::VariantArray{QString(), QByteArray("jpg")});
    EXPECT_EQ(s.Generic(request, reply), 0);
    EXPECT_EQ(reply.toList().value(1).toByteArray(), QByteArray("jpg"));
    // For Generic the whole request is kept in args, action name included.
    EXPECT_EQ(s.CallsTo(QStringLiteral("Generic")).at(0).args, request);

    rtl::VariantArray names;
    s.ScriptDiviPol(0, {QStringLiteral("COLOMBIA")});
    EXPECT_EQ(s.DiviPol({169}, names, error), 0);
    EXPECT_EQ(names, (rtl::VariantArray{QStringLiteral("COLOMBIA")}));

    rtl::VariantArray programs{QStringLiteral("\"ZNmPacad\"")};
    QString type = QStringLiteral("A"), code = QStringLiteral("ADMIN");
    s.ScriptPaths(QStringLiteral("/a.html"));
    s.BuscarPathProgramaArreglo(programs, QStringLiteral("ADMIN x 1A"), type, code, reply);
    // The scripted string comes back as the single item of a list, the form the local server
    // gives.
    EXPECT_EQ(reply.toList(), (rtl::VariantArray{QStringLiteral("/a.html")}));
    const auto paths = s.CallsTo(QStringLiteral("BuscarPathProgramaArreglo"));
    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(paths[0].text, QStringLiteral("\"ZNmPacad\""));
    // The arguments are logged in call order, so index 3 is the code, after programs, key and
    // type.
    EXPECT_EQ(paths[0].args.value(3).toString(), QStringLiteral("ADMIN"));
}

TEST(PDCOMConnection, ForwardsToTheAttachedServerOrRefuses)
{
    PDCOMConnection c;
    EXPECT_FALSE(c.Connected());
    try {
        c.Fetch(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT 1"), {});
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Conexión al servidor de aplicaciones no establecida"));
    }
    // AppServer returns a reference and so cannot stand for "no server"; it throws instead.
    EXPECT_THROW(c.AppServer(), rtl::EDatabaseError);

    appsrv::RecordingServer s;
    s.ScriptFetch(QStringLiteral("DtsPEmpresa"), OneValue(QStringLiteral("NOM_EMPR"), QStringLiteral("Entidad")));
    c.SetAppServer(&s);
    EXPECT_EQ(FirstValue(c.Fetch(QStringLiteral("DtsPEmpresa"), QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE"), {})),
              QStringLiteral("Entidad"));
    // Comparing addresses shows that the connection uses the attached object itself and not a
    // copy.
    EXPECT_EQ(&c.AppServer(), &s);
    EXPECT_EQ(s.Calls().at(0).text, QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE"));
}

} // namespace
