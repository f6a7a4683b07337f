// The names the contract driver and the accrual query calculate per row.
#include "engine_session.h"

#include <QMap>

#include "appserver/recordingserver.h"

using zntest::EngineSession;

namespace {

using DemoCalcFields = zntest::DemoSuite;

QString U(const char* text) { return QString::fromUtf8(text); }

// One contract as the walk must show it. The code is a double because COD_EMPL is read with
// AsFloat, and an empty text stands for a look-up that finds nothing, as with the job and grade of
// 79100011.
struct ContratoEsperado {
    double codEmpl;
    const char* nombres;
    const char* apellidos;
    const char* clase;
    const char* nivel;
    const char* cargo;
    const char* grado;
    const char* relacionado;
    const char* grupo; // gStNomGprot while the row is current
};

} // namespace

// The group name is not a field of the row but one string in the engine, overwritten as the cursor
// moves. It has to be read while its row is current, and a value left over from the row before
// would look valid: 79100012 would show "EMPLEADOS PROVISIONALES".
TEST_F(DemoCalcFields, EveryContractRowGetsItsNamesAndTheGroupNameFollowsTheCurrentRow) {
    EngineSession session(demo(), 1);
    PClientDataSet& q = *session.engine().QryNmVexla;
    // The company is not in the WHERE, which is what lets contract 81200003 of company 2 in beside
    // those of company 1. ORDER BY fixes the order in which the rows are compared with the table
    // below.
    q.SetCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPL IN "
                                    "(79100005, 79100010, 79100011, 79100012, 81200003) ORDER BY COD_EMPL"));
    q.Open();

    // In walking order: 12 has no protocol group and comes right after 11, which has one.
    // 10's names are longer than the fields hold. 11's job is unknown. 81200003 belongs to
    // company 2: no employee of that number in the session's company, the session's
    // catalogues for class, group, level and job, and its own company's related job.
    const ContratoEsperado casos[] = {
        {79100005, "FABIAN ENRIQUE", "CASTAÑO ECHEVERRI", "NÓMINA MENSUAL EMPLEADOS PÚBLICOS",
         "GRUPO DE PROYECTOS REGIONALES", "OPERARIO DE MANTENIMIENTO", "01", "COORDINADOR DE GRUPO INTERNO",
         "EMPLEADOS DE CARRERA"},
        {79100010, "MARIA DE LOS ANGELES CONS", "VALDERRAMA DE LA TORRE Y ARISTIZABAL MON",
         "NÓMINA TRABAJADORES OFICIALES", "GRUPO DE NÓMINA", "TÉCNICO ADMINISTRATIVO", "12", "",
         "TRABAJADORES OFICIALES"},
        {79100011, "TEODORO", "VASCO VALDERRAMA", "NÓMINA MENSUAL EMPLEADOS PÚBLICOS", "GRUPO DE PROYECTOS REGIONALES",
         "", "", "", "EMPLEADOS PROVISIONALES"},
        {79100012, "IMELDA", "BEDOYA PATIÑO", "NÓMINA MENSUAL EMPLEADOS PÚBLICOS", "GRUPO DE TESORERÍA",
         "CONDUCTOR MECÁNICO", "03", "", ""},
        {81200003, "", "", "NÓMINA MENSUAL EMPLEADOS PÚBLICOS", "SUBDIRECCIÓN ADMINISTRATIVA Y FINANCIERA",
         "AUXILIAR ADMINISTRATIVO", "14", "COORDINADOR DE ÁREA", "EMPLEADOS DE CARRERA"},
    };
    ASSERT_EQ(q.RecordCount(), 5);
    q.First();
    for (const ContratoEsperado& c : casos) {
        // With its default six digits QString::number would print the four codes from 79100005 to
        // 79100012 alike, as 7.91e+07; 'f' without decimals keeps the failing contract
        // recognisable.
        SCOPED_TRACE(QString::number(c.codEmpl, 'f', 0).toStdString());
        ASSERT_FALSE(q.Eof());
        // Fatal, unlike the checks below: once rows and cases slip apart, the names would be
        // compared with those of another contract.
        ASSERT_EQ(q.FieldByName("COD_EMPL").AsFloat(), c.codEmpl);
        EXPECT_EQ(q.FieldByName("DtfNmbEmpl").AsString(), U(c.nombres));
        EXPECT_EQ(q.FieldByName("DtfApeEmpl").AsString(), U(c.apellidos));
        EXPECT_EQ(q.FieldByName("DtfNmbTnom").AsString(), U(c.clase));
        EXPECT_EQ(q.FieldByName("DtfNmbNive").AsString(), U(c.nivel));
        EXPECT_EQ(q.FieldByName("DtfNmbCarg").AsString(), U(c.cargo));
        EXPECT_EQ(q.FieldByName("DtfGraCarg").AsString(), U(c.grado));
        EXPECT_EQ(q.FieldByName("DtfNmbCare").AsString(), U(c.relacionado));
        EXPECT_EQ(session.engine().gStNomGprot, U(c.grupo));
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
    // The address comes with the employee.
    ASSERT_TRUE(q.Locate("COD_EMPL", {79100005.0}));
    EXPECT_EQ(q.FieldByName("DtfDirResi").AsString(), "CALLE 15 # 6-25");
}

