/*
 * Runs a modal rich text window that loads RTF from a dataset field or a file, lets the user
 * format it, and saves or prints it. The constructor builds the commands first, because the menus
 * and toolbar share those QAction objects, and then the ruler, editor and status bar. Edits go
 * from the controls through Formato or a block format into the editor's document, and
 * SelectionChange carries the format at the cursor back onto the controls. FUpdating marks that
 * return trip so that it does not count as user input. Text enters through CargarRTF and leaves
 * through GetRTF, both holding RTF as a Windows-1252 string, and this code never writes it back to
 * the field.
 */
#include "URichEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QShowEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ModuleTrace.h"
#include "data/PDataSource.h"
#include "os/files.h"
#include "rtf/textdocument.h"
#include "rtf/writer.h"
#include "rtl/cp1252.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

namespace {

// The module's string resources.
const char* const kSobrescribir = "OK to overwrite %s";
// Doubles as the mark of a text with no file yet: FileSave compares FFileName with it to decide
// whether to ask for a name.
const char* const kSinNombre = "Untitled";
// The two %3d are plain markers that MostrarPosicion finds and replaces one after the other; no
// printf formatting is involved, so both must stay spelled exactly like this.
const char* const kPosicion = "Line: %3d   Col: %3d";
const char* const kModificado = "Modificado";
const char* const kFiltro = "Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT";
const char* const kNoSeLee = "No se puede leer el archivo \"%1\"";

QString U(const char* text) { return QString::fromUtf8(text); }

// "Name|*.EXT|Name|*.EXT" as Qt writes filters, both letter cases.
QString FiltroQt(const QString& filtro)
{
    // The parts are read in pairs, so "Text Files (*.TXT)|*.TXT" becomes "Text Files (*.TXT)
    // (*.TXT *.txt)", and the pairs are joined by ";;". The condition i + 1 < size drops a last
    // name that has no pattern.
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2)
        out << partes[i] + QStringLiteral(" (") + partes[i + 1] + QLatin1Char(' ') + partes[i + 1].toLower() + QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}

// Width in pixels of each ruler marker. Half of it, 5, is the halfWidth of the indent arithmetic
// below, whose constants give back the original indent only with that half; a new width means
// revising them.
constexpr int kAnchoMarcador = 10;

} // namespace

TFrmRichEditor* FrmRichEditor = nullptr;

