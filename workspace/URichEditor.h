#pragma once
// The rich-text editor the workspace opens on a resolution's annex: a modal
// window whose control Editor shows an RTF text column of a data source. The
// caller binds Editor to the column, shows the window, and takes the edited text
// back with GetRTF.
#include <QDialog>
#include <QPointer>
#include <QString>
#include "ModalScript.h"

class PDataSource;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QStatusBar;
class QTextCharFormat;
class QTextEdit;
class QToolButton;
class QWidget;

class TFrmRichEditor : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRichEditor(QWidget* parent = nullptr);
    ~TFrmRichEditor() override;

    QTextEdit* Editor;

    // Toolbar, ruler and status bar.
    QComboBox* FontName;
    QLineEdit* FontSize;
    QSpinBox* UpDown1;
    QToolButton *BoldButton, *ItalicButton, *UnderlineButton;
    QToolButton *LeftAlign, *CenterAlign, *RightAlign, *JustifyAlign, *BulletsButton;
    QWidget* Ruler;
    QWidget* RulerLine;
    QLabel *FirstInd, *LeftInd, *RightInd;
    QStatusBar* StatusBar;
    QLabel* StatusPanels[3];
    QMenu *MenuArchivo, *MenuEditar, *MenuLanguage, *MenuHelp;

    // Commands.
    QAction *FileNewCmd, *FileOpenCmd, *FileSaveCmd, *FileSaveAsCmd, *FilePrintCmd, *FileExitCmd;
    QAction *EditUndoCmd, *EditCutCmd, *EditCopyCmd, *EditPasteCmd, *EditFontCmd;

    QString FileName() const { return FFileName; }

    // The ruler's arithmetic, in pixels and points at 4/3 pixel per point, truncated.
    struct Marcadores {
        int primera, izquierda, derecha;  // left edges
    };
    static Marcadores PosicionMarcadores(double firstIndent, double leftIndent, double rightIndent, int rulerWidth);
    static int SangriaPrimera(int leftEdge, int halfWidth);
    static int SangriaIzquierda(int leftEdge, int halfWidth, int firstIndent);
    static int SangriaDerecha(int leftEdge, int halfWidth, int rulerWidth);

    // The handlers of the window, as the commands run them.
    void FileNew();
    void FileOpen();
    // Opens a file as the open command does, without its dialog; the file error
    // when it cannot be read, and nothing else changes.
    void AbrirArchivo(const QString& archivo, bool soloLectura = false);
    void FileSave();
    void FileSaveAs();
    void FilePrint();
    void SelectFont();
    void FontNameChange();
    // The size as a whole number; the conversion message otherwise, the size unchanged.
    void FontSizeChange();
    void BoldButtonClick();
    void ItalicButtonClick();
    void UnderlineButtonClick();
    void AlignButtonClick(QToolButton* boton);
    void JustifyAlignClick();
    void BulletsButtonClick();
    // The toolbar and ruler brought in line with the text at the caret.
    void SelectionChange();
    void MostrarPosicion();
    void ActionList2Update();
    // A ruler marker released with its left edge at `leftEdge`.
    void SoltarMarcador(QLabel* marcador, int leftEdge);

    // The column the editor shows: its RTF is loaded into Editor when the window
    // shows. The column is not written by the window itself.
    void SetDataField(PDataSource* source, const QString& fieldName);
    PDataSource* DataSource() const { return m_source; }
    QString DataField() const { return m_field; }

    // Shown modally; answers the dialog's result.
    int Mostrar();

    void FormShow();
    // While a hint is active the status bar shows it alone, in place of its three
    // panels; an empty hint brings the panels back.
    void ShowHint(const QString& hint);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CrearComandos();
    void CrearBarra();
    void CrearRegla();
    void CargarFuentes();
    void PrepararRegla();
    void Formato(const QTextCharFormat& formato);
    void Guardar(const QString& archivo);

    QPointer<PDataSource> m_source;
    QString m_field;
    QString FFileName;
    bool FUpdating = false;
    int FDragOfs = 0;
    bool FDragging = false;
};

// Tests drive the editor with a script in place of the user (ModalScript.h).
using ScopedRichEditorScript = ScopedModalScript<TFrmRichEditor>;

// The whole content of a rich-text control written as RTF (code page 1252 text);
// the control is left accepting rich text.
QString GetRTF(QTextEdit* control);
// Loads an RTF text (or plain text) into a rich-text control.
void CargarRTF(QTextEdit* control, const QString& rtf);
// Makes a rich-text control lay its paragraphs out as their format says
// (justified ones justified) after its text was replaced.
void RefreshRichEdit(QTextEdit* control);

extern TFrmRichEditor* FrmRichEditor;
