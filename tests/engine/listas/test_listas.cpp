// The list tags: the two row builders, each block as the exact text the
// documents get and as the table the RTF reader finds in it, the concept
// totals and the net pay they leave, the mail list, where each builder leaves
// its buffer, and the escaping of the values they put into RTF.
#include <QComboBox>
#include <QLineEdit>

#include "engine_session.h"
#include "horex_fixture.h"
#include "controls/RadioGroup.h"
#include "rtf/reader.h"
#include "rtl/exceptions.h"

using zntest::EngineSession;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// The fixed pieces, written out here as the documents must have them.
const char* const kFilaInicio = R"(\viewkind4\uc1\trowd\trgaph15\trleft-29)"
                                R"(\trbrdrt\brdrs\brdrw10\brdrcf1 \trbrdrl\brdrs\brdrw10\brdrcf1)"
                                R"(\trbrdrb\brdrs\brdrw10\brdrcf1\trbrdrr\brdrs\brdrw10\brdrcf1)";
const char* const kCelda = R"(\clbrdrt\brdrw15\brdrs\clbrdrl\brdrw15\brdrs\clbrdrb\brdrw15\brdrs\clbrdrr\brdrw15\brdrs)";
const char* const kTitulos = R"(\pard\intbl\ltrpar\sl252\slmult1\b\qc )";
const char* const kFinTitulos = R"(\qc0 \b0\row)";
const char* const kFinTabla = R"(\pard\ltrpar\ri2160\par)";

QString Encabezado(std::initializer_list<std::pair<int, const char*>> columnas) {
    QString s = U(kFilaInicio);
    for (const auto& [borde, titulo] : columnas)
        s += U(kCelda) + QStringLiteral("\\cellx%1").arg(borde);
    s += U(kTitulos);
    for (const auto& [borde, titulo] : columnas)
        s += U(titulo) + QStringLiteral("\\cell ");
    return s + U(kFinTitulos);
}

QString EncabezadoIncapacidades() {
    return Encabezado({{800, "NRO"}, {2400, "CÉDULA"}, {5200, "NOMBRES"}, {7600, "EMPLEO"}, {9600, "PERIDO INCAPACIDAD"}});
}
QString EncabezadoConceptos() { return Encabezado({{1500, "CONCEPTO"}, {5600, "NOMBRE"}, {7600, "VALOR"}}); }

struct Incapacidad {
    double codEmpl;
    const char* nombres;
    const char* apellidos;
    const char* cargo;
    double dias;
    int desde, hasta; // days of March 2024
    int codEnti;
    const char* entidad;
    const char* correo;
};

// Three incapacities posted out of order; the buffer reads them by identification.
const Incapacidad kTres[] = {
    {79100003, "LUZ MARINA", "DIAZ", "204411", 1, 20, 20, 14, "EPS ANDINA", "luz@correo.example"},
    {79100001, "ANA LUCIA", "ROJAS PEREZ", "204411", 3, 5, 7, 12, "EPS SALUD DEL VALLE", "ana@correo.example"},
    {79100002, "MARTA", "GIL", "31", 2.5, 11, 12, 14, "EPS ANDINA", "marta@correo.example"},
};

const char* const kRecitalAna =
    "Que la servidora pública° ANA LUCIA ROJAS PEREZ, identificada con cédula de ciudadanía  No. 79.100.001, "
    "quien actualmente desempeña el empleo de PROFESIONAL UNIVERSITARIOcódigo 2044 grado 11 ubicada "
    "SUBDIRECCION ADMINISTRATIVA - DIRECCION GENERAL, afiliada a la EPS EPS SALUD DEL VALLE, presentó "
    "incapacidad No. INC-79100001 por (3) días expedida por , correspondiente al periodo comprendido entre el "
    "05 de marzo de 2024 y el 07 de marzo de 2024.  \\par  \\par ";

