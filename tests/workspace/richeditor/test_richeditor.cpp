// The annex editor: the RTF it gives back keeps what its commands did, the
// ruler's arithmetic, formats on the selection or on what is typed next, the
// file commands and their questions, and its captions and shortcuts.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>

#include <gtest/gtest.h>

#include "URichEditor.h"
#include "data/PDataSource.h"
#include "fixtures.h"
#include "rtf/reader.h"
#include "ui/scripteddialogs.h"

namespace {

// Gives each test its own editor, dialog script and temporary folder. The application object is
// made in SetUpTestSuite because that runs before the first fixture is constructed, and the editor
// member is a widget that needs it.
class RichEditor : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }
    void SetUp() override { ed.resize(790, 590); }
    // textCursor() returns a copy, but the copy carries the character format pending at the caret.
    // Text inserted here therefore takes a format chosen with nothing selected, as typed text
    // would.
    void Escribir(const QString& texto) { ed.Editor->textCursor().insertText(texto); }
    void SeleccionarTodo() {
        QTextCursor c = ed.Editor->textCursor();
        c.select(QTextCursor::Document);
        // The selection was made on a copy of the cursor, so the editor does not see it until the
        // copy is set back.
        ed.Editor->setTextCursor(c);
    }
    TFrmRichEditor ed;
    ui::ScriptedDialogs dialogs;
    QTemporaryDir tmp;
};

} // namespace

// Formats one paragraph through the real buttons, adds a bulleted one, and checks the result after
// a round trip through GetRTF and CargarRTF, so that both the writing and the reading of each
// format are covered.
TEST_F(RichEditor, GetRtfKeepsWhatTheCommandsDid)
{
    Escribir(QString::fromUtf8("Artículo <<numreso>> de la señora"));
    SeleccionarTodo();
    ed.BoldButton->click();
    ed.ItalicButton->click();
    ed.UnderlineButton->click();
    ed.JustifyAlign->click();
    // Releasing the left marker at 32 should give a left indent of 23 points, the figure
    // RulerArithmetic works out for the same position.
    ed.SoltarMarcador(ed.LeftInd, 32);
    QTextCursor fin = ed.Editor->textCursor();
    // Moving to the end drops the selection, so the bullets button acts on the new second
    // paragraph and leaves the first as it was.
    fin.movePosition(QTextCursor::End);
    fin.insertBlock();
    ed.Editor->setTextCursor(fin);
    ed.BulletsButton->click();
    Escribir("punto");

    const QString rtf = GetRTF(ed.Editor);
    EXPECT_TRUE(rtf.startsWith("{\\rtf"));
    EXPECT_TRUE(rtf.contains("<<numreso>>")) << "a tag stays whole";
    // Read back into a fresh control: the formats are there.
    QTextEdit otro;
    otro.setAcceptRichText(false);
    CargarRTF(&otro, rtf);
    const QTextBlock primero = otro.document()->firstBlock();
    EXPECT_EQ(primero.text(), QString::fromUtf8("Artículo <<numreso>> de la señora"));
    EXPECT_TRUE(primero.blockFormat().alignment() & Qt::AlignJustify);
    // The block margin is in pixels and the indent in points, at 0.75 point to a pixel: 23 points
    // are about 30.67 pixels. The half point of tolerance absorbs rounding on the way through RTF.
    EXPECT_NEAR(primero.blockFormat().leftMargin() * 0.75, 23, 0.5);
    const QTextCharFormat cf = primero.begin().fragment().charFormat();
    EXPECT_GT(cf.fontWeight(), QFont::Medium);
    EXPECT_TRUE(cf.fontItalic());
    EXPECT_TRUE(cf.fontUnderline());
    const QTextBlock segundo = primero.next();
    EXPECT_TRUE(segundo.textList() || segundo.text().contains("punto")) << segundo.text().toStdString();
    EXPECT_TRUE(segundo.text().endsWith("punto"));

    // A control in plain-text mode gives RTF all the same and is left rich.
    otro.setAcceptRichText(false);
    EXPECT_TRUE(GetRTF(&otro).startsWith("{\\rtf"));
    EXPECT_TRUE(otro.acceptRichText());
}