// The order of the steps matters. The layout must exist before CrearBarra, which adds the toolbar
// through layout(), and the toolbar, ruler, editor and status bar stack in the order they are
// added. SelectionChange comes last because it touches the editor, the ruler markers, the toolbar
// controls, the font list and the status panels.
TFrmRichEditor::TFrmRichEditor(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmRichEditor");
    TraceCreated(objectName());
    setWindowTitle("Editar cuerpo del certificado");
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(790, 590);
    setMaximumSize(800, 600);
    resize(790, 590);
    setAcceptDrops(true);
    FFileName = U(kSinNombre);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    Editor = new QTextEdit(this);
    Editor->setObjectName("Editor");
    Editor->setAcceptRichText(true);
    // The text keeps 6 pixels from the control's sides.
    Editor->document()->setDocumentMargin(6);
    CrearComandos();
    auto* menus = new QMenuBar(this);
    menus->setObjectName("MainMenu");
    MenuArchivo = menus->addMenu("&Archivo");
    MenuArchivo->setObjectName("MenuArchivo");
    for (QAction* a : {FileNewCmd, FileOpenCmd, FileSaveCmd, FileSaveAsCmd, FilePrintCmd})
        MenuArchivo->addAction(a);
    MenuArchivo->addSeparator();
    MenuArchivo->addAction(FileExitCmd);
    MenuEditar = menus->addMenu("&Editar");
    MenuEditar->setObjectName("MenuEditar");
    for (QAction* a : {EditUndoCmd, EditCutCmd, EditCopyCmd, EditPasteCmd})
        MenuEditar->addAction(a);
    QAction* fuente = MenuEditar->addAction("&Cambiar Fuente...");
    connect(fuente, &QAction::triggered, this, ui::GuardedSlot([this] { SelectFont(); }));
    // With no resource modules to switch to, the language menu has nothing to offer.
    MenuLanguage = menus->addMenu("&Language");
    MenuLanguage->setObjectName("MenuLanguage");
    for (const char* idioma : {"&English", "&French", "&German", "&Spanish"})
        MenuLanguage->addAction(idioma);
    MenuLanguage->menuAction()->setVisible(false);
    MenuHelp = menus->addMenu("&Help");
    MenuHelp->setObjectName("MenuHelp");
    MenuHelp->menuAction()->setVisible(false);
    v->setMenuBar(menus);
    CrearBarra();
    CrearRegla();
    v->addWidget(Ruler);
    v->addWidget(Editor, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    const int anchos[] = {120, 80, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setFixedWidth(anchos[i]);
        if (i == 1)
            StatusPanels[i]->setAlignment(Qt::AlignCenter);
        StatusBar->addWidget(StatusPanels[i]);
    }
    v->addWidget(StatusBar);

    // These connections come after the status panels are created, since their handlers write to
    // the panels or change the commands' state.
    connect(Editor, &QTextEdit::selectionChanged, this, [this] { ActionList2Update(); });
    connect(Editor, &QTextEdit::undoAvailable, this, [this] { ActionList2Update(); });
    connect(Editor, &QTextEdit::cursorPositionChanged, this, [this] { MostrarPosicion(); });
    connect(Editor->document(), &QTextDocument::modificationChanged, this,
            [this](bool m) { StatusPanels[1]->setText(m ? U(kModificado) : QString()); });
    // Another program can change the clipboard while this window is open, so the paste command is
    // checked again whenever its content changes.
    if (QClipboard* clip = QApplication::clipboard())
        connect(clip, &QClipboard::dataChanged, this, [this] { ActionList2Update(); });
    CargarFuentes();
    PrepararRegla();
    // The platform's default font as what is typed first.
    QTextCharFormat inicial;
    inicial.setFontFamilies({QApplication::font().family()});
    // pointSizeF is -1 when the application font was given in pixels; the text then starts at 8
    // points.
    inicial.setFontPointSize(QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : 8);
    Editor->setCurrentCharFormat(inicial);
    Editor->document()->setModified(false);
    SelectionChange();
    ActionList2Update();
}

TFrmRichEditor::~TFrmRichEditor() { TraceFreed(objectName()); }

// Each command becomes one QAction that the menus and the toolbar share, so enabling or disabling
// it in ActionList2Update shows in both places at once. An empty QKeySequence leaves a command
// without a shortcut.
void TFrmRichEditor::CrearComandos() {
    auto comando = [this](const char* nombre, const char* titulo, QKeySequence atajo, const char* ayuda,
                          std::function<void()> hacer) {
        auto* a = new QAction(U(titulo), this);
        a->setObjectName(QString::fromLatin1(nombre));
        a->setShortcut(atajo);
        a->setToolTip(U(ayuda));
        a->setStatusTip(U(ayuda));
        connect(a, &QAction::triggered, this, ui::GuardedSlot(std::move(hacer)));
        // Also attached to the dialog itself, so the shortcut does not depend on a menu or the
        // toolbar holding the action.
        addAction(a);
        return a;
    };
    FileNewCmd = comando("FileNewCmd", "&Nuevo", QKeySequence("Ctrl+N"), "Crear un nuevo archivo como cuerpo del certificado",
                         [this] { FileNew(); });
    FileOpenCmd = comando("FileOpenCmd", "&Abrir archivo...", QKeySequence("Ctrl+O"),
                          "Abrir un archivo como cuerpo del certificado", [this] { FileOpen(); });
    FileSaveCmd = comando("FileSaveCmd", "&Guardar en archivo", QKeySequence("Ctrl+S"), "Guardar en un archivo",
                          [this] { FileSave(); });
    FileSaveAsCmd = comando("FileSaveAsCmd", "Guardar como...", QKeySequence(),
                            "Guardar el contenido de la certificación en un nuevo archivo", [this] { FileSaveAs(); });
    FilePrintCmd = comando("FilePrintCmd", "&Imprimir", QKeySequence("Ctrl+P"), "Imprimir el cuerpo del certificado",
                           [this] { FilePrint(); });
    FileExitCmd = comando("FileExitCmd", "&Salir", QKeySequence("Alt+X"), "Salir del editor", [this] { close(); });
    EditUndoCmd = comando("EditUndoCmd", "Deshacer", QKeySequence("Ctrl+Z"), "deshacer la ultima acción",
                          [this] { Editor->undo(); });
    EditCutCmd = comando("EditCutCmd", "Cortar", QKeySequence("Ctrl+X"), "Cortar el item seleccionado",
                         [this] { Editor->cut(); });
    EditCopyCmd = comando("EditCopyCmd", "Copiar", QKeySequence("Ctrl+C"), "Copiar al portapapeles",
                          [this] { Editor->copy(); });
    EditPasteCmd = comando("EditPasteCmd", "Pegar", QKeySequence("Ctrl+V"), "Pegar contenido desde el portapapeles",
                           [this] { Editor->paste(); });
    EditFontCmd = comando("EditFontCmd", "Cambiar Fuente...", QKeySequence(), "", [this] { SelectFont(); });
}

void TFrmRichEditor::CrearBarra() {
    auto* barra = new QToolBar(this);
    barra->setObjectName("ToolBar");
    for (QAction* a : {EditCutCmd, EditCopyCmd, EditPasteCmd, EditUndoCmd})
        barra->addAction(a);
    FontName = new QComboBox(barra);
    FontName->setObjectName("FontName");
    // Text before the bar is the short hint and text after it the long one; section 0 gives
    // "Fuente" for the tooltip.
    FontName->setToolTip(U("Fuente|Seleccione una fuente").section(u'|', 0, 0));
    FontName->setStatusTip(U("Seleccione una fuente"));
    FontName->setMaxVisibleItems(10);
    barra->addWidget(FontName);
    FontSize = new QLineEdit(QStringLiteral("8"), barra);
    FontSize->setObjectName("FontSize");
    FontSize->setFixedWidth(36);
    FontSize->setToolTip(U("Tamaño"));
    FontSize->setStatusTip(U("Seleccione un tamaño de fuente"));
    barra->addWidget(FontSize);
    UpDown1 = new QSpinBox(barra);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setRange(1, 1638);
    UpDown1->setValue(8);
    UpDown1->setButtonSymbols(QSpinBox::UpDownArrows);
    UpDown1->setFixedWidth(18);
    barra->addWidget(UpDown1);
    // The arrows write their value into FontSize first, because FontSizeChange reads the size from
    // that field and not from the spin box. The FUpdating test is needed because setValue in
    // SelectionChange also emits valueChanged; without it, merely showing a size would apply it to
    // the text.
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) {
        if (FUpdating)
            return;
        FontSize->setText(QString::number(v));
        ui::Guarded([this] { FontSizeChange(); });
    });
    // editingFinished comes with Enter or the loss of focus, so typing 12 does not pass through
    // size 1. Setting the text from code does not emit it, which is why the spin box calls
    // FontSizeChange itself.
    connect(FontSize, &QLineEdit::editingFinished, this, ui::GuardedSlot([this] { FontSizeChange(); }));
    // activated is emitted for the user's choice only; the setCurrentIndex in SelectionChange does
    // not come back through here.
    connect(FontName, &QComboBox::activated, this, ui::GuardedSlot([this] { FontNameChange(); }));
    auto boton = [&](QToolButton*& b, const char* nombre, const char* texto, const char* ayuda, bool marcable,
                     std::function<void()> hacer) {
        b = new QToolButton(barra);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setText(U(texto));
        b->setToolTip(U(ayuda));
        b->setStatusTip(U(ayuda));
        b->setCheckable(marcable);
        // clicked arrives after a checkable button has flipped, so the handlers read isChecked()
        // as the state now wanted. setChecked does not emit it, so SelectionChange can light the
        // buttons freely.
        connect(b, &QToolButton::clicked, this, ui::GuardedSlot(std::move(hacer)));
        barra->addWidget(b);
    };
    boton(BoldButton, "BoldButton", "N", "Negrita", true, [this] { BoldButtonClick(); });
    boton(ItalicButton, "ItalicButton", "K", "Cursiva", true, [this] { ItalicButtonClick(); });
    boton(UnderlineButton, "UnderlineButton", "S", "Subrayar", true, [this] { UnderlineButtonClick(); });
    barra->addSeparator();
    boton(LeftAlign, "LeftAlign", "Izq", "Alinear a la izquierda", true, [this] { AlignButtonClick(LeftAlign); });
    boton(CenterAlign, "CenterAlign", "Cen", "Centrar", true, [this] { AlignButtonClick(CenterAlign); });
    boton(RightAlign, "RightAlign", "Der", "Alinear a la derecha", true, [this] { AlignButtonClick(RightAlign); });
    boton(JustifyAlign, "JustifyAlign", "Jus", "Justificar", true, [this] { JustifyAlignClick(); });
    // The tags are indexes into porTag in AlignButtonClick: 0 left, 1 right, 2 centre, which is
    // not the order of the buttons on the bar. Tag 3 has no entry there; JustifyAlign has a
    // handler of its own.
    LeftAlign->setProperty("tag", 0);
    CenterAlign->setProperty("tag", 2);
    RightAlign->setProperty("tag", 1);
    JustifyAlign->setProperty("tag", 3);
    barra->addSeparator();
    boton(BulletsButton, "BulletsButton", U("•").toUtf8().constData(), "Viñetas", true, [this] { BulletsButtonClick(); });
    layout()->addWidget(barra);
}

