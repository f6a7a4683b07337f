/*
 * Parses RTF, partly from sample files and partly from strings built in place, and checks the
 * resulting Document: blocks, runs, formats, tables, pictures and plain text. Para and TableAt
 * pick a block by its index, RunWith finds a run by a piece of its text, and PlainText flattens a
 * document into one string. Paragraphs and tables share one numbering, so a block added to a
 * sample shifts the indexes after it. Indents, cell edges and display sizes are in twips, 1440 to
 * the inch, while font sizes are in points. Each test parses its own input and leaves no state for
 * the next.
 */
#include "rtf/reader.h"

#include "support.h"

using namespace rtf;
using namespace rtftest;

TEST(RtfReader, WordProcessorFileKeepsTextAndSkipsWhatIsNotShown)
{
    const Document d = ParseRtf(Sample("procesador.rtf"));
    // Five paragraphs and one table, which stands at index 4. The count is asserted first because
    // the lines below index into the blocks.
    ASSERT_EQ(d.blocks.size(), 6u);
    EXPECT_EQ(d.defaultFont, "Times New Roman");
    EXPECT_EQ(Para(d, 0).text(), QString::fromUtf8("RESOLUCIÓN No. <<numreso>>"));
    EXPECT_EQ(Para(d, 1).text(), QString::fromUtf8("Que el señor <<nomempl>> identificado con cédula, tachado rojo resaltado."));
    // A line break inside a paragraph becomes U+2028 in its text and opens no new block; a tab
    // stays a tab character.
    EXPECT_EQ(Para(d, 2).text(), QString::fromUtf8("Bogotá D.C.\tfecha\u2028segunda línea"));
    // \u8364 with its one fallback character; \uc2 then drops two \'97 after the dash;
    // a field shows its result, not its instruction.
    EXPECT_EQ(Para(d, 3).text(), QString::fromUtf8("Después del salto: €uros y— guion enlace"));
    EXPECT_EQ(Para(d, 5).text(), "Fin del documento.");

    const QString all = PlainText(d);
    // Words from parts of the file that are not body text. A group wrongly read as body would
    // bring one of them into the plain text.
    for (const char* hidden : {"Encabezado", "Pie que", "Normal", "heading", "Oficina", "prueba", "Procesador",
                               "HYPERLINK", "Helvetica"})
        EXPECT_FALSE(all.contains(QLatin1String(hidden))) << hidden;
}

TEST(RtfReader, CharacterFormattingFollowsGroupsAndToggles)
{
    const Document d = ParseRtf(Sample("procesador.rtf"));
    // A piece of the run's text is enough to find it; this one stops before the accented letter.
    const rtf::Run* title = RunWith(Para(d, 0), "RESOLUCI");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->format.bold);
    EXPECT_EQ(title->format.fontFamily, "Arial");
    EXPECT_DOUBLE_EQ(title->format.pointSize, 14.0);

    const Paragraph& p = Para(d, 1);
    // Each span sets at most one of the four flags, so a toggle that outlives its group shows up
    // as a second flag on a later span.
    const struct {
        const char* text;
        bool bold, italic, underline, strike;
    } spans[] = {
        {"Que el se", false, false, false, false}, {"<<nomempl>>", true, false, false, false},
        {"identificado", false, true, false, false}, {"dula", false, false, true, false},
        {"tachado", false, false, false, true},
    };
    for (const auto& s : spans) {
        const rtf::Run* r = RunWith(p, QString::fromUtf8(s.text));
        ASSERT_TRUE(r) << s.text;
        EXPECT_EQ(r->format.bold, s.bold) << s.text;
        EXPECT_EQ(r->format.italic, s.italic) << s.text;
        EXPECT_EQ(r->format.underline, s.underline) << s.text;
        EXPECT_EQ(r->format.strike, s.strike) << s.text;
        // Same family and size on every span: the title's Arial 14 must not carry over into this
        // paragraph.
        EXPECT_EQ(r->format.fontFamily, "Times New Roman") << s.text;
        EXPECT_DOUBLE_EQ(r->format.pointSize, 12.0) << s.text;
    }
    // The whole tag is one run: the tag filler finds it in one piece.
    EXPECT_EQ(RunWith(p, "<<nomempl>>")->text, "<<nomempl>>");
    EXPECT_EQ(RunWith(p, "rojo")->format.color, QColor(255, 0, 0));
    // An invalid QColor means that no colour was set, which is different from black or white. Red
    // text must not count as a highlight either.
    EXPECT_FALSE(RunWith(p, "rojo")->format.background.isValid());
    EXPECT_EQ(RunWith(p, "resaltado")->format.background, QColor(255, 255, 0));
    EXPECT_FALSE(RunWith(p, "Que el")->format.color.isValid());
}