// Checks both directions of the ruler without a window. In the second row 18 points of first
// indent are 24 pixels, plus 2 gives 26; the left marker stands at first plus left, 54 points or
// 72 pixels, plus 2 gives 74; the right one at 700 - 14 - 12 = 674.
TEST_F(RichEditor, RulerArithmetic)
{
    // Marker left edges from the indents (points), and indents from a released marker.
    const struct { double first, left, right; int width; int ePrimera, eIzquierda, eDerecha; } posiciones[] = {
        {0, 0, 0, 700, 2, 2, 686}, {18, 36, 9, 700, 26, 74, 674}, {-18, 36, 0, 500, -22, 26, 486}};
    for (const auto& p : posiciones) {
        const auto m = TFrmRichEditor::PosicionMarcadores(p.first, p.left, p.right, p.width);
        EXPECT_EQ(m.primera, p.ePrimera);
        EXPECT_EQ(m.izquierda, p.eIzquierda);
        EXPECT_EQ(m.derecha, p.eDerecha);
    }
    EXPECT_EQ(TFrmRichEditor::SangriaIzquierda(32, 5, 0), 23);  // (32 + 5 - 6) * 3/4 = 23.25
    // The third argument comes straight off the result: 23 - 10 = 13.
    EXPECT_EQ(TFrmRichEditor::SangriaIzquierda(32, 5, 10), 13);
    EXPECT_EQ(TFrmRichEditor::SangriaPrimera(2, 5), 0);
    // The right marker where no right indent put it gives none back.
    EXPECT_EQ(TFrmRichEditor::SangriaDerecha(686, 5, 700), 0);
    EXPECT_EQ(TFrmRichEditor::SangriaDerecha(600, 5, 700), 65);  // 103 * 3/4 = 77.25 -> 77 - 12
}

TEST_F(RichEditor, FormatsActOnTheSelectionOrOnWhatIsTypedNext)
{
    Escribir("antes ");
    ed.BoldButton->click();  // nothing selected
    Escribir("nuevo");
    const QTextBlock b = ed.Editor->document()->firstBlock();
    // A block is split into fragments wherever the character format changes, so finding the two
    // words in separate fragments already shows that bold began at the second one.
    auto it = b.begin();
    EXPECT_EQ(it.fragment().text(), "antes ");
    EXPECT_LE(it.fragment().charFormat().fontWeight(), QFont::Normal);
    ++it;
    EXPECT_EQ(it.fragment().text(), "nuevo");
    EXPECT_GT(it.fragment().charFormat().fontWeight(), QFont::Medium);

    // A size that is no whole number: the conversion message, the size kept.
    ed.FontSize->setText("12");
    ed.FontSizeChange();
    ed.FontSize->setText("x");
    EXPECT_THROW(ed.FontSizeChange(), std::exception);
    EXPECT_EQ(ed.Editor->currentCharFormat().fontPointSize(), 12);

    // Cut and copy only with a selection.
    EXPECT_FALSE(ed.EditCopyCmd->isEnabled());
    SeleccionarTodo();
    EXPECT_TRUE(ed.EditCopyCmd->isEnabled());
    EXPECT_TRUE(ed.EditCutCmd->isEnabled());
}