class Listas : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApp();
        s_db = new zntest::FixtureDatabase(zntest::FixtureText("tests/engine/listas/listas.sql"));
    }
    static void TearDownTestSuite() {
        delete s_db;
        s_db = nullptr;
    }

    void SetUp() override {
        m_session = std::make_unique<EngineSession>(m_watch, 1);
        gStUsuario = "ADMIN";
        TDtmNmVexla& e = engine();
        e.gSmCodEmpr = 1;
        e.gDtFecInic = rtl::EncodeDate(2024, 3, 1);
        e.gDtFecFina = rtl::EncodeDate(2024, 3, 31);
        e.QryNmVexla->SetCommandText("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1");
        e.QryNmVexla->Open();
        workspace().RdGrpTabla->SetItemIndex(1);
    }
    void TearDown() override {
        m_session.reset();
        gStUsuario.clear();
    }

    TDtmNmVexla& engine() { return m_session->engine(); }
    TFrmNmVexla& workspace() { return m_session->workspace(); }

    void Incapacidades(std::initializer_list<Incapacidad> filas) {
        PClientDataSet& b = *engine().CdsNmIncap;
        b.EmptyDataSet();
        for (const Incapacidad& i : filas) {
            b.Insert();
            b.FieldByName("COD_EMPR").SetAsInteger(1);
            b.FieldByName("NRO_CONT").SetAsString("C" + QString::number(i.codEmpl));
            b.FieldByName("COD_EMPL").SetAsFloat(i.codEmpl);
            b.FieldByName("NOM_EMPL").SetAsString(U(i.nombres));
            b.FieldByName("APE_EMPL").SetAsString(U(i.apellidos));
            b.FieldByName("TIP_INCA").SetAsString("EG");
            b.FieldByName("COD_ENTI").SetAsInteger(i.codEnti);
            b.FieldByName("NUM_RESO").SetAsString(QStringLiteral("INC-%1").arg(i.codEmpl, 0, 'f', 0));
            b.FieldByName("NUM_DIAS").SetAsFloat(i.dias);
            b.FieldByName("FEC_DESD").SetAsDateTime(rtl::EncodeDate(2024, 3, i.desde));
            b.FieldByName("FEC_HAST").SetAsDateTime(rtl::EncodeDate(2024, 3, i.hasta));
            b.FieldByName("NOM_ENTI").SetAsString(U(i.entidad));
            b.FieldByName("BOX_MAIL").SetAsString(U(i.correo));
            b.FieldByName("COD_CARG").SetAsString(U(i.cargo));
            b.FieldByName("COD_ARBO").SetAsInteger(1);
            b.FieldByName("IDE_ARBO").SetAsString("OR");
            b.FieldByName("RMT_NIVE").SetAsInteger(2);
            b.Post();
        }
        b.SetIndexFieldNames("COD_EMPL");
        b.First();
    }

    void Nombrados(std::initializer_list<std::pair<const char*, const char*>> filas) {
        PClientDataSet& b = *engine().CdsRlNopro;
        b.EmptyDataSet();
        int sec = 0;
        for (const auto& [nombre, dependencia] : filas) {
            b.Insert();
            b.FieldByName("SEC_REGI").SetAsInteger(++sec);
            b.FieldByName("NOM_EMPL").SetAsString(U(nombre));
            b.FieldByName("APE_EMPL").SetAsString("PRUEBA");
            b.FieldByName("BOX_MAIL").SetAsString(QStringLiteral("n%1@correo.example").arg(sec));
            b.FieldByName("NOM_DEPE").SetAsString(U(dependencia));
            b.Post();
        }
        b.SetIndexFieldNames("SEC_REGI");
    }

    QString Fill(const QString& texto, PDataSet& buffer) { return engine().ReemplazaTags(texto, buffer, true); }
    QString Fill(const QString& texto) { return Fill(texto, *engine().CdsNmIncap); }

    void AbrirPlantilla(int codigo) {
        PClientDataSet& p = *engine().QryNmPacad;
        p.Close();
        p.Params().ParamByName("P_COD_EMPR").SetAsSmallInt(1);
        p.Params().ParamByName("P_COD_TREP").SetAsSmallInt(codigo);
        p.Open();
    }

    zntest::WatchingServer& watch() { return m_watch; }

private:
    static inline zntest::FixtureDatabase* s_db = nullptr;
    zntest::WatchingServer m_watch{s_db->server()};
    std::unique_ptr<EngineSession> m_session;
};

// The table the report set's RTF reader finds in a block.
rtf::Table LeerTabla(const QString& bloque) {
    const rtf::Document d = rtf::ParseRtf(QStringLiteral("{\\rtf1\\ansi ") + bloque + QStringLiteral("}"));
    for (const rtf::Block& b : d.blocks)
        if (const auto* t = std::get_if<rtf::Table>(&b))
            return *t;
    ADD_FAILURE() << "no table in " << bloque.toStdString();
    return {};
}

// The cells' texts; the blank that stands between a cell's end and the next
// cell's alignment code is text of the next cell.
QStringList Celdas(const rtf::Row& fila) {
    QStringList s;
    for (const rtf::Cell& c : fila.cells)
        s << c.text().trimmed();
    return s;
}

} // namespace

