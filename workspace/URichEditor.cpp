#include "URichEditor.h"

#include "ModuleTrace.h"

TFrmRichEditor* FrmRichEditor = nullptr;

TFrmRichEditor::TFrmRichEditor(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmRichEditor");
    TraceCreated(objectName());
    setWindowTitle("Editar cuerpo del certificado");
}

TFrmRichEditor::~TFrmRichEditor() { TraceFreed(objectName()); }