TEST(RtfReader, ParagraphFormattingAndPageBreak)
{
    const Document d = ParseRtf(Sample("procesador.rtf"));
    EXPECT_EQ(Para(d, 0).format.align, Align::Center);
    const ParaFormat& f = Para(d, 1).format;
    EXPECT_EQ(f.align, Align::Justify);
    EXPECT_EQ(f.leftIndent, 720);
    EXPECT_EQ(f.rightIndent, 360);
    // The first-line indent is relative to the left indent: 720 - 360 starts the first line at
    // 360, a hanging indent.
    EXPECT_EQ(f.firstIndent, -360);
    EXPECT_EQ(f.spaceBefore, 120);
    EXPECT_EQ(f.spaceAfter, 240);
    // With lineMultiple set, 240 stands for single spacing, so 360 / 240 is one and a half lines.
    EXPECT_EQ(f.lineSpacing, 360);
    EXPECT_TRUE(f.lineMultiple);
    // \pard resets everything the previous paragraph had.
    EXPECT_EQ(Para(d, 2).format.align, Align::Right);
    EXPECT_EQ(Para(d, 2).format.leftIndent, 0);
    // The break belongs to the paragraph that starts the new page, index 3, and not to the one
    // before it.
    EXPECT_FALSE(Para(d, 2).format.pageBreakBefore);
    EXPECT_TRUE(Para(d, 3).format.pageBreakBefore);
    EXPECT_EQ(Para(d, 5).format.spaceAfter, 200);
}

TEST(RtfReader, WordTableWithOwnDefinitionsAndSpans)
{
    const Document d = ParseRtf(Sample("procesador.rtf"));
    const Table& t = TableAt(d, 4);
    ASSERT_EQ(t.rows.size(), 2u);
    const Row& head = t.rows[0];
    ASSERT_EQ(head.cells.size(), 3u);
    EXPECT_EQ(head.gap, 70);
    EXPECT_EQ(head.cells[0].text(), QString::fromUtf8("Código"));
    EXPECT_EQ(head.cells[1].text(), "Nombre");
    EXPECT_EQ(head.cells[2].text(), "Valor");
    // Edges are positions, not widths: the second and third columns are 5000 - 2000 and 8000 -
    // 5000, both 3000 wide.
    EXPECT_EQ(head.cells[0].rightEdge, 2000);
    EXPECT_EQ(head.cells[1].rightEdge, 5000);
    EXPECT_EQ(head.cells[2].rightEdge, 8000);
    // QColor() is a border without a colour of its own. Comparing whole Borders values checks all
    // four sides at once.
    const Border single{BorderStyle::Single, 10, QColor()};
    EXPECT_EQ(head.cells[0].borders, (Borders{single, single, single, single}));
    EXPECT_EQ(head.cells[1].borders.top, (Border{BorderStyle::Double, 15, QColor()}));
    EXPECT_FALSE(head.cells[1].borders.left.present());
    EXPECT_FALSE(head.cells[2].borders.top.present());

    const Row& second = t.rows[1];
    ASSERT_EQ(second.cells.size(), 2u);
    // A merged cell shows only in its right edge: this row has two cells, and the first ends at
    // 5000, where the header's second column ends.
    EXPECT_EQ(second.cells[0].rightEdge, 5000);
    // The text of a cell joins its paragraphs with a line end, so two paragraphs give one \n.
    EXPECT_EQ(second.cells[0].text(), QString::fromUtf8("Dos columnas\nsegundo párrafo"));
    EXPECT_EQ(second.cells[0].paragraphs.size(), 2u);
    EXPECT_TRUE(RunWith(second.cells[1].paragraphs[0], "1.000")->format.bold);
}

