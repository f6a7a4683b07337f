// The report set itself: its catalogue and the paper of its templates, the
// company data, the report variables, the paragraph of the enjoyment
// authorisation, the settlement's page-header function and the signature picture.
#include "reporte_fixture.h"

#include <QDir>
#include <QFile>

#include "MontoEscrito.h"
#include "os/paths.h"
#include "uTqmUtils.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

namespace {

using zntest::ReporteTest;

QString U(const char* text) { return QString::fromUtf8(text); }

TEST_F(ReporteTest, CatalogueHasEveryReportAndTheTemplatesOfThisVersionWithTheirPaper) {
    EXPECT_EQ(TDtmReporte::Catalogo().size(), 16);
    // Looking a report up by name gives the very object the member points to, not a copy.
    EXPECT_EQ(set().Reporte("frxRptHorEx"), set().frxRptHorEx);
    EXPECT_EQ(set().Reporte("frxRptIndeComp"), set().frxRptIndeComp);
    // Every report of the catalogue has its template.
    for (const QString& nombre : TDtmReporte::Catalogo())
        EXPECT_NE(set().Reporte(nombre), nullptr) << qPrintable(nombre);
    // An unknown name answers null and does not throw, so callers have to check.
    EXPECT_EQ(set().Reporte("frxNoExiste"), nullptr);

    // Margins are in millimetres. The reports without a member here are looked up by name and
    // cast; a name that is unknown or of another type becomes null and is stopped by the check in
    // the loop.
    const struct {
        TfrxReport* rpt;
        double left, right, top, bottom;
        bool framed;
    } papel[] = {
        {set().frxRptHorEx, 13.5, 13.5, 20, 25, false},
        {set().frxRptIndeComp, 20, 20, 25, 40, true},
        {set().frxRptLiqDe, 20, 20, 25, 40, true},
        {set().frxRptLiqdeEst, 6.6, 6.6, 6.6, 6.6, false},
        {set().frxRptComp1, 20, 20, 25, 10, true},
        {set().frxRptComp2, 20, 20, 25, 10, true},
        {set().frxRptVacac, 20, 20, 25, 40, false},
        {set().frxRptAplva, 20, 20, 25, 40, true},
        {qobject_cast<TfrxReport*>(set().Reporte("frxResolIncap")), 13.5, 13.5, 20, 25, false},
        {qobject_cast<TfrxReport*>(set().Reporte("frxResolNomb")), 13.5, 13.5, 20, 25, false},
        {qobject_cast<TfrxReport*>(set().Reporte("frxActaPoses")), 13.5, 13.5, 20, 25, false},
    };
    // Travel allowances: A4, framed, 10 on every side.
    if (auto* viat = qobject_cast<TfrxReport*>(set().Reporte("frxRptViaticos"))) {
        // Kept out of the table because the loop below expects the same legal-size sheet, 215.9 by
        // 355.6, of each entry.
        const report::ReportPage& pg = viat->Page();
        EXPECT_DOUBLE_EQ(pg.paperWidth, 210);
        EXPECT_DOUBLE_EQ(pg.paperHeight, 297);
        for (double m : {pg.marginLeft, pg.marginRight, pg.marginTop, pg.marginBottom})
            EXPECT_DOUBLE_EQ(m, 10);
        EXPECT_TRUE(pg.frame.enabled);
    } else {
        // Records the failure without leaving the test, so the other templates are still checked.
        ADD_FAILURE() << "frxRptViaticos";
    }
    for (const auto& p : papel) {
        ASSERT_NE(p.rpt, nullptr);
        const report::ReportPage& pg = p.rpt->Page();
        SCOPED_TRACE(p.rpt->objectName().toStdString());
        EXPECT_DOUBLE_EQ(pg.paperWidth, 215.9);
        EXPECT_DOUBLE_EQ(pg.paperHeight, 355.6);
        EXPECT_FALSE(pg.landscape);
        EXPECT_DOUBLE_EQ(pg.marginLeft, p.left);
        EXPECT_DOUBLE_EQ(pg.marginRight, p.right);
        EXPECT_DOUBLE_EQ(pg.marginTop, p.top);
        EXPECT_DOUBLE_EQ(pg.marginBottom, p.bottom);
        EXPECT_EQ(pg.frame.enabled, p.framed);
        EXPECT_EQ(p.rpt->pdfOptions.subject, U("Resolución Horas Extra y Compensatorios"));
        EXPECT_EQ(p.rpt->pdfOptions.title, U("Resolución Horas Extra y Compensatorios"));
    }
}

TEST_F(ReporteTest, ReportTheSetDoesNotHaveIsRefusedWithAMessage) {
    // Two kinds of wrong argument: no object at all, and a live object that is no report. Both
    // preview and print must refuse them.
    for (QObject* reporte : {static_cast<QObject*>(nullptr), static_cast<QObject*>(&workspace())}) {
        try {
            set().Previsualizar(reporte);
            FAIL() << "previewed";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.message(), U("El reporte de la opción no está disponible en esta versión"));
        }
        EXPECT_THROW(set().Imprimir(reporte), rtl::Exception);
    }
}

