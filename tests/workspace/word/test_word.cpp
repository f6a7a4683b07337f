// "Exportar a Word" on the demo database: the piece files, the document read
// back (pieces in order, the two paragraph marks, the option's table, the
// template's content after ours and its bookmark), the messages and the failures.
#include "word_fixture.h"

using namespace wordtest;

TEST_F(WordExport, OvertimeHoldsThePiecesInOrderTheTableAndTheTemplateAfterThem)
{
    FrmNmVexla->Anexos->setPlainText("anexo");
    DtmNmVexla->QryAnexos->Edit();
    DtmNmVexla->QryAnexos->FieldByName("TEX_REP2").SetAsString(Rtf("ANEXO <<numreso>>\nanexo final"));
    Documento(Rtf(U("RESOLUCIÓN No. 120\nDE DICIEMBRE")), Rtf("CUERPO uno\ncuerpo final"),
              Rtf("SEGUNDO cuerpo"), Rtf(U("COMUNÍQUESE")));
    Horas(25);
    ASSERT_EQ(Exportar(0), QString());

    const auto doc = Leer("ResHorasExtras.docx");
    const QStringList bloques = Bloques(*doc);
    // Header, body (its last paragraph as two marks), annex (the same, the
    // second mark the table's place), table, second body, footer, then the template.
    const QStringList inicio{U("RESOLUCIÓN No. 120"), "DE DICIEMBRE", "CUERPO uno", "", "", "ANEXO <<numreso>>", "",
                             "[tabla 26x8]", "", "SEGUNDO cuerpo", U("COMUNÍQUESE")};
    ASSERT_GE(bloques.size(), inicio.size());
    EXPECT_EQ(bloques.mid(0, inicio.size()), inicio);
    EXPECT_TRUE(bloques.mid(inicio.size()).join('|').contains(U("Proyectó: Grupo de Nómina")));

    const auto* tabla = doc->First("w:tbl");
    QStringList anchos;
    for (const auto* c : tabla->All("w:gridCol"))
        anchos << c->Attr("w:w");
    EXPECT_EQ(anchos, QStringList({"1120", "1000", "1000", "1080", "2360", "1000", "580", "800"}));
    const auto filas = tabla->All("w:tr");
    QStringList titulos;
    for (const auto* c : filas[0]->All("w:tc")) {
        titulos << c->Text();
        EXPECT_EQ(c->First("w:jc")->Attr("w:val"), "center");
    }
    EXPECT_EQ(titulos, QStringList({U("IDENTIFICACIÓN"), "APELLIDOS", "NOMBRES", "TIPO VINCULACION", "DEPENDENCIA",
                                    "CONCEPTO", "HORAS", "VALOR"}));
    // The buffer from its first row: the last one filled, as it reads without an index.
    const auto celdas = filas[1]->All("w:tc");
    EXPECT_EQ(celdas[0]->Text(), "79000025");
    EXPECT_EQ(celdas[1]->Text(), "APELLIDO25");
    EXPECT_EQ(celdas[6]->Text(), "25,5");
    EXPECT_EQ(celdas[7]->Text(), "30856,25");
    EXPECT_EQ(filas[25]->All("w:tc")[1]->Text(), "APELLIDO1");
    for (const auto* sz : tabla->All("w:sz"))
        EXPECT_EQ(sz->Attr("w:val"), "12");
    EXPECT_TRUE(tabla->All("w:b").empty());
    EXPECT_EQ(tabla->First("w:tblBorders")->First("w:insideH")->Attr("w:val"), "single");

    // The bookmark holds the header's plain text, a paragraph a line.
    const auto* marca = doc->First("w:bookmarkStart");
    ASSERT_NE(marca, nullptr);
    const QString todo = bloques.join('|');
    EXPECT_TRUE(todo.contains(U("RESOLUCIÓN No. 120|DE DICIEMBRE|Proyectó")) || todo.endsWith(U("RESOLUCIÓN No. 120|DE DICIEMBRE")))
        << todo.toStdString();
    EXPECT_FALSE(todo.contains(U("(encabezado de la resolución)")));

    // The pieces stay, the last one written holding the header afterwards.
    EXPECT_EQ(Pieza("Plantillas.rtf"), rtl::ToCp1252(Rtf("CUERPO uno\ncuerpo final")));
    EXPECT_EQ(Pieza("Plantillas1.rtf"), rtl::ToCp1252(Rtf("ANEXO <<numreso>>\nanexo final")));
    EXPECT_EQ(Pieza("Plantillas2.rtf"), rtl::ToCp1252(Rtf("SEGUNDO cuerpo")));
    EXPECT_EQ(Pieza("Plantillas0.rtf"), rtl::ToCp1252(Rtf(U("RESOLUCIÓN No. 120\nDE DICIEMBRE"))));
    EXPECT_EQ(Pieza("Plantillas3.rtf"), Pieza("Plantillas0.rtf"));

    const QString ruta = QFileInfo(wrk + "ResHorasExtras.docx").absoluteFilePath();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, U("Archivo Generado Correctamenete en la Ruta : ") + ruta + " Desea abrir el archivo");
    EXPECT_EQ(abiertos, QStringList{ruta});
}