TEST(RtfReader, ModuleListTableReusesTheHeaderDefinition)
{
    const Document d = ParseRtf(Sample("tabla_modulo.rtf"));
    // A paragraph, the table, the empty paragraph that ends it, and the closing line.
    ASSERT_EQ(d.blocks.size(), 4u);
    const Table& t = TableAt(d, 1);
    ASSERT_EQ(t.rows.size(), 4u);
    // The row border names black explicitly and the cell border has no colour. The two are not
    // equal as QColor values, so the reader has to keep them apart.
    const Border row{BorderStyle::Single, 10, QColor(0, 0, 0)};
    const Border cell{BorderStyle::Single, 15, QColor()};
    // The same gap, edges and borders are expected on all four rows, because a row without a
    // definition of its own takes the one before it.
    for (const Row& r : t.rows) {
        EXPECT_EQ(r.gap, 15);
        // A negative left puts the table's edge 29 twips outside the text margin.
        EXPECT_EQ(r.left, -29);
        EXPECT_EQ(r.borders, (Borders{row, row, row, row}));
        ASSERT_EQ(r.cells.size(), 3u);
        EXPECT_EQ(r.cells[0].rightEdge, 1500);
        EXPECT_EQ(r.cells[1].rightEdge, 5600);
        EXPECT_EQ(r.cells[2].rightEdge, 7600);
        for (const Cell& c : r.cells)
            EXPECT_EQ(c.borders, (Borders{cell, cell, cell, cell}));
    }
    // Leading blanks belong to the cell text and are not trimmed. The empty first cell of the last
    // row still counts as a cell; without it the total would move one column to the left.
    const QString texts[4][3] = {
        {"CONCEPTO", "NOMBRE", "VALOR"},
        {"10", QString::fromUtf8(" SUELDO BÁSICO"), " $ 1.000.000"},
        {"25", QString::fromUtf8(" PRIMA TÉCNICA"), " $ 234.568"},
        {"", " TOTAL DEVENGADOS", " $ 1.234.568"},
    };
    const Align aligns[4][3] = {
        {Align::Center, Align::Center, Align::Center},
        {Align::Center, Align::Left, Align::Right},
        {Align::Center, Align::Left, Align::Right},
        {Align::Center, Align::Center, Align::Right},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            const Cell& cellAt = t.rows[size_t(r)].cells[size_t(c)];
            EXPECT_EQ(cellAt.text(), texts[r][c]) << r << "," << c;
            // at(0) throws when a cell has no paragraph, so even the empty cell must hold one,
            // with its alignment.
            EXPECT_EQ(cellAt.paragraphs.at(0).format.align, aligns[r][c]) << r << "," << c;
        }
    EXPECT_TRUE(RunWith(t.rows[0].cells[1].paragraphs[0], "NOMBRE")->format.bold);
    EXPECT_FALSE(RunWith(t.rows[1].cells[1].paragraphs[0], "SUELDO")->format.bold);
    EXPECT_TRUE(RunWith(t.rows[3].cells[2].paragraphs[0], "1.234.568")->format.bold);
    EXPECT_EQ(t.rows[0].cells[0].paragraphs[0].format.lineSpacing, 252);

    // The table end is an empty paragraph of its own outside the table.
    EXPECT_TRUE(Para(d, 2).runs.empty());
    EXPECT_EQ(Para(d, 2).format.rightIndent, 2160);
    EXPECT_EQ(Para(d, 3).text(), QString::fromUtf8("Comuníquese."));
}

