// The tag filler against a buffer row of its own and the fixture's contracts:
// the values and their formats, the order of the vocabulary, letter case, the
// mode flag, the tags that stay and the failures.
#include <QComboBox>
#include <QTemporaryDir>

#include "engine_session.h"
#include "horex_fixture.h"
#include "os/paths.h"
#include "rtl/exceptions.h"

using zntest::EngineSession;

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// The two literals join into one message, so the blank that ends the first is part of the expected
// text.
const char* const kErrorNroReso =
    "Error al convertir el número de resolución de ZNmVacac a número entero. "
    "Verifique la información en este maestro en el campo NUM_RESO.";

// Each test gets a new session and a one-row buffer, while the database is shared by the suite.
// Tags draw on four places: the engine's run parameters, the buffer row, the current contract, and
// look-ups through the server. A test changes one of them and compares the filled text.
class Tags : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApp();
        s_db = new zntest::FixtureDatabase(zntest::FixtureText("tests/engine/tags/tags.sql"));
    }
    static void TearDownTestSuite() {
        delete s_db;
        s_db = nullptr;
    }

    void SetUp() override {
        // The amount in words reads its currency words from the suite's settings file.
        ASSERT_TRUE(m_root.isValid());
        // The settings folder is installed and made the root before the session is built, so that
        // the engine finds it from its start.
        zdemo::InstallDemoRoot(m_root.path());
        os::SetRoot(m_root.path());

        // The session talks to the database through the watching server, which lets the tests
        // count the fetches made from each provider.
        m_session = std::make_unique<EngineSession>(m_watch, 1);
        // This flag and the next are globals that outlive the session, so they are set again for
        // each test and a value changed by one does not reach the next.
        gBoVesk = false;
        gInSecReso = 7;
        TDtmNmVexla& e = engine();
        e.gInNroReso = 450;
        // A day and a month of one digit, so that the formats can be told apart: 05/03/2024 keeps
        // the zeros and "5 de MARZO" does not.
        e.gDtFecProc = rtl::EncodeDate(2024, 3, 5);
        e.gDtFecPago = rtl::EncodeDate(2025, 1, 31);
        e.gDtFecInic = rtl::EncodeDate(2024, 3, 1);
        e.gDtFecFina = rtl::EncodeDate(2024, 3, 31);
        e.gStExpReso = "EL DIRECTOR";
        e.gStSubDire = "HERNANDO SALCEDO";
        e.gStProyect = "ANA PROYECTA";
        e.gStRevisso = "RAUL REVISA";
        e.gStVisbuen = "VERA APRUEBA";
        e.gStCarFirm = "DIRECTOR GENERAL";
        e.gStCarFirma = "DIRECTOR GENERAL";
        e.gDoCodSuDir = 2001;
        e.gSmCodEmpr = 1;
        e.QryNmVexla->SetCommandText("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 ORDER BY COD_EMPL");
        e.QryNmVexla->Open();
        Contrato(1001);

        using T = PFieldType;
        // The buffer has no OBS_ERVA field, and the test on missing fields depends on that; adding
        // it here would make that test fail.
        m_buffer.AddField("COD_EMPL", T::Float);
        m_buffer.AddField("NOM_EMPL", T::String, 25);
        m_buffer.AddField("APE_EMPL", T::String, 40);
        m_buffer.AddField("COD_CARG", T::String, 6);
        m_buffer.AddField("NOM_CARG", T::String, 40);
        m_buffer.AddField("GRA_CARG", T::String, 4);
        m_buffer.AddField("COD_EMPR", T::SmallInt);
        m_buffer.AddField("COD_ARBO", T::SmallInt);
        m_buffer.AddField("IDE_ARBO", T::String, 2);
        m_buffer.AddField("RMT_NIVE", T::Integer);
        m_buffer.AddField("COD_CONC", T::SmallInt);
        m_buffer.AddField("COD_ENTI", T::Integer);
        m_buffer.AddField("TIP_INCA", T::String, 3);
        m_buffer.AddField("DIA_APLA2", T::Float);
        m_buffer.AddField("FEC_INIC", T::DateTime);
        m_buffer.AddField("FEC_FINA", T::DateTime);
        m_buffer.CreateDataSet();
        m_buffer.Insert();
        Set("COD_EMPL", 1001.0);
        Set("NOM_EMPL", "ANA LUCIA");
        Set("APE_EMPL", "ROJAS PEREZ");
        Set("COD_CARG", "314412");
        // Name and grade differ from the job of contract 1001, so a result shows whether it came
        // from the buffer or from the contract.
        Set("NOM_CARG", "CARGO DEL BUFFER");
        Set("GRA_CARG", "77");
        Set("COD_EMPR", 1);
        Set("COD_ARBO", 1);
        Set("IDE_ARBO", "OR");
        Set("RMT_NIVE", 2);
        Set("COD_CONC", 101);
        Set("COD_ENTI", 12);
        Set("TIP_INCA", "EG");
        Set("DIA_APLA2", 15.0);
        m_buffer.FieldByName("FEC_INIC").SetAsDateTime(rtl::EncodeDate(2026, 12, 7));
        // The time of day is there on purpose: one date tag prints it and another drops it, while
        // FEC_INIC at midnight prints a date alone.
        m_buffer.FieldByName("FEC_FINA").SetAsDateTime(rtl::EncodeDate(2026, 12, 9) + rtl::EncodeTime(14, 30, 0, 0));
        m_buffer.Post();
    }

    void TearDown() override {
        // The session goes first, while the root folder and the server it was built on still
        // stand.
        m_session.reset();
        gInSecReso = 0;
        os::SetRoot(QString());
    }

    TDtmNmVexla& engine() { return m_session->engine(); }
    TFrmNmVexla& workspace() { return m_session->workspace(); }
    zntest::WatchingServer& watch() { return m_watch; }

    // The ASSERT returns from this helper alone: when the contract is not found the test is marked
    // as failed, but its remaining lines still run.
    void Contrato(double codEmpl) { ASSERT_TRUE(engine().QryNmVexla->Locate("COD_EMPL", {codEmpl})); }

    // Changes a field of the buffer's only row.
    void Set(const char* campo, const QVariant& valor) {
        // During SetUp the row is still being inserted, so the value is written directly and SetUp
        // posts it. Once the row is posted the buffer is in Browse, and each change needs its own
        // Edit and Post.
        const bool editar = m_buffer.State() == PDataSetState::Browse;
        if (editar)
            m_buffer.Edit();
        m_buffer.FieldByName(QString::fromLatin1(campo)).SetValue(valor);
        if (editar)
            m_buffer.Post();
    }

    QString Fill(const QString& texto, bool modoBuffer = true) {
        return engine().ReemplazaTags(texto, m_buffer, modoBuffer);
    }

    // The message a fill fails with; empty when it does not.
    QString FillError(const QString& texto, PDataSet& buffer) {
        // Only the rtl exceptions are turned into a text; one of another type goes on up and fails
        // the test.
        try {
            engine().ReemplazaTags(texto, buffer, true);
            return QString();
        } catch (const rtl::Exception& e) {
            return e.message();
        }
    }

    // The name given here opens the error message for a missing field, so the expected text has to
    // change with it.
    PClientDataSet m_buffer{QStringLiteral("CdsHorEx")};

