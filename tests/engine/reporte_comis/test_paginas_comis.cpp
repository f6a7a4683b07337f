// The pages of the commissions report: one numbered article per commission
// period with that period's text and its servants, then the three closing
// articles numbered on; the numbering starts again with every preparation.
#include "reporte_fixture.h"
#include "rtl/sysutils.h"

namespace {

using zntest::ReporteTest;
using zntest::RtfTexto;
using zntest::Texts;

QString U(const char* text) { return QString::fromUtf8(text); }

class PaginasComis : public ReporteTest {
protected:
    // Rows in date order, as the buffer's index reads them.
    void Comision(double empleado, int inicio, int fin, const char* texto) {
        PDataSet& b = *engine().CdsComis;
        b.Insert();
        b.FieldByName("COD_EMPR").SetAsInteger(1);
        b.FieldByName("COD_EMPL").SetAsFloat(empleado);
        b.FieldByName("NOM_EMPL").SetAsString("ANA");
        b.FieldByName("APE_EMPL").SetAsString(QStringLiteral("ROJAS %1").arg(empleado));
        b.FieldByName("FEC_INIC").SetAsDateTime(rtl::EncodeDate(2026, 12, inicio));
        b.FieldByName("FEC_FINA").SetAsDateTime(rtl::EncodeDate(2026, 12, fin));
        b.FieldByName("COD_CARG").SetAsString("J1");
        b.FieldByName("NOM_CARG").SetAsString("ASESOR");
        b.FieldByName("GRA_CARG").SetAsString("05");
        b.FieldByName("TEX_COMI").SetAsString(RtfTexto(texto));
        b.Post();
    }
};

} // namespace

TEST_F(PaginasComis, AnArticlePerPeriodThenTheClosingArticlesNumberedOnEachPreparation) {
    Documento(RtfTexto("CUERPO"), RtfTexto("ENCABEZADO"), RtfTexto("SEGUNDO CUERPO"), RtfTexto("PIE FIRMA"));
    // Two servants share the first period; the second period has the same day
    // total as the first (3 + 5 = 4 + 4) and is still its own.
    Comision(5001, 3, 5, "COMISION UNO");
    Comision(5002, 3, 5, "COMISION UNO");
    Comision(5003, 4, 4, "COMISION DOS");
    TfrxReport* rpt = set().Componente("frxRptComis");
    ASSERT_NE(rpt, nullptr);
    for (int preparacion = 0; preparacion < 2; ++preparacion) {
        const report::PreparedPages& pages = Preparar(rpt);
        EXPECT_EQ(Texts(pages, "MemArticulo"), (QStringList{U("ARTICULO 1°.-"), U("ARTICULO 2°.-")}));
        EXPECT_EQ(Texts(pages, "RichComision"), (QStringList{"COMISION UNO", "COMISION DOS"}));
        EXPECT_EQ(Texts(pages, "MemCodEmpl"), (QStringList{"5.001", "5.002", "5.003"}));
        EXPECT_EQ(Texts(pages, "CapNomCarg"), (QStringList{U("Denominación"), U("Denominación")}));
        EXPECT_TRUE(Texts(pages, "MemArtComunicar").join(' ').startsWith(U("ARTICULO 3°.-")));
        EXPECT_TRUE(Texts(pages, "MemArtCopias").join(' ').startsWith(U("ARTICULO 4°.-")));
        EXPECT_EQ(Texts(pages, "MemArtVigencia").join(' '),
                  U("ARTICULO 5°.- La presente Resolución rige a partir de la fecha de su expedición."));
    }
}
