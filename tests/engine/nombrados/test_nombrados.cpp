// The incapacity, recruitment and travel-allowance resolutions over a fixture
// whose rows hit and miss each condition, and a second company that shares the
// resolution number and the pay date.
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "UINFOP50.h"
#include "engine_session.h"
#include "horex_fixture.h"

using zntest::EngineSession;

namespace {

// The refusal message holds accented and inverted characters, so it has to be decoded as UTF-8
// before it is compared with an exception's message.
QString U(const char* text) { return QString::fromUtf8(text); }

const char* const kSinEmpleados = "No existen empleados que cumplan con la condición!!";

// One database serves the whole suite, while each test opens its own session on it through Open.
// Nothing is opened in a SetUp, so a test must call Open before it touches engine() or
// workspace().
class Nombrados : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApp();
        s_db = new zntest::FixtureDatabase(zntest::FixtureText("tests/engine/nombrados/nombrados.sql"));
    }
    static void TearDownTestSuite() {
        delete s_db;
        s_db = nullptr;
    }

    // Starts a session for a company with the given template code typed into the form. The old
    // session is reset first because assigning straight from make_unique would build the new one
    // while the former still existed. Without a server argument the fixture database's own is
    // used.
    void Open(int company = 1, const char* template_ = "17", appsrv::IAppServer* server = nullptr) {
        m_session.reset();
        m_session = std::make_unique<EngineSession>(server ? *server : s_db->server(), company);
        // The period is December 2026 with both ends included: an incapacity starting on the 31st
        // is taken, one starting on 30 November is not.
        engine().gDtFecInic = rtl::EncodeDate(2026, 12, 1);
        engine().gDtFecFina = rtl::EncodeDate(2026, 12, 31);
        workspace().EdtCodDocu->setText(QString::fromLatin1(template_));
    }
    // Reopens the contract selection narrowed by a raw SQL condition, always within company 1. The
    // dataset is closed before its statement changes, so the rows read afterwards belong to the
    // new text.
    void Contratos(const char* condicion) {
        PClientDataSet& c = *engine().QryNmVexla;
        c.Close();
        c.SetCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND ") + QLatin1String(condicion));
        c.Open();
    }
    // The number is passed as a query parameter, set between Close and Open so that the reopened
    // selection uses it.
    void Resolucion(const char* numero) {
        PClientDataSet& q = *engine().QryRlNopro;
        q.Close();
        q.Params().ParamByName("PNRORESO").SetAsString(QString::fromLatin1(numero));
        q.Open();
    }

    static appsrv::IAppServer& Servidor() { return s_db->server(); }
    TDtmNmVexla& engine() { return m_session->engine(); }
    TFrmNmVexla& workspace() { return m_session->workspace(); }

    // Turns a process into a comparable result: an empty string when it finishes, the message when
    // it throws an rtl::Exception. Other exception types are not caught here and fail the test by
    // themselves.
    static QString Run(const std::function<void()>& process) {
        try {
            process();
            return QString();
        } catch (const rtl::Exception& e) {
            return e.message();
        }
    }

    // Collects the identifications in the dataset's current row order, so callers can check
    // sorting as well as content. The walk leaves the cursor past the last row; a caller must use
    // First or Locate before reading fields.
    static QList<double> Identificaciones(PDataSet& ds) {
        QList<double> ids;
        for (ds.First(); !ds.Eof(); ds.Next())
            ids << ds.FieldByName("COD_EMPL").AsFloat();
        return ids;
    }

private:
    static inline zntest::FixtureDatabase* s_db = nullptr;
    std::unique_ptr<EngineSession> m_session;
};

} // namespace

// --- incapacity -----------------------------------------------------------------------------

