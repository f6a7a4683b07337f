// The compensatory-time, holiday and holiday-change processes over a fixture
// whose rows hit and miss each condition of their queries: the articles and
// their closing, the order of the holiday periods, and every answer of the
// holiday-change checks.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

#include "engine_session.h"
#include "horex_fixture.h"
#include "UINFOP50.h"
#include "rtl/sysutils.h"

using zntest::EngineSession;

namespace {

// Decodes a UTF-8 literal into a QString. Expected texts with accents have to pass through here:
// "ó" takes two bytes in UTF-8, and reading them as Latin-1 would give two characters and no
// match.
QString U(const char* text) { return QString::fromUtf8(text); }

// Holds an accented letter, so the tests wrap it in U() before they compare it with a message.
const char* const kSinEmpleados = "No existen empleados que cumplan con la condición!!";

// The codes go into the IN list as plain SQL text, so one call can name several contracts, or
// none: the list "0" is how a test gets an empty selection. The ORDER BY fixes the order in which
// the contracts are walked, and tests about stops and shared rows depend on it.
QString Seleccion(const QString& codigos) {
    return QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL IN (%1) ORDER BY COD_EMPL").arg(codigos);
}

// The database is built once for the suite, while each call to Open builds a new engine session
// over it. A row changed through Sql therefore stays changed for the tests that follow. Employee
// 2005, whose request is rewritten that way, is used by one test only.
class Resoluciones : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApp();
        s_db = new zntest::FixtureDatabase(zntest::FixtureText("tests/engine/resoluciones/resoluciones.sql"));
    }
    static void TearDownTestSuite() {
        // Each test object, and the session it owns, is already destroyed when the suite is torn
        // down, so no engine still refers to the server of this database.
        delete s_db;
        s_db = nullptr;
    }

    // The engine over the contracts of `codigos`, with the December run of
    // document `documento` and option `opcion`.
    void Open(const QString& codigos, int opcion, const char* documento) {
        // The old session has to end before the next one is built. Assigning the result of
        // make_unique directly would construct the new session first, and the two would exist at
        // the same time for a moment.
        m_session.reset();
        m_session = std::make_unique<EngineSession>(s_db->server(), 1);
        TDtmNmVexla& e = engine();
        e.gDtFecPago = rtl::EncodeDate(2026, 12, 31);
        e.gDtFecInic = rtl::EncodeDate(2026, 12, 1);
        e.gDtFecFina = rtl::EncodeDate(2026, 12, 31);
        e.gInSecEmpl = 1;
        // The option is the zero-based index of the combo box entry, so the numbers passed by the
        // tests are positions in that list.
        workspace().CmbOpcRepo->setCurrentIndex(opcion);
        // The document is passed as text and not as a number so that a test can also type
        // something that does not convert, such as "dos".
        workspace().EdtCodDocu->setText(QString::fromLatin1(documento));
        e.QryNmVexla->SetCommandText(Seleccion(codigos));
        e.QryNmVexla->Open();
    }

    TDtmNmVexla& engine() { return m_session->engine(); }
    TFrmNmVexla& workspace() { return m_session->workspace(); }

    // Gives the message a process failed with, or an empty text when it ran to its end. That is
    // why the tests compare with "" to say that a run succeeded.
    static QString Run(const std::function<void()>& process) { return zntest::MensajeDeFalla(process); }
    static void Sql(const QString& statement) { s_db->connection().ExecutePositional(statement, {}); }
    static QSqlDatabase Base() { return s_db->connection().database(); }

private:
    static inline zntest::FixtureDatabase* s_db = nullptr;
    std::unique_ptr<EngineSession> m_session;
};

// Each row of a buffer as "field=value ..." for the fields asked.
std::vector<QString> Filas(PDataSet& b, const QStringList& campos) {
    // The walk moves the buffer's own cursor up to Eof. A test that wants to know which row a
    // process left current has to look before calling this. A null field gives an empty text but
    // keeps its separator, so a closing article with 12 fields asked and one filled reads as "4"
    // followed by 11 blanks.
    std::vector<QString> filas;
    for (b.First(); !b.Eof(); b.Next()) {
        QStringList partes;
        for (const QString& c : campos)
            partes << b.FieldByName(c).AsString();
        filas.push_back(partes.join(QLatin1Char(' ')));
    }
    return filas;
}

