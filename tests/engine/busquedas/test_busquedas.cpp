// The engine's look-ups: names of people, concepts, jobs, nodes, entities and
// places, each found in its own company (or tree, branch, locality) and the
// empty text when nothing matches.
#include "engine_session.h"
#include "horex_fixture.h"

#include "appserver/recordingserver.h"

using zntest::EngineSession;

namespace {

// The fixture loads one SQL database for the whole suite and gives each test its own engine
// session, opened for company 1. The session reaches the database through a WatchingServer, so a
// test can count how often a provider was fetched as well as check the text returned. Most
// look-ups take the company as an argument, while some read the session company, and the cases use
// companies 1 and 2 to tell the two apart. The last test does without the fixture and feeds
// scripted tree rows through a RecordingServer.
class Busquedas : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApp();
        s_db = new zntest::FixtureDatabase(zntest::FixtureText("tests/engine/busquedas/busquedas.sql"));
    }
    static void TearDownTestSuite() {
        delete s_db;
        s_db = nullptr;
    }
    void SetUp() override { m_session = std::make_unique<EngineSession>(m_watch, 1); }

    TDtmNmVexla& engine() { return m_session->engine(); }
    zntest::WatchingServer& watch() { return m_watch; }

private:
    static inline zntest::FixtureDatabase* s_db = nullptr;
    // Built from s_db while the test object is constructed, which works because gtest runs
    // SetUpTestSuite first. It stands before m_session so that the session, destroyed in reverse
    // order, goes before the server it was given.
    zntest::WatchingServer m_watch{s_db->server()};
    std::unique_ptr<EngineSession> m_session;
};

} // namespace

TEST_F(Busquedas, EmployeeNamesByKindInTheGivenCompany) {
    struct Caso {
        int empresa;
        const char* tipo;
        double empleado;
        const char* nombre;
    };
    // C joins the N and A texts with a space: ANA LUCIA and ROJAS PEREZ. Employee 1001 exists in
    // both companies under different names, so the company is part of the key. The kind is
    // case-sensitive: n finds nothing, just like the unknown X.
    const Caso casos[] = {
        {1, "N", 1001, "ANA LUCIA"},   {1, "A", 1001, "ROJAS PEREZ"}, {1, "C", 1001, "ANA LUCIA ROJAS PEREZ"},
        {2, "C", 1001, "OTRA EMPRESA"}, {1, "X", 1001, ""},           {1, "n", 1001, ""},
        {1, "C", 9999, ""},            {2, "N", 1002, ""},
    };
    for (const Caso& c : casos) {
        // The employee is a double, so the trace shows six decimals, as in "N 1/1001.000000".
        SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.empresa) + "/" + std::to_string(c.empleado));
        EXPECT_EQ(engine().NombreEmpleado(c.empresa, QString::fromLatin1(c.tipo), c.empleado), c.nombre);
    }
}

TEST_F(Busquedas, ConceptAndLevelNames) {
    EXPECT_EQ(engine().NombreConcepto(1, 101), "HORA EXTRA DIURNA");
    EXPECT_EQ(engine().NombreConcepto(1, 102), "");
    EXPECT_EQ(engine().NombreConcepto(1, 999), "");
    // The level is looked up in the session company.
    EXPECT_EQ(engine().NombreNivel(5), "GRUPO DE TESORERIA");
    EXPECT_EQ(engine().NombreNivel(77), "");
    // The tag is the session company. Changing it under an open session must change the next
    // answer for the same level 5, so a name found earlier may not be reused across companies.
    ApplicationTag() = 2;
    EXPECT_EQ(engine().NombreNivel(5), "GRUPO DE LA OTRA");
}