TEST_F(Nombrados, IncapacityTakesOneStartingInThePeriodPerContractOrderedByIdentification) {
    Open();
    // Selected in the order 300, 100, 200, 400, 500.
    engine().QryNmVexla->SetCommandText(
        "SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 ORDER BY CASE COD_EMPL WHEN 300 THEN 1 WHEN 100 THEN 2 ELSE 3 END");
    engine().QryNmVexla->Open();
    // An empty message is the success value of Run; when the process is refused, the assertion
    // prints the reason.
    ASSERT_EQ(Run([&] { engine().ProcResIncap(); }), "");

    PClientDataSet& b = *engine().CdsNmIncap;
    // 400's starts the day before the period; 500's on its last day.
    EXPECT_EQ(Identificaciones(b), QList<double>({100, 200, 300, 500}));

    // Expected citation for one employee. The rows are found with Locate, so the order of the
    // table does not matter here; the order was already checked above.
    struct Caso {
        double empleado;
        const char* resolucion;
        const char* entidad;
        const char* cargo;
        const char* grado;
    };
    const Caso casos[] = {
        // Of two in the period the earlier is cited.
        {100, "INC-TEMPRANA", "EPS SALUD DEL VALLE", "PROFESIONAL UNIVERSITARIO", "11"},
        // A work accident names the risk insurer of the same code.
        {200, "INC-ATR", "ARL RIESGOS ANDINOS", "AUXILIAR ADMINISTRATIVO", "14"},
        // Unknown entity and job: empty names.
        {300, "INC-SIN-ENTIDAD", "", "", ""},
        {500, "INC-ULTIMO", "EPS SALUD DEL VALLE", "AUXILIAR ADMINISTRATIVO", "14"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.empleado);
        // The previous walk ended at Eof, so the cursor has to be placed before any field is read.
        // ASSERT stops the test here, since a failed Locate would make the following checks read
        // some other row.
        ASSERT_TRUE(b.Locate("COD_EMPL", {c.empleado}));
        EXPECT_EQ(b.FieldByName("NUM_RESO").AsString(), c.resolucion);
        EXPECT_EQ(b.FieldByName("NOM_ENTI").AsString(), c.entidad);
        EXPECT_EQ(b.FieldByName("NOM_CARG").AsString(), c.cargo);
        EXPECT_EQ(b.FieldByName("GRA_CARG").AsString(), c.grado);
        EXPECT_EQ(b.FieldByName("COD_EMPR").AsInteger(), 1);
        EXPECT_TRUE(b.FieldByName("NUM_DIAT").IsNull());
    }
    ASSERT_TRUE(b.Locate("COD_EMPL", {100.0}));
    EXPECT_EQ(b.FieldByName("NOM_EMPL").AsString(), "ANA");
    EXPECT_EQ(b.FieldByName("BOX_MAIL").AsString(), "ana@inst.example");
    EXPECT_EQ(b.FieldByName("EEE_MAIL").AsString(), "ana@correo.example");
    EXPECT_EQ(b.FieldByName("NUM_DIAS").AsFloat(), 2);

    // One document whose list tags hold every incapacity.
    PClientDataSet& doc = *engine().CdsDocPlan;
    // Four incapacities still give a single document, unlike the appointment, which makes one per
    // candidate.
    ASSERT_EQ(doc.RecordCount(), 1);
    const QString cuerpo = doc.FieldByName("TEX_DOCU").AsString();
    EXPECT_TRUE(cuerpo.contains("INC-TEMPRANA")) << cuerpo.toStdString();
    // INC-TARDE is the later of the two that employee 100 has in the period; it must be absent
    // from the text as well as from the buffer.
    EXPECT_FALSE(cuerpo.contains("INC-TARDE"));
    EXPECT_TRUE(doc.FieldByName("TEX_DOC2").AsString().contains("BETO SOSA"));
    EXPECT_EQ(FrmInfoP50->LMensajeDelProceso->text(), "PROCESO TERMINADO");
}

TEST_F(Nombrados, IncapacityWithoutAnyInThePeriodIsRefusedWithoutADocument) {
    Open();
    // Contract 400 exists, but its incapacity starts one day before the period. The selection is
    // therefore not empty, and the refusal comes from finding no incapacity to cite.
    Contratos("COD_EMPL = 400");
    PClientDataSet& doc = *engine().CdsDocPlan;
    // The count is taken before the run so that the check is about what the refused process adds,
    // whatever the session held already.
    const int documentos = doc.RecordCount();
    EXPECT_EQ(Run([&] { engine().ProcResIncap(); }), U(kSinEmpleados));
    EXPECT_EQ(doc.RecordCount(), documentos);
    EXPECT_TRUE(engine().CdsNmIncap->IsEmpty());
}