TEST(RtfReader, PicturesWithAndWithoutDisplaySizes)
{
    const Document d = ParseRtf(Sample("imagenes.rtf"));
    ASSERT_EQ(d.blocks.size(), 3u);
    const Paragraph& first = Para(d, 0);
    // A picture is a run of its own, placed among the text runs in reading order.
    ASSERT_EQ(first.runs.size(), 2u);
    ASSERT_TRUE(first.runs[1].picture);
    const Picture& png = *first.runs[1].picture;
    EXPECT_EQ(png.format, Picture::Format::Png);
    // The data holds decoded bytes: a PNG starts with this signature, not with the hex digits that
    // spell it.
    EXPECT_TRUE(png.data.startsWith("\x89PNG"));
    EXPECT_EQ(png.picw, 80);
    EXPECT_EQ(png.pich, 60);
    // The file declares 80 by 60, but the pixel size comes from the image itself. The display size
    // below follows from it: one pixel at 96 per inch is 1440 / 96 = 15 twips, so 3 by 2 pixels
    // give 45 by 30.
    EXPECT_EQ(png.pixelSize(), QSize(3, 2));
    // No goal size: the picture's own pixels at 96 per inch.
    EXPECT_EQ(png.displaySize(), QSize(45, 30));

    // The shape form and its metafile fallback hold one picture.
    const Paragraph& second = Para(d, 1);
    // Reading both forms would give two runs, the same picture twice.
    ASSERT_EQ(second.runs.size(), 1u);
    ASSERT_TRUE(second.runs[0].picture);
    const Picture& jpeg = *second.runs[0].picture;
    EXPECT_EQ(jpeg.format, Picture::Format::Jpeg);
    EXPECT_EQ(jpeg.pixelSize(), QSize(4, 3));
    // A size given in the file wins over the pixels, even when it distorts the picture: 4 by 3
    // pixels alone would give 60 by 45.
    EXPECT_EQ(jpeg.displaySize(), QSize(300, 900));

    // Metafiles are left out; the text around them stays.
    const Paragraph& third = Para(d, 2);
    ASSERT_EQ(third.runs.size(), 1u);
    EXPECT_EQ(third.text(), "Metaarchivo omitido");
}

TEST(RtfReader, BinaryPictureData)
{
    const Document sample = ParseRtf(Sample("imagenes.rtf"));
    const QByteArray bytes = Para(sample, 0).runs[1].picture->data;
    // \bin gives the byte count, and the one space after it is a separator outside that count. The
    // reader has to go by the count, because raw bytes may hold braces or backslashes. The x
    // behind the group shows that reading resumes at the right byte.
    const QByteArray rtf = "{\\rtf1{\\pict\\pngblip\\picwgoal300\\bin" + QByteArray::number(bytes.size()) + " " + bytes + "}x}";
    const Document d = ParseRtf(rtf);
    ASSERT_EQ(Para(d, 0).runs.size(), 2u);
    ASSERT_TRUE(Para(d, 0).runs[0].picture);
    EXPECT_EQ(Para(d, 0).runs[0].picture->data, bytes);
    // One goal side given: the other keeps the picture's proportions.
    EXPECT_EQ(Para(d, 0).runs[0].picture->displaySize(), QSize(300, 200));
    EXPECT_EQ(Para(d, 0).runs[1].text, "x");
}

TEST(RtfReader, SpecialCharactersAndEscapes)
{
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"a\\~b", "a\u00A0b"},        {"a\\-b", "a\u00ADb"},       {"a\\_b", "a\u2011b"},
        {"\\{\\}\\\\", "{}\\"},        {"\\emdash\\endash", "—–"},  {"\\lquote x\\rquote", "‘x’"},
        {"\\ldblquote x\\rdblquote", "“x”"}, {"\\bullet", "•"},    {"\\'80\\'f1\\'d1", "€ñÑ"},
        {"\xe1\xe9\x93", "áé“"},       {"\\u-3913?x", "\uF0B7x"},   {"\\uc0\\u8364 x", "€x"},
        {"\\u55357?\\u56832?", "😀"},  {"a\\line b", "a\u2028b"},   {"a\\tab b", "a\tb"},
    };
    for (const auto& c : cases) {
        const Document d = ParseRtf("{\\rtf1\\ansi\\ansicpg1252 " + QByteArray(c.rtf) + "}");
        // None of the inputs ends in \par; the text left at the closing brace still makes a
        // paragraph.
        ASSERT_EQ(d.blocks.size(), 1u) << c.rtf;
        EXPECT_EQ(Para(d, 0).text(), QString::fromUtf8(c.text)) << c.rtf;
    }
}