TEST_F(ReporteTest, CompanyDataReadsThroughTheEngineConnectionWithTheCompanyBound) {
    // SetUp opened the company query, so exactly one fetch is on record before the test does
    // anything.
    const auto fetches = server.CallsTo("Fetch");
    ASSERT_EQ(fetches.size(), 1);
    EXPECT_EQ(fetches[0].provider, "DtsPEmpresa");
    // The company code is 1: were it written into the query text, the digit would be there. It has
    // to travel as a parameter only.
    EXPECT_FALSE(fetches[0].text.contains('1'));
    ASSERT_EQ(fetches[0].params.size(), 1);
    EXPECT_EQ(fetches[0].params[0].name, "P_COD_EMPR");
    EXPECT_EQ(fetches[0].params[0].value, QVariant(1));
    // The workspace finds it by name at every company change.
    EXPECT_EQ(DtmReporte->findChild<PClientDataSet*>("QryEmpresa"), set().QryEmpresa);
    EXPECT_EQ(set().QryEmpresa->FieldByName("BMP_REPO").AsBytes(), logo);
}

TEST_F(ReporteTest, VariablesAnswerTheSessionAndTheRunAndNothingElse) {
    // The value starts as "intacto", so a name that is not answered can be seen to leave the
    // caller's variable alone, as well as returning false.
    auto valor = [&](const char* name) {
        QVariant v = QStringLiteral("intacto");
        const bool answered = set().frxRptHorExGetValue(QString::fromLatin1(name), v);
        return std::make_pair(answered, v.toString());
    };
    rtl::FormatSettings().ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    set().gImpMarco = QStringLiteral("S");
    // The last day of December checks both parts of the step: the month wraps round to ENERO and
    // the year goes up to 2027.
    engine().gDtFecPago = rtl::EncodeDate(2026, 12, 31);

    const std::pair<const char*, QString> esperados[] = {
        {"gStCodUsua", "ADMIN"},
        {"gStDateFormat", "yyyy-mm-dd"},
        {"gStNomProg", "ZNMVEXLA - Resoluciones"},
        // The month after December is January of the next year.
        {"gStMesSipa", "ENERO"},
        {"gStAnoSipa", "2027"},
        {"gStVesk", "N"},
        {"gImpMarco", "S"},
    };
    for (const auto& [name, esperado] : esperados)
        EXPECT_EQ(valor(name), std::make_pair(true, esperado)) << name;

    // April has no day 31, so simply raising the month would make an invalid date or slip into
    // May. ABRIL has to come out all the same.
    engine().gDtFecPago = rtl::EncodeDate(2026, 3, 31);
    gBoVesk = true;
    EXPECT_EQ(valor("gStMesSipa").second, "ABRIL");
    EXPECT_EQ(valor("gStAnoSipa").second, "2026");
    EXPECT_EQ(valor("gStVesk").second, "S");
    // Names compare exactly; the paragraph belongs to another report.
    for (const char* ajeno : {"gstcodusua", "gStParagra", "Encabe", ""})
        EXPECT_EQ(valor(ajeno), std::make_pair(false, QString("intacto"))) << ajeno;
}