void TFrmRichEditor::CrearRegla() {
    Ruler = new QWidget(this);
    Ruler->setObjectName("Ruler");
    Ruler->setFixedHeight(26);
    RulerLine = new QWidget(Ruler);
    RulerLine->setObjectName("RulerLine");
    RulerLine->setStyleSheet(QStringLiteral("background: black"));
    auto marcador = [this](const char* nombre, const char* forma) {
        auto* m = new QLabel(QString::fromUtf8(forma), Ruler);
        m->setObjectName(QString::fromLatin1(nombre));
        m->setFixedWidth(kAnchoMarcador);
        m->setAlignment(Qt::AlignCenter);
        // The markers are plain labels with no mouse handling of their own; eventFilter does the
        // dragging for them.
        m->installEventFilter(this);
        return m;
    };
    FirstInd = marcador("FirstInd", "▼");
    LeftInd = marcador("LeftInd", "▲");
    RightInd = marcador("RightInd", "▲");
    // Only the heights set here last, since SelectionChange moves the markers sideways and keeps
    // each one's y.
    FirstInd->move(2, 0);
    LeftInd->move(2, 12);
    Ruler->installEventFilter(this);
}

void TFrmRichEditor::CargarFuentes() {
    QStringList familias = QFontDatabase::families();
    familias.sort(Qt::CaseInsensitive);
    FontName->clear();
    FontName->addItems(familias);
}