private:
    static inline zntest::FixtureDatabase* s_db = nullptr;
    QTemporaryDir m_root;
    // Built for each test from the suite's database, which exists by then. It is declared before
    // the session so that it is destroyed after it.
    zntest::WatchingServer m_watch{s_db->server()};
    std::unique_ptr<EngineSession> m_session;
};

struct Caso {
    const char* plantilla;
    const char* texto;
};

// The cases run in order against the same engine, and a failed one does not stop the rest; the
// trace names the template that failed.
void ExpectFills(const std::function<QString(const QString&)>& fill, std::initializer_list<Caso> casos) {
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.plantilla);
        EXPECT_EQ(fill(U(c.plantilla)), U(c.texto));
    }
}

} // namespace

TEST_F(Tags, RunParametersInTheirFormats) {
    ExpectFills([this](const QString& t) { return Fill(t); },
                {
                    {"<<numreso>> del <<fecreso>>", "450 del 05/03/2024"},
                    {"<<diareso>> de <<mesreso>> de <<anoreso>>", "5 de MARZO de 2024"},
                    {"<<secreso>>", "7"},
                    {"<<fecpago>>: <<mespago>> <<anopago>>", "31/01/2025: ENERO 2025"},
                    // A month on from 31 January is the end of February.
                    {"<<messipa>> <<anosipa>>", "FEBRERO 2025"},
                    {"<<periodo>>", "viernes, 1 de marzo de 2024 al domingo, 31 de marzo de 2024"},
                    {"<<fecinic>> / <<fecfina>>", "01 de marzo de 2024 / 31 de marzo de 2024"},
                    {"<<expreso>>|<<subdire>>|<<proyect>>|<<revisso>>|<<visbuen>>|<<carfirm>>",
                     "EL DIRECTOR|HERNANDO SALCEDO|ANA PROYECTA|RAUL REVISA|VERA APRUEBA|DIRECTOR GENERAL"},
                    {"<<coddire>>", "2001"},
                });
    // A code with decimals takes a decimal comma but no thousands points, unlike the employee code
    // of the buffer, which is written as 1.001.
    engine().gDoCodSuDir = 79100001.5;
    engine().gStNumCdp = "CDP-88";
    engine().gDtFecCdp = rtl::EncodeDate(2025, 1, 2);
    ExpectFills([this](const QString& t) { return Fill(t); },
                {
                    {"<<coddire>>", "79100001,5"},
                    {"<<numecdp>> del <<fechcdp>>", "CDP-88 del 02 de enero de 2025"},
                });
}