TEST_F(DemoCalcFields, AccrualRowsNameTheirConceptInTheSessionsCompany) {
    EngineSession session(demo(), 1);
    PClientDataSet& acumu = *session.engine().QryNmAcumu;
    // The accruals asked for belong to company 1 in both passes and only the session's company
    // changes between them, so a difference in the names comes from the concept look-up.
    acumu.SetCommandText(QStringLiteral("SELECT * FROM NM_ACUMU WHERE COD_EMPR = 1 AND COD_EMPL = 79100005 "
                                        "AND COD_CONC IN (101, 104) ORDER BY COD_CONC"));
    // Closing first makes the rows be read and calculated again under the company then in
    // ApplicationTag(). Names are keyed by concept, so several accruals of one concept would leave
    // a single entry.
    auto conceptos = [&] {
        acumu.Close();
        acumu.Open();
        QMap<int, QString> names;
        for (acumu.First(); !acumu.Eof(); acumu.Next())
            names[acumu.FieldByName("COD_CONC").AsInteger()] = acumu.FieldByName("DtfNmbConc").AsString();
        return names;
    };
    const QMap<int, QString> empresa1 = conceptos();
    EXPECT_EQ(empresa1.value(101), "HORA EXTRA DIURNA");
    EXPECT_FALSE(empresa1.value(104).isEmpty());

    // Company 2 has no concept 104: its row reads empty, even right after a named one.
    ApplicationTag() = 2;
    // ORDER BY puts 101 right before 104, so a name kept from the previous row would show up as
    // "HORA EXTRA DIURNA" on 104.
    const QMap<int, QString> empresa2 = conceptos();
    EXPECT_EQ(empresa2.value(101), "HORA EXTRA DIURNA");
    // QMap::value gives an empty string for a missing key too; without this check the next line
    // would pass with no row for 104 at all.
    ASSERT_TRUE(empresa2.contains(104));
    EXPECT_EQ(empresa2.value(104), "");
}

namespace {

// A contract row as the server would return it: every data column of the
// driver, null unless given.
PResultSet ContratoGrabado(const PDataSet& driver, const QMap<QString, rtl::Variant>& values) {
    PResultSet rs;
    QVector<rtl::Variant> row;
    for (const PField* f : driver.Fields()) {
        if (f->Calculated())
            continue;
        rs.columns.append({f->FieldName(), f->DataType(), f->Size()});
        // A key in `values` that matches no data field of the driver is dropped silently, so a
        // misspelt name shows up as a null column and not as an error.
        row.append(values.value(f->FieldName(), rtl::Null()));
    }
    rs.rows.append(row);
    return rs;
}

// The pointer leads into the call's own parameter list and is good only while that call lives.
// Names are compared with case, and an absent one gives null, which the caller has to check before
// use.
const PParamValue* Param(const appsrv::RecordedCall& call, const char* name) {
    for (const PParamValue& p : call.params)
        if (p.name == QLatin1String(name))
            return &p;
    return nullptr;
}

} // namespace