// Wraps a sentence in the exact RTF a closing article is stored with, so the comparison covers
// font, justification and size as well as the words. The sentence goes in unescaped: accents are
// expected as characters and not as RTF escape codes.
QString Cierre(const QString& frase) {
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\viewkind4\\uc1"
                          "\\pard\\qj\\lang9226\\fs24 ") +
           frase + QStringLiteral("\\par }");
}

} // namespace

// ---- compensatory time -----------------------------------------------------------------

TEST_F(Resoluciones, CompensatoryArticlesForThePendingRequestsThenFourClosingArticlesNamingThem) {
    Open(QStringLiteral("2001, 2002, 2003, 2004"), 1, "2");
    // Taken before the run because the document buffer may already hold rows; the check at the end
    // is on the difference and not on an absolute count.
    const int documentos = engine().CdsDocPlan->RecordCount();
    ASSERT_EQ(Run([&] { engine().ProcCompe(); }), "");

    PDataSet& b = *engine().CdsCompe;
    // The requests that miss (other step, approved, paid in money, a worked period
    // partly outside or never paid, another company, a temporary or no position)
    // make no article; halves of days go to the even number.
    EXPECT_EQ(Filas(b, {"NRO_ARTI", "COD_EMPL", "NRO_CONT", "SEC_EMPL", "HOR_LABO", "DIA_COMP", "COD_CARG", "NOM_CARG",
                        "GRA_CARG", "NOM_ESCA", "COD_TIPO", "NOM_TIPO"}),
              (std::vector<QString>{
                  "1 2001 C2001 1 8 2 440714 AUXILIAR ADMINISTRATIVO 14 CARRERA ADMINISTRATIVA 1 PLANTA GLOBAL",
                  "2 2002 C2002 1 8 4 204411 PROFESIONAL UNIVERSITARIO 11 CARRERA ADMINISTRATIVA 1 PLANTA GLOBAL",
                  "3 2002 C2002 2 0 2 204411 PROFESIONAL UNIVERSITARIO 11 CARRERA ADMINISTRATIVA 1 PLANTA GLOBAL",
                  "4           ", "5           ", "6           ", "7           "}));

    // Filas left the cursor at the end, so the first article has to be made current again.
    b.First();
    EXPECT_EQ(b.FieldByName("NOM_EMPL").AsString(), "ANA LUCIA");
    EXPECT_EQ(b.FieldByName("ARB_DEPE").AsString(), "GRUPO DE NOMINA - DIRECCION GENERAL");
    EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd", b.FieldByName("FEC_INIC").AsDateTime()), "2026-12-01");
    // Each article's texts were filled while it was the current row.
    EXPECT_TRUE(b.FieldByName("TEX_DOC1").AsString().contains("Considerando ANA LUCIA 8 horas"));
    // The text shows the employee code with a thousands point, 2.001, while the field itself reads
    // 2001.
    EXPECT_TRUE(b.FieldByName("TEX_DOC2").AsString().contains("Conceder 2 dias a 2.001"));
    b.Next();
    EXPECT_TRUE(b.FieldByName("TEX_DOC2").AsString().contains("Conceder 4 dias a 2.002"));

    // Three requests made articles 1 to 3, so 5 is the second of the four closing articles. The
    // range it names, 1 to 3, covers the request articles and leaves the closing ones out.
    b.SetRecNo(5);
    EXPECT_TRUE(b.FieldByName("COD_EMPL").IsNull());
    EXPECT_TRUE(b.FieldByName("TEX_DOC1").IsNull());
    EXPECT_EQ(b.FieldByName("TEX_DOC2").AsString(),
              Cierre(U("Comunicar de la presente resolución a los Funcionarios relacionados en los artículos del 1 al "
                       "3 de la misma.")));
    b.Last();
    EXPECT_EQ(b.FieldByName("TEX_DOC2").AsString(),
              Cierre(U("La presente resolución rige a partir de la fecha de su expedición.")));

    // Two document rows: one before the walk, the printed one after it, current.
    EXPECT_EQ(engine().CdsDocPlan->RecordCount(), documentos + 2);
    // The buffer stays ordered by article number, which is what lets a record number stand for an
    // article number in the checks above.
    EXPECT_EQ(b.IndexFieldNames(), "NRO_ARTI");
}