TEST_F(Tags, BufferContractAndLookUpValuesInTheirFormats) {
    // Square brackets stand around tags that may come out empty, so that a tag replaced by nothing
    // can be told from one left in place. The last template ends in a blank because <<genfirm>>
    // gives nothing while gStCarFirma holds a position.
    ExpectFills([this](const QString& t) { return Fill(t); },
                {
                    {"<<codempl>>: <<nomempl>> <<apeempl>>", "1.001: ANA LUCIA ROJAS PEREZ"},
                    {"<<codconc>> <<nomconc>>", "101 HORA EXTRA DIURNA"},
                    {"<<diaapla>> (<<diaaplt>>)", "15 (QUINCE)"},
                    {"<<fecinco>> al <<fecfico>>", "07/12/2026 al 09/12/2026 14:30:00"},
                    {"<<fecccin>> al <<fecccfi>>", "07 de diciembre de 2026 al 09 de diciembre de 2026"},
                    // The job the employee holds in the staff plan, not the buffer's.
                    {"<<nomcart>>", "TECNICO ADMINISTRATIVO"},
                    {"<<nomdepe>>", "GRUPO DE TESORERIA"},
                    {"<<codcare>> <<nomcare>>", "RC0001 COORDINADOR DE GRUPO"},
                    {"<<suebasi>>", "$ 1.234.568"},
                    {"<<fcingrc>> (<<fcingtx>>)", "03/02/2020 (3 de Febrero de 2020)"},
                    {"[<<fcvencc>>|<<fcventx>>]", "[|]"},
                    {"[<<resnomb>>]", "[0450 de 2020]"},
                    {"<<bansent>> <<tcueban>> No. <<cuebanc>> (<<zonries>>)",
                     "BANCO AGRARIO AHORROS No. 0012345678 (ZONA DE RIESGO MEDIO)"},
                    {"<<carfirm>> <<genfirm>>", "DIRECTOR GENERAL "},
                });
    // With this position empty, <<genfirm>> is worked out from the person in gDoCodSuDir: 2002
    // gives "Directora" and 2001 "Director".
    engine().gStCarFirma.clear();
    engine().gDoCodSuDir = 2002;
    EXPECT_EQ(Fill("<<genfirm>>"), "Directora");
    engine().gDoCodSuDir = 2001;
    EXPECT_EQ(Fill("<<genfirm>>"), "Director");

    // A contract without entry date, staff-plan job or related job.
    Contrato(1002);
    // The contract and the buffer row are moved together: some tags read one and some the other,
    // and both should speak of the same employee.
    Set("COD_EMPL", 1002.0);
    ExpectFills([this](const QString& t) { return Fill(t); },
                {{"[<<fcingrc>>|<<fcingtx>>|<<nomcart>>|<<nomcare>>|<<nomdepe>>]", "[||||]"}});
}

