// The pages of the teleworking report: the framed header with the resolution's
// number line and the sheet number, the table over the buffer in its number
// order with its header on every page, then the second body and the footer.
#include "reporte_fixture.h"

namespace {

using report::ItemKind;
using zntest::Items;
using zntest::ReporteTest;
using zntest::RtfTexto;
using zntest::Texts;

QString U(const char* text) { return QString::fromUtf8(text); }

class PaginasTelet : public ReporteTest {
protected:
    // `filas` rows numbered from 1, filled last number first so that only the
    // index puts them in order.
    void Filas(int filas) {
        PDataSet& b = *engine().CdsTelet;
        b.SetIndexFieldNames(QString());
        for (int n = filas; n >= 1; --n) {
            b.Insert();
            b.FieldByName("CON_EMPL").SetAsInteger(n);
            b.FieldByName("COD_EMPL").SetAsFloat(52000 + n);
            b.FieldByName("NOM_EMPL").SetAsString("ANA");
            b.FieldByName("APE_EMPL").SetAsString(QStringLiteral("ROJAS %1").arg(n));
            b.FieldByName("UBI_EMPL").SetAsString("GRUPO DE BIENESTAR");
            b.FieldByName("MOD_TELE").SetAsString(U("TELETRABAJO AUTÓNOMO"));
            b.Post();
        }
        b.SetIndexFieldNames("CON_EMPL");
    }
};

} // namespace

TEST_F(PaginasTelet, TwoPagesOfTheTableInNumberOrderWithHeaderAndSheetNumber) {
    Documento(RtfTexto("CUERPO"), RtfTexto("ENCABEZADO"), RtfTexto("SEGUNDO CUERPO"), RtfTexto("PIE FIRMA"));
    Filas(90);
    set().gImpMarco = QStringLiteral("N");
    TfrxReport* rpt = set().Componente("frxResTelet");
    ASSERT_NE(rpt, nullptr);
    const report::ReportPage& papel = rpt->Page();
    EXPECT_DOUBLE_EQ(papel.paperWidth, 215.9);
    EXPECT_DOUBLE_EQ(papel.paperHeight, 355.6);
    EXPECT_DOUBLE_EQ(papel.marginLeft, 13.5);
    EXPECT_DOUBLE_EQ(papel.marginTop, 20);
    EXPECT_DOUBLE_EQ(papel.marginBottom, 25);
    const report::PreparedPages& pages = Preparar(rpt);
    ASSERT_GE(pages.pages.size(), 2u);
    const report::PreparedPage& p1 = pages.pages[0];
    const report::PreparedPage& p2 = pages.pages[1];

    QStringList cabeceras;
    for (const char* c : {"CodEmpl", "NomEmpl", "UbiEmpl", "ModTele", "ConEmpl"})
        cabeceras << Texts(p1, QStringLiteral("Cap") + QString::fromLatin1(c)).join(' ');
    EXPECT_EQ(cabeceras, (QStringList{U("IDENTIFICACIÓN"), "NOMBRES Y APELLIDOS", "DEPENDENCIA", "Modalidad", "No."}));
    EXPECT_EQ(Texts(p2, "CapConEmpl"), QStringList{"No."});

    // Every row once, in number order across the pages.
    QStringList numeros = Texts(pages, "MemConEmpl");
    QStringList esperados;
    for (int n = 1; n <= 90; ++n)
        esperados << QString::number(n);
    EXPECT_EQ(numeros, esperados);
    EXPECT_EQ(Texts(p1, "MemNomEmpl").first(), "ANA ROJAS 1");
    EXPECT_EQ(Texts(p1, "MemCodEmpl").first(), "52.001");
    EXPECT_EQ(Texts(p1, "MemModTele").first(), U("TELETRABAJO AUTÓNOMO"));

    // Without frames the first page has no page header; the second names itself.
    EXPECT_TRUE(Texts(p1, "MemHoja").isEmpty());
    EXPECT_EQ(Texts(p2, "MemHoja"), QStringList{"Hoja No. 2"});
    ASSERT_EQ(Texts(p2, "MemNumero").size(), 1);
    EXPECT_TRUE(Texts(p2, "MemNumero").first().startsWith(U("RESOLUCIÓN NÚMERO")));

    // Second body and footer after the last row.
    const report::PreparedPage& ultima = pages.pages.back();
    ASSERT_FALSE(Items(ultima, "RichPie", ItemKind::Text).empty());
    EXPECT_GT(Items(ultima, "RichPie", ItemKind::Text).front()->rect.top(),
              Items(ultima, "MemConEmpl", ItemKind::Text).back()->rect.top());
}