void TFrmRichEditor::PrepararRegla() {
    // The default tab stops as bars.
    QString texto;
    for (int i = 0; i < 100; ++i)
        texto += QStringLiteral("\t|");
    Ruler->setProperty("caption", texto);
}

// ---- ruler arithmetic --------------------------------------------------------------------

TFrmRichEditor::Marcadores TFrmRichEditor::PosicionMarcadores(double first, double left, double right, int width) {
    return {2 + int(first * 4 / 3), 2 + int((left + first) * 4 / 3), width - 6 - int((right + 6) * 4 / 3)};
}

// Inverse of the first marker's position, in whole points. Edge 50 with half width 5 gives 49 * 3
// / 4 = 36.75, cut to 36. The pixel left over by the constants keeps the cut from losing a point
// on the way back.
int TFrmRichEditor::SangriaPrimera(int leftEdge, int halfWidth) { return int((leftEdge + halfWidth - 6) * 3 / 4.0); }

// The marker shows the sum of both indents, so the first-line indent is taken off again: edge 74
// gives 54, less 36 leaves 18. The result is negative when the marker stands left of the
// first-line indent; SoltarMarcador raises that to 0.
int TFrmRichEditor::SangriaIzquierda(int leftEdge, int halfWidth, int firstIndent) {
    return int((leftEdge + halfWidth - 6) * 3 / 4.0) - firstIndent;
}