TEST_F(Listas, RowBuildersWriteTheFixedPiecesExactly) {
    EXPECT_EQ(TDtmNmVexla::FilaTitulosRtf(2, {4000, 7900}, {"NOMBRE", U("CORREO ELECTRÓNICO")}),
              U(kFilaInicio) + U(kCelda) + "\\cellx4000" + U(kCelda) + "\\cellx7900" + U(kTitulos) +
                  U("NOMBRE\\cell CORREO ELECTRÓNICO\\cell ") + U(kFinTitulos));

    struct Caso {
        bool negrita;
        const char* alineacion;
        QList<rtl::Variant> valores;
        const char* fila;
    };
    const Caso casos[] = {
        {false, "LL", {"A", "B"}, R"(\intbl \ql A\cell  \ql B\cell  \row)"},
        {true, "CCR", {"", "TOTAL DEVENGADOS", 0.0}, R"(\intbl\b \qc \cell  \qc TOTAL DEVENGADOS\cell  \qr $ 0\cell  \b0\row)"},
        // Amounts: whole units, halves away from zero, grouped by the session's separator.
        {false, "RRRR", {1000000, 234567.6, 0.5, -2.5}, R"(\intbl \qr $ 1.000.000\cell  \qr $ 234.568\cell  \qr $ 1\cell  \qr $ -3\cell  \row)"},
        // No code for an unknown or missing letter; a number elsewhere is plain text.
        {false, "X", {"a", 15}, R"(\intbla\cell 15\cell  \row)"},
        // Values cannot bring control words or groups into the document.
        {false, "L", {R"(A {\b x}\par)"}, R"(\intbl \ql A \{\\b x\}\\par\cell  \row)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fila);
        EXPECT_EQ(TDtmNmVexla::FilaDatosRtf(c.negrita, c.alineacion, c.valores), U(c.fila));
    }
}

TEST_F(Listas, ThreeIncapacitiesGiveThreeNumberedRowsAndThreeRecitals) {
    Incapacidades({kTres[0], kTres[1], kTres[2]});

    const QString tabla = Fill("<<lisempl>>");
    const QString esperada =
        EncabezadoIncapacidades() +
        U(R"(\intbl \ql 1\cell  \ql 79.100.001\cell  \ql ANA LUCIA ROJAS PEREZ\cell  \ql PROFESIONAL UNIVERSITARIO Código 2044 Grado 11\cell  \ql 05 de marzo de 2024 07 de marzo de 2024\cell  \row)") +
        // A job code of two characters is cited as nothing.
        U(R"(\intbl \ql 2\cell  \ql 79.100.002\cell  \ql MARTA GIL\cell  \ql AUXILIAR Código  Grado 05\cell  \ql 11 de marzo de 2024 12 de marzo de 2024\cell  \row)") +
        U(R"(\intbl \ql 3\cell  \ql 79.100.003\cell  \ql LUZ MARINA DIAZ\cell  \ql PROFESIONAL UNIVERSITARIO Código 2044 Grado 11\cell  \ql 20 de marzo de 2024 20 de marzo de 2024\cell  \row)") +
        U(kFinTabla);
    EXPECT_EQ(tabla, esperada);

    const rtf::Table leida = LeerTabla(tabla);
    ASSERT_EQ(leida.rows.size(), 4u);
    EXPECT_EQ(Celdas(leida.rows[0]), QStringList({"NRO", U("CÉDULA"), "NOMBRES", "EMPLEO", "PERIDO INCAPACIDAD"}));
    EXPECT_EQ(Celdas(leida.rows[2]).mid(0, 3), QStringList({"2", "79.100.002", "MARTA GIL"}));
    // Data rows keep the header's cell edges and borders.
    ASSERT_EQ(leida.rows[3].cells.size(), 5u);
    EXPECT_EQ(leida.rows[3].cells[4].rightEdge, 9600);
    EXPECT_TRUE(leida.rows[3].cells[0].borders.top.present());

    const QString recitales = Fill("<<hisinca>>");
    EXPECT_TRUE(recitales.startsWith(U(kRecitalAna))) << recitales.toStdString();
    EXPECT_EQ(recitales.count(U("Que la servidora pública° ")), 3);
    EXPECT_EQ(recitales.count(QStringLiteral(".  \\par  \\par ")), 3);
    EXPECT_TRUE(recitales.endsWith(QStringLiteral("20 de marzo de 2024.  \\par  \\par ")));
    EXPECT_TRUE(recitales.contains(U("empleo de AUXILIARcódigo  grado 05 ubicada")));
    EXPECT_TRUE(recitales.contains(QStringLiteral("No. INC-79100002 por (2,5) d")));
}

TEST_F(Listas, BuildersLeaveTheBufferOnItsLastRowForTheTagsAfterThem) {
    Incapacidades({kTres[0], kTres[1], kTres[2]});
    // <<diainca>> comes before <<hisinca>> in the filler's order and reads the
    // first row; " <<entinca>>" comes after it and reads the row the walk ended on.
    const QString texto = Fill("<<diainca>>|<<hisinca>>| <<entinca>>");
    EXPECT_TRUE(texto.startsWith("3|Que")) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith("|EPS ANDINA")) << texto.toStdString();
    EXPECT_TRUE(engine().CdsNmIncap->Eof());
    EXPECT_EQ(engine().CdsNmIncap->FieldByName("COD_EMPL").AsFloat(), 79100003);
    // And so does a later part of the same document.
    EXPECT_EQ(Fill("<<diainca>> <<codempl>>"), "1 79.100.003");
}