TEST_F(Nombrados, IncapacityAsksForEveryContractOnceAndForEachCatalogueEntryOncePerPass) {
    // Stands between the session and the fixture's server and counts the fetches per provider,
    // which makes repeated lookups visible even when the results are right.
    zntest::WatchingServer server(Servidor());
    Open(1, "17", &server);
    Contratos("COD_EMPL > 0");
    const char* const proveedores[] = {"DtsNmIncap", "DtsPBiEmple", "DtsPBiCargo", "DtsPGnNivel", "DtsPTemporal"};
    QHash<QString, int> antes;
    // Opening the session and the contracts may already have fetched from these providers, so only
    // the difference from this point is compared.
    for (const char* p : proveedores)
        antes[p] = server.Fetches(p);
    ASSERT_EQ(Run([&] { engine().ProcResIncap(); }), "");
    // Confirms that the run did its full work, four of the five contracts having an incapacity in
    // the period, before its fetches are judged.
    ASSERT_EQ(engine().CdsNmIncap->RecordCount(), 4);

    struct Caso {
        const char* proveedor;
        int veces;
    };
    // Five contracts citing three jobs (one unknown) on one tree. The jobs are
    // read by the walk, by the recitals and by the table, each once per job;
    // the ad-hoc statements are the three entities (EPS 12, ARP 12, EPS 77),
    // the two groups of the contracts and the user's document settings.
    const Caso casos[] = {
        {"DtsNmIncap", 5}, {"DtsPBiEmple", 5}, {"DtsPBiCargo", 9}, {"DtsPGnNivel", 1}, {"DtsPTemporal", 6},
    };
    // The totals follow from the remarks above: three jobs read by three passes give 9, and three
    // entities, two groups and one settings query give 6. An additional lookup raises the
    // difference, and a lookup remembered across passes lowers it.
    for (const Caso& c : casos)
        EXPECT_EQ(server.Fetches(c.proveedor) - antes[c.proveedor], c.veces) << c.proveedor;

    // The memory ends with its pass: a job named again afterwards is asked for.
    const int cargos = server.Fetches("DtsPBiCargo");
    QString grado, cargo;
    engine().NombreGradoCargo(1, "204411", grado, cargo);
    EXPECT_EQ(cargo, "PROFESIONAL UNIVERSITARIO");
    EXPECT_EQ(server.Fetches("DtsPBiCargo"), cargos + 1);
}

// --- recruitment ------------------------------------------------------------------------------

TEST_F(Nombrados, RecruitmentSelectionReadsTheSessionCompanyOnly) {
    // Both companies own a resolution 450. Each turn opens a new session, and the identifications
    // show that rows of the other company do not leak in: three for company 1, one for company 2.
    for (int empresa : {1, 2}) {
        SCOPED_TRACE(empresa);
        Open(empresa, "18");
        Resolucion("450");
        PClientDataSet& q = *engine().QryRlNopro;
        // The expected order is the selection's own, not sorted by identification. The appointment
        // numbers its rows in this same order.
        EXPECT_EQ(Identificaciones(q), empresa == 1 ? QList<double>({7001, 200, 7003}) : QList<double>({8001}));
        EXPECT_TRUE(workspace().BitBtnGenerar->isEnabled());
        EXPECT_EQ(workspace().PnlEmple->text(), empresa == 1 ? "Nro. de Registros: 3" : "Nro. de Registros: 1");
    }
    // The session is still that of company 2 from the last turn. A number that matches nothing
    // must disable processing even though the selection is open.
    Resolucion("999");
    EXPECT_FALSE(workspace().BitBtnGenerar->isEnabled());
    engine().QryRlNopro->Close();
    // The trailing space is part of the text shown when this selection closes; the travel
    // selection's closing text has none.
    EXPECT_EQ(workspace().PnlEmple->text(), "Nro. de Registros: 0 ");
}

