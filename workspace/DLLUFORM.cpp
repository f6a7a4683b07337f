#include "DLLUFORM.h"

#include "ModuleTrace.h"

TCaptura* Captura = nullptr;

TCaptura::TCaptura(QWidget* parent) : QDialog(parent) {
    setObjectName("Captura");
    TraceCreated(objectName());
}

TCaptura::~TCaptura() { TraceFreed(objectName()); }
