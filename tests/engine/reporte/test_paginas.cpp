// The pages of the overtime and indemnity reports: the tables in buffer order,
// bodies and tables that run over pages, the frame pictures and logos with and
// without the institution flag, and texts the RTF reader cannot make sense of.
#include <QElapsedTimer>
#include <QFile>

#include "reporte_fixture.h"
#include "rtl/exceptions.h"

namespace {

using report::ItemKind;
using zntest::Has;
using zntest::Items;
using zntest::ReporteTest;
using zntest::Texts;

QString U(const char* text) { return QString::fromUtf8(text); }

// Millimetres in one pixel at 96 to the inch, about 0.2646. The frame's position is given in
// pixels while pages are measured in millimetres.
constexpr double kMm = 25.4 / 96.0;

// The texts of the heads of a table, left to right.
QStringList Cabeceras(const report::PreparedPage& page, const QStringList& columnas) {
    // Heads are named "Cap" plus the column. A head that wraps gives several items, joined here
    // with a blank; one that is absent gives an empty text, so the comparison fails at its place
    // in the list.
    QStringList out;
    for (const QString& c : columnas)
        out << Texts(page, "Cap" + c).join(' ');
    return out;
}

TEST_F(ReporteTest, OvertimeTablePrintsTheBufferInItsOrderWithEveryColumn) {
    Documento(zntest::RtfTexto("Cuerpo de la resolucion"));
    HorEx({1001, "ANA", "ROJAS", "EMPLEADOS PUBLICOS (NOMINA MENSUAL)", "GRUPO DE NOMINA", "HORA EXTRA DIURNA", 1, 10000});
    HorEx({1002, "LUIS", "PARDO", "TRABAJADORES OFICIALES", "GRUPO DE TESORERIA", "HORA EXTRA NOCTURNA", 2, 20000});
    // This row stretches the layout: a code that needs two thousands separators, a fraction of an
    // hour, and a level name far too long for one line of its column.
    HorEx({1023456, "MARIA DE LOS ANGELES", "VALDERRAMA", "EMPLEADOS PUBLICOS",
           "SUBDIRECCION ADMINISTRATIVA Y FINANCIERA - GRUPO DE GESTION DEL TALENTO HUMANO",
           "RECARGO DOMINICAL Y FESTIVO", 2.5, 123456.78});

    const report::PreparedPages& pages = Preparar(set().frxRptHorEx);
    ASSERT_EQ(pages.Count(), 1);
    const report::PreparedPage& p = pages.pages[0];
    EXPECT_EQ(Cabeceras(p, {"CodEmpl", "ApeEmpl", "NomEmpl", "NomTnom", "NomNive", "NomConc", "CanAcum", "ValAcum"}),
              (QStringList{U("IDENTIFICACIÓN"), "APELLIDOS", "NOMBRES", U("TIPO VINCULACIÓN"), "DEPENDENCIA",
                           "CONCEPTO", "HORAS", "VALOR"}));
    // Each row goes in front of the one before, so the last one made prints first.
    EXPECT_EQ(Texts(p, "MemApeEmpl"), (QStringList{"VALDERRAMA", "PARDO", "ROJAS"}));
    // Codes come from floating-point fields yet print without decimals, while hours and values
    // print with two: 2.5 becomes "2,50" and 123456.78 becomes "123.456,78".
    EXPECT_EQ(Texts(p, "MemCodEmpl"), (QStringList{"1.023.456", "1.002", "1.001"}));
    EXPECT_EQ(Texts(p, "MemCanAcum"), (QStringList{"2,50", "2,00", "1,00"}));
    EXPECT_EQ(Texts(p, "MemValAcum"), (QStringList{"123.456,78", "20.000,00", "10.000,00"}));

    // A long level name takes several lines; the row's rule goes below them
    // and the next row below the rule.
    const auto nivel = Items(p, "MemNomNive", ItemKind::Text);
    const auto reglas = Items(p, "LinFila", ItemKind::Line);
    const auto segunda = Items(p, "MemApeEmpl", ItemKind::Text);
    ASSERT_EQ(reglas.size(), 3u);
    // The other two rows take one line each for the level, so more than 4 items means the long
    // name took at least three. Its last line is then the third from the end: with 5 items, index
    // 2.
    ASSERT_GT(nivel.size(), 4u);
    // The 0.01 allows for rounding in the coordinates.
    EXPECT_GE(reglas[0]->line.y1(), nivel[nivel.size() - 3]->rect.bottom() - 0.01);
    EXPECT_GE(segunda[1]->rect.top(), reglas[0]->line.y1() - 0.01);
    // Body before the table, second body and footer after it.
    const double tabla = Items(p, "CapCodEmpl", ItemKind::Text).front()->rect.top();
    EXPECT_LT(Items(p, "RichCuerpo", ItemKind::Text).front()->rect.top(), tabla);
    EXPECT_GT(Items(p, "RichCuerpo2", ItemKind::Text).front()->rect.top(), reglas.back()->line.y1());
    EXPECT_GT(Items(p, "RichPie", ItemKind::Text).front()->rect.top(),
              Items(p, "RichCuerpo2", ItemKind::Text).front()->rect.top());
    // The program name and the user at the foot.
    EXPECT_EQ(Texts(p, "MemPrograma"), QStringList{"ZNMVEXLA - Resoluciones"});
    EXPECT_EQ(Texts(p, "MemUsuario"), QStringList{"Usuario: ADMIN"});
    // The data sets are where they were.
    EXPECT_EQ(engine().CdsHorEx->RecNo(), 1);
}

TEST_F(ReporteTest, LongBodyAndLongTableRunOverPagesWithoutLosingAnything) {
    // The volume is what forces the breaks: 90 paragraphs and then 150 rows, enough for the body
    // and the table each to continue on a further page.
    Documento(zntest::RtfParrafos(90, "Considerando"), zntest::RtfTexto("ENCABEZADO DE CONTINUACION"),
              zntest::RtfTexto("SEGUNDO CUERPO"), zntest::RtfTexto("PIE FIRMA"), zntest::RtfTexto("ANEXO UNO"));
    HorExNumeradas(150);

    const report::PreparedPages& pages = Preparar(set().frxRptHorEx);
    ASSERT_GE(pages.Count(), 4);
    // Joined with blanks, so a paragraph whose lines are split between items, or between two
    // pages, can still be found by its opening words.
    const QString cuerpo = Texts(pages, "RichCuerpo").join(' ');
    // The search starts from the place of the former paragraph, so one that is missing (-1) or out
    // of order fails the first check. The second search, one character further on, proves that it
    // did not print twice.
    for (int i = 1, desde = 0; i <= 90; ++i) {
        const QString parrafo = QStringLiteral("Considerando %1 ").arg(i);
        const int at = int(cuerpo.indexOf(parrafo, desde));
        ASSERT_GE(at, desde) << i;
        EXPECT_EQ(cuerpo.indexOf(parrafo, at + 1), -1) << i;
        desde = at;
    }
    EXPECT_EQ(Texts(pages, "RichAnexo"), QStringList{"ANEXO UNO"});

    // The filling order reversed, 150 down to 1. The lists are compared whole, so a row lost,
    // repeated or swapped at a page break shows up.
    QStringList esperadas;
    for (int i = 150; i >= 1; --i)
        esperadas << QStringLiteral("APELLIDO%1").arg(i);
    EXPECT_EQ(Texts(pages, "MemApeEmpl"), esperadas);

    for (int i = 0; i < pages.Count(); ++i) {
        const report::PreparedPage& p = pages.pages[size_t(i)];
        SCOPED_TRACE(i);
        // Every page's rows under the table's heads.
        if (Has(p, "MemApeEmpl", ItemKind::Text)) {
            // Fatal, because the next check takes the first head without looking whether there is
            // one.
            ASSERT_TRUE(Has(p, "CapApeEmpl", ItemKind::Text));
            EXPECT_LT(Items(p, "CapApeEmpl", ItemKind::Text).front()->rect.top(),
                      Items(p, "MemApeEmpl", ItemKind::Text).front()->rect.top());
        }
        // Nothing runs into the bottom margin (the page footer stands above it).
        for (const auto& it : p.items) {
            if (it.kind == ItemKind::Text) {
                // 355.6 of paper less the bottom margin of 25 leaves 330.6 as the lowest edge a
                // text may reach.
                EXPECT_LE(it.rect.bottom(), 355.6 - 25 + 0.01) << it.objectName.toStdString();
            }
        }
        // A continued page starts below the page header's rule.
        if (i > 0) {
            const auto regla = Items(p, "LinEncabezado", ItemKind::Line);
            ASSERT_EQ(regla.size(), 1u);
            // A continued page may carry the body, the table or both; an object that is absent
            // gives an empty list and is simply not checked.
            for (const char* cuerpoObj : {"RichCuerpo", "CapApeEmpl"}) {
                for (const auto* t : Items(p, cuerpoObj, ItemKind::Text)) {
                    EXPECT_GT(t->rect.top(), regla[0]->line.y1());
                }
            }
            // The index counts from 0 and the sheets from 1, so index 1 must read "Hoja No. 2".
            EXPECT_EQ(Texts(p, "MemHoja"), QStringList{QStringLiteral("Hoja No. %1").arg(i + 1)});
        }
    }
    EXPECT_EQ(Texts(pages.pages.back(), "RichPie"), QStringList{"PIE FIRMA"});
}

// Both rows stay in the data set and the second is current because it was inserted last. A report
// that looped over the documents would print both bodies.
TEST_F(ReporteTest, OnlyTheCurrentDocumentRowPrints) {
    Documento(zntest::RtfTexto("PRIMERA CORRIDA"));
    Documento(zntest::RtfTexto("SEGUNDA CORRIDA"));
    HorExNumeradas(2);
    EXPECT_EQ(Texts(Preparar(set().frxRptHorEx), "RichCuerpo"), QStringList{"SEGUNDA CORRIDA"});
}

// Adds the institution flag, the wish for frames and enough text and rows for at least three
// pages. It also keeps the bytes of both frame pictures, by which the pages are recognised.
class MarcosTest : public ReporteTest {
protected:
    void SetUp() override {
        // The base must run first: it creates the report set used below, and it turns the flag
        // off, which would undo the next line.
        ReporteTest::SetUp();
        gBoVesk = true;
        set().AsignarImpMarco("S");
        Documento(zntest::RtfParrafos(60, "Parrafo"));
        HorExNumeradas(100);
        // Read before a test removes or damages the files, so the comparison still has the intact
        // bytes.
        margen1 = Leer("Img/margen_1.jpg");
        margen2 = Leer("Img/margen_2.jpg");
    }
    QByteArray margen1, margen2;