TEST_F(Nombrados, AppointmentMakesOneRowAndDocumentPerCandidateAndListsTheCareerHolder) {
    Open(1, "18");
    Resolucion("450");
    ASSERT_EQ(Run([&] { engine().ProcNombramiento(); }), "");

    PClientDataSet& r = *engine().CdsRlNopro;
    // The rows are compared below in step with a three-entry table, so a different count has to
    // stop the test here.
    ASSERT_EQ(r.RecordCount(), 3);
    struct Caso {
        int sec;
        double empleado;
        const char* dependencia;
        const char* vinculacion;
        const char* rol;
        int puesto;
        const char* correo;
    };
    // The tenure text is cut, not rejected: CARRERA ADMINISTRATI is exactly 20 characters, seven
    // plus a space plus twelve.
    const Caso casos[] = {
        // The kind of tenure keeps 20 characters.
        {1, 7001, "SUBDIRECCION ADMINISTRATIVA", "CARRERA ADMINISTRATI", "PROFESIONAL UNIVERSITARIO", 1,
         "daniela@correo.example"},
        {2, 200, "SUBDIRECCION ADMINISTRATIVA", "CARRERA ADMINISTRATI", "PROFESIONAL UNIVERSITARIO", 2, ""},
        // No position, an inactive role, no position number, no mail.
        {3, 7003, "", "", "", 0, ""},
    };
    // The buffer is walked alongside the table, so this checks the sequence 1, 2, 3 together with
    // the row order.
    r.First();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sec);
        EXPECT_EQ(r.FieldByName("SEC_REGI").AsInteger(), c.sec);
        EXPECT_EQ(r.FieldByName("COD_EMPL").AsFloat(), c.empleado);
        EXPECT_EQ(r.FieldByName("NOM_DEPE").AsString(), c.dependencia);
        EXPECT_EQ(r.FieldByName("TIP_POSE").AsString(), c.vinculacion);
        EXPECT_EQ(r.FieldByName("NOM_ROLE").AsString(), c.rol);
        EXPECT_EQ(r.FieldByName("NUM_PUES").AsInteger(), c.puesto);
        EXPECT_EQ(r.FieldByName("BOX_MAIL").AsString(), c.correo);
        r.Next();
    }

    PClientDataSet& carrera = *engine().CdsEmplCarr;
    // Only employee 200 is on the career list. That list has its own numbering: 200 is SEC_REGI 1
    // here but 2 among the appointees. NOM_CARG is the job of the contract, AUXILIAR
    // ADMINISTRATIVO, not the role being appointed to.
    ASSERT_EQ(carrera.RecordCount(), 1);
    carrera.First();
    EXPECT_EQ(carrera.FieldByName("SEC_REGI").AsInteger(), 1);
    EXPECT_EQ(carrera.FieldByName("COD_EMPL").AsFloat(), 200);
    EXPECT_EQ(carrera.FieldByName("NOM_CARG").AsString(), "AUXILIAR ADMINISTRATIVO");

    // Each document lists the appointees made so far (the third one's dependency is unknown).
    PClientDataSet& doc = *engine().CdsDocPlan;
    ASSERT_EQ(doc.RecordCount(), 3);
    // Counts how often the dependency appears in each second body: once after the first appointee,
    // twice after the second, and still twice after the third, who adds none.
    QList<int> listados;
    QStringList nombrados;
    for (doc.First(); !doc.Eof(); doc.Next()) {
        listados << int(doc.FieldByName("TEX_DOC2").AsString().count("SUBDIRECCION ADMINISTRATIVA"));
        nombrados << doc.FieldByName("TEX_DOCU").AsString();
    }
    // Sorting makes the check independent of where the loader placed each document in the set.
    std::sort(listados.begin(), listados.end());
    EXPECT_EQ(listados, QList<int>({1, 2, 2}));
    // Each name must be in exactly one main body: the list accumulates in the second body, while
    // the first belongs to a single appointee.
    EXPECT_EQ(nombrados.filter("RIGO LUNA").size(), 1);
    EXPECT_EQ(nombrados.filter("DANIELA QUIROGA").size(), 1);
    // Compares pointers: the appointment designates its own buffer as the mail list.
    EXPECT_EQ(engine().gCdsMail, engine().CdsRlNopro);
}