TEST_F(Busquedas, LocationWalksFromTheNodeUpToTheRoot) {
    struct Caso {
        const char* empresa;
        const char* arbol;
        const char* identificador;
        int nodo;
        const char* ubicacion;
    };
    // Names run from the node to the root, joined by " - ". Node 30 is empty in tree 1 but found
    // in tree 2, and node 5 of company 2 has a name of its own, so both values narrow the search.
    const Caso casos[] = {
        {"1", "1", "OR", 5, "GRUPO DE TESORERIA - SUBDIRECCION ADMINISTRATIVA - DIRECCION GENERAL"},
        {"1", "1", "OR", 1, "DIRECCION GENERAL"},
        {"1", "1", "OR", 20, "CONSEJO DIRECTIVO"},
        // The parent is not in the tree after the separator was written.
        {"1", "1", "OR", 9, "OFICINA DE ENLACE - "},
        {"1", "1", "OR", 77, ""},
        {"1", "1", "OR", 30, ""},
        {"1", "2", "OR", 30, "ARBOL DE PROYECTOS"},
        {"2", "1", "OR", 5, "GRUPO DE LA OTRA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.empresa) + "/" + c.arbol + "/" + c.identificador + "/" + std::to_string(c.nodo));
        EXPECT_EQ(engine().UbicacionNivel(QString::fromLatin1(c.empresa), QString::fromLatin1(c.arbol),
                                          QString::fromLatin1(c.identificador), c.nodo),
                  QString::fromLatin1(c.ubicacion));
    }
}

TEST_F(Busquedas, LocationWithoutCompanyTreeOrIdentifierReadsNothing) {
    // Compared as a difference, so fetches made while the session was opening do not matter.
    const int antes = watch().Fetches("DtsPGnNivel");
    EXPECT_EQ(engine().UbicacionNivel("1", "1", "", 5), "");
    EXPECT_EQ(engine().UbicacionNivel("1", "", "OR", 5), "");
    EXPECT_EQ(engine().UbicacionNivel("", "1", "OR", 5), "");
    EXPECT_EQ(watch().Fetches("DtsPGnNivel"), antes);
    // A real one reads the tree once, however deep the node.
    engine().UbicacionNivel("1", "1", "OR", 5);
    // Node 5 has three levels, yet the count rises by one: the walk to the root runs over rows
    // already fetched.
    EXPECT_EQ(watch().Fetches("DtsPGnNivel"), antes + 1);
}

TEST_F(Busquedas, SexAndTheJobHeldInTheStaffPlan) {
    EXPECT_EQ(engine().SexoEmpleado(1, 1001), "F");
    EXPECT_EQ(engine().SexoEmpleado(1, 1002), "M");
    EXPECT_EQ(engine().SexoEmpleado(1, 1003), "");
    EXPECT_EQ(engine().SexoEmpleado(2, 1002), "");

    struct Caso {
        int empresa;
        double empleado;
        const char* codigoDado;
        const char* codigo;
        const char* nombre;
        const char* grado;
    };
    const Caso casos[] = {
        // The staff plan's job replaces what the caller gave.
        {1, 1001, "204411", "314412", "TECNICO ADMINISTRATIVO", "12"},
        // No staff-plan row: the given code stays and is named (in the session company).
        {1, 1002, "204411", "204411", "PROFESIONAL UNIVERSITARIO", "11"},
        {1, 1002, "", "", "", ""},
        {1, 1002, "999999", "999999", "", ""},
        // The plan is read in the given company, the job's name in the session's.
        {2, 1002, "", "204411", "PROFESIONAL UNIVERSITARIO", "11"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.empresa) + "/" + std::to_string(c.empleado) + "/" + c.codigoDado);
        // The code goes in and comes out through the same variable. Name and grade start as "x",
        // so an expected empty text proves that the call cleared them and did not merely leave
        // them alone.
        QString codigo = QString::fromLatin1(c.codigoDado), nombre = "x", grado = "x";
        engine().CargoTitular(c.empresa, c.empleado, codigo, nombre, grado);
        EXPECT_EQ(codigo, c.codigo);
        EXPECT_EQ(nombre, c.nombre);
        EXPECT_EQ(grado, c.grado);
    }

    QString grado = "x", nombre = "x";
    // This call takes the grade before the name, the reverse of CargoTitular. It also takes the
    // company as an argument: 204411 has grade 09 in company 2 and 11 in company 1.
    engine().NombreGradoCargo(2, "204411", grado, nombre);
    EXPECT_EQ(nombre, "PROFESIONAL DE LA OTRA");
    EXPECT_EQ(grado, "09");
    // The variables still hold the previous job's name and grade, so a job not found must blank
    // both.
    engine().NombreGradoCargo(2, "314412", grado, nombre);
    EXPECT_EQ(nombre, "");
    EXPECT_EQ(grado, "");
}

