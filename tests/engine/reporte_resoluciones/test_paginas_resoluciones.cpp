// The pages of the compensatory-time reports (one considering text beside the
// header, or one per article; the numbered articles), of the holiday report's
// table and of the holiday-change report's grouped table, from buffers filled
// the way their processes leave them.
#include "reporte_fixture.h"
#include "rtl/sysutils.h"

namespace {

using report::ItemKind;
using zntest::Items;
using zntest::ReporteTest;
using zntest::RtfTexto;
using zntest::Texts;

QString U(const char* text) { return QString::fromUtf8(text); }

double Arriba(const report::PreparedPage& p, const char* objeto) {
    const auto items = Items(p, QString::fromLatin1(objeto), ItemKind::Text);
    return items.empty() ? -1 : items.front()->rect.top();
}

class PaginasResoluciones : public ReporteTest {
protected:
    // `empleados` articles with both texts, then the four closing articles with
    // the second one only, ordered by number; the last closing article stays
    // current, as after a run.
    void Articulos(int empleados, const QString& considera = QStringLiteral("CONSIDERANDO %1")) {
        PDataSet& b = *engine().CdsCompe;
        b.SetIndexFieldNames(QString());
        int n = 1;
        for (; n <= empleados; ++n) {
            b.Insert();
            b.FieldByName("NRO_ARTI").SetAsInteger(n);
            b.FieldByName("COD_EMPL").SetAsFloat(1000 + n);
            b.FieldByName("TEX_DOC1").SetAsString(RtfTexto(considera.arg(n)));
            b.FieldByName("TEX_DOC2").SetAsString(RtfTexto(QStringLiteral("CONCEDER AL EMPLEADO %1").arg(n)));
            b.Post();
        }
        for (int c = 1; c <= 4; ++c, ++n) {
            b.Insert();
            b.FieldByName("NRO_ARTI").SetAsInteger(n);
            b.FieldByName("TEX_DOC2").SetAsString(RtfTexto(QStringLiteral("CIERRE %1").arg(c)));
            b.Post();
        }
        b.SetIndexFieldNames("NRO_ARTI");
    }
};

TEST_F(PaginasResoluciones, Comp1PrintsTheCurrentArticlesConsideringTextOnceAndEveryArticleNumbered) {
    Documento(RtfTexto("CUERPO"), RtfTexto("ENCABEZADO"), RtfTexto("SEGUNDO CUERPO"), RtfTexto("PIE FIRMA"));
    Articulos(2);
    // After a run the current row is the last closing article: no considering text.
    ASSERT_EQ(engine().CdsCompe->FieldByName("NRO_ARTI").AsInteger(), 6);

    const report::PreparedPages& pages = Preparar(set().frxRptComp1);
    ASSERT_EQ(pages.Count(), 1);
    const report::PreparedPage& p = pages.pages[0];
    EXPECT_TRUE(Texts(p, "RichConsidera").isEmpty());
    EXPECT_EQ(Texts(p, "MemArticulo"), (QStringList{U("Articulo 1°"), U("Articulo 2°"), U("Articulo 3°"),
                                                    U("Articulo 4°"), U("Articulo 5°"), U("Articulo 6°")}));
    EXPECT_EQ(Texts(p, "RichArticulo"), (QStringList{"CONCEDER AL EMPLEADO 1", "CONCEDER AL EMPLEADO 2", "CIERRE 1",
                                                     "CIERRE 2", "CIERRE 3", "CIERRE 4"}));
    // Body, then header, the fixed considering paragraph and "RESUELVE:", the
    // articles, the document's second body and the footer.
    EXPECT_LT(Arriba(p, "RichCuerpo"), Arriba(p, "RichEncabezado"));
    EXPECT_TRUE(Texts(p, "MemConsidera").join(' ').contains("Decreto 1268 del 13 de julio de 1999"));
    // The empty considering text takes no room: the fixed paragraph follows the header directly.
    const auto encabezado = Items(p, "RichEncabezado", ItemKind::Text);
    // (Its band alone would take 5 mm.)
    EXPECT_LT(Arriba(p, "MemConsidera") - encabezado.back()->rect.bottom(), 3.5);
    EXPECT_LT(Arriba(p, "MemResuelve"), Arriba(p, "MemArticulo"));
    EXPECT_EQ(Texts(p, "RichCuerpo2"), QStringList{"SEGUNDO CUERPO"});
    EXPECT_GT(Arriba(p, "RichCuerpo2"), Items(p, "RichArticulo", ItemKind::Text).back()->rect.top());
    EXPECT_GT(Arriba(p, "RichPie"), Arriba(p, "RichCuerpo2"));
    EXPECT_EQ(engine().CdsCompe->FieldByName("NRO_ARTI").AsInteger(), 6);

    // With an article current, its considering text prints once, after the header.
    engine().CdsCompe->First();
    const report::PreparedPage& q = Preparar(set().frxRptComp1).pages[0];
    EXPECT_EQ(Texts(q, "RichConsidera"), QStringList{"CONSIDERANDO 1"});
    EXPECT_GT(Arriba(q, "RichConsidera"), Arriba(q, "RichEncabezado"));
    EXPECT_LT(Arriba(q, "RichConsidera"), Arriba(q, "MemConsidera"));
}

TEST_F(PaginasResoluciones, Comp2PrintsOneConsideringTextPerArticleAndTheFooterBeforeTheHeader) {
    Documento(RtfTexto("CUERPO"), RtfTexto("ENCABEZADO"), RtfTexto("SEGUNDO CUERPO"), RtfTexto("PIE FIRMA"));
    Articulos(3);

    const report::PreparedPage& p = Preparar(set().frxRptComp2).pages.at(0);
    // The second body and the footer follow the last article.
    EXPECT_EQ(Texts(p, "RichCuerpo2"), QStringList{"SEGUNDO CUERPO"});
    EXPECT_GT(Arriba(p, "RichCuerpo2"), Items(p, "RichArticulo", ItemKind::Text).back()->rect.top());
    EXPECT_GT(Arriba(p, "RichPie"), Arriba(p, "RichCuerpo2"));
    EXPECT_EQ(Texts(p, "RichConsidera"), (QStringList{"CONSIDERANDO 1", "CONSIDERANDO 2", "CONSIDERANDO 3"}));
    EXPECT_TRUE(Texts(p, "RichCuerpo").isEmpty());
    EXPECT_LT(Arriba(p, "RichPieInicio"), Arriba(p, "RichEncabezado"));
    EXPECT_TRUE(Texts(p, "MemConsidera").join(' ').contains("formatos de control de horas extras"));
    // The closing articles' empty considering texts leave no gap before the fixed paragraph.
    const auto considera = Items(p, "RichConsidera", ItemKind::Text);
    EXPECT_LT(Arriba(p, "MemConsidera") - considera.back()->rect.bottom(), 3.5);
    EXPECT_EQ(Texts(p, "MemArticulo").size(), 7);

    // An empty second body takes no room: the footer moves up by the 5 mm the
    // second body's object takes.
    auto pieTrasArticulos = [](const report::PreparedPage& page) {
        return Arriba(page, "RichPie") - Items(page, "RichArticulo", ItemKind::Text).back()->rect.bottom();
    };
    const double conCuerpo2 = pieTrasArticulos(p);
    PDataSet& d = *engine().CdsDocPlan;
    d.Edit();
    d.FieldByName("TEX_DOC2").SetAsString(QString());
    d.Post();
    const report::PreparedPage& q = Preparar(set().frxRptComp2).pages.at(0);
    EXPECT_TRUE(Texts(q, "RichCuerpo2").isEmpty());
    EXPECT_LT(pieTrasArticulos(q), conCuerpo2 - 4.0);
}

TEST_F(PaginasResoluciones, CompensatoryContinuationPagesNameThePageAndLeaveTheUnsetHeadingEmpty) {
    Documento(RtfTexto("CUERPO"), RtfTexto("ENCABEZADO"), RtfTexto("SEGUNDO CUERPO"), RtfTexto("PIE FIRMA"));
    Articulos(60, QStringLiteral("CONSIDERANDO %1 con un texto largo que ocupa varias lineas de la hoja legal "
                                 "para que los articulos pasen a una segunda hoja de la resolucion"));
    const report::PreparedPages& pages = Preparar(set().frxRptComp2);
    ASSERT_GE(pages.Count(), 2);
    EXPECT_TRUE(Texts(pages.pages[0], "MemHoja").isEmpty());
    EXPECT_EQ(Texts(pages.pages[1], "MemHoja"), QStringList{"Hoja No. 2"});
    EXPECT_EQ(Texts(pages, "MemArticulo").size(), 64);
}

TEST_F(PaginasResoluciones, HolidayTablePrintsThePeriodsInIndexOrderWithTheirLineNumbers) {
    Documento(RtfTexto("CUERPO"), RtfTexto("ENCABEZADO"), RtfTexto("SEGUNDO CUERPO"), RtfTexto("PIE FIRMA"));
    PDataSet& b = *engine().CdsVacac;
    const struct {
        double empl;
        int sec;
        int dia;
    } filas[] = {{2002, 1, 11}, {2001, 1, 20}, {2001, 2, 4}};
    for (const auto& f : filas) {
        b.Insert();
        b.FieldByName("COD_EMPL").SetAsFloat(f.empl);
        b.FieldByName("SEC_EMPL").SetAsInteger(f.sec);
        b.FieldByName("NOM_EMPL").SetAsString("ANA");
        b.FieldByName("APE_EMPL").SetAsString("ROJAS");
        b.FieldByName("NOM_NIVE").SetAsString("GRUPO DE NOMINA");
        b.FieldByName("FEC_DIS1").SetAsDateTime(rtl::EncodeDate(2027, 1, f.dia));
        b.FieldByName("FEC_DIS2").SetAsDateTime(rtl::EncodeDate(2027, 1, f.dia + 5));
        b.FieldByName("FEC_CAU1").SetAsDateTime(rtl::EncodeDate(2025, 11, 1));
        b.FieldByName("FEC_CAU2").SetAsDateTime(rtl::EncodeDate(2026, 10, 31));
        b.Post();
    }
    const report::PreparedPage& p = Preparar(set().frxRptVacac).pages.at(0);
    QStringList cabeceras;
    for (const char* c : {"CodEmpl", "Nombre", "FecDis1", "FecDis2", "FecCau1", "FecCau2", "NomNive", "Linea"})
        cabeceras << Texts(p, QStringLiteral("Cap") + QString::fromLatin1(c)).join(' ');
    EXPECT_EQ(cabeceras, (QStringList{U("IDENTIFICACIÓN"), "NOMBRES Y APELLIDOS", "INICIO DISFRUTE", "FINAL DISFRUTE",
                                      "INICIO PERIODO", "FINAL PERIODO", "DEPENDENCIA", "No."}));
    EXPECT_EQ(Texts(p, "MemCodEmpl"), (QStringList{"2.001", "2.001", "2.002"}));
    EXPECT_EQ(Texts(p, "MemFecDis1"), (QStringList{"04/01/2027", "20/01/2027", "11/01/2027"}));
    EXPECT_EQ(Texts(p, "MemLinea"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Texts(p, "MemNombre").first(), "ANA ROJAS");
    // Body, header, the table, second body, footer.
    EXPECT_LT(Arriba(p, "RichCuerpo"), Arriba(p, "RichEncabezado"));
    EXPECT_LT(Arriba(p, "RichEncabezado"), Arriba(p, "CapCodEmpl"));
    EXPECT_GT(Arriba(p, "RichCuerpo2"), Items(p, "MemCodEmpl", ItemKind::Text).back()->rect.top());
}

TEST_F(PaginasResoluciones, HolidayChangeTableGroupsTheEnjoymentDatesAndTheResolution) {
    Documento(RtfTexto("CUERPO"), RtfTexto("ENCABEZADO"), RtfTexto("SEGUNDO CUERPO"), RtfTexto("PIE FIRMA"));
    PDataSet& b = *engine().CdsAplva;
    for (const char* tipo : {"A", "V"}) {
        b.Insert();
        b.FieldByName("TIP_INTE").SetAsString(tipo);
        b.FieldByName("DIA_APLA").SetAsFloat(*tipo == 'A' ? 5 : 0);
        b.FieldByName("DIA_TOMA").SetAsFloat(*tipo == 'A' ? 10 : 15);
        b.FieldByName("FEC_DISD").SetAsDateTime(rtl::EncodeDate(2026, 11, 3));
        b.FieldByName("FEC_DISH").SetAsDateTime(rtl::EncodeDate(2026, 11, 24));
        b.FieldByName("NRO_RESO").SetAsString(*tipo == 'A' ? "120" : "200");
        b.FieldByName("FEC_RESO").SetAsDateTime(rtl::EncodeDate(2026, 10, 25));
        b.Post();
    }
    const report::PreparedPage& p = Preparar(set().frxRptAplva).pages.at(0);
    EXPECT_EQ(Texts(p, "MemNomTipi"), (QStringList{U("AUTORIZACIÓN"), "APLAZAMIENTO"}));
    EXPECT_EQ(Texts(p, "MemNroReso"), (QStringList{"200", "120"}));
    EXPECT_EQ(Texts(p, "MemDiaToma"), (QStringList{"15", "10"}));
    EXPECT_EQ(Texts(p, "MemFecDisd"), (QStringList{"03/11/2026", "03/11/2026"}));
    EXPECT_EQ(Texts(p, "CapFechas"), QStringList{"FECHAS DISFRUTE"});
    EXPECT_EQ(Texts(p, "CapResolucion"), QStringList{U("RESOLUCIÓN")});
    // The group heading stands above its two columns, whose heads share a line.
    EXPECT_LT(Arriba(p, "CapFechas"), Arriba(p, "CapFecDisd"));
    EXPECT_DOUBLE_EQ(Arriba(p, "CapFecDisd"), Arriba(p, "CapFecReso"));
    EXPECT_EQ(Texts(p, "CapNroReso"), QStringList{U("NÚMERO")});
    // Header, the table, then body, second body and footer.
    EXPECT_LT(Arriba(p, "RichEncabezado"), Arriba(p, "CapNomTipi"));
    EXPECT_GT(Arriba(p, "RichCuerpo"), Items(p, "MemNomTipi", ItemKind::Text).back()->rect.top());
    EXPECT_GT(Arriba(p, "RichPie"), Arriba(p, "RichCuerpo2"));
}

} // namespace