TEST_F(Listas, MailListIsEmptyUntilDesignatedThenListsItsRows) {
    Incapacidades({kTres[1], kTres[2]});
    EXPECT_EQ(Fill("[<<lisemail>>]"), "[]");

    Fill("<<hisinca>>");
    const QString correos = Fill("<<lisemail>>");
    EXPECT_EQ(correos, Encabezado({{4000, "NOMBRE"}, {7900, "CORREO ELECTRÓNICO"}}) +
                           R"(\intbl \ql ANA LUCIA ROJAS PEREZ\cell  \ql ana@correo.example\cell  \row)"
                           R"(\intbl \ql MARTA GIL\cell  \ql marta@correo.example\cell  \row)" +
                           U(kFinTabla));
    EXPECT_EQ(Celdas(LeerTabla(correos).rows[2]), QStringList({"MARTA GIL", "marta@correo.example"}));

    // The appointees' buffer once their process designates it.
    Nombrados({{"JUAN", "SUBDIRECCION DE TALENTO HUMANO"}});
    engine().gCdsMail = engine().CdsRlNopro;
    EXPECT_TRUE(Fill("<<lisemail>>").contains(R"(\ql JUAN PRUEBA\cell  \ql n1@correo.example\cell )"));

    PClientDataSet sinCorreo(QStringLiteral("CdsOtro"));
    sinCorreo.AddField("NOM_EMPL", PFieldType::String, 40);
    sinCorreo.AddField("APE_EMPL", PFieldType::String, 40);
    sinCorreo.CreateDataSet();
    engine().gCdsMail = &sinCorreo;
    try {
        Fill("<<lisemail>>");
        ADD_FAILURE() << "a mail list without BOX_MAIL was listed";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), "CdsOtro: Field 'BOX_MAIL' not found");
    }
    engine().gCdsMail = nullptr;
}

TEST_F(Listas, DependenciesAreListedOncePerAppointee) {
    Nombrados({{"JUAN", "SUBDIRECCION DE TALENTO HUMANO"}, {"PEDRO", "SUBDIRECCION DE TALENTO HUMANO"},
               {"RITA", "OFICINA JURIDICA"}});
    const QString tabla = Fill("<<listdir>>", *engine().CdsRlNopro);
    EXPECT_EQ(tabla, Encabezado({{7900, "DIRECCIONES/SUBDIRECCIONES"}}) +
                         R"(\intbl \ql SUBDIRECCION DE TALENTO HUMANO\cell  \row)"
                         R"(\intbl \ql SUBDIRECCION DE TALENTO HUMANO\cell  \row)"
                         R"(\intbl \ql OFICINA JURIDICA\cell  \row)" +
                         U(kFinTabla));
    EXPECT_EQ(LeerTabla(tabla).rows.size(), 4u);

    // No rows: the tag disappears.
    engine().CdsRlNopro->EmptyDataSet();
    EXPECT_EQ(Fill("[<<listdir>>]", *engine().CdsRlNopro), "[]");
    Incapacidades({kTres[0]});
    PClientDataSet& incapacidades = *engine().CdsNmIncap;
    incapacidades.EmptyDataSet();
    // The tags read NRO_CONT and COD_EMPL of the buffer's (empty) row.
    EXPECT_EQ(Fill("[<<lisempl>>|<<hisinca>>]", incapacidades), "[|]");
}