TEST_F(Resoluciones, ASecondCompensatoryRunStartsFromAnEmptyBufferAndLeavesTheLastClosingArticleCurrent) {
    Open(QStringLiteral("2002"), 2, "2");
    ASSERT_EQ(Run([&] { engine().ProcCompe(); }), "");
    // Reopening gives the second run a fresh walk over the contracts. The article buffer is left
    // alone here, so it is the run itself that has to empty it.
    engine().QryNmVexla->Close();
    engine().QryNmVexla->Open();
    ASSERT_EQ(Run([&] { engine().ProcCompe(); }), "");

    PDataSet& b = *engine().CdsCompe;
    // Employee 2002 has two requests, and 2 + 4 closing articles make 6. Rows left over from the
    // first run would show as repeated or extra numbers.
    EXPECT_EQ(Filas(b, {"NRO_ARTI"}), (std::vector<QString>{"1", "2", "3", "4", "5", "6"}));
    // The run leaves the last closing article current: the document's tags read it.
    EXPECT_EQ(b.FieldByName("NRO_ARTI").AsInteger(), 6);
    // With two request articles the closing ones start at 3, so the article that names the range
    // is number 4 here.
    b.SetRecNo(4);
    EXPECT_TRUE(b.FieldByName("TEX_DOC2").AsString().contains(U("artículos del 1 al 2 de")));
}

TEST_F(Resoluciones, HoursComeFromTheObservationAfterItsColonAndDaysRoundHalvesToEven) {
    // The hours are what follows the first colon, or the whole text when there is none, and
    // anything that is not a whole number counts as 0. "Total:   12" gives 12 because leading
    // blanks are allowed, "12 horas" gives 0, and "A: B: 3" gives 0 because " B: 3" is what
    // remains. For the days, 2.5 goes down to 2 and 3.5 up to 4, while 0.5 becomes 0 and 1.5
    // becomes 2.
    const struct {
        const char* observacion; // nullptr: NULL
        double dias;
        int horas;
        int diasComp;
    } casos[] = {
        {"Horas: 8", 2.5, 8, 2}, {"8", 3.5, 8, 4},     {"Horas: ocho", 2.0, 0, 2}, {"", 0.5, 0, 0},
        {nullptr, 1.5, 0, 2},    {"Total:   12", 4.5, 12, 4}, {"12 horas", 1.0, 0, 1}, {"A: B: 3", 1.0, 0, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.observacion ? c.observacion : "NULL");
        // The observation is placed between quotes without escaping, and the second arg call scans
        // the text already inserted, so a case must not contain an apostrophe or a "%2".
        // QString::arg writes the days with a decimal point whatever the locale, as SQL needs.
        Sql(QStringLiteral("UPDATE NM_APLDE SET OBS_ERVA = %1, DIA_APLA = %2 WHERE COD_EMPL = 2005")
                .arg(c.observacion ? QStringLiteral("'%1'").arg(QString::fromUtf8(c.observacion)) : QStringLiteral("NULL"))
                .arg(c.dias));
        // Opened after the update, so that each case starts from a new session that reads the
        // changed row.
        Open(QStringLiteral("2005"), 1, "2");
        ASSERT_EQ(Run([&] { engine().ProcCompe(); }), "");
        engine().CdsCompe->First();
        EXPECT_EQ(engine().CdsCompe->FieldByName("HOR_LABO").AsInteger(), c.horas);
        EXPECT_EQ(engine().CdsCompe->FieldByName("DIA_COMP").AsInteger(), c.diasComp);
    }
}

TEST_F(Resoluciones, CompensatoryRefusalsAMissingTemplateBeforeTheWalkNoRequestAfterIt) {
    Open(QStringLiteral("2001"), 1, "99");
    EXPECT_EQ(Run([&] { engine().ProcCompe(); }), "No Existe el Documento Seleccionado!!");
    // The request query is still closed, which shows that the document was looked for before any
    // contract was walked.
    EXPECT_FALSE(engine().QryNmCompe->Active());
    EXPECT_TRUE(engine().CdsCompe->IsEmpty());

    Open(QStringLiteral("2003, 2004"), 1, "2");
    EXPECT_EQ(Run([&] { engine().ProcCompe(); }), U(kSinEmpleados));
    // The closing articles are not written when no request made an article; otherwise four rows
    // would be left here.
    EXPECT_TRUE(engine().CdsCompe->IsEmpty());
    EXPECT_TRUE(FrmInfoP50->BSalir->isEnabled());

    // The document number is converted from the text typed in the workspace, and the message of
    // the failed conversion reaches the caller unchanged.
    Open(QStringLiteral("2001"), 1, "dos");
    EXPECT_EQ(Run([&] { engine().ProcCompe(); }), "'dos' is not a valid integer value");
}