// Runs new, save, save as and open in sequence on one editor; each step starts from the file name
// and text the previous one left.
TEST_F(RichEditor, FilesOpenSaveAndTheirQuestions)
{
    ui::ScopedDialogs scoped(dialogs);
    Escribir("texto");
    ed.FileNewCmd->trigger();
    EXPECT_TRUE(ed.Editor->document()->isEmpty());
    EXPECT_EQ(ed.FileName(), "Untitled");

    // Saving right after "Nuevo" asks for a name.
    Escribir("guardado");
    const QString archivo = tmp.filePath("anexo.rtf");
    dialogs.QueuePath(archivo);
    ed.FileSaveCmd->trigger();
    // One dialog in the record also shows that the new-file command, run before on modified text,
    // asked nothing.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, ui::ScriptedDialogs::Kind::SaveFile);
    ASSERT_TRUE(QFile::exists(archivo));
    EXPECT_EQ(ed.FileName(), archivo);
    EXPECT_FALSE(ed.Editor->document()->isModified());

    // Onto an existing file only with a Yes.
    Escribir(" otra vez");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    dialogs.QueuePath(archivo);
    dialogs.QueueConfirm(false);
    ed.FileSaveAsCmd->trigger();
    EXPECT_EQ(dialogs.shown().last().text, "OK to overwrite " + archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    f.close();

    // A text file opens as text; a file that cannot be read changes nothing.
    const QString txt = tmp.filePath("notas.txt");
    QFile t(txt);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // The byte E9 is é in Latin-1 and Windows-1252 but is not valid UTF-8 on its own, so the
    // expected é shows that the file is read in a single-byte encoding.
    t.write("solo texto\xe9");
    t.close();
    ed.AbrirArchivo(txt, true);
    EXPECT_EQ(ed.Editor->toPlainText(), QString::fromUtf8("solo textoé"));
    EXPECT_TRUE(ed.Editor->isReadOnly());
    // The failing open follows a successful one on purpose: there is a name and a text that must
    // both survive the exception.
    EXPECT_THROW(ed.AbrirArchivo(tmp.filePath("no-existe.rtf")), std::exception);
    EXPECT_EQ(ed.FileName(), txt);
    EXPECT_EQ(ed.Editor->toPlainText(), QString::fromUtf8("solo textoé"));
}

TEST_F(RichEditor, CaptionsShortcutsHintsAndStatus)
{
    EXPECT_EQ(ed.windowTitle(), "Editar cuerpo del certificado");
    const struct { QAction* a; const char* caption; const char* shortcut; const char* hint; } comandos[] = {
        {ed.FileNewCmd, "&Nuevo", "Ctrl+N", "Crear un nuevo archivo como cuerpo del certificado"},
        {ed.FileOpenCmd, "&Abrir archivo...", "Ctrl+O", "Abrir un archivo como cuerpo del certificado"},
        {ed.FileSaveCmd, "&Guardar en archivo", "Ctrl+S", "Guardar en un archivo"},
        {ed.FileSaveAsCmd, "Guardar como...", "", "Guardar el contenido de la certificación en un nuevo archivo"},
        {ed.FilePrintCmd, "&Imprimir", "Ctrl+P", "Imprimir el cuerpo del certificado"},
        {ed.FileExitCmd, "&Salir", "Alt+X", "Salir del editor"},
        {ed.EditUndoCmd, "Deshacer", "Ctrl+Z", "deshacer la ultima acción"},
        {ed.EditCutCmd, "Cortar", "Ctrl+X", "Cortar el item seleccionado"},
        {ed.EditCopyCmd, "Copiar", "Ctrl+C", "Copiar al portapapeles"},
        {ed.EditPasteCmd, "Pegar", "Ctrl+V", "Pegar contenido desde el portapapeles"},
    };
    for (const auto& c : comandos) {
        EXPECT_EQ(c.a->text(), QString::fromUtf8(c.caption));
        // toString() gives the portable form by default, so the expected key names do not depend
        // on the language of the system.
        EXPECT_EQ(c.a->shortcut().toString(), QString::fromLatin1(c.shortcut));
        EXPECT_EQ(c.a->statusTip(), QString::fromUtf8(c.hint));
    }
    // A menu is not visible itself until it pops up; its action tells whether the menu bar offers
    // it.
    EXPECT_FALSE(ed.MenuLanguage->menuAction()->isVisible());
    EXPECT_FALSE(ed.MenuHelp->menuAction()->isVisible());
    // The sorted font list.
    QStringList fuentes;
    for (int i = 0; i < ed.FontName->count(); ++i)
        fuentes << ed.FontName->itemText(i);
    QStringList ordenadas = fuentes;
    ordenadas.sort(Qt::CaseInsensitive);
    EXPECT_EQ(fuentes, ordenadas);
    // Two empty lists would compare equal, so the order check means something only with at least
    // one font.
    EXPECT_FALSE(fuentes.isEmpty());

    Escribir("uno\ndos");
    ed.MostrarPosicion();
    // Lines and columns count from 1: the caret stands after the three letters of the second
    // paragraph, hence column 4.
    EXPECT_EQ(ed.StatusPanels[0]->text(), "Line:   2   Col:   4");
    EXPECT_EQ(ed.StatusPanels[1]->text(), "Modificado");
}

// The mouse on a button, a list or a toolbar command puts its hint alone in the
// status bar; leaving it brings the three panels back as they were.
TEST_F(RichEditor, HintTakesTheStatusBarWhileActive)
{
    ed.show();
    Escribir("uno");
    ed.MostrarPosicion();
    QToolButton* cortar = nullptr;
    // The toolbar makes the button for an action itself, so there is no member to name it; it is
    // found by its default action.
    for (auto* b : ed.findChildren<QToolButton*>())
        if (b->defaultAction() == ed.EditCutCmd)
            cortar = b;
    ASSERT_NE(cortar, nullptr);
    const struct { QWidget* w; const char* hint; } casos[] = {
        {ed.BoldButton, "Negrita"},
        {ed.FontName, "Seleccione una fuente"},
        {ed.FontSize, "Seleccione un tamaño de fuente"},
        {cortar, "Cortar el item seleccionado"},
    };
    for (const auto& c : casos) {
        // The enter and leave events are built by hand and sent synchronously, so the result does
        // not depend on where the real pointer is.
        QEnterEvent entra(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(c.w, &entra);
        EXPECT_EQ(ed.StatusBar->currentMessage(), QString::fromUtf8(c.hint));
        // isHidden() reads the panel's own state, whereas isVisible() would also depend on its
        // parents being shown.
        for (QLabel* panel : ed.StatusPanels)
            EXPECT_TRUE(panel->isHidden()) << qPrintable(c.hint);
        QEvent sale(QEvent::Leave);
        QApplication::sendEvent(c.w, &sale);
        EXPECT_TRUE(ed.StatusBar->currentMessage().isEmpty());
        for (QLabel* panel : ed.StatusPanels)
            EXPECT_FALSE(panel->isHidden()) << qPrintable(c.hint);
        EXPECT_EQ(ed.StatusPanels[0]->text(), "Line:   1   Col:   4");
        EXPECT_EQ(ed.StatusPanels[1]->text(), "Modificado");
    }
}