TEST_F(Listas, ConceptTablesTotalTheirAccrualsAndLeaveTheNetPay) {
    Incapacidades({kTres[1]});
    AbrirPlantilla(1);
    const QString ingresos = U(R"(\intbl \qc 1\cell  \ql SUELDO BASICO\cell  \qr $ 1.000.000\cell  \row)"
                               R"(\intbl \qc 2\cell  \ql PRIMA TECNICA\cell  \qr $ 234.568\cell  \row)"
                               R"(\intbl\b \qc \cell  \qc TOTAL DEVENGADOS\cell  \qr $ 1.234.568\cell  \b0\row)");
    const QString deducciones =
        // The concept's name holds braces and a backslash: escaped, as any value.
        U(R"(\intbl \qc 50\cell  \ql APORTE \{SALUD\}\\EPS\cell  \qr $ 80.000\cell  \row)"
          R"(\intbl\b \qc \cell  \qc TOTAL DEDUCCIONES\cell  \qr $ 80.000\cell  \b0\row)");
    const QString texto = Fill("<<proingr>>|<<proegre>>|<<netopag>>");
    EXPECT_EQ(texto, EncabezadoConceptos() + ingresos + U(kFinTabla) + "|" + EncabezadoConceptos() + deducciones +
                         U(kFinTabla) + "|$ 1.154.568");
    EXPECT_DOUBLE_EQ(engine().gDoTotalIngreso, 1234567.6);
    EXPECT_DOUBLE_EQ(engine().gDoTotalEgresos, 80000);

    const rtf::Table leida = LeerTabla(texto.section('|', 1, 1));
    ASSERT_EQ(leida.rows.size(), 3u);
    EXPECT_EQ(Celdas(leida.rows[1]), QStringList({"50", "APORTE {SALUD}\\EPS", "$ 80.000"}));
    EXPECT_EQ(Celdas(leida.rows[2]), QStringList({"", "TOTAL DEDUCCIONES", "$ 80.000"}));

    // The totals stay for a later part, or a later call: the net pay reads them.
    EXPECT_EQ(Fill("Neto <<netopag>>"), "Neto $ 1.154.568");

    // The statement binds the period, the payroll type and the protocol, and
    // reads the table of the "Datos" choice.
    workspace().RdGrpTabla->SetItemIndex(0);
    EXPECT_TRUE(Fill("<<proingr>>").contains(R"(\qc TOTAL DEVENGADOS\cell  \qr $ 500\cell )"));
    EXPECT_DOUBLE_EQ(engine().gDoTotalIngreso, 500);
}

TEST_F(Listas, ProtocolWithoutAccrualsGivesTheTotalRowAloneAndTheNetPayStays) {
    AbrirPlantilla(2);
    engine().gDoTotalIngreso = 99;
    const QString texto = Fill("<<proingr>> Neto: <<netopag>>");
    EXPECT_EQ(texto, EncabezadoConceptos() + R"(\intbl\b \qc \cell  \qc TOTAL DEVENGADOS\cell  \qr $ 0\cell  \b0\row)" +
                         U(kFinTabla) + " Neto: <<netopag>>");
    EXPECT_EQ(engine().gDoTotalIngreso, 0);

    // Before a run that sets the company of the engine, nothing is found either.
    AbrirPlantilla(1);
    engine().gSmCodEmpr = 0;
    EXPECT_TRUE(Fill("<<proingr>>").contains(R"(\qr $ 0\cell  \b0\row)"));
    EXPECT_EQ(engine().gDoTotalIngreso, 0);
}

TEST_F(Listas, NetPayOfOneDocumentComesFromTheTablesOfItsHeader) {
    Incapacidades({kTres[1]});
    engine().gDoTotalIngreso = 0;
    engine().CargaPlaDocu(1, *engine().CdsNmIncap);
    const PDataSet& doc = *engine().CdsDocPlan;
    EXPECT_EQ(doc.FieldByName("PIE_DOCU").AsString(), "{\\rtf1 Neto: $ 1.154.568}");
    const rtf::Document encabezado = rtf::ParseRtf(doc.FieldByName("ENC_DOCU").AsString());
    int tablas = 0;
    for (const rtf::Block& b : encabezado.blocks)
        tablas += std::holds_alternative<rtf::Table>(b) ? 1 : 0;
    EXPECT_EQ(tablas, 2);
}