TEST_F(WordExport, EachOptionItsTemplateOutputAndTable)
{
    const struct {
        int opcion;
        const char* salida;
        const char* tabla;  // nullptr: none
    } casos[] = {
        {3, "ResPosesion.doc", nullptr},
        // No teleworking rows here: the titles only.
        {15, "ResTeleTrab.doc", "[tabla 1x5]"},
    };
    Documento(QString(), Rtf("CUERPO"), QString(), QString());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.salida);
        ASSERT_EQ(Exportar(c.opcion), QString());
        const auto doc = Leer(c.salida);
        const QStringList bloques = Bloques(*doc);
        if (c.tabla) {
            // Without header or annex the body's only paragraph gives its place to the table.
            EXPECT_EQ(bloques.mid(0, 2), QStringList({c.tabla, ""}));
        } else {
            EXPECT_TRUE(doc->All("w:tbl").empty());
            EXPECT_EQ(bloques.value(0), "CUERPO");
        }
        // Without a header the bookmark is emptied.
        EXPECT_FALSE(bloques.join('|').contains(U("(encabezado de la resolución)")));
    }
    EXPECT_FALSE(QFile::exists(wrk + "Plantillas0.rtf"));
}

TEST_F(WordExport, BadTemplatesFailInTheSystemsWordsAndLeaveNoFile)
{
    Documento(QString(), Rtf(U("CUERPO con € y ") + QChar(0x0151)), QString(), QString());
    // Missing: refused before anything is written.
    QFile::remove(wrk + "Formato_Resolucion.dot");
    EXPECT_EQ(Exportar(0), U("Ruta C:\\Zorvan\\Tolm\\nm\\wrk no existe la plantilla \"Formato_Resolucion.dot\""));
    EXPECT_FALSE(QFile::exists(wrk + "Plantillas.rtf"));

    // No Word document: the first piece is written, no output is left.
    QFile basura(wrk + "Formato_Resolucion.dot");
    ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
    basura.write("no es un documento");
    basura.close();
    EXPECT_EQ(Exportar(0), "Error Generando el Archivo en Word");
    EXPECT_FALSE(QFile::exists(wrk + "ResHorasExtras.docx"));
    // Characters outside code page 1252 travel as RTF escapes, the others as their byte.
    EXPECT_TRUE(Pieza("Plantillas.rtf").contains("CUERPO con \x80 y \\u337?"));

    // A package that breaks once assembly started: the same, and nothing half written.
    ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
    basura.write("PK\x03\x04roto");
    basura.close();
    EXPECT_EQ(Exportar(0), "Error Generando el Archivo en Word");
    EXPECT_EQ(QDir(wrk).entryList(QDir::Files | QDir::Hidden),
              QStringList({"Formato_Posesion.dot", "Formato_Resolucion.dot", "Plantillas.rtf"}));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(WordExport, AFileThatCannotBeWrittenFailsInTheSystemsWordsAndLeavesNoHalfFile)
{
    // The work folder but the pieces, which stay by design.
    const auto listado = [this] {
        QStringList l = QDir(wrk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        l.removeIf([this](const QString& f) { return f.startsWith("Plantillas") && QFileInfo(wrk + f).isFile(); });
        return l;
    };
    Documento(QString(), Rtf("CUERPO"), Rtf("SEGUNDO cuerpo"), QString());
    Horas(3);
    const struct {
        const char* ocupado;  // the file name a folder holds
        bool salidaPrevia;    // a good output of an earlier run is there
    } casos[] = {
        {"ResHorasExtras.docx", false},
        // A later piece: the earlier output stays whole.
        {"Plantillas2.rtf", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ocupado);
        QFile::remove(wrk + "ResHorasExtras.docx");
        QByteArray previa;
        if (c.salidaPrevia) {
            ASSERT_EQ(Exportar(0), QString());
            previa = Pieza("ResHorasExtras.docx");
            ASSERT_FALSE(previa.isEmpty());
        }
        QFile::remove(wrk + c.ocupado);
        ASSERT_TRUE(QDir(wrk).mkpath(QString(c.ocupado) + "/dentro"));
        const QStringList antes = listado();
        dialogs.clear();
        abiertos.clear();

        EXPECT_EQ(Exportar(0), "Error Generando el Archivo en Word");
        EXPECT_EQ(listado(), antes);
        EXPECT_TRUE(QFileInfo(wrk + c.ocupado + "/dentro").isDir());
        EXPECT_EQ(Pieza("ResHorasExtras.docx"), previa);
        EXPECT_TRUE(dialogs.shown().isEmpty());
        EXPECT_TRUE(abiertos.isEmpty());

        // The name free again, the next export works.
        ASSERT_TRUE(QDir(wrk + c.ocupado).removeRecursively());
        EXPECT_EQ(Exportar(0), QString());
        EXPECT_EQ(Bloques(*Leer("ResHorasExtras.docx")).mid(0, 3), QStringList({"[tabla 4x8]", "", "SEGUNDO cuerpo"}));
    }
}

TEST_F(WordExport, BrokenRtfInAPieceGivesWhatCanBeRead)
{
    // Groups left open, a stray closing brace with text after it, a bad hex
    // escape, an unknown control word and a text cut inside a control word.
    Documento("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ENCABEZADO {\\b abierto\\par sigue",
              "{\\rtf1 CUERPO uno\\par CUERPO dos}} sobra", "{\\rtf1 SEGUNDO \\'zz mal \\palabrarara7 fin}",
              "{\\rtf1 PIE final\\pa");
    ASSERT_EQ(Exportar(3), QString());
    const QStringList bloques = Bloques(*Leer("ResPosesion.doc"));
    // The text after the document's closing brace is not the document's; the
    // letters of a bad escape stay, an unknown word goes.
    const QStringList inicio{"ENCABEZADO abierto", "sigue", "CUERPO uno", "", "", "SEGUNDO zz mal fin", "PIE final"};
    ASSERT_GE(bloques.size(), inicio.size());
    EXPECT_EQ(bloques.mid(0, inicio.size()), inicio);
    // The header's text read back from its broken piece fills the bookmark.
    EXPECT_TRUE(bloques.mid(inicio.size()).join('|').contains("ENCABEZADO abierto|sigue")) << bloques.join('|').toStdString();
}