TEST(RtfReader, RichEditListsBecomeListItems)
{
    // The second item has only its marker group and no \pard, so it stays in the list; the \pard
    // before "tres" ends it. The fourth has \ls1 but no list table to refer to, and reads as
    // Decimal with the marker "1." left out of its text. The fifth has a marker but no \ls after
    // \pard.
    const Document d = ParseRtf(QByteArray(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
        "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 uno\\par"
        "{\\pntext\\f1\\'B7\\tab}dos\\par\\pard tres\\par"
        "{\\listtext 1.\\tab}\\ls1 cuatro\\par\\pard {\\listtext *\\tab}cinco\\par}"));
    ASSERT_EQ(d.blocks.size(), 5u);
    EXPECT_EQ(Para(d, 0).text(), "uno");
    EXPECT_EQ(Para(d, 0).format.list, ListKind::Bullet);
    EXPECT_EQ(Para(d, 1).format.list, ListKind::Bullet);
    EXPECT_EQ(Para(d, 1).text(), "dos");
    EXPECT_EQ(Para(d, 2).format.list, ListKind::None);
    EXPECT_EQ(Para(d, 3).format.list, ListKind::Decimal);
    EXPECT_EQ(Para(d, 3).text(), "cuatro");
    // Fallback text of a paragraph that is no list item stays visible.
    EXPECT_EQ(Para(d, 4).text(), "*\tcinco");
}

TEST(RtfReader, DamagedTextYieldsWhatCouldBeRead)
{
    // A hundred thousand nested groups: a reader that called itself for each brace could run out
    // of stack.
    const QByteArray deep = QByteArray(100000, '{') + "hondo" + QByteArray(100000, '}');
    // One row with 200 cell definitions and 200 cells, for the limit checked at the end of the
    // test.
    QByteArray wide = "{\\rtf1\\trowd";
    for (int i = 1; i <= 200; ++i)
        wide += "\\cellx" + QByteArray::number(i * 50);
    for (int i = 1; i <= 200; ++i)
        wide += "\\intbl c" + QByteArray::number(i) + "\\cell";
    wide += "\\row}";
    const struct {
        QByteArray rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1 sin cierre", "sin cierre"},
        {"{\\rtf1 {\\b abierto", "abierto"},
        {"{\\rtf1 uno}}} dos{", "uno"},
        {"{\\rtf1 a\\'e", "a"},
        {"{\\rtf1 a\\'", "a"},
        {"{\\rtf1 a\\'zzb}", "azzb"},
        {"{\\rtf1 a\\", "a"},
        {"{\\rtf1 a\\pa", "a"},
        {"{\\rtf1 \\u99999999?x}", "x"},
        {"{\\rtf1 \\uc99999999\\u243 abcdefghijklmnopqrstuvwxyz}", "\u00F3qrstuvwxyz"},
        {"{\\rtf1 x\\bin99999999999 abc}", "x"},
        {"{\\rtf1 x\\bin-5 abc}", "xabc"},
        {"{\\rtf1 {\\pict\\pngblip 89504e4", ""},
        {"{\\rtf1 {\\fonttbl{\\f0 Arial", ""},
        {"{\\rtf1 a\\cell b\\row c}", "a\tb\nc"},
        // A nested table's cells read as tab-separated text of the outer cell.
        {"{\\rtf1 \\intbl a\\nestcell b{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}{\\nonesttables x}\\cell\\row}", "a\tb"},
        {"{\\rtf1 \\intbl x\\par", "x"},
        {"{\\rtf1 \\row\\cell\\row}", ""},
        {"{\\rtf1 " + deep + " fin}", "hondo fin"},
    };
    for (const auto& c : cases) {
        Document d;
        // Only the first 40 bytes go into the message, since the nested case is over 200000 bytes
        // long.
        ASSERT_NO_THROW(d = ParseRtf(c.rtf)) << c.rtf.left(40).constData();
        EXPECT_EQ(PlainText(d), QString::fromUtf8(c.text)) << c.rtf.left(40).constData();
    }

    // A number too large for an integer is clamped, not wrapped. \fs counts half points, so the
    // limit of 1638 points corresponds to \fs3276.
    const Document big = ParseRtf(QByteArray("{\\rtf1 \\fs999999999999999999999 x}"));
    EXPECT_DOUBLE_EQ(Para(big, 0).runs.at(0).format.pointSize, 1638.0);

    const Document many = ParseRtf(wide);
    const Table& t = TableAt(many, 0);
    ASSERT_EQ(t.rows.size(), 1u);
    // A row holds at most 64 cells. The text of the cells beyond that goes into the last one,
    // which is why it ends with c200 and nothing is lost.
    ASSERT_EQ(t.rows[0].cells.size(), 64u);
    EXPECT_TRUE(t.rows[0].cells.back().text().endsWith("c200"));
}