// The per-contract queries run once for every contract selected: each of their
// tables must be reached through a key that narrows it below the company, or a
// run grows with the square of the staff.
TEST_F(Resoluciones, PerContractQueriesReadNoTableByCompanyAlone) {
    Open(QStringLiteral("2001"), 1, "2");
    QSqlDatabase d = Base();
    for (const PClientDataSet* q : {engine().QryNmCompe, engine().QryNmVacac}) {
        SCOPED_TRACE(q->objectName().toStdString());
        QSqlQuery plan(d);
        // EXPLAIN QUERY PLAN makes SQLite describe how it would reach each table without running
        // the query, so null parameters are enough.
        ASSERT_TRUE(plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + q->CommandText()));
        for (int i = 0; i < q->Params().Count(); ++i)
            plan.bindValue(QLatin1Char(':') + q->Params().Items(i).Name(), QVariant());
        ASSERT_TRUE(plan.exec()) << plan.lastError().text().toStdString();
        int pasos = 0;
        for (; plan.next(); ++pasos) {
            const QString paso = plan.value(3).toString();
            // The fourth column of the plan is its description. A step ending in "(COD_EMPR=?)"
            // reaches the table by company alone and fails, as does a full SCAN; one ending in
            // "(COD_EMPR=? AND COD_EMPL=?)" passes.
            EXPECT_FALSE(paso.startsWith(QLatin1String("SCAN")) || paso.endsWith(QLatin1String("(COD_EMPR=?)")))
                << paso.toStdString();
        }
        // Without this check a plan with no steps would pass, as the loop would have compared
        // nothing.
        EXPECT_GT(pasos, 0);
    }
}

// ---- holidays ----------------------------------------------------------------------------

TEST_F(Resoluciones, HolidaysPaidOnThePayDateWithoutNumberReadByEmployeeAndFirstDay) {
    Open(QStringLiteral("2001, 2002"), 4, "5");
    ASSERT_EQ(Run([&] { engine().ProcVacac(); }), "");
    // The periods of 2001 come in date order and not by SEC_EMPL: 04/01/2027 is before 01/02/2027,
    // although as text it would sort after it. The employee counts first, so the 11/01/2027 of
    // 2002 still comes last.
    EXPECT_EQ(Filas(*engine().CdsVacac, {"COD_EMPL", "SEC_EMPL", "NRO_CONT", "NOM_EMPL", "NOM_NIVE", "FEC_DIS1", "FEC_CAU2"}),
              (std::vector<QString>{"2001 2 C2001 ANA LUCIA GRUPO DE NOMINA 04/01/2027 31/10/2025",
                                    "2001 1 C2001 ANA LUCIA GRUPO DE NOMINA 01/02/2027 31/10/2026",
                                    "2002 1 C2002 PEDRO GRUPO DE NOMINA 11/01/2027 30/11/2026"}));
    EXPECT_TRUE(engine().CdsDocPlan->FieldByName("TEX_DOCU").AsString().contains("Vacaciones de 2.002"));

    Open(QStringLiteral("2003"), 4, "5");
    EXPECT_EQ(Run([&] { engine().ProcVacac(); }), U(kSinEmpleados));
}

TEST_F(Resoluciones, AStopDuringAContractsHolidaysKeepsThePeriodsWrittenAndReadsNoOtherContract) {
    Open(QStringLiteral("2001, 2002"), 4, "5");
    int escritas = 0;
    // The stop is pressed from inside the run, right after the first period is posted. The counter
    // keeps later posts from pressing it again.
    engine().CdsVacac->AfterPost = [&](PDataSet&) {
        if (++escritas == 1)
            FrmInfoP50->BDetenerProceso->click();
    };
    ASSERT_EQ(Run([&] { engine().ProcVacac(); }), "");
    // Employee 2001 has two periods on this pay date, as the test before shows, so a single row
    // means that the stop took effect between them.
    EXPECT_EQ(engine().CdsVacac->RecordCount(), 1);
    // The progress label still stands on the first of the two contracts: the second was not begun.
    EXPECT_EQ(FrmInfoP50->LItemActual->text(), "1 de 2");
}

