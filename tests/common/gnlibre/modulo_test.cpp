// The module's connection, SQL text helpers, ranges and geography look-ups.
#include "support.h"

#include "appserver/PDCOMConnection.h"
#include "appserver/localserver.h"
#include "appserver/recordingserver.h"
#include "os/paths.h"
#include "controls/ZorvanDBgrid.h"
#include "rtl/exceptions.h"


#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace zntest;

namespace {

TEST(Modulo, CreatingItOpensNothing)
{
    // Building the module must not touch a server: the connection stays closed, with its driver
    // preset and the login prompt off, and the datasets wait until they are opened.
    TDtmGnLibre m;
    EXPECT_FALSE(m.DBGnLibre.Connected());
    EXPECT_EQ(m.DBGnLibre.DriverName(), QStringLiteral("MSSQL"));
    EXPECT_FALSE(m.DBGnLibre.LoginPrompt);
    for (PDataSet* ds : std::initializer_list<PDataSet*>{&m.QryPais, &m.QryDpto, &m.QryMpio, &m.QryLoca, &m.QryGnDloge,
                                                         &m.CdsRptErrores, &m.QryInsGnDlogeCache})
        EXPECT_FALSE(ds->Active()) << ds->objectName().toStdString();
}

TEST(Modulo, ARefusedConnectionNeverShowsThePassword)
{
    TDtmGnLibre m;
    m.DBGnLibre.SetDriverName(QStringLiteral("PG"));
    // Port 1 of the local machine is not expected to have a listener, so the attempt is refused
    // quickly and needs no outside server.
    m.DBGnLibre.Server = QStringLiteral("127.0.0.1");
    m.DBGnLibre.Port = 1;
    m.DBGnLibre.DatabaseName = QStringLiteral("nadie");
    m.DBGnLibre.UserName = QStringLiteral("zorvan");
    m.DBGnLibre.Password = QStringLiteral("Cl4ve-Secreta");
    const QString mensaje = MessageOf([&] { m.DBGnLibre.Open(); });
    // MessageOf gives this text when nothing was thrown. Without the check, a connection that
    // succeeded would pass the password test for the wrong reason.
    EXPECT_NE(mensaje, QStringLiteral("<no error>"));
    EXPECT_FALSE(mensaje.contains(QStringLiteral("Cl4ve-Secreta"))) << mensaje.toStdString();
    EXPECT_FALSE(m.DBGnLibre.Connected());
}

TEST(Modulo, SqliteConnectsWithoutSessionStatements)
{
    QTemporaryDir dir;
    TDtmGnLibre m;
    m.DBGnLibre.SetDriverName(QStringLiteral("SQLite"));
    // For SQLite the database name is the path of a file, which is created on opening.
    m.DBGnLibre.DatabaseName = dir.filePath(QStringLiteral("gn.db"));
    m.DBGnLibre.Open();
    EXPECT_TRUE(m.DBGnLibre.Connected());
    // The connection must be usable right after opening, and a CREATE TABLE reports 0 affected
    // rows.
    EXPECT_EQ(m.DBGnLibre.ExecSQL(QStringLiteral("CREATE TABLE T (A INTEGER)"), {}), 0);
}

// Takes the statements a connection gets, for a driver that is not here.
class ConexionGrabadora : public PDatabase {
public:
    // The driver name is handed in because it is what the handler under test uses to choose its
    // statements.
    explicit ConexionGrabadora(const QString& driver) : m_driver(driver) {}
    // Filled by both ExecSQL forms in the order of arrival and read directly by the test.
    QStringList sentencias;
    QString DriverName() const override { return m_driver; }
    // Reads give an empty result and the transaction calls do nothing, so a handler can run in
    // full with no database behind it.
    PResultSet Fetch(const QString&, const QString&, const QVector<PParamValue>&) override { return {}; }
    int ExecSQL(const QString& sql, const QVector<PParamValue>&) override { sentencias << sql; return 0; }
    int ExecSQLPositional(const QString& sql, const rtl::VariantArray&) override { sentencias << sql; return 0; }
    bool InTransaction() const override { return false; }
    void StartTransaction() override {}
    void Commit() override {}
    void Rollback() override {}

private:
    QString m_driver;
};

TEST(Modulo, SessionStatementsAfterConnectByDriver)
{
    // Not opened. The handler is called directly with the recorder in place of the real
    // connection.
    TDtmGnLibre m;
    struct Caso { const char* driver; QStringList sentencias; };
    // The lists are compared in order, and the driver name is matched in any letter case. NOCOUNT
    // OFF makes SQL Server report affected rows, and the date formats make text dates read day
    // first. SQLite and PostgreSQL get no statements.
    const Caso casos[] = {
        {"MSSQL", {QStringLiteral("SET NOCOUNT OFF"), QStringLiteral("SET DATEFORMAT dmy")}},
        {"mssql", {QStringLiteral("SET NOCOUNT OFF"), QStringLiteral("SET DATEFORMAT dmy")}},
        {"ORA", {QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'")}},
        {"SQLite", {}},
        {"PG", {}},
    };
    for (const Caso& c : casos) {
        // A new recorder for each case, so the statements of one driver do not add to the list of
        // the next.
        ConexionGrabadora conexion(QString::fromLatin1(c.driver));
        m.DBGnLibreAfterConnect(conexion);
        EXPECT_EQ(conexion.sentencias, c.sentencias) << c.driver;
    }
}

TEST(Modulo, SentenciaWhere)
{
    struct Caso { const char* texto; const char* esperado; };
    // The clause runs from WHERE to the ORDER BY, or to the GROUP BY when there is no ORDER BY.
    // That is why the fourth text keeps its GROUP BY and the fifth loses it. Letter case is kept
    // as written, a line break before the ORDER BY is dropped with it, and a text without WHERE
    // gives an empty result.
    const Caso casos[] = {
        {"SELECT * FROM NM_CONTR", ""},
        {"SELECT * FROM NM_CONTR WHERE COD_EMPR = 1", "WHERE COD_EMPR = 1"},
        {"SELECT * FROM T where a = 1 order by b", "where a = 1"},
        {"SELECT A, COUNT(*) FROM T WHERE A > 0 GROUP BY A ORDER BY A", "WHERE A > 0 GROUP BY A"},
        {"SELECT A FROM T WHERE A > 0 GROUP BY A", "WHERE A > 0"},
        {"SELECT A FROM T WHERE A > 0\nORDER BY A", "WHERE A > 0"},
    };
    for (const Caso& c : casos) {
        PClientDataSet ds;
        ds.SetCommandText(QString::fromLatin1(c.texto));
        EXPECT_EQ(TDtmGnLibre::SentenciaWhere(ds), QString::fromLatin1(c.esperado)) << c.texto;
    }
}

TEST(Modulo, IntersecRangNum)
{
    struct Caso { int a, b, c, d; rtl::Variant inf, sup; };
    // The result goes from the larger start to the smaller end, both included: 1-10 and 5-20 give
    // 5-10. Ranges that meet in one value, 1-5 and 5-20, give 5-5. With no overlap, as in 1-4 and
    // 5-20, both ends are Null. The order of the two ranges does not matter.
    const Caso casos[] = {
        {1, 10, 5, 20, 5, 10}, {1, 4, 5, 20, rtl::Null(), rtl::Null()}, {1, 5, 5, 20, 5, 5},
        {5, 20, 1, 10, 5, 10}, {1, 30, 5, 20, 5, 20},
    };
    for (const Caso& c : casos) {
        const TArrayVar r = TDtmGnLibre::IntersecRangNum(c.a, c.b, c.c, c.d);
        EXPECT_TRUE(rtl::VarEquals(r[0], c.inf) && rtl::VarEquals(r[1], c.sup)) << c.a << "-" << c.b << " " << c.c << "-" << c.d;
    }
    // Dates go through the same comparison: January to June and March to December share March to
    // June.
    const TArrayVar fechas = TDtmGnLibre::IntersecRangNum(rtl::VarFromDateTime(rtl::EncodeDate(2026, 1, 1)),
                                                          rtl::VarFromDateTime(rtl::EncodeDate(2026, 6, 30)),
                                                          rtl::VarFromDateTime(rtl::EncodeDate(2026, 3, 1)),
                                                          rtl::VarFromDateTime(rtl::EncodeDate(2026, 12, 31)));
    EXPECT_DOUBLE_EQ(rtl::VarToDateTime(fechas[0]), rtl::EncodeDate(2026, 3, 1));
    EXPECT_DOUBLE_EQ(rtl::VarToDateTime(fechas[1]), rtl::EncodeDate(2026, 6, 30));
}

TEST(Modulo, VersionMSSQL)
{
    QTemporaryDir root;
    // Points the program's root folder at an empty temporary one, so no real Textos.ini can affect
    // the result.
    os::SetRoot(root.path());
    // 65 is the answer when there is no usable value: no file here, then a file without the
    // section, and at the end a value that is not a number.
    EXPECT_EQ(TDtmGnLibre::VersionMSSQL(), 65);
    QDir(root.path()).mkpath(QStringLiteral("Version"));
    // Each call replaces the whole file. The ASSERT inside leaves only the lambda, so a failed
    // write is reported but the test goes on.
    auto escribir = [&](const QByteArray& texto) {
        QFile f(root.filePath(QStringLiteral("Version/Textos.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    };
    escribir("[OTRA]\nMSSQL=1\n");
    EXPECT_EQ(TDtmGnLibre::VersionMSSQL(), 65);
    // Section and key are found in any letter case.
    escribir("[version]\nmssql=2019\n");
    EXPECT_EQ(TDtmGnLibre::VersionMSSQL(), 2019);
    escribir("[VERSION]\nMSSQL=dos mil\n");
    EXPECT_EQ(TDtmGnLibre::VersionMSSQL(), 65);
    // Put back before the temporary folder is deleted, or later tests would look for files in a
    // folder that no longer exists.
    os::SetRoot(QString());
}

TEST(Modulo, DiviPolFillsTheNamedFields)
{
    appsrv::RecordingServer servidor;
    PDCOMConnection conexion;
    conexion.SetAppServer(&servidor);
    PClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("NOM_PAIS"), PFieldType::String, 40);
    ds.FieldDefs().Add(QStringLiteral("NOM_MPIO"), PFieldType::String, 40);
    ds.CreateDataSet();
    // The dataset needs a row being edited, since DiviPol writes the names into the current
    // record.
    ds.Append();
    // Three replies, used in this order by the three calls below: two names, one name too few, and
    // an error code with its message.
    servidor.ScriptDiviPol(0, {QStringLiteral("COLOMBIA"), QStringLiteral("MEDELLÍN")});
    servidor.ScriptDiviPol(0, {QStringLiteral("COLOMBIA")});
    servidor.ScriptDiviPol(3, {}, QStringLiteral("Código de país inexistente"));
    // Names are paired with fields by position, the first name going to NOM_PAIS and the second to
    // NOM_MPIO. The Null code is sent to the server as 0, as the recorded arguments show.
    TDtmGnLibre::DiviPol(conexion, ds, {169, rtl::Null(), 1}, {QStringLiteral("NOM_PAIS"), QStringLiteral("NOM_MPIO")});
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOM_PAIS")).AsString(), QStringLiteral("COLOMBIA"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOM_MPIO")).AsString(), QStringLiteral("MEDELLÍN"));
    EXPECT_EQ(servidor.CallsTo(QStringLiteral("DiviPol")).at(0).args, (rtl::VariantArray{169, 0, 1}));

    // Two fields but a reply with a single name: the shortage must raise an error and not leave
    // NOM_MPIO with an old value unnoticed.
    EXPECT_THROW(TDtmGnLibre::DiviPol(conexion, ds, {169}, {QStringLiteral("NOM_PAIS"), QStringLiteral("NOM_MPIO")}),
                 rtl::EVariantError);
    // A result other than 0 becomes an exception that carries the server's message unchanged.
    EXPECT_EQ(MessageOf([&] { TDtmGnLibre::DiviPol(conexion, ds, {0}, {QStringLiteral("NOM_PAIS")}); }),
              QStringLiteral("Código de país inexistente"));
}

// The look-ups among the application's components and a grid's columns.
class ModuloApp : public ::testing::Test {
protected:
    // BuscarDataset looks among the children of the application object, so that object has to
    // exist before any of these tests runs.
    static void SetUpTestSuite() { EnsureApp(); }
};

TEST_F(ModuloApp, BuscarDatasetTakesTheOwnersNamesake)
{
    // Owned by the application, which is what makes it findable by name.
    auto* componente = new QObject(QCoreApplication::instance());
    componente->setObjectName(QStringLiteral("Dtm_Nomina"));
    auto* suyo = new PClientDataSet(QStringLiteral("CdsEmpleados"), componente);

    // Same name but outside the application. Its dataset must lead to the one of the same name
    // under the registered component, not to itself.
    QObject otroDueno;
    otroDueno.setObjectName(QStringLiteral("Dtm_Nomina"));
    // Declared after its owner so that it is destroyed first; the other way round, the owner would
    // delete an object that lives on the stack.
    PClientDataSet copia(QStringLiteral("CdsEmpleados"), &otroDueno);
    EXPECT_EQ(TDtmGnLibre::BuscarDataset(&copia), suyo);
    PClientDataSet ajeno(QStringLiteral("CdsOtro"), &otroDueno);
    // The owner is found but holds no dataset of that name, so the answer is null. Callers must
    // allow for it, as this is the one case here that does not return a dataset.
    EXPECT_EQ(TDtmGnLibre::BuscarDataset(&ajeno), nullptr);

    QObject sinGuion;
    // Without an underscore in the owner's name no search is made and the dataset itself comes
    // back.
    sinGuion.setObjectName(QStringLiteral("DtmNomina"));
    PClientDataSet propio(QStringLiteral("CdsEmpleados"), &sinGuion);
    EXPECT_EQ(TDtmGnLibre::BuscarDataset(&propio), &propio);
    // The name has the underscore now, but the application holds no such component, so the answer
    // is again the dataset passed in.
    otroDueno.setObjectName(QStringLiteral("Dtm_Ninguno"));
    EXPECT_EQ(TDtmGnLibre::BuscarDataset(&copia), &copia);
    // Takes `suyo` with it as its child and frees the name Dtm_Nomina, which would otherwise stay
    // with the application for the rest of the run.
    delete componente;
}

TEST_F(ModuloApp, NumeroColumnaByExactFieldName)
{
    TZorvanDBgrid grilla;
    grilla.AddColumn(QStringLiteral("COD_EMPL"));
    grilla.AddColumn(QStringLiteral("NOM_EMPL"));
    grilla.AddColumn(QStringLiteral("NOM_EMPL"));
    // Positions start at 0, and the first of two columns on the same field wins.
    EXPECT_EQ(TDtmGnLibre::NumeroColumna(grilla, QStringLiteral("NOM_EMPL")), 1);
    EXPECT_EQ(TDtmGnLibre::NumeroColumna(grilla, QStringLiteral("COD_EMPL")), 0);
    // Case counts, and a field that is not found raises an error instead of giving a negative
    // position.
    EXPECT_THROW(TDtmGnLibre::NumeroColumna(grilla, QStringLiteral("nom_empl")), rtl::EListError);
}

class ModuloDb : public GnLibreTest {};

TEST_P(ModuloDb, VerOrdenReplacesTheOrderOrRefusesTheList)
{
    // RUT_PROG runs against COD_PROG, so ascending by RUT_PROG begins with C, whose value is "x".
    Exec(QStringLiteral("INSERT INTO GN_PROGR (COD_PROG, RUT_PROG) VALUES ('A', 'z'), ('B', 'y'), ('C', 'x')"));
    PQuery q(QStringLiteral("QryProgr"));
    q.SetConnection(database.get());
    // The old clause is in lower case and follows a line break, so VerOrden has to recognise it in
    // that form in order to replace it.
    q.SetSQL(QStringLiteral("SELECT COD_PROG, RUT_PROG FROM GN_PROGR\norder by COD_PROG DESC"));
    q.Open();
    // Goes back to the first row before reading, and trims the code in case the column comes
    // padded.
    auto primero = [&] { q.First(); return q.FieldByName(QStringLiteral("COD_PROG")).AsString().trimmed(); };
    EXPECT_EQ(primero(), QStringLiteral("C"));

    TDtmGnLibre::VerOrden(q, QStringLiteral("GN_PROGR.RUT_PROG asc, COD_PROG DESC"));
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(primero(), QStringLiteral("C"));
    EXPECT_TRUE(q.SQL().endsWith(QStringLiteral(" ORDER BY GN_PROGR.RUT_PROG asc, COD_PROG DESC")));
    // One clause in all: the old one was replaced, not followed by a second.
    EXPECT_EQ(q.SQL().count(QStringLiteral("ORDER BY"), Qt::CaseInsensitive), 1);

    // Lists that are more than column names with an optional direction: extra statements, a
    // comment mark, a subquery, a number and a trailing comma. Each must be refused before the
    // query is touched, so its text stays the same and it stays open.
    for (const char* malo : {"1; DROP TABLE GN_PROGR", "COD_PROG; DELETE", "COD_PROG DESC --", "(SELECT 1)", "COD_PROG,"}) {
        const QString antes = q.SQL();
        EXPECT_THROW(TDtmGnLibre::VerOrden(q, QString::fromLatin1(malo)), rtl::Exception) << malo;
        EXPECT_EQ(q.SQL(), antes);
        EXPECT_TRUE(q.Active());
    }
    EXPECT_EQ(rtl::VarToInt(Scalar(QStringLiteral("SELECT COUNT(*) FROM GN_PROGR"))), 3);

    // A blank list is valid and means no order: the clause is removed and the query opened again
    // with its three rows.
    TDtmGnLibre::VerOrden(q, QStringLiteral("   "));
    EXPECT_FALSE(q.SQL().contains(QStringLiteral("ORDER BY"), Qt::CaseInsensitive));
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.RecordCount(), 3);
}

TEST_P(ModuloDb, LocalQuerysNamesThePlaces)
{
    Exec(QStringLiteral("INSERT INTO GN_PAISE (COD_PAIS, NOM_PAIS) VALUES (0, 'NINGUNO'), (169, 'COLOMBIA')"));
    // One table holds three levels, told apart by zeros: a department has town and locality 0, a
    // town has locality 0, and a locality has the three codes filled.
    Exec(QStringLiteral("INSERT INTO GN_DIVIP (COD_PAIS, COD_DPTO, COD_MPIO, COD_LOCA, NOM_MPIO) VALUES"
                        " (169, 5, 0, 0, 'ANTIOQUIA'), (169, 5, 1, 0, 'MEDELLÍN'), (169, 5, 1, 3, 'SAN JAVIER')"));
    auto servidor = appsrv::CreateLocalServer(*conn, root->filePath(QStringLiteral("store")));
    PDCOMConnection conexion;
    conexion.SetAppServer(servidor.get());

    struct Caso { rtl::Variant pais, dpto, mpio, loca; const char *nPais, *nDpto, *nMpio, *nLoca; };
    // A code that is not found gives "NO EXISTE", but a locality that is Null or 0 means none was
    // given and comes out blank. Under country 1 the department and town fail too, since they are
    // looked up together with their country. Code 0 gives "NO EXISTE" even though GN_PAISE has a
    // row for it.
    const Caso casos[] = {
        {169, 5, 1, 3, "COLOMBIA", "ANTIOQUIA", "MEDELLÍN", "SAN JAVIER"},
        {169, 5, 1, rtl::Null(), "COLOMBIA", "ANTIOQUIA", "MEDELLÍN", ""},
        {169, 5, 1, 0, "COLOMBIA", "ANTIOQUIA", "MEDELLÍN", ""},
        {169, 5, 1, 9, "COLOMBIA", "ANTIOQUIA", "MEDELLÍN", "NO EXISTE"},
        {169, 5, 7, 0, "COLOMBIA", "ANTIOQUIA", "NO EXISTE", ""},
        {1, 5, 1, 0, "NO EXISTE", "NO EXISTE", "NO EXISTE", ""},
        {0, 0, 0, 0, "NO EXISTE", "NO EXISTE", "NO EXISTE", ""},
    };
    // One module serves every case, so each call must look up its own codes again and not keep the
    // names of the case before.
    TDtmGnLibre m;
    for (const Caso& c : casos) {
        // The locality starts with a text of its own, so an expected blank proves that it was
        // overwritten and not just left alone.
        QString pais, dpto, mpio, loca = QStringLiteral("antes");
        m.LocalQuerys(conexion, c.pais, c.dpto, c.mpio, c.loca, pais, dpto, mpio, loca);
        EXPECT_EQ(pais, QString::fromUtf8(c.nPais));
        EXPECT_EQ(dpto, QString::fromUtf8(c.nDpto));
        EXPECT_EQ(mpio, QString::fromUtf8(c.nMpio));
        EXPECT_EQ(loca, QString::fromUtf8(c.nLoca)) << rtl::VarToStr(c.loca).toStdString();
    }
    // The look-ups leave QryPais with its fields in place, display label included, and the field
    // is found by a lower-case name.
    EXPECT_EQ(m.QryPais.FieldByName(QStringLiteral("nom_pais")).DisplayLabel(), QStringLiteral("Nombre Pais"));
}

ZN_INSTANTIATE_BACKENDS(ModuloDb);

} // namespace
