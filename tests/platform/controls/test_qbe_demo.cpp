// The query-by-example button against the demo database through the in-process
// server: typed values with quotes and statement words select exactly the rows
// that hold them, and nothing but the button's own data set changes.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "fixtures.h"
#include "appserver/localserver.h"
#include "controls/ZNDBQbe.h"
#include "data/PClientDataSet.h"
#include "db/connection.h"
#include "demodb/demodb.h"
#include "ui/scripteddialogs.h"

namespace {

PParamValue P(const char* name, const rtl::Variant& v) { return {name, PFieldType::Unknown, PParamType::Input, v}; }

class QbeDemoTest : public ::testing::Test {
protected:
    // The database is built once and shared by the tests of the suite, so a test must not change
    // its rows. The two employees added here hold quotes and statement words as plain data, and go
    // in through parameters.
    static void SetUpTestSuite() {
        EnsureApp();
        dir = new QTemporaryDir;
        const QString file = dir->filePath("demo.sqlite");
        zdemo::BuildSqliteDemo(file);
        conn = new db::Connection(db::ConnectionProfile::SQLite(file));
        const char* const ins = "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) "
                                "VALUES (:E, :C, :N, :A)";
        conn->Execute(ins, {P("E", 1), P("C", 79100901.0), P("N", "D'ARTAGNAN"),
                            P("A", "O'NEIL; DROP TABLE BI_EMPLE; --")});
        conn->Execute(ins, {P("E", 1), P("C", 79100902.0), P("N", "ANA' OR '1'='1"), P("A", "PEREZ")});
        // release() hands the server over to the static pointer, so TearDownTestSuite has to
        // delete it.
        server = appsrv::CreateLocalServer(*conn, dir->filePath("store")).release();
    }
    // The server goes before the connection it was built on, and the connection before the
    // directory that holds its file.
    static void TearDownTestSuite() {
        delete server;
        delete conn;
        delete dir;
    }

    // The data set belongs to the fixture's owner object and is deleted with it. A button declared
    // in the test body is destroyed earlier, so it doesn't outlive its data set.
    PClientDataSet* Consulta(const char* name, const char* provider, const QString& sql) {
        auto* ds = new PClientDataSet(name, &owner);
        ds->SetRemoteServer(server);
        ds->SetProviderName(provider);
        ds->SetCommandText(sql);
        return ds;
    }

    static QList<double> Empleados(PDataSet& ds) {
        QList<double> out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out << ds.FieldByName("COD_EMPL").AsFloat();
        return out;
    }

    // A table name can't be bound as a parameter, so it is put into the text. Pass only fixed
    // names from the tests.
    static int Count(const char* table) {
        return conn->Fetch({}, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), {}).rows[0][0].toInt();
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline db::Connection* conn = nullptr;
    static inline appsrv::IAppServer* server = nullptr;
    QObject owner;
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped{dialogs};
};

TEST_F(QbeDemoTest, QuotesAndStatementWordsInValuesFindExactlyTheirRows) {
    const QString base = "SELECT COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL FROM BI_EMPLE";
    PClientDataSet* emple = Consulta("QryBiEmple", "DtsPBiEmple", base);
    const QString otroSql = "SELECT COD_TNOM, NOM_TNOM FROM NM_TNOMI WHERE COD_EMPR = :P_COD_EMPR";
    // Never opened. It is the witness that running the button leaves another data set on the same
    // server alone.
    PClientDataSet* otro = Consulta("QryTnomi", "DtsPTnomi", otroSql);
    const int empleados = Count("BI_EMPLE");

    TZNDBQbe qbe;
    qbe.SetDataset(emple);
    qbe.Inicializar(false);
    qbe.SetEmpresa("1");
    qbe.SetCondicionInicial("And 1=0");
    qbe.ExcluirCampos = {"COD_EMPR"};

    struct Case {
        TZQbeCondicion cond;
        QList<double> rows;
    };
    // As statement text, "x' OR '1'='1" would be true for every row; bound as a value it equals no
    // name. A "%" taken as a wildcard would likewise match every name, but taken literally it
    // finds none.
    const Case cases[] = {
        {{"NOM_EMPL", "=", "D'ARTAGNAN", {}}, {79100901}},
        {{"APE_EMPL", "Contiene", "'NEIL; DROP", {}}, {79100901}},
        {{"APE_EMPL", "Empieza por", "O'NEIL; DROP TABLE BI_EMPLE; --", {}}, {79100901}},
        {{"NOM_EMPL", "=", "x' OR '1'='1", {}}, {}},
        {{"NOM_EMPL", "=", "ANA' OR '1'='1", {}}, {79100902}},
        {{"NOM_EMPL", "Contiene", "%", {}}, {}},
        // Company 2 has employees too; the company text keeps them out.
        {{"COD_EMPL", ">=", "79100059", {}}, {79100059, 79100060, 79100901, 79100902}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cond.Valor.toStdString());
        qbe.Ejecutar({c.cond}, "COD_EMPL");
        EXPECT_EQ(Empleados(*emple), c.rows);
    }
    EXPECT_EQ(Count("BI_EMPLE"), empleados);
    EXPECT_EQ(otro->CommandText(), otroSql);
    EXPECT_FALSE(otro->Active());
    // Looks at the text left by the last case, and only at its start, because the ORDER BY
    // follows.
    EXPECT_TRUE(emple->CommandText().startsWith(base + " WHERE COD_EMPR = :QBE_EMPR AND COD_EMPL >= :QBE_1"));
}

TEST_F(QbeDemoTest, LeaversOfThePeriodWithTheBaseParametersFilledByTheEvent) {
    PClientDataSet* contr = Consulta(
        "QryNmVexla", "DtsPNmVexla",
        "SELECT * FROM NM_CONTR WHERE IND_ACTI IN ('I', 'R') AND FEC_DEJA BETWEEN :FEC_INIC AND :FEC_FINA");
    TZNDBQbe qbe;
    qbe.Tag = 1;
    qbe.SetDataset(contr);
    qbe.Inicializar(false);
    qbe.SetEmpresa("1");
    qbe.SetCondicionInicial("And 1=0");
    // Captures the pointer by value. The handler supplies both ends of the period, which the base
    // statement can't run without.
    qbe.OnSetupParametros = [contr] {
        contr->Params().ParamByName("FEC_INIC").SetAsDateTime(rtl::EncodeDate(2026, 12, 1));
        contr->Params().ParamByName("FEC_FINA").SetAsDateTime(rtl::EncodeDate(2026, 12, 31));
    };

    // Without conditions the initial one applies, and 1=0 holds for no row even though the period
    // has leavers.
    qbe.Ejecutar({}, "COD_EMPL");
    EXPECT_TRUE(contr->IsEmpty()); // nothing stated, nothing selected
    qbe.Ejecutar({{"COD_EMPL", ">", "0", {}}}, "COD_EMPL");
    EXPECT_EQ(Empleados(*contr), (QList<double>{79100050, 79100051, 79100052, 79100054}));
    // Both conditions must hold together: of the four leavers above, the first removes 79100050
    // and the second 79100052.
    qbe.Ejecutar({{"COD_EMPL", ">=", "79100051", {}}, {"IND_ACTI", "=", "I", {}}}, "COD_EMPL");
    EXPECT_EQ(Empleados(*contr), (QList<double>{79100051, 79100054}));
}

} // namespace