// Inverse of the right marker's position: edge 736 on a ruler of 790 gives 57 * 3 / 4 = 42.75, cut
// to 42, less 12 leaves 30. An edge near the ruler's end gives a negative value, which the caller
// raises to 0.
int TFrmRichEditor::SangriaDerecha(int leftEdge, int halfWidth, int rulerWidth) {
    return int((rulerWidth + halfWidth - leftEdge - 2) * 3 / 4.0) - 12;
}

// QTextDocument's lengths are pixels at 96 per inch: 4/3 of a point.
namespace {
double Pt(double px) { return px * 0.75; }
double Px(double pt) { return pt / 0.75; }
} // namespace

// Turns the place where a marker was dropped into the paragraph's indent. The format is read whole
// from the cursor's block, changed in one or two properties and set again, which covers the blocks
// of a selection too. The closing SelectionChange puts the markers where the stored indents say,
// so a drop beyond the limits snaps back.
void TFrmRichEditor::SoltarMarcador(QLabel* marcador, int leftEdge) {
    QTextBlockFormat bf = Editor->textCursor().blockFormat();
    const int half = marcador->width() / 2;
    const int first = int(Pt(bf.textIndent()));
    if (marcador == FirstInd) {
        const int nuevo = SangriaPrimera(leftEdge, half);
        // The left marker keeps its place.
        const int izquierda = SangriaIzquierda(LeftInd->x(), LeftInd->width() / 2, nuevo);
        bf.setTextIndent(Px(nuevo));
        bf.setLeftMargin(Px(std::max(0, izquierda)));
    } else if (marcador == LeftInd) {
        bf.setLeftMargin(Px(std::max(0, SangriaIzquierda(leftEdge, half, first))));
    } else if (marcador == RightInd) {
        bf.setRightMargin(Px(std::max(0, SangriaDerecha(leftEdge, half, Ruler->width()))));
    }
    Editor->textCursor().setBlockFormat(bf);
    SelectionChange();
}

