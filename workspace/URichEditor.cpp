#include "URichEditor.h"

#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ModuleTrace.h"
#include "data/PDataSource.h"
#include "rtf/textdocument.h"
#include "rtf/writer.h"
#include "rtl/cp1252.h"
#include "ui/guard.h"

TFrmRichEditor* FrmRichEditor = nullptr;

TFrmRichEditor::TFrmRichEditor(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmRichEditor");
    TraceCreated(objectName());
    setWindowTitle("Editar cuerpo del certificado");
    resize(784, 542);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    Editor = new QTextEdit(this);
    Editor->setObjectName("Editor");
    Editor->setAcceptRichText(true);
    Editor->document()->setDocumentMargin(6);
    v->addWidget(Editor);
}

TFrmRichEditor::~TFrmRichEditor() { TraceFreed(objectName()); }

void TFrmRichEditor::SetDataField(PDataSource* source, const QString& fieldName) {
    m_source = source;
    m_field = fieldName;
}

int TFrmRichEditor::Mostrar() {
    return ModalScript<TFrmRichEditor>::Run(*this, [this] { FormShow(); });
}

void TFrmRichEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ui::Guarded([this] { FormShow(); });
}

void TFrmRichEditor::FormShow() {
    Editor->clear();
    PDataSet* ds = m_source ? m_source->DataSet() : nullptr;
    if (ds && ds->Active() && !m_field.isEmpty())
        CargarRTF(Editor, ds->FieldByName(m_field).AsString());
    Editor->document()->setModified(false);
    RefreshRichEdit(Editor);
    Editor->setFocus();
}

QString GetRTF(QTextEdit* control) {
    control->setAcceptRichText(true);
    return rtl::FromCp1252(rtf::WriteRtf(*control->document()));
}

void CargarRTF(QTextEdit* control, const QString& rtf) {
    rtf::ParseOptions opciones;
    opciones.acceptPlainText = true;
    rtf::LoadIntoTextDocument(rtl::ToCp1252(rtf), control->document(), opciones);
}

void RefreshRichEdit(QTextEdit* control) {
    // The layout justifies by itself; a fresh layout is all a replaced text needs.
    control->document()->markContentsDirty(0, control->document()->characterCount());
}