TEST_F(Tags, FechaEnLetrasWritesTheDayWithoutZeroAndTheCapitalisedMonth) {
    struct Fecha {
        int ano, mes, dia;
        const char* texto;
    };
    // The month takes one capital here, "Marzo", where <<mesreso>> writes "MARZO" and <<fecinic>>
    // writes "marzo".
    for (const Fecha& f : {Fecha{2024, 3, 5, "5 de Marzo de 2024"}, Fecha{2025, 1, 1, "1 de Enero de 2025"},
                           Fecha{1999, 12, 31, "31 de Diciembre de 1999"}, Fecha{2026, 9, 10, "10 de Septiembre de 2026"}})
        EXPECT_EQ(engine().FechaEnLetras(rtl::EncodeDate(f.ano, f.mes, f.dia)), f.texto);
}

TEST_F(Tags, ModeFlagChoosesTheBufferRowOrTheContractForJobAndLocation) {
    // The first four tags follow the flag. The last two read the contract in either mode, so they
    // end both results with the same values.
    const QString plantilla = "<<codcarg>>|<<nomcarg>>|<<gracarg>>|<<ubicomp>>|<<codcarn>>|<<nomcarn>>";
    EXPECT_EQ(Fill(plantilla, true), "314412|CARGO DEL BUFFER|77|SUBDIRECCION ADMINISTRATIVA - DIRECCION GENERAL|"
                                     "204411|PROFESIONAL UNIVERSITARIO");
    EXPECT_EQ(Fill(plantilla, false), "204411|PROFESIONAL UNIVERSITARIO|11|"
                                      "GRUPO DE TESORERIA - SUBDIRECCION ADMINISTRATIVA - DIRECCION GENERAL|"
                                      "204411|PROFESIONAL UNIVERSITARIO");
}

TEST_F(Tags, CapitalsAreFilledOnlyWhereTheLowerCaseTagAlsoStands) {
    // One tag in lower case is enough for its other spellings to be filled too. Without it they
    // stay as they are, even with mixed case as in <<Apeempl>>.
    ExpectFills([this](const QString& t) { return Fill(t); },
                {
                    {"<<nomempl>> y <<NOMEMPL>> y <<NomEmpl>>", "ANA LUCIA y ANA LUCIA y ANA LUCIA"},
                    {"<<NOMEMPL>> <<Apeempl>>", "<<NOMEMPL>> <<Apeempl>>"},
                });
    // A tag in capitals alone costs nothing.
    const int antes = watch().Fetches("DtsPNmConce");
    EXPECT_EQ(Fill("<<NOMCONC>>"), "<<NOMCONC>>");
    EXPECT_EQ(watch().Fetches("DtsPNmConce"), antes);
}

TEST_F(Tags, TagRepeatedIsComputedOnceAndAbsentTagsAskNothing) {
    const int conceptos = watch().Fetches("DtsPNmConce");
    // Three places are filled, in two spellings, and the next line allows a single fetch for all
    // of them.
    EXPECT_EQ(Fill("<<nomconc>>, <<nomconc>> y <<NOMCONC>>"), "HORA EXTRA DIURNA, HORA EXTRA DIURNA y HORA EXTRA DIURNA");
    EXPECT_EQ(watch().Fetches("DtsPNmConce"), conceptos + 1);

    // Texts that look like tags but are not: blanks inside the marks, names that are not filled, a
    // name cut by an RTF group and one with a blank before its closing marks. The whole text has
    // to come back unchanged.
    const QString sinTags = "{\\rtf1\\ansi << no >> <<conpagi>> <<otrotag>> <<nom{\\b empl}>> <<nomempl >>}";
    const zntest::WatchingServer& w = watch();
    const int todas = w.Fetches("DtsPNmConce") + w.Fetches("DtsPTemporal") + w.Fetches("DtsPBiEmple") +
                      w.Fetches("DtsPTgCuent") + w.Fetches("DtsPResVacac");
    EXPECT_EQ(Fill(sinTags), sinTags);
    EXPECT_EQ(w.Fetches("DtsPNmConce") + w.Fetches("DtsPTemporal") + w.Fetches("DtsPBiEmple") +
                  w.Fetches("DtsPTgCuent") + w.Fetches("DtsPResVacac"),
              todas);
}

