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
class QTextEdit;

class TFrmRichEditor : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRichEditor(QWidget* parent = nullptr);
    ~TFrmRichEditor() override;

    QTextEdit* Editor;

    // The column the editor shows: its RTF is loaded into Editor when the window
    // shows. The column is not written by the window itself.
    void SetDataField(PDataSource* source, const QString& fieldName);
    PDataSource* DataSource() const { return m_source; }
    QString DataField() const { return m_field; }

    // Shown modally; answers the dialog's result.
    int Mostrar();

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<PDataSource> m_source;
    QString m_field;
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