// ---- holiday changes -----------------------------------------------------------------------

TEST_F(Resoluciones, HolidayChangesCheckTheNewestApprovedChangeAndListThePeriodsHistory) {
    const char* const kAplazamiento = "El empleado tiene actualmente un Aplazamiento";
    const char* const kInterrupcion = "El empleado tiene actualmente una Interrupción";
    // Employees 3001 and 3011 have a postponement and an interruption with no new dates
    // programmed; 3008 and 3003 have the same two kinds with dates programmed. Options 5 and 7 go
    // on with a change of their own kind that has no dates, 6 and 8 with one that has them, and 9
    // goes on for 3003 and is refused for 3001. Messages are compared whole, so the blank that
    // ends some of them counts.
    const struct {
        int opcion;
        const char* empleado;
        const char* mensaje; // empty: the run goes on
        std::vector<QString> filas;
    } casos[] = {
        {5, "3001", "", {U("V AUTORIZACIÓN 200 0 15")}},
        {5, "3002", "", {U("V AUTORIZACIÓN 200 0 15"), "A APLAZAMIENTO 120 5 10"}},
        {6, "3001", "El empleado tiene actualmente un Aplazamiento y NO se Encuentra Programado el Disfrute", {}},
        {7, "3001", kAplazamiento, {}},
        {8, "3001", "El empleado tiene actualmente un Aplazamiento y NO se Encuentra Programado el Disfrute", {}},
        {5, "3011", kInterrupcion, {}},
        {7, "3011", "", {U("V AUTORIZACIÓN 200 0 15")}},
        {7, "3003", "El empleado tiene actualmente una Interrupción y YA tiene programado el Disfrute ", {}},
        {5, "3008", "El empleado tiene actualmente un Aplazamiento y YA tiene programado el Disfrute ", {}},
        {6, "3008", "", {U("V AUTORIZACIÓN 200 0 15")}},
        {8, "3003", "", {U("V AUTORIZACIÓN 200 0 15")}},
        {9, "3003", "", {U("V AUTORIZACIÓN 200 0 15")}},
        {9, "3001", "El Empleado NO Tiene Vacaciones Programadas para Disfrutar!!", {}},
        {5, "3004", "Ya se generó la Resolución No. 77!!", {}},
        // Two earlier changes under one resolution: one row, of the older change's kind.
        {5, "3005", "", {U("V AUTORIZACIÓN 200 0 15"), "A APLAZAMIENTO 130 7 8"}},
        {5, "3006", "", {U("V AUTORIZACIÓN 200 0 15"), U("V AUTORIZACIÓN 140 8 7")}},
        {5, "3010", "", {U("V AUTORIZACIÓN 200 0 15"), "A APLAZAMIENTO 150 5 10", "A APLAZAMIENTO 151 6 9"}},
        {5, "3012", "", {U("V AUTORIZACIÓN 1234567890 0 15")}},
        // Only a change not yet approved.
        {5, "3007", "El Empleado NO Tiene Novedades Aprobadas para el Periodo de Vacaciones 1!!", {}},
        {9, "3007", "El Empleado NO Tiene Vacaciones Programadas para Disfrutar!!", {}},
    };
    // Indexed by the option, which also sets the kind of change passed to the process: 5 and 6
    // give "A", 7 and 8 give "I", 9 gives "D". The first five entries only fill the positions that
    // no case here uses.
    const char* const tipos[] = {"", "", "", "", "", "A", "A", "I", "I", "D"};
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("option %1, employee %2").arg(c.opcion).arg(c.empleado).toStdString());
        Open(QString::fromLatin1(c.empleado), c.opcion, "6");
        EXPECT_EQ(Run([&] { engine().ProcAplva(QString::fromLatin1(tipos[c.opcion])); }), U(c.mensaje));
        // A refused case lists no rows, so there is nothing more to compare.
        if (*c.mensaje)
            continue;
        EXPECT_EQ(Filas(*engine().CdsAplva, {"TIP_INTE", "NOM_TIPI", "NRO_RESO", "DIA_APLA", "DIA_TOMA"}), c.filas);
    }
}

