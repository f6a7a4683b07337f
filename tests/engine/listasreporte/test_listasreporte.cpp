// A resolution whose body holds a concept table, a mail table and a signature
// picture, printed by the overtime report to PDF: what the user gets on paper.
#include <QBuffer>
#include <QFile>
#include <QImage>

#include "reporte_fixture.h"

namespace {

// Decodes the literal as UTF-8 so that the expected text compares correctly with what pdftotext is
// told to write in that encoding.
QString U(const char* text) { return QString::fromUtf8(text); }

class ListasEnReporte : public zntest::ReporteTest {};

} // namespace

TEST_F(ListasEnReporte, PdfShowsTheTablesAndThePicture) {
    if (zntest::Tool("pdftotext").isEmpty() || zntest::Tool("pdfimages").isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftotext, pdfimages) not installed";

    // The size matters more than the colour: 240 by 80 is what the pdfimages listing is searched
    // for at the end, so both places must change together.
    QImage firma(240, 80, QImage::Format_RGB32);
    firma.fill(Qt::darkBlue);
    const QString png = Raiz("firma.png");
    ASSERT_TRUE(firma.save(png, "PNG"));

    // The amounts carry decimals to exercise rounding: 234567.6 must print as $ 234.568 and the
    // total 1234567.6 as $ 1.234.568. The braces in PRIMA {TECNICA} are RTF group delimiters, so
    // they reach the paper only if the row builder escapes them.
    const QString conceptos =
        TDtmNmVexla::FilaTitulosRtf(3, {1500, 5600, 7600}, {"CONCEPTO", "NOMBRE", "VALOR"}) +
        TDtmNmVexla::FilaDatosRtf(false, "CLR", {"1", "SUELDO BASICO", 1000000}) +
        TDtmNmVexla::FilaDatosRtf(false, "CLR", {"2", "PRIMA {TECNICA}", 234567.6}) +
        TDtmNmVexla::FilaDatosRtf(true, "CCR", {"", "TOTAL DEVENGADOS", 1234567.6}) + "\\pard\\ltrpar\\ri2160\\par";
    QString cuerpo = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 Devengados:\\par " +
                     conceptos + "Firma:\\par <<imgfirm>>\\par}";
    // The placeholder is swapped before the body goes into the document. Checking for the PNG
    // marker first separates a failed replacement from a failed print.
    ReplaceRTFStringWithJPGOrPNGImage(cuerpo, png, "<<imgfirm>>");
    ASSERT_TRUE(cuerpo.contains("\\pngblip"));
    Documento(cuerpo);
    HorEx({1023456, "MARIA JOSE", "NUÑEZ PEÑA", "EMPLEADOS PUBLICOS", "GRUPO DE NOMINA", "HORA EXTRA DIURNA", 3,
           45000});

    const QString pdf = Raiz("listas.pdf");
    set().ReiniciarPaginas();
    set().ExportarPdf(set().frxRptHorEx, pdf);
    // The -layout option keeps cells side by side as printed, which the one-line check of SUELDO
    // BASICO and its amount depends on; the final dash sends the text to standard output.
    const QString texto = zntest::RunTool("pdftotext", {"-enc", "UTF-8", "-layout", pdf, "-"});
    ASSERT_FALSE(texto.isNull());
    for (const char* esperado : {"CONCEPTO", "SUELDO BASICO", "$ 1.000.000", "PRIMA {TECNICA}", "$ 234.568",
                                 "TOTAL DEVENGADOS", "$ 1.234.568"})
        EXPECT_TRUE(texto.contains(U(esperado))) << esperado << "\n" << texto.toStdString();
    // The three cells of a row stand on one line.
    EXPECT_TRUE(texto.contains(QRegularExpression("SUELDO BASICO +\\$ 1\\.000\\.000"))) << texto.toStdString();

    const QString imagenes = zntest::RunTool("pdfimages", {"-list", pdf});
    EXPECT_TRUE(imagenes.contains(QRegularExpression(" 240 +80 "))) << imagenes.toStdString();
}
