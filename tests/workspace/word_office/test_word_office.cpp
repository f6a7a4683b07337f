// The Word export as the word processor reads it: each option's file turns into
// a PDF and a text in the pieces' order with the table's cells; a binary Word
// 97-2003 template is converted once and kept beside it. Without soffice these
// tests skip, except under CI, where they fail.
#include "word_fixture.h"

#include <QProcess>
#include <QThread>

#include "office_check.h"

using namespace wordtest;

namespace {

// An unreadable file gives an empty text, so the searches that follow fail with a plain message.
QString Texto(const QString& archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST_F(WordExport, WordProcessorReadsEachOptionsFileInOrder)
{
    if (docxtest::OfficeMissing())
        GTEST_SKIP() << "no word processor (soffice) on this machine";
    FrmNmVexla->Anexos->setPlainText("anexo");
    DtmNmVexla->QryAnexos->Edit();
    DtmNmVexla->QryAnexos->FieldByName("TEX_REP2").SetAsString(Rtf("ANEXO DE LA RESOLUCION\nfin"));
    Documento(Rtf("ENCABEZADO 120"), Rtf("CUERPO DE LA RESOLUCION\nfin"), Rtf("SEGUNDO CUERPO"), Rtf("PIE FIRMA"));
    // With 25 rows, finding APELLIDO25 later shows that the table reaches its last row.
    Horas(25);
    const struct { int opcion; const char* salida; bool tabla; } casos[] = {
        {0, "ResHorasExtras.docx", true}, {3, "ResPosesion.doc", false}, {15, "ResTeleTrab.doc", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.salida);
        ASSERT_EQ(Exportar(c.opcion), QString());
        // The .doc names hold a DOCX package; the word processor goes by the content.
        QTemporaryDir lo;
        // The folder belongs to one pass of the loop, so the outputs of two options cannot mix.
        const QString copia = lo.filePath(QStringLiteral("salida%1.docx").arg(c.opcion));
        ASSERT_TRUE(QFile::copy(wrk + c.salida, copia));
        const docx::OfficeResult pdf = docx::OfficeConvert(copia, lo.filePath("pdf"), "pdf");
        ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
        // The text is made from the same copy, not from the PDF. The PDF is checked for success,
        // the text for its content.
        const docx::OfficeResult txt = docx::OfficeConvert(copia, lo.filePath("txt"), "txt:Text");
        ASSERT_TRUE(txt.ok) << txt.error.toStdString();
        const QString texto = Texto(txt.output);
        // The heading stands both first and last. As the search moves forward, the last entry asks
        // for a second occurrence after the signature line.
        QStringList orden{"ENCABEZADO 120", "CUERPO DE LA RESOLUCION", "ANEXO DE LA RESOLUCION", "SEGUNDO CUERPO",
                          "PIE FIRMA", U("Proyectó"), "ENCABEZADO 120"};
        if (c.opcion == 3)
            orden = QStringList{"ENCABEZADO 120", "CUERPO DE LA RESOLUCION", "ANEXO DE LA RESOLUCION",
                                "SEGUNDO CUERPO", "PIE FIRMA", U("El posesionado,"), "ENCABEZADO 120"};
        // Position 3 lies between the annex and the second body, which is where the overtime table
        // belongs in this option.
        if (c.opcion == 0)
            orden.insert(3, "APELLIDO25");
        qsizetype desde = 0;
        for (const QString& parte : orden) {
            const qsizetype en = texto.indexOf(parte, desde);
            EXPECT_GE(en, 0) << parte.toStdString() << " after " << desde << "\n" << texto.toStdString();
            // A part found at 40 makes the next search start at 41. A missing part gives -1, and
            // max then keeps the old position, so the remaining parts are still checked.
            desde = std::max(desde, en + 1);
        }
        // The line break or tab ends the cell; without it APELLIDO10 to APELLIDO19 would match
        // too.
        EXPECT_EQ(texto.contains("APELLIDO1\n") || texto.contains("APELLIDO1\t"), c.opcion == 0);
        // These column headings tell the tables apart: the first belongs to option 0, the second
        // to option 15.
        EXPECT_EQ(texto.contains("TIPO VINCULACION"), c.opcion == 0);
        EXPECT_EQ(texto.contains("MODALIDAD"), c.opcion == 15);
    }
}

// Exports three times with a binary template. The first run makes the converted copy, the second
// has to leave it untouched, and the third has to replace it because the template has become
// newer.
TEST_F(WordExport, BinaryTemplateIsConvertedOnceAndAgainWhenItChanges)
{
    if (docxtest::OfficeMissing())
        GTEST_SKIP() << "no word processor (soffice) on this machine";
    // A Word 97-2003 template made from the demo's own.
    QTemporaryDir tmp;
    const QString docx = tmp.filePath("posesion.docx");
    ASSERT_TRUE(QFile::copy(wrk + "Formato_Posesion.dot", docx));
    const docx::OfficeResult doc = docx::OfficeConvert(docx, tmp.filePath("doc"), "doc");
    ASSERT_TRUE(doc.ok) << doc.error.toStdString();
    // QFile::copy does not overwrite, so the demo's template is removed before the binary one
    // takes its name.
    QFile::remove(wrk + "Formato_Posesion.dot");
    ASSERT_TRUE(QFile::copy(doc.output, wrk + "Formato_Posesion.dot"));

    Documento(QString(), Rtf("CUERPO"), QString(), QString());
    ASSERT_EQ(Exportar(3), QString());
    // The converted copy is the template's name with a dot before it and .docx after it, in the
    // same folder.
    const QString cache = wrk + ".Formato_Posesion.dot.docx";
    ASSERT_TRUE(QFile::exists(cache));
    const QDateTime hecha = QFileInfo(cache).lastModified();
    EXPECT_TRUE(docxtest::Entries(wrk + "ResPosesion.doc").contains("word/document.xml"));

    ASSERT_EQ(Exportar(3), QString());
    EXPECT_EQ(QFileInfo(cache).lastModified(), hecha) << "kept while the template is older";

    // Waits more than a second so that the times differ even on a file system that stores whole
    // seconds.
    QThread::msleep(1100);
    // The template saved again.
    QFile t(wrk + "Formato_Posesion.dot");
    // setFileTime needs an open file. Nothing is written, so the newer time alone has to cause the
    // conversion.
    ASSERT_TRUE(t.open(QIODevice::ReadWrite));
    ASSERT_TRUE(t.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
    t.close();
    ASSERT_EQ(Exportar(3), QString());
    EXPECT_GT(QFileInfo(cache).lastModified(), hecha);
}