TEST_F(Resoluciones, EveryHolidayChangeRowCarriesTheFiguresOfTheChangeBeingResolved) {
    Open(QStringLiteral("3002"), 5, "6");
    ASSERT_EQ(Run([&] { engine().ProcAplva("A"); }), "");
    // The grant row of the last contract is current; the request query is back on
    // the change being resolved, and the body was filled again from both.
    EXPECT_EQ(engine().CdsAplva->FieldByName("NRO_RESO").AsString(), "200");
    EXPECT_EQ(engine().QryNmAplva->RecNo(), 1);

    // The same text is expected twice, once for each row: these columns repeat the change being
    // resolved, even on the row of the earlier one. The next check reads columns that differ, such
    // as the first day, 03/11/2026 against 20/09/2026.
    const std::vector<QString> segundas(2, "10/12/2026 12/01/2027 26/01/2027 10 4 2001 6 01/10/2025 30/09/2026");
    EXPECT_EQ(Filas(*engine().CdsAplva, {"FEC_APLA", "FEC_DISD2", "FEC_DISH2", "DIA_APLA2", "DIA_TOMA2", "COD_RESP",
                                         "DIA_PENV", "FEC_CAU1", "FEC_CAU2"}),
              segundas);
    EXPECT_EQ(Filas(*engine().CdsAplva, {"SEC_EMPL", "COD_EMPL", "NRO_CONT", "NOM_EMPL", "FEC_DISD", "FEC_RESO"}),
              (std::vector<QString>{"1 3002 C3002 EMPLEADO 03/11/2026 25/10/2026",
                                    "1 3002 C3002 EMPLEADO 20/09/2026 15/09/2026"}));
    const QString cuerpo = engine().CdsDocPlan->FieldByName("TEX_DOCU").AsString();
    EXPECT_TRUE(cuerpo.contains("Resolucion 200")) << cuerpo.toStdString();
}

TEST_F(Resoluciones, AChangeSharingAnotherEmployeesResolutionTakesThatRowAndAStopEndsOnlyItsContract) {
    // 3009's earlier interruption shares resolution 130 with 3005's merged row.
    Open(QStringLiteral("3005, 3009"), 5, "6");
    ASSERT_EQ(Run([&] { engine().ProcAplva("A"); }), "");
    // Alone, 3005 has a row of kind "A" for resolution 130. Here the interruption of 3009 lands on
    // that same row: the kind turns to "I", the employee stays 3005, and 3009 gets no row of its
    // own for 130.
    EXPECT_EQ(Filas(*engine().CdsAplva, {"COD_EMPL", "TIP_INTE", "NRO_RESO"}),
              (std::vector<QString>{"3005 V 200", "3009 V 200", "3005 I 130"}));

    // A stop after 3010's newer earlier change: the older one (150) is not read,
    // the grant row is still made, and the next contract is read in full with
    // the stop button enabled again.
    Open(QStringLiteral("3010, 3012"), 5, "6");
    // While the handler runs, the row just posted is the current one, so its resolution number
    // tells when to press stop.
    engine().CdsAplva->AfterPost = [&](PDataSet& b) {
        if (b.FieldByName("NRO_RESO").AsString() == "151")
            FrmInfoP50->BDetenerProceso->click();
    };
    ASSERT_EQ(Run([&] { engine().ProcAplva("A"); }), "");
    EXPECT_EQ(Filas(*engine().CdsAplva, {"COD_EMPL", "NRO_RESO"}),
              (std::vector<QString>{"3012 1234567890", "3010 200", "3010 151"}));
}

TEST_F(Resoluciones, AHolidayChangeAlreadyResolvedClosesTheProgressWindowAndAnEmptySelectionIsRefused) {
    Open(QStringLiteral("3004"), 5, "6");
    // Shown by hand first; on a window that had not been opened, the check that it is hidden would
    // prove nothing.
    FrmInfoP50->show();
    EXPECT_EQ(Run([&] { engine().ProcAplva("A"); }), U("Ya se generó la Resolución No. 77!!"));
    EXPECT_FALSE(FrmInfoP50->isVisible());

    Open(QStringLiteral("0"), 5, "6");
    EXPECT_EQ(Run([&] { engine().ProcAplva("A"); }), U("El empleado no cumple con la condición!!"));
}