    // The frame picture of each page, 1 or 2; 0 where there is none.
    std::vector<int> MarcosDe(const report::PreparedPages& pages) {
        // Pictures are told apart by their bytes, not by a file name. A picture that is neither of
        // the two gives -1, so it cannot pass for a page without a frame.
        std::vector<int> out;
        for (const auto& p : pages.pages) {
            const auto pics = Items(p, "ImgMarco", ItemKind::Picture);
            out.push_back(pics.empty() ? 0 : pics[0]->imageData == margen1 ? 1 : pics[0]->imageData == margen2 ? 2 : -1);
        }
        return out;
    }
};

TEST_F(MarcosTest, FirstPageAfterAResetShowsTheFirstFrameAndEveryLaterPageTheSecond) {
    // Leer gives an empty array for a missing file, and comparisons with that would prove nothing.
    ASSERT_FALSE(margen1.isEmpty());
    set().ReiniciarPaginas();
    const report::PreparedPages& pages = Preparar(set().frxRptHorEx);
    const int n = pages.Count();
    ASSERT_GE(n, 3);
    // For four pages this makes 1, 2, 2, 2.
    std::vector<int> esperado(size_t(n), 2);
    esperado[0] = 1;
    EXPECT_EQ(MarcosDe(pages), esperado);
    // Each framed page adds one to the counter, so after a reset it ends equal to the number of
    // pages.
    EXPECT_EQ(set().gInPages, n);
    // The name kept is the Windows-style path of the last picture used, not the path it maps to
    // under the temporary root.
    EXPECT_EQ(set().gStNomImage, "C:\\Zorvan\\Img\\margen_2.jpg");

    // Where the frame goes, whatever the template said.
    for (const auto& p : pages.pages) {
        const auto* pic = Items(p, "ImgMarco", ItemKind::Picture).front();
        // The offsets start from the page margins, 13.5 at the left and 20 at the top. 11.34
        // pixels are 3.0 mm, so the left edge falls at 10.5; the width of 736.7 pixels comes to
        // about 194.9 mm.
        EXPECT_NEAR(pic->rect.left(), 13.5 - 11.34 * kMm, 0.001);
        EXPECT_NEAR(pic->rect.top(), 20 + 0.07 * kMm, 0.001);
        EXPECT_NEAR(pic->rect.width(), 736.7 * kMm, 0.001);
        EXPECT_NEAR(pic->rect.height(), 1196.0 * kMm, 0.001);
    }
    // The frame carries the letterhead: no title band; on the first page the
    // page header shows the frame alone, later pages the header whole.
    const report::PreparedPage& p1 = pages.pages[0];
    for (const char* titulo : {"Picture1", "Picture2"})
        EXPECT_FALSE(Has(p1, titulo, ItemKind::Picture)) << titulo;
    EXPECT_FALSE(Has(p1, "MemEmpresa", ItemKind::Text));
    EXPECT_FALSE(Has(p1, "RichEncabezado", ItemKind::Text));
    EXPECT_FALSE(Has(p1, "MemHoja", ItemKind::Text));
    EXPECT_EQ(Texts(pages.pages[1], "RichEncabezado"), QStringList{"ENCABEZADO DE CONTINUACION"});
    EXPECT_EQ(Texts(pages.pages[1], "MemHoja"), QStringList{"Hoja No. 2"});

    // The counter goes on until the run command resets it.
    Preparar(set().frxRptHorEx);
    // The counter already stands at n from the first run, so even page 1 of this one takes the
    // second frame.
    EXPECT_EQ(MarcosDe(set().frxRptHorEx->Prepared()).front(), 2);
    set().ReiniciarPaginas();
    EXPECT_EQ(MarcosDe(Preparar(set().frxRptHorEx)), esperado);

    // A page count in the header makes the report twice; the pictures are
    // counted once.
    set().frxRptHorEx->FindObject("MemHoja")->text = "Hoja No. [Page#] de [TotalPages#]";
    set().ReiniciarPaginas();
    // The total is known only once the pages have been made, hence the second pass. If both passes
    // counted, the counter would end at 2n and page 1 would carry the second frame.
    EXPECT_EQ(MarcosDe(Preparar(set().frxRptHorEx)), esperado);
    EXPECT_EQ(set().gInPages, n);
    EXPECT_EQ(Texts(set().frxRptHorEx->Prepared().pages[1], "MemHoja"),
              QStringList{QStringLiteral("Hoja No. 2 de %1").arg(n)});
}

TEST_F(MarcosTest, MissingFrameShowsTheTitleWithTheInstitutionLogoAndNoFrame) {
    set().ReiniciarPaginas();
    Preparar(set().frxRptHorEx);
    // A run with both files in place comes first, so the pictures have been loaded once and a
    // stale one could show up below.
    ASSERT_EQ(MarcosDe(set().frxRptHorEx->Prepared()).front(), 1);

    // Each file goes missing alone and is put back at the end of its turn, so the loop shows that
    // lacking either one is enough to drop the frames.
    for (const char* falta : {"Img/margen_2.jpg", "Img/margen_1.jpg"}) {
        SCOPED_TRACE(falta);
        const QByteArray guardado = Leer(falta);
        ASSERT_TRUE(QFile::remove(Raiz(falta)));
        set().ReiniciarPaginas();
        const report::PreparedPages& pages = Preparar(set().frxRptHorEx);
        // Not even the picture a former run loaded.
        EXPECT_EQ(MarcosDe(pages), std::vector<int>(size_t(pages.Count()), 0));
        // Pages without a frame are not counted.
        EXPECT_EQ(set().gInPages, 0);
        const report::PreparedPage& p1 = pages.pages[0];
        EXPECT_TRUE(Has(p1, "Picture2", ItemKind::Picture));
        EXPECT_FALSE(Has(p1, "Picture1", ItemKind::Picture));
        EXPECT_EQ(Texts(p1, "MemEmpresa"), QStringList{"INSTITUTO DE PRUEBA"});
        EXPECT_EQ(Texts(p1, "MemNit"), QStringList{"NIT 899.999.123"});
        // The file object lives in the loop's scope, so the restored bytes are flushed and the
        // file closed before the next turn.
        QFile f(Raiz(falta));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(guardado);
    }

    // Without frames the run command says "N": no page header on page 1.
    QFile::remove(Raiz("Img/margen_2.jpg"));
    set().AsignarImpMarco("N");
    const report::PreparedPages& pages = Preparar(set().frxRptHorEx);
    // The flag is still on here; only the frame setting has changed. The header's rule stands for
    // the whole page header: absent on page 1, back from page 2.
    EXPECT_FALSE(Has(pages.pages[0], "LinEncabezado", ItemKind::Line));
    EXPECT_TRUE(Has(pages.pages[1], "LinEncabezado", ItemKind::Line));
}

TEST_F(MarcosTest, WithoutTheInstitutionFlagTheCompanyLogoPrintsAndNoFrame) {
    // SetUp of this class turned the flag on, so it is taken back before anything is prepared.
    gBoVesk = false;
    set().AsignarImpMarco("N");
    const report::PreparedPages& pages = Preparar(set().frxRptHorEx);
    EXPECT_EQ(MarcosDe(pages), std::vector<int>(size_t(pages.Count()), 0));
    const auto logos = Items(pages.pages[0], "Picture1", ItemKind::Picture);
    ASSERT_EQ(logos.size(), 1u);
    // The picture arrives byte for byte as the server sent it, without being encoded again.
    EXPECT_EQ(logos[0]->imageData, logo);
    EXPECT_FALSE(Has(pages.pages[0], "Picture2", ItemKind::Picture));
    EXPECT_EQ(set().gInPages, 0);
}

TEST_F(MarcosTest, FramePictureThatCannotBeReadFailsThePreparationAndKeepsTheFormerPages) {
    Preparar(set().frxRptHorEx);
    // Copied as a number, because the pages belong to the report and a reference would show
    // whatever the next run leaves there.
    const int antes = set().frxRptHorEx->Prepared().Count();
    QFile f(Raiz("Img/margen_1.jpg"));
    // The file stays in place with contents that are no picture. Removing it would lead to the
    // title without frames instead of an error.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("esto no es una imagen");
    // Closed now so that the text is on disk before the report reads it.
    f.close();
    set().ReiniciarPaginas();
    try {
        Preparar(set().frxRptHorEx);
        FAIL() << "prepared with a damaged frame";
    } catch (const rtl::EInOutError& e) {
        EXPECT_TRUE(e.message().contains("margen_1.jpg")) << e.message().toStdString();
    }
    // The failed run must not leave the report empty or half made: the page count is that of the
    // run before.
    EXPECT_EQ(set().frxRptHorEx->Prepared().Count(), antes);
    // All the rows filled in SetUp are still there after the preparation broke off.
    EXPECT_EQ(engine().CdsHorEx->RecordCount(), 100);
}

TEST_F(ReporteTest, IndemnityReportIsFramedWithTheContinuationHeaderFromPageTwo) {
    // Eighty paragraphs push the table past page 1, which the continuation header needs in order
    // to appear.
    Documento(zntest::RtfParrafos(80, "Considerando"), zntest::RtfTexto("ENCABEZADO DEL ACTO"));
    IndeComp(1001, "ANA LUCIA", "ROJAS PEREZ", 8, 80000);
    IndeComp(1002, "PEDRO", "GOMEZ", 4, 40000.5);

    const report::PreparedPages& pages = Preparar(set().frxRptIndeComp);
    ASSERT_GE(pages.Count(), 2);
    for (const auto& p : pages.pages) {
        const auto marco = Items(p, "Page1", ItemKind::Box);
        ASSERT_EQ(marco.size(), 1u);
        // The box follows the margins: 20 at each side leaves 175.9 of width, and 25 above with 40
        // below leaves 290.6 of height.
        EXPECT_EQ(marco[0]->rect, QRectF(20, 25, 215.9 - 40, 355.6 - 65));
    }
    EXPECT_FALSE(Has(pages.pages[0], "MemHoja", ItemKind::Text));
    // The sentence is too long for one line, so its items are joined before the comparison.
    EXPECT_EQ(Texts(pages.pages[1], "MemHoja").join(' '),
              U("Hoja No. 2 Continuación de la Resolución por medio de la cual se autoriza el disfrute de días "
                "compensatorios a un funcionario"));
    // Body first, then the header, then the table.
    const auto cuerpo = Items(pages.pages[0], "RichCuerpo", ItemKind::Text);
    const report::PreparedPage& ultima = pages.pages.back();
    const auto encabezado = Items(ultima, "RichEncabezado", ItemKind::Text);
    ASSERT_FALSE(cuerpo.empty());
    ASSERT_EQ(encabezado.size(), 1u);
    // The last body line on this page is the one compared, so the whole body has to end above the
    // header.
    EXPECT_LT(Items(ultima, "RichCuerpo", ItemKind::Text).back()->rect.top(), encabezado[0]->rect.top());
    EXPECT_GT(Items(ultima, "CapCodEmpl", ItemKind::Text).front()->rect.top(), encabezado[0]->rect.top());
    EXPECT_EQ(Cabeceras(ultima, {"CodEmpl", "NomEmpl", "ApeEmpl", "CanAcum", "ValAcum"}),
              (QStringList{U("IDENTIFICACIÓN"), "NOMBRES", "APELLIDOS", "CANTIDAD", "VALOR"}));
    // The reverse of the filling order, as in the overtime table.
    EXPECT_EQ(Texts(ultima, "MemApeEmpl"), (QStringList{"GOMEZ", "ROJAS PEREZ"}));
    EXPECT_EQ(Texts(ultima, "MemValAcum"), (QStringList{"40.000,50", "80.000,00"}));
    // The company's logo without the flag.
    EXPECT_TRUE(Has(pages.pages[0], "Picture1", ItemKind::Picture));
    EXPECT_FALSE(Has(pages.pages[0], "Picture2", ItemKind::Picture));
}

// Two outcomes are accepted for each text: the report prepares and its table is intact, or it is
// refused with a message. What is ruled out is a lost row, an empty message or a run that takes
// too long.
TEST_F(ReporteTest, TextsThatAreNoGoodRtfStillPrintWhatCanBeRead) {
    HorExNumeradas(1);
    QByteArray basura(4000, '\0');
    // A fixed pattern, so each run sees the same bytes: 13, 252 and so on. As 7919 is odd, the
    // sequence goes through all 256 values before it repeats, null bytes, braces and backslashes
    // among them.
    for (int i = 0; i < basura.size(); ++i)
        basura[i] = char((i * 7919 + 13) % 256);
    const struct {
        const char* caso;
        QString texto;
        QString legible;  // empty: nothing particular to find
    } casos[] = {
        {"plain text", "Texto plano del cuerpo", "Texto plano del cuerpo"},
        {"unclosed groups", "{\\rtf1\\ansi{\\b Negrilla sin cerrar {\\i cursiva", "Negrilla sin cerrar"},
        {"stray closing braces", "{\\rtf1 Antes}}}} despues", "Antes"},
        {"unknown control words", "{\\rtf1\\zzdesconocida12 Palabra\\'zz rara\\u99999999 fin}", "Palabra"},
        {"deep nesting", QString(20000, '{') + "hondo", QString()},
        {"binary bytes", QString::fromLatin1(basura), QString()},
        {"header only", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}", QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each text goes into a new row in front, which becomes current, so those of earlier cases
        // do not print.
        Documento(c.texto);
        QElapsedTimer reloj;
        reloj.start();
        try {
            const report::PreparedPages& pages = Preparar(set().frxRptHorEx);
            ASSERT_GE(pages.Count(), 1);
            if (!c.legible.isEmpty()) {
                EXPECT_TRUE(pages.Text().contains(c.legible)) << pages.Text().left(300).toStdString();
            }
            // A body that cannot be read must not take the table with it.
            EXPECT_EQ(Texts(pages, "MemApeEmpl"), QStringList{"APELLIDO1"});
        } catch (const rtl::Exception& e) {
            // Refused, then with a message that says so.
            EXPECT_FALSE(e.message().isEmpty());
        }
        // Measured after either outcome, so a refusal has to come within 10 seconds too. The 20000
        // open braces are the case most likely to strain a reader.
        EXPECT_LT(reloj.elapsed(), 10000);
    }
}

} // namespace