TEST_F(ReporteTest, ParagraphTellsTheRemainingDaysInWordsWithoutTheCurrency) {
    set().gStResReco = QStringLiteral("0456");
    set().gDtFecReco = rtl::EncodeDate(2026, 2, 5);
    // Formatted with the settings in force, so the test does not depend on one particular long
    // date format.
    const QString fecha = rtl::FormatDateTime(rtl::FormatSettings().LongDateFormat, set().gDtFecReco);
    // The wording turns at zero: from 1 up the number is given in words and figures, while 0 and
    // negative balances both read "NO le quedan".
    const struct {
        int dias;
        QString quedan;
    } casos[] = {
        {3, "le quedan TRES (3)"},
        {15, "le quedan QUINCE (15)"},
        {0, "NO le quedan"},
        {-2, "NO le quedan"},
    };
    for (const auto& c : casos) {
        set().gInDiaPend = c.dias;
        EXPECT_EQ(set().Paragrafo("Carrera Administrativa"),
                  U("Una vez disfrutado el tiempo compensatorio que por el presente acto se autoriza, a el/la "
                    "mencionado(a) Funcionario(a) de Carrera Administrativa ") +
                      c.quedan +
                      U(" día(s) hábil(es) de tiempo compensatorio pendiente(s) por disfrutar de los reconocidos "
                        "mediante resolución No. 0456 del ") +
                      fecha + ".")
            << c.dias;
    }
}

TEST_F(ReporteTest, ParagraphVariableReadsTheTypeOfTheCurrentAuthorisationRow) {
    PClientDataSet* desc = engine().CdsCompDesc;
    // Emptied first so that the two rows below are the only ones.
    desc->EmptyDataSet();
    for (const char* tipo : {"Libre Nombramiento", "Carrera"}) {
        // Append keeps the order of the list, unlike the Insert used by the fixture, so "Libre
        // Nombramiento" is the first row.
        desc->Append();
        desc->FieldByName("NOM_TIPO").SetAsString(tipo);
        desc->Post();
    }
    // After the loop the last row is current; moving to the first shows that the type is read from
    // the cursor's row.
    desc->First();
    set().gInDiaPend = 0;
    QVariant v;
    ASSERT_TRUE(set().frxRptCompDescGetValue("gStParagra", v));
    // The expected text comes from the same function, so only the choice of type is tested here;
    // the wording has its own test.
    EXPECT_EQ(v.toString(), set().Paragrafo("Libre Nombramiento"));
    gBoVesk = true;
    ASSERT_TRUE(set().frxRptCompDescGetValue("gStVesk", v));
    EXPECT_EQ(v.toString(), "S");
    v = QStringLiteral("intacto");
    // The overtime handler answers this name, but this one does not: each report has its own set
    // of variables.
    EXPECT_FALSE(set().frxRptCompDescGetValue("gStCodUsua", v));
    EXPECT_EQ(v.toString(), "intacto");
}

TEST_F(ReporteTest, PageHeaderFunctionNumbersTheHeaderOrKeepsTheFormerPage) {
    PDataSet& doc = *engine().CdsDocPlan;
    // Rewrites the header of the current document row and posts it, so Encabezado starts from a
    // row in browse state.
    auto encabezado = [&](const QString& texto) {
        doc.Edit();
        doc.FieldByName("ENC_DOCU").SetAsString(texto);
        doc.Post();
    };
    Documento(zntest::RtfTexto("cuerpo"));
    // One lower-case tag is enough to start the replacement, which then takes the tags in any
    // case: with page 4 all three become "4".
    encabezado("Hoja <<conpagi>> de la liquidacion, pagina <<CONPAGI>> y <<ConPagi>>");
    EXPECT_TRUE(set().Encabezado(4));
    EXPECT_EQ(doc.FieldByName("ENC_PAGI").AsString(), "Hoja 4 de la liquidacion, pagina 4 y 4");
    // Encabezado writes ENC_PAGI into the row, so it has to post its own edit and not leave the
    // data set open.
    EXPECT_EQ(doc.State(), PDataSetState::Browse);

    // Only the lower-case tag counts; without it the page header of the former
    // page stays.
    for (const char* sin : {"Hoja sin numero", "Hoja <<CONPAGI>>", ""}) {
        encabezado(QString::fromLatin1(sin));
        // Page 5 is asked for, yet the stored text still says 4: on false the field is neither
        // cleared nor overwritten.
        EXPECT_FALSE(set().Encabezado(5)) << sin;
        EXPECT_EQ(doc.FieldByName("ENC_PAGI").AsString(), "Hoja 4 de la liquidacion, pagina 4 y 4") << sin;
    }
}