TEST_F(Tags, ValuesHoldingTagsAreFilledAgainOnlyByLaterEntries) {
    // nomempl comes before apeempl: its value is filled again, apeempl's is not.
    Set("NOM_EMPL", "<<apeempl>>");
    Set("APE_EMPL", "<<nomempl>>");
    // Filling nomempl first gives "<<apeempl>>|<<apeempl>>", and apeempl then turns both into
    // <<nomempl>>. That entry has already passed, so the marks stay in the result.
    EXPECT_EQ(Fill("<<nomempl>>|<<apeempl>>"), "<<nomempl>>|<<nomempl>>");

    // A value can complete a later tag with the text around it, or with the
    // text that was on the far side of a tag filled with nothing.
    Set("APE_EMPL", "codcarg");
    // The inner tag becomes codcarg, which leaves <<codcarg>>, and that entry comes later, so it
    // is filled in turn. With codempl, two lines below, the entry comes earlier and the new tag
    // stays.
    EXPECT_EQ(Fill("<<<<apeempl>>>>"), "314412");
    Set("APE_EMPL", "codempl");
    EXPECT_EQ(Fill("<<<<apeempl>>>>"), "<<codempl>>");
    Set("NOM_EMPL", "");
    Set("APE_EMPL", "ROJAS");
    // The empty name closes the gap between "<<nomc" and "art>>", which makes <<nomcart>>, a later
    // entry.
    EXPECT_EQ(Fill("<<nomc<<nomempl>>art>> <<apeempl>>"), "TECNICO ADMINISTRATIVO ROJAS");
    // A name ending in a blank gives the entity tag the blank it needs.
    Set("NOM_EMPL", "ANA ");
    // The entity tag is matched together with the blank in front of it. That blank is the last
    // letter of the name here, and it is used up, so "ANA" and "EPS" end up joined.
    EXPECT_EQ(Fill("<<nomempl>><<entinca>>"), "ANAEPS SALUD DEL VALLE");
}

TEST_F(Tags, EntityTagTakesTheBlankInFrontOfIt) {
    // The blank is part of what is searched for and is replaced along with the tag, so "EPS
    // <<entinca>>" loses its space. After a bracket there is no blank, and the tag is left alone
    // even when others in the same text are filled.
    ExpectFills([this](const QString& t) { return Fill(t); },
                {
                    {"EPS <<entinca>>.", "EPSEPS SALUD DEL VALLE."},
                    {"(<<entinca>>)", "(<<entinca>>)"},
                    {"x <<entinca>>, y <<ENTINCA>>, z(<<entinca>>)",
                     "xEPS SALUD DEL VALLE, yEPS SALUD DEL VALLE, z(<<entinca>>)"},
                });
}

TEST_F(Tags, TagsThatStayWithoutTheirValue) {
    // Each of these settings is emptied so that its tag has no value. The tag then has to stay
    // written in the text, which is not the same as being replaced by nothing.
    engine().gStCarFirma.clear();
    engine().gDoCodSuDir = 2003;
    engine().gStNumCdp.clear();
    engine().gDtFecCdp = 0;
    engine().gDoTotalIngreso = 0;
    engine().gStRutaLocalImgFirm.clear();
    const char* const quedan[] = {
        "<<genfirm>>", "<<numecdp>>", "<<fechcdp>>", "<<netopag>>", "<<imgfirm>>", "<<conpagi>>",
    };
    for (const char* t : quedan) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Fill(QString::fromLatin1(t)), QString::fromLatin1(t));
    }
    engine().gDoCodSuDir = 9999;
    EXPECT_EQ(Fill("<<genfirm>>"), "<<genfirm>>");

    // No account and an unknown area; and the company of the run not set yet.
    Contrato(1002);
    const QString banco = "<<bansent>> <<cuebanc>> <<tcueban>> <<zonries>>";
    EXPECT_EQ(Fill(banco), banco);
    Contrato(1001);
    // Contract 1001 does have an account and a risk area, as the formats test shows, so the
    // company set to 0 is what leaves the four tags in place.
    engine().gSmCodEmpr = 0;
    EXPECT_EQ(Fill(banco), banco);
}