TEST(CalcFieldsStatements, EachLookUpReopensWithItsValuesBoundNeverSpliced) {
    EnsureApp();
    appsrv::RecordingServer server;
    EngineSession session(server, 7);
    PClientDataSet& q = *session.engine().QryNmVexla;
    // The answer has to be scripted before Open, which fetches the driver and calculates its
    // single row; that calculation sends the look-ups examined below.
    server.ScriptFetch("DtsPNmVexla",
                       ContratoGrabado(q, {{"COD_EMPR", 3},
                                           {"COD_EMPL", 4455667.0},
                                           {"NRO_CONT", "C-88"},
                                           {"COD_TNOM", 2},
                                           {"COD_GPRO", 4},
                                           {"RMT_NIVE", 555},
                                           {"COD_CARG", "204411"},
                                           {"COD_CARE", "RC0009"}}));
    PResultSet grupo;
    grupo.columns = {{"NOM_GPRO", PFieldType::String, 40}};
    grupo.rows = {{"GRUPO CUATRO"}};
    server.ScriptFetch("DtsPTemporal", grupo, "NM_GPROT");
    q.Open();
    EXPECT_EQ(session.engine().gStNomGprot, "GRUPO CUATRO");

    struct Ligado {
        const char* provider;
        const char* param;
        PFieldType type;
        rtl::Variant value;
    };
    // Company 7 is the session's; 3 is the contract's own, used for its related job only.
    const Ligado esperados[] = {
        {"DtsPBiEmple", "P_COD_EMPR", PFieldType::SmallInt, 7}, {"DtsPBiEmple", "P_COD_EMPL", PFieldType::Float, 4455667.0},
        {"DtsPTnomi", "P_COD_EMPR", PFieldType::SmallInt, 7},   {"DtsPTnomi", "P_COD_TNOM", PFieldType::SmallInt, 2},
        {"DtsPTemporal", "PCODEMPR", PFieldType::Integer, 7},   {"DtsPTemporal", "PCODGPRO", PFieldType::Integer, 4},
        {"DtsPNivel", "P_COD_EMPR", PFieldType::SmallInt, 7},   {"DtsPNivel", "P_RMT_NIVE", PFieldType::Integer, 555},
        {"DtsPBiCargo", "P_COD_EMPR", PFieldType::SmallInt, 7}, {"DtsPBiCargo", "P_COD_CARG", PFieldType::String, "204411"},
        {"DtsPNmCarel", "P_COD_EMPR", PFieldType::SmallInt, 3}, {"DtsPNmCarel", "P_COD_CARE", PFieldType::String, "RC0009"},
    };
    const QVector<appsrv::RecordedCall> calls = server.CallsTo("Fetch");
    for (const Ligado& e : esperados) {
        SCOPED_TRACE(std::string(e.provider) + " " + e.param);
        // The first call to the provider is taken, so the two entries of a provider check both
        // parameters of one and the same statement.
        auto call = std::find_if(calls.begin(), calls.end(),
                                 [&](const appsrv::RecordedCall& c) { return c.provider == QLatin1String(e.provider); });
        ASSERT_NE(call, calls.end());
        const PParamValue* p = Param(*call, e.param);
        ASSERT_NE(p, nullptr);
        // The type is checked apart from the value because the same company 7 goes out as SmallInt
        // to DtsPNivel but as Integer to DtsPTemporal.
        EXPECT_EQ(p->dataType, e.type);
        EXPECT_TRUE(rtl::VarEquals(p->value, e.value));
        // Only the longer codes are searched for in the text; one-digit ones such as 7 or 4 are
        // covered by their bound values alone.
        for (const char* literal : {"4455667", "204411", "RC0009", "555"})
            EXPECT_FALSE(call->text.contains(QLatin1String(literal)));
    }
    auto temporal = std::find_if(calls.begin(), calls.end(),
                                 [](const appsrv::RecordedCall& c) { return c.provider == "DtsPTemporal"; });
    ASSERT_NE(temporal, calls.end());
    EXPECT_EQ(temporal->text,
              " SELECT NOM_GPRO  FROM NM_GPROT    WHERE COD_EMPR =:PCODEMPR    AND COD_GPRO =:PCODGPRO ");
}

TEST(CalcFieldsStatements, AContractWithoutCodesLooksNothingUpAndClearsTheGroupName) {
    EnsureApp();
    appsrv::RecordingServer server;
    EngineSession session(server, 7);
    PClientDataSet& q = *session.engine().QryNmVexla;
    // ContratoGrabado leaves everything not given here null, the codes of employee, class, group,
    // level, job and related job among them.
    server.ScriptFetch("DtsPNmVexla", ContratoGrabado(q, {{"COD_EMPR", 7}, {"NRO_CONT", "SIN-CODIGOS"}}));
    // A name is planted first, since a string that was empty from the start would not show that
    // the row clears it.
    session.engine().gStNomGprot = "GRUPO DEL CONTRATO ANTERIOR";
    q.Open();

    EXPECT_EQ(server.CallsTo("Fetch").size(), 1); // the driver's own
    EXPECT_EQ(session.engine().gStNomGprot, "");
    for (const char* f : {"DtfNmbEmpl", "DtfApeEmpl", "DtfNmbTnom", "DtfNmbNive", "DtfNmbCarg", "DtfGraCarg",
                          "DtfDirResi", "DtfNmbCare"})
        EXPECT_EQ(q.FieldByName(f).AsString(), "") << f;
}