TEST(RtfReader, TextThatIsNotRtf)
{
    try {
        ParseRtf(QByteArray("Hola\r\nmundo"));
        FAIL() << "no error";
    } catch (const RtfError& e) {
        EXPECT_EQ(e.message(), "El texto no tiene formato RTF");
    }
    // A brace and a similar word are not enough; the header has to be \rtf itself.
    EXPECT_THROW(ParseRtf(QByteArray("{\\rtx1 casi}")), RtfError);

    ParseOptions plain;
    plain.acceptPlainText = true;
    // The literal is split after \xf1 because the compiler would read the "d" as one more hex
    // digit. The closing line end opens a third, empty paragraph.
    const Document d = ParseRtf(QByteArray("Hola\r\nmu\xf1" "do\n"), plain);
    ASSERT_EQ(d.blocks.size(), 3u);
    EXPECT_EQ(Para(d, 1).text(), QString::fromUtf8("muñdo"));
    // PlainText takes text that is not RTF without any option, and reads both \r\n and a lone \r
    // as line ends.
    EXPECT_EQ(PlainText(QByteArray("a\r\nb\rc")), "a\nb\nc");

    // Empty or blank input is no error, unlike other text without a header: it gives a document
    // without blocks.
    EXPECT_TRUE(ParseRtf(QByteArray()).blocks.empty());
    EXPECT_TRUE(ParseRtf(QByteArray(" \r\n")).blocks.empty());
    // Leading blanks before the header are tolerated, as rich-text controls do.
    EXPECT_EQ(PlainText(ParseRtf(QByteArray("\r\n {\\rtf1 ok}"))), "ok");
}

TEST(RtfReader, PlainTextOfTablesAndParagraphs)
{
    // Cells are joined with tabs and rows with line ends. The total's row starts with a tab
    // because its first cell is empty, and the blank line is the empty paragraph after the table.
    EXPECT_EQ(PlainText(Sample("tabla_modulo.rtf")),
              QString::fromUtf8("ARTÍCULO PRIMERO: Reconocer los conceptos:\n"
                                "CONCEPTO\tNOMBRE\tVALOR\n"
                                "10\t SUELDO BÁSICO\t $ 1.000.000\n"
                                "25\t PRIMA TÉCNICA\t $ 234.568\n"
                                "\t TOTAL DEVENGADOS\t $ 1.234.568\n"
                                "\n"
                                "Comuníquese."));
    EXPECT_EQ(PlainText(Sample("richedit.rtf")), QString::fromUtf8("Primera línea del anexo\nSegunda"));
    // Line breaks read as line ends, soft hyphens disappear.
    EXPECT_EQ(PlainText(QByteArray("{\\rtf1 uno\\line dos\\par tres\\-cuatro}")), "uno\ndos\ntrescuatro");
}

TEST(RtfReader, QStringInputKeepsCharactersOutsideTheCodePage)
{
    // Omega has no place in code page 1252, so turning the string into bytes of that page would
    // lose it. The \'e1 escape is still decoded through the code page and gives "á".
    const Document d = ParseRtf(QString::fromUtf8("{\\rtf1 Ωmega ñ \\'e1}"));
    EXPECT_EQ(Para(d, 0).text(), QString::fromUtf8("Ωmega ñ á"));
}