bool TFrmRichEditor::event(QEvent* event) {
    // The hints of the commands, buttons and lists under the window reach it as
    // status tips when the mouse or a menu comes onto them, and an empty one when it leaves.
    if (event->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TFrmRichEditor::ShowHint(const QString& hint) {
    // A temporary message takes the whole bar and hides the panels until cleared.
    if (hint.isEmpty())
        StatusBar->clearMessage();
    else
        StatusBar->showMessage(hint);
}

// Watches the ruler and its three markers. A press starts the drag and centres the marker under
// the pointer, moves only shift the label, and the text changes once, on release, through
// SoltarMarcador. Mouse events of the markers are consumed; the ruler's resize goes on to the base
// class.
bool TFrmRichEditor::eventFilter(QObject* watched, QEvent* event) {
    auto* m = qobject_cast<QLabel*>(watched);
    if (watched == Ruler && event->type() == QEvent::Resize) {
        RulerLine->setGeometry(2, Ruler->height() - 4, std::max(0, Ruler->width() - 4), 1);
        // The right marker is measured from the ruler's width, so a new width means placing the
        // markers again.
        SelectionChange();
    }
    const bool raton = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                       event->type() == QEvent::MouseButtonRelease;
    if (raton && m && (m == FirstInd || m == LeftInd || m == RightInd)) {
        auto* me = static_cast<QMouseEvent*>(event);
        // The event's position is relative to the marker, which itself moves during the drag; the
        // ruler's coordinates give a steady reference.
        const int x = m->mapToParent(me->position().toPoint()).x();
        if (event->type() == QEvent::MouseButtonPress) {
            FDragOfs = m->width() / 2;
            FDragging = true;
            m->move(x - FDragOfs, m->y());
            return true;
        }
        if (event->type() == QEvent::MouseMove && FDragging) {
            m->move(x - FDragOfs, m->y());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && FDragging) {
            FDragging = false;
            ui::Guarded([&] { SoltarMarcador(m, m->x()); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the toolbar and the text -------------------------------------------------------------

void TFrmRichEditor::SelectionChange() {
    FUpdating = true;
    const QTextCursor c = Editor->textCursor();
    const QTextBlockFormat bf = c.blockFormat();
    const Marcadores m = PosicionMarcadores(Pt(bf.textIndent()), Pt(bf.leftMargin()), Pt(bf.rightMargin()), Ruler->width());
    FirstInd->move(m.primera, FirstInd->y());
    LeftInd->move(m.izquierda, LeftInd->y());
    RightInd->move(m.derecha, RightInd->y());
    const QTextCharFormat cf = Editor->currentCharFormat();
    // Any weight above Medium counts as bold, so a DemiBold text lights the button too.
    BoldButton->setChecked(cf.fontWeight() > QFont::Medium);
    ItalicButton->setChecked(cf.fontItalic());
    UnderlineButton->setChecked(cf.fontUnderline());
    BulletsButton->setChecked(c.currentList() != nullptr);
    // A format without a point size reports 0; the document's default font then supplies the size.
    // Both controls hold whole numbers, so 10.5 is shown as 10.
    const double size = cf.fontPointSize() > 0 ? cf.fontPointSize() : Editor->document()->defaultFont().pointSizeF();
    FontSize->setText(QString::number(int(size)));
    UpDown1->setValue(int(size));
    const QString family = cf.fontFamilies().toStringList().value(0, Editor->document()->defaultFont().family());
    // A family missing from the list gives index -1, which leaves the box with no choice instead
    // of a wrong one.
    FontName->setCurrentIndex(FontName->findText(family, Qt::MatchFixedString));
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    // The four buttons belong to no exclusive group; these lines keep a single one lit, with left
    // standing for the absence of the other three.
    LeftAlign->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
    CenterAlign->setChecked(a & Qt::AlignHCenter);
    RightAlign->setChecked((a & Qt::AlignRight) && !(a & Qt::AlignJustify));
    JustifyAlign->setChecked(a & Qt::AlignJustify);
    MostrarPosicion();
    FUpdating = false;
}

void TFrmRichEditor::MostrarPosicion() {
    const QTextCursor c = Editor->textCursor();
    const int linea = c.blockNumber() + 1;
    const int columna = c.positionInBlock() + 1;
    QString texto = U(kPosicion);
    texto.replace(texto.indexOf(QLatin1String("%3d")), 3, QStringLiteral("%1").arg(linea, 3));
    texto.replace(texto.indexOf(QLatin1String("%3d")), 3, QStringLiteral("%1").arg(columna, 3));
    StatusPanels[0]->setText(texto);
}

void TFrmRichEditor::ActionList2Update() {
    const bool seleccion = Editor->textCursor().hasSelection();
    EditCutCmd->setEnabled(seleccion);
    EditCopyCmd->setEnabled(seleccion);
    EditUndoCmd->setEnabled(Editor->document()->isUndoAvailable());
    // canPaste is also false while the editor is read-only, as after opening a file that way.
    EditPasteCmd->setEnabled(Editor->canPaste());
}

// The selection's attributes when something is selected, else what is typed next.
void TFrmRichEditor::Formato(const QTextCharFormat& formato) {
    if (FUpdating)
        return;
    // Merging touches just the properties set in the given format, so making a text bold keeps its
    // font and size. Each handler therefore fills in only what its control stands for.
    Editor->mergeCurrentCharFormat(formato);
}

void TFrmRichEditor::BoldButtonClick() {
    QTextCharFormat f;
    f.setFontWeight(BoldButton->isChecked() ? QFont::Bold : QFont::Normal);
    Formato(f);
}

void TFrmRichEditor::ItalicButtonClick() {
    QTextCharFormat f;
    f.setFontItalic(ItalicButton->isChecked());
    Formato(f);
}

void TFrmRichEditor::UnderlineButtonClick() {
    QTextCharFormat f;
    f.setFontUnderline(UnderlineButton->isChecked());
    Formato(f);
}

void TFrmRichEditor::FontNameChange() {
    QTextCharFormat f;
    f.setFontFamilies({FontName->currentText()});
    Formato(f);
}

void TFrmRichEditor::FontSizeChange() {
    if (FUpdating)
        return;
    const int size = rtl::StrToInt(FontSize->text());
    QTextCharFormat f;
    f.setFontPointSize(size);
    Formato(f);
}

void TFrmRichEditor::AlignButtonClick(QToolButton* boton) {
    if (FUpdating)
        return;
    static const Qt::Alignment porTag[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    // The clamp keeps the index inside the three entries whatever the tag holds; a button without
    // a tag reads as 0 and aligns left.
    Editor->setAlignment(porTag[std::clamp(boton->property("tag").toInt(), 0, 2)]);
    // A click on the alignment already in force unchecks its button; this lights it again and puts
    // out the other ones.
    SelectionChange();
}

void TFrmRichEditor::JustifyAlignClick() {
    if (FUpdating)
        return;
    RefreshRichEdit(Editor);
    Editor->setAlignment(Qt::AlignJustify);
    SelectionChange();
}

void TFrmRichEditor::BulletsButtonClick() {
    if (FUpdating)
        return;
    QTextCursor c = Editor->textCursor();
    if (BulletsButton->isChecked()) {
        // Makes a new list of the cursor's block or of the selected blocks.
        c.createList(QTextListFormat::ListDisc);
    } else if (QTextList* lista = c.currentList()) {
        lista->remove(c.block());
        // The format is read after the block has left the list; one read before would still name
        // the list and put the block back into it. QTextList::remove also leaves the list's indent
        // on the block, which setIndent(0) takes away.
        QTextBlockFormat bf = c.blockFormat();
        bf.setIndent(0);
        c.setBlockFormat(bf);
    }
}

void TFrmRichEditor::SelectFont() {
    bool ok = false;
    const QFont inicial = Editor->currentCharFormat().font();
    const QFont elegida = QFontDialog::getFont(&ok, inicial, this);
    if (ok) {
        QTextCharFormat f;
        // FontPropertiesSpecifiedOnly carries over just the properties set explicitly in the
        // chosen font, so the others keep the value they have in the text.
        f.setFont(elegida, QTextCharFormat::FontPropertiesSpecifiedOnly);
        Formato(f);
    }
    // Runs after a cancelled dialog too, where it simply shows the unchanged format again.
    SelectionChange();
    Editor->setFocus();
}

// ---- files ----------------------------------------------------------------------------------

void TFrmRichEditor::FileNew() {
    Editor->clear();
    // A file opened read-only leaves the editor locked, so a new text has to unlock it.
    Editor->setReadOnly(false);
    FFileName = U(kSinNombre);
    Editor->document()->setModified(false);
    SelectionChange();
}

void TFrmRichEditor::FileOpen() {
    bool soloLectura = false;
    const QString archivo = ui::Dialogs().OpenFileNameReadOnly(FileOpenCmd->text().remove(u'&'),
                                                               QCoreApplication::applicationDirPath(),
                                                               FiltroQt(U(kFiltro)), soloLectura);
    if (!archivo.isEmpty())
        AbrirArchivo(archivo, soloLectura);
}

// Loads a file chosen in the dialog or dropped on the window. A file that cannot be opened throws
// before anything changes, so the current text and name stay. The kind is decided by content and
// not by extension, and blanks before the opening "{\rtf" are allowed.
void TFrmRichEditor::AbrirArchivo(const QString& archivo, bool soloLectura) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw rtl::EInOutError(U(kNoSeLee).arg(archivo));
    const QByteArray bytes = f.readAll();
    // RTF, or else the file's bytes as text.
    if (bytes.trimmed().startsWith("{\\rtf")) {
        CargarRTF(Editor, rtl::FromCp1252(bytes));
    } else {
        Editor->setPlainText(rtl::FromCp1252(bytes));
    }
    FFileName = archivo;
    Editor->setReadOnly(soloLectura);
    // Loading counts as a change to the document, so the mark is cleared afterwards.
    Editor->document()->setModified(false);
    SelectionChange();
}

// Writes what GetRTF gives, whatever the extension of the name. The name and the modified mark
// change only after the write, so one that throws leaves the text still marked as unsaved under
// its old name.
void TFrmRichEditor::Guardar(const QString& archivo) {
    os::WriteFileWhole(archivo, rtl::ToCp1252(GetRTF(Editor)));
    FFileName = archivo;
    Editor->document()->setModified(false);
}

void TFrmRichEditor::FileSave() {
    if (FFileName == U(kSinNombre))
        FileSaveAs();
    else
        Guardar(FFileName);
}

void TFrmRichEditor::FileSaveAs() {
    const QString archivo = ui::Dialogs().SaveFileName(FileSaveAsCmd->text(), QCoreApplication::applicationDirPath(),
                                                       FiltroQt(U(kFiltro)));
    if (archivo.isEmpty())
        return;
    // Only Yes replaces the file; No and Cancel leave it as it is.
    if (QFileInfo::exists(archivo) &&
        ui::Dialogs().MessageDlgYesNoCancel(U(kSobrescribir).replace(QLatin1String("%s"), archivo),
                                            ui::DlgType::Confirmation) != ui::DlgAnswer::Yes)
        return;
    Guardar(archivo);
}

void TFrmRichEditor::FilePrint() {
    QPrinter printer;
    QPrintDialog dialogo(&printer, this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    printer.setDocName(FFileName);
    Editor->document()->print(&printer);
}

void TFrmRichEditor::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFrmRichEditor::dropEvent(QDropEvent* event) {
    // Only the first of several dropped items is opened, and only if it is a local file.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.front().isLocalFile())
        ui::Guarded([&] { AbrirArchivo(urls.front().toLocalFile()); });
    event->acceptProposedAction();
}

// Just remembers where the text comes from; FormShow reads the field, so this must be called
// before the window is shown.
void TFrmRichEditor::SetDataField(PDataSource* source, const QString& fieldName) {
    m_source = source;
    m_field = fieldName;
}

int TFrmRichEditor::Mostrar() {
    return ModalScript<TFrmRichEditor>::Run(*this, [this] { FormShow(); });
}

void TFrmRichEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimized window is
    // restored. FormShow clears the editor and loads the field again, so running it then would
    // discard what the user has typed.
    if (!event->spontaneous())
        ui::Guarded([this] { FormShow(); });
}

// The editor is emptied first, so with no source, an inactive dataset or no field name the window
// opens blank instead of keeping the previous text.
void TFrmRichEditor::FormShow() {
    Editor->clear();
    PDataSet* ds = m_source ? m_source->DataSet() : nullptr;
    if (ds && ds->Active() && !m_field.isEmpty())
        CargarRTF(Editor, ds->FieldByName(m_field).AsString());
    // Comes after the load, so that the field's own text does not count as a user's change.
    Editor->document()->setModified(false);
    StatusPanels[1]->clear();
    RefreshRichEdit(Editor);
    SelectionChange();
    ActionList2Update();
    Editor->setFocus();
}

// Gives the control's document as RTF, its bytes held as a Windows-1252 string; CargarRTF and
// Guardar turn that string back into bytes.
QString GetRTF(QTextEdit* control) {
    control->setAcceptRichText(true);
    return rtl::FromCp1252(rtf::WriteRtf(*control->document()));
}

void CargarRTF(QTextEdit* control, const QString& rtf) {
    rtf::ParseOptions opciones;
    // The field may hold text that is not RTF; this option lets the reader take it as plain text.
    opciones.acceptPlainText = true;
    rtf::LoadIntoTextDocument(rtl::ToCp1252(rtf), control->document(), opciones);
}

void RefreshRichEdit(QTextEdit* control) {
    // The layout justifies by itself; a fresh layout is all a replaced text needs.
    control->document()->markContentsDirty(0, control->document()->characterCount());
}