// Before any holiday-change run the request data set is closed: its tags read
// as missing values, and no one is looked up for the responsible person.
TEST_F(Tags, RequestTagsWithTheRequestsClosedGiveEmptyValues) {
    // Checked first because the expected values hold only while this query is closed; an open one
    // would supply a row to read.
    ASSERT_FALSE(engine().QryNmAplva->Active());
    const int empleados = watch().Fetches("DtsPBiEmple");
    // A missing number of days gives an empty text in figures but counts as zero in words, hence
    // "CERO".
    ExpectFills([this](const QString& t) { return Fill(t); },
                {
                    {"[<<fecirva>>|<<diatoma>>|<<codresp>>]", "[||]"},
                    {"[<<nomresp>>|<<aperesp>>|<<codniv1>>]", "[||]"},
                    {"<<diatomt>>", "CERO"},
                });
    EXPECT_EQ(watch().Fetches("DtsPBiEmple"), empleados);
}

TEST_F(Tags, BufferWithoutTheTagsFieldFailsNamingIt) {
    EXPECT_EQ(FillError("<<observd>>", m_buffer), "CdsHorEx: Field 'OBS_ERVA' not found");
    // The tag in capitals has no lower-case twin, so it is not filled and its field is not looked
    // for. No error comes up although the field is missing.
    EXPECT_EQ(FillError("<<OBSERVD>> <<diacomp2>>", m_buffer), "");

    // This buffer has one field and no others. The fill works because a field is read only when
    // its tag stands in the text.
    PClientDataSet solicitudes(QStringLiteral("CdsCompDesc"));
    solicitudes.AddField("OBS_ERVA", PFieldType::String, 120);
    solicitudes.CreateDataSet();
    solicitudes.Insert();
    solicitudes.FieldByName("OBS_ERVA").SetAsString(U("Disfrute en diciembre"));
    solicitudes.Post();
    EXPECT_EQ(engine().ReemplazaTags("Obs.: <<observd>>", solicitudes, false), U("Obs.: Disfrute en diciembre"));
}

TEST_F(Tags, FinalSettlementTakesNumberAndDateFromTheHolidayRecord) {
    // This option makes each fill replace the number and date of the run, so 450 and 05/03/2024
    // become 15 and 20/12/2026 even for a text without tags.
    workspace().CmbOpcRepo->setCurrentIndex(14);
    // Every call does it, whatever the text holds, and the later tags and calls see it.
    EXPECT_EQ(Fill("sin etiquetas"), "sin etiquetas");
    EXPECT_EQ(engine().gInNroReso, 15);
    EXPECT_EQ(engine().gDtFecProc, rtl::EncodeDate(2026, 12, 20));
    EXPECT_EQ(Fill("<<numreso>> del <<fecreso>>"), "15 del 20/12/2026");

    Contrato(1002);
    // The holiday record is that of the current contract. The number recorded for 1002 does not
    // convert to an integer, so the fill fails before any tag matters.
    EXPECT_EQ(FillError("sin etiquetas", m_buffer), U(kErrorNroReso));

    // With the institution flag, or another option, the workspace's values stand.
    for (const auto& [vesk, opcion] : {std::pair{true, 14}, std::pair{false, 13}}) {
        gBoVesk = vesk;
        workspace().CmbOpcRepo->setCurrentIndex(opcion);
        // Put back because the earlier fills left 15 in it; the value has to be still 450 after
        // this one.
        engine().gInNroReso = 450;
        EXPECT_EQ(Fill("<<numreso>>"), "450");
    }
}

TEST_F(Tags, LongTextWithManyTagsIsFilledInOnePass) {
    // Each block holds a later tag inside an earlier tag's value and one in capitals.
    Set("NOM_EMPL", "<<codcarg>>");
    QString plantilla, esperado;
    for (int i = 0; i < 20000; ++i) {
        // The name becomes <<codcarg>> and is filled again by that later entry as 314412, and
        // <<NOMCONC>> is filled because its lower-case form stands beside it. The block number
        // makes each block different, so one lost, repeated or out of place would show in the
        // comparison.
        plantilla += QStringLiteral("{\\par bloque %1: <<nomempl>> <<NOMCONC>> <<nomconc>> <<codempl>>}").arg(i);
        esperado += QStringLiteral("{\\par bloque %1: 314412 HORA EXTRA DIURNA HORA EXTRA DIURNA 1.001}").arg(i);
    }
    EXPECT_EQ(Fill(plantilla), esperado);
}