TEST_F(Nombrados, TakingOfficeLeavesTheAppointmentFieldsEmptyAndOrdersByIdentification) {
    Open(1, "18");
    Resolucion("450");
    // The appointment runs first on purpose, leaving filled fields, a career list and three
    // documents behind. Without them the checks below could not tell what taking office clears
    // from what it leaves alone.
    ASSERT_EQ(Run([&] { engine().ProcNombramiento(); }), "");
    // Cleared by hand so that finding it still null at the end proves that taking office does not
    // set it.
    engine().gCdsMail = nullptr;
    Resolucion("450");
    ASSERT_EQ(Run([&] { engine().ProcPosesion(); }), "");

    PClientDataSet& r = *engine().CdsRlNopro;
    // The same three people were selected as 7001, 200, 7003; here they come out in ascending
    // order.
    EXPECT_EQ(Identificaciones(r), QList<double>({200, 7001, 7003}));
    for (r.First(); !r.Eof(); r.Next()) {
        EXPECT_TRUE(r.FieldByName("SEC_REGI").IsNull());
        EXPECT_TRUE(r.FieldByName("NUM_OPEC").IsNull());
        EXPECT_TRUE(r.FieldByName("BOX_MAIL").IsNull());
        // These two are stored as zero, not left null like the fields above. The null check comes
        // first because a null read as an integer could pass for zero.
        for (const char* cero : {"RMT_PLAN", "NUM_PUES"}) {
            EXPECT_FALSE(r.FieldByName(cero).IsNull()) << cero;
            EXPECT_EQ(r.FieldByName(cero).AsInteger(), 0) << cero;
        }
    }
    // The career list of the appointment stays; the mail list is not designated.
    EXPECT_EQ(engine().CdsEmplCarr->RecordCount(), 1);
    EXPECT_EQ(engine().gCdsMail, nullptr);
    // Three and not six: the documents of the appointment were replaced, not added to.
    EXPECT_EQ(engine().CdsDocPlan->RecordCount(), 3);
}

TEST_F(Nombrados, RecruitmentNumberIsCutToSixAndAnEmptySelectionKeepsTheFormerRun) {
    Open(1, "18");
    // Nine characters go in as the parameter and the full number finds its row; the buffer keeps
    // the first six, 2026-0.
    Resolucion("2026-0451");
    ASSERT_EQ(Run([&] { engine().ProcNombramiento(); }), "");
    EXPECT_EQ(engine().CdsRlNopro->FieldByName("NRO_RESO").AsString(), "2026-0");

    Resolucion("999");
    // Both processes must refuse before they empty anything, so the row and the document of the
    // earlier run are still there afterwards.
    EXPECT_EQ(Run([&] { engine().ProcNombramiento(); }), U(kSinEmpleados));
    EXPECT_EQ(Run([&] { engine().ProcPosesion(); }), U(kSinEmpleados));
    EXPECT_EQ(engine().CdsRlNopro->RecordCount(), 1);
    EXPECT_EQ(engine().CdsDocPlan->RecordCount(), 1);
}

// --- travel allowances -------------------------------------------------------------------------