// The type chooses the entity: code 12 in company 1 is an EPS for EG and an ARL for ATR. Company 2
// has an answer only for EG.
TEST_F(Busquedas, EntityOfTheIncapacityTypeAtTheMainBranch) {
    EXPECT_EQ(engine().NombreEntidad(1, 12, "EG"), "EPS SALUD DEL VALLE");
    EXPECT_EQ(engine().NombreEntidad(1, 12, "ATR"), "ARL PREVENIR");
    EXPECT_EQ(engine().NombreEntidad(2, 12, "EG"), "EPS DE LA OTRA");
    EXPECT_EQ(engine().NombreEntidad(2, 12, "ATR"), "");
    EXPECT_EQ(engine().NombreEntidad(1, 99, "EG"), "");
}

TEST_F(Busquedas, MunicipalityAtLocalityZeroAndTheDepartmentsOwnRow) {
    EXPECT_EQ(engine().NombreMunicipio(169, 91, 1), "SAN TELMO");
    // Zero is a real key here and not a missing value: it finds the department's own row.
    EXPECT_EQ(engine().NombreMunicipio(169, 91, 0), "VALDORIA");
    EXPECT_EQ(engine().NombreMunicipio(169, 91, 7), "");
}

TEST(BusquedasArbol, WalkMatchesTheChildsIdentifierAndEndsOnCyclesAndMissingLevels) {
    EnsureApp();
    appsrv::RecordingServer server;
    PResultSet arbol;
    arbol.columns = {{"RMT_ANIV", PFieldType::Integer, 0}, {"RMT_ANTE", PFieldType::Integer, 0},
                     {"IDE_NIVE", PFieldType::String, 2}, {"NUM_NIVE", PFieldType::Integer, 0},
                     {"NOM_NIVE", PFieldType::String, 90}};
    const rtl::Variant sinNivel = rtl::Null();
    // Values follow the column order: node, parent, identifier, level number, name. The scripted
    // rows come back unfiltered, which is how an XX row can turn up in a call for OR.
    arbol.rows = {
        {1, 2, "OR", 1, "UNO"},       {2, 1, "OR", 2, "DOS"},    // a cycle of two
        {3, 3, "OR", 1, "TRES"},                                  // its own parent
        {4, 5, "OR", 3, "CUATRO"},    {5, 0, "XX", 2, "CINCO XX"}, {5, 0, "OR", 2, "CINCO OR"},
        {6, 0, "OR", sinNivel, "SEIS"}, {7, 6, "OR", 3, "SIETE"},
    };
    server.ScriptFetch("DtsPGnNivel", arbol);
    EngineSession session(server, 1);
    TDtmNmVexla& e = session.engine();

    struct Caso {
        int nodo;
        const char* ubicacion;
    };
    // A walk that reaches parent 0 ends without a separator, as node 4 does through node 5. One
    // stopped by a cycle or an unusable parent keeps the separator already written: node 1 adds
    // UNO and DOS, then meets itself again. A null level number makes node 6 count as absent, both
    // when asked for directly and as the parent of node 7.
    const Caso casos[] = {
        {1, "UNO - DOS - "},
        {3, "TRES - "},
        // The first row of node 5 is of another identifier than its child's.
        {4, "CUATRO - CINCO OR"},
        // The first step takes the node's first row, whatever its identifier.
        {5, "CINCO XX"},
        {6, ""},
        {7, "SIETE - "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nodo);
        EXPECT_EQ(e.UbicacionNivel("1", "1", "OR", c.nodo), QString::fromLatin1(c.ubicacion));
    }

    // The three tree values go to the server as values, not in the statement.
    const auto llamadas = server.CallsTo("Fetch");
    // Stops the test here, since last() needs a list with at least one call.
    ASSERT_FALSE(llamadas.isEmpty());
    const appsrv::RecordedCall& ultima = llamadas.last();
    EXPECT_EQ(ultima.provider, "DtsPGnNivel");
    EXPECT_FALSE(ultima.text.contains("'OR'"));
    // Exactly three parameters: the node is not sent, because it is searched for in the returned
    // rows. The assertion also guards the indexing below.
    ASSERT_EQ(ultima.params.size(), 3);
    EXPECT_EQ(rtl::VarToInt(ultima.params[0].value), 1);
    EXPECT_EQ(rtl::VarToInt(ultima.params[1].value), 1);
    EXPECT_EQ(rtl::VarToStr(ultima.params[2].value), "OR");
}