TEST_F(ReporteTest, SignaturePictureShowsTheEngineFileOrFailsWithTheLoaderError) {
    report::Report rpt;
    report::Band& band = rpt.Design().AddBand(report::BandKind::MasterData, "MasterData1");
    report::ReportObject& firma = band.AddObject(report::ObjectKind::Picture, "pImgFirm");
    report::ReportObject& otra = band.AddObject(report::ObjectKind::Picture, "Picture1");
    // Both pictures start hidden, so one that turns visible can only have been changed by the
    // handler.
    firma.visible = false;
    otra.visible = false;

    engine().gStImgFirm = "C:\\Zorvan\\Img\\margen_2.jpg";
    set().frxRptNombBeforePrint(rpt, otra);
    // The handler acts on the signature object alone and passes over other pictures of the same
    // report.
    EXPECT_FALSE(otra.visible);
    set().frxRptNombBeforePrint(rpt, firma);
    EXPECT_TRUE(firma.visible);
    // The raw bytes and the decoded picture are both checked, since a file could be read and still
    // not be understood as an image.
    EXPECT_EQ(firma.pictureData, Leer("Img/margen_2.jpg"));
    EXPECT_FALSE(firma.picture.isNull());

    engine().gStImgFirm = "C:\\Zorvan\\Img\\firma_ausente.jpg";
    try {
        set().frxRptNombBeforePrint(rpt, firma);
        FAIL() << "loaded a missing picture";
    } catch (const rtl::EInOutError& e) {
        EXPECT_TRUE(e.message().contains("firma_ausente.jpg")) << e.message().toStdString();
    }
    // A name from outside may not leave the suite's picture folder.
    for (const char* fuera : {"C:\\Zorvan\\..\\..\\etc\\passwd", "C:\\Zorvan\\Version\\Textos.ini", "/etc/passwd",
                              "../Version/Textos.ini", "Img/margen_2.jpg"}) {
        // The list mixes climbing paths, a file of the suite outside the picture folder, an
        // absolute path, and a relative path to a picture that does exist. With a folder in the
        // name, only a path inside the picture folder is accepted.
        engine().gStImgFirm = fuera;
        EXPECT_THROW(set().frxRptNombBeforePrint(rpt, firma), rtl::Exception) << fuera;
    }
    // A bare name: the user's folder of fetched pictures first, then the suite's.
    engine().gStImgFirm = "margen_1.jpg";
    set().frxRptNombBeforePrint(rpt, firma);
    EXPECT_EQ(firma.pictureData, Leer("Img/margen_1.jpg"));
    const QString propia = QDir(uTqmUtils::RutaAppDataSuite("ZNmVexla\\", true)).filePath("margen_1.jpg");
    // A file left by an earlier run must go first, because QFile::copy does not overwrite.
    QFile::remove(propia);
    // The second picture is stored under the first one's name, so the bytes loaded next tell which
    // folder was searched first.
    ASSERT_TRUE(QFile::copy(os::MapPath("C:\\Zorvan\\Img\\margen_2.jpg"), propia));
    set().frxRptNombBeforePrint(rpt, firma);
    EXPECT_EQ(firma.pictureData, Leer("Img/margen_2.jpg"));
    // Taken away again so that later tests and runs find the suite's own picture under this name.
    QFile::remove(propia);
    // A template without a signature prints none.
    engine().gStImgFirm.clear();
    set().frxRptNombBeforePrint(rpt, firma);
    // The picture was visible from the call before, so an empty name has to hide it actively.
    EXPECT_FALSE(firma.visible);
}

} // namespace