TEST_F(Nombrados, TravelAllowanceFieldsAndTheContractDriverOfTheSessionCompany) {
    Open(1, "11");
    // Opening this selection also opens the contract selection when that one is closed, which is
    // why the contracts are never opened by hand in this test.
    PClientDataSet& v = *engine().QryNmVicap;
    v.Params().ParamByName("P_FEC_PAGO").SetAsDateTime(rtl::EncodeDate(2026, 12, 31));
    v.Open();
    // Company 2's allowance of the same day is not listed.
    ASSERT_EQ(Identificaciones(v), QList<double>({100, 999}));

    // For the requester and the justification, nullptr expects a null field while an empty string
    // expects a field that is present but empty. The two are told apart below.
    struct Caso {
        double empleado;
        const char* inicial;
        const char* final_;
        const char* solicitante;
        const char* funcionario;
        rtl::Variant dias;
        const char* justificacion;
    };
    // A missing date prints as 30-dic-99, day zero of the date type (30 December 1899) with a
    // two-digit year.
    const Caso casos[] = {
        {100, "05-ene-24", "31-oct-09", "CARLA TORO", "ANA RUIZ", rtl::Variant(3.5), "Visita tecnica"},
        // No requester (null), an unknown traveller (empty), a missing date, one day count missing.
        {999, "30-dic-99", "12-dic-26", nullptr, "", rtl::Null(), nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.empleado);
        ASSERT_TRUE(v.Locate("COD_EMPL", {c.empleado}));
        EXPECT_EQ(v.FieldByName("DtfFecInic").AsString(), c.inicial);
        EXPECT_EQ(v.FieldByName("DtfFecFina").AsString(), c.final_);
        if (c.solicitante)
            EXPECT_EQ(v.FieldByName("DtfNmbSolic").AsString(), c.solicitante);
        else
            EXPECT_TRUE(v.FieldByName("DtfNmbSolic").IsNull());
        EXPECT_EQ(v.FieldByName("DtfNmbEmpl").AsString(), c.funcionario);
        // The comparison above would also accept a null that reads as empty, so an unknown
        // traveller needs this second check.
        EXPECT_FALSE(v.FieldByName("DtfNmbEmpl").IsNull());
        if (rtl::VarIsNull(c.dias))
            EXPECT_TRUE(v.FieldByName("DtfDiaPern").IsNull());
        else
            EXPECT_EQ(v.FieldByName("DtfDiaPern").AsFloat(), rtl::VarToFloat(c.dias));
        if (c.justificacion)
            EXPECT_EQ(v.FieldByName("DtfDescComi").AsString(), c.justificacion);
        else
            EXPECT_TRUE(v.FieldByName("DtfDescComi").IsNull());
    }

    // The closed driver was opened on company 1's contracts; its statement is the
    // selection's own again.
    PClientDataSet& contratos = *engine().QryNmVexla;
    ASSERT_TRUE(contratos.Active());
    EXPECT_EQ(Identificaciones(contratos).size(), 5);
    // The company filter was applied just for that opening: the five rows are company 1's, yet the
    // statement reads without a condition.
    EXPECT_EQ(contratos.CommandText(), "SELECT * FROM NM_CONTR");
    EXPECT_EQ(workspace().PnlEmple->text(), "Nro. de Registros: 5");
    // The driver's own opening came last: processing is enabled, preview waits for the run.
    EXPECT_TRUE(workspace().BitBtnGenerar->isEnabled());
    EXPECT_FALSE(workspace().BitBtnPrelimin->isEnabled());
    // This time the contracts are already open, so their opening does not follow and override the
    // buttons; the state set by the travel selection itself remains, with preview enabled.
    v.Close();
    v.Open();
    EXPECT_TRUE(workspace().BitBtnPrelimin->isEnabled());
    EXPECT_TRUE(workspace().BitBtnImprimir->isEnabled());

    v.Close();
    EXPECT_FALSE(workspace().BitBtnPrelimin->isEnabled());
    EXPECT_FALSE(workspace().BitBtnImprimir->isEnabled());
    EXPECT_EQ(workspace().PnlEmple->text(), "Nro. de Registros: 0");
}

TEST_F(Nombrados, TravelAllowanceDocumentNamesTheCurrentTravellerOrNobody) {
    Open(1, "11");
    PClientDataSet& v = *engine().QryNmVicap;
    // Another resolution's employee must not reach the document.
    Contratos("COD_EMPL = 400");
    v.Params().ParamByName("P_FEC_PAGO").SetAsDateTime(rtl::EncodeDate(2026, 12, 31));
    v.Open();
    // Two travellers are listed, 100 and 999; the document is made for the row the cursor stands
    // on, so it is placed explicitly.
    ASSERT_TRUE(v.Locate("COD_EMPL", {100.0}));
    ASSERT_EQ(Run([&] { engine().ProcViat(); }), "");
    PClientDataSet& doc = *engine().CdsDocPlan;
    EXPECT_TRUE(doc.FieldByName("TEX_DOCU").AsString().contains("Cuerpo 100 ANA RUIZ"));
    EXPECT_TRUE(doc.FieldByName("ENC_DOCU").AsString().contains("Enc ANA"));

    // With the selection closed the process still succeeds and adds a second document, now the
    // current row, whose text must no longer carry the earlier traveller's name.
    v.Close();
    ASSERT_EQ(Run([&] { engine().ProcViat(); }), "");
    EXPECT_EQ(doc.RecordCount(), 2);
    EXPECT_FALSE(doc.FieldByName("TEX_DOCU").AsString().contains("ANA"));
    EXPECT_TRUE(engine().CdsViaticos->IsEmpty());
}