TEST_F(Listas, ServerErrorOfTheConceptQueryReachesTheCaller) {
    AbrirPlantilla(1);
    engine().gDoTotalIngreso = 5;
    watch().FailFetch("DtsPTgLista", watch().Fetches("DtsPTgLista") + 1, "servidor caido");
    try {
        Fill("<<proingr>>");
        ADD_FAILURE() << "the failed query gave a table";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), "servidor caido");
    }
    EXPECT_EQ(engine().gDoTotalIngreso, 0);
}

TEST_F(Listas, FilledValuesAreEscapedAndBlocksAreNot) {
    Incapacidades({{79100001, "ANA {\\b LUCIA}", "ROJAS\\PEREZ", "204411", 3, 5, 7, 12, "EPS", "a@b.example"}});
    const QString texto = Fill("{\\rtf1 <<nomempl>> <<apeempl>>\\par <<lisempl>>}");
    EXPECT_TRUE(texto.startsWith(U(R"({\rtf1 ANA \{\\b LUCIA\} ROJAS\\PEREZ\par \viewkind4)"))) << texto.toStdString();
    // The document still reads as written: the names as text, the table as a table.
    const rtf::Document d = rtf::ParseRtf(texto);
    EXPECT_EQ(rtf::PlainText(d).section('\n', 0, 0), U("ANA {\\b LUCIA} ROJAS\\PEREZ"));
    const rtf::Table t = LeerTabla(texto.mid(texto.indexOf("\\viewkind4")).chopped(1));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(Celdas(t.rows[1])[2], U("ANA {\\b LUCIA} ROJAS\\PEREZ"));
    // The recital escapes the values between its own control words.
    EXPECT_TRUE(Fill("<<hisinca>>").startsWith(U(R"(Que la servidora pública° ANA \{\\b LUCIA\} ROJAS\\PEREZ, )")));
}

TEST_F(Listas, BrokenRtfHasItsTagsFilledAndReadsAsFarAsItCan) {
    Incapacidades({kTres[1]});
    // A group left open and a stray closing brace around the tags.
    const QString texto = Fill("{\\rtf1 {\\b <<nomempl>>}} <<lisempl>> {\\i <<apeempl>>");
    EXPECT_TRUE(texto.startsWith("{\\rtf1 {\\b ANA LUCIA}} \\viewkind4")) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith("{\\i ROJAS PEREZ"));
    EXPECT_TRUE(rtf::PlainText(rtf::ParseRtf(texto)).startsWith("ANA LUCIA"));
}

// The demo's overtime template with the list tags, as a new session runs it:
// the income table's header and a total of $ 0 (the engine's company is not
// set before a final settlement or appointment mail step), the net pay tag as
// written and no trace of the empty incapacity list.
TEST(ListasDemo, OvertimeTemplateWithListTagsOnTheDemoDatabase) {
    EnsureApp();
    zntest::DemoServer demo;
    EngineSession session(demo.server(), 1);
    TDtmNmVexla& e = session.engine();
    gStUsuario = "ADMIN";
    e.gDtFecPago = rtl::EncodeDate(2026, 12, 31);
    e.gDtFecInic = rtl::EncodeDate(2026, 12, 1);
    e.gDtFecFina = rtl::EncodeDate(2026, 12, 31);
    e.gInCodProt = 10;
    session.workspace().EdtCodDocu->setText("21");
    session.workspace().RdGrpTabla->SetItemIndex(1);
    e.QryNmVexla->SetCommandText("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL BETWEEN 79100005 AND 79100010");
    e.QryNmVexla->Open();
    e.ProcHorEx();
    gStUsuario.clear();

    const QString cuerpo = e.CdsDocPlan->FieldByName("TEX_DOCU").AsString();
    EXPECT_TRUE(cuerpo.contains(EncabezadoConceptos() +
                                R"(\intbl\b \qc \cell  \qc TOTAL DEVENGADOS\cell  \qr $ 0\cell  \b0\row)" + U(kFinTabla)))
        << cuerpo.toStdString();
    EXPECT_TRUE(cuerpo.contains("Valor neto a pagar: <<netopag>>."));
    EXPECT_FALSE(cuerpo.contains("lisempl"));
    EXPECT_FALSE(cuerpo.contains("PERIDO INCAPACIDAD"));
    const QString texto = rtf::PlainText(rtf::ParseRtf(cuerpo));
    EXPECT_TRUE(texto.contains("CONCEPTO\tNOMBRE\tVALOR\n\t TOTAL DEVENGADOS\t $ 0\n")) << texto.toStdString();
}
