#include "UINFOP50.h"

#include "ModuleTrace.h"

TFrmInfoP50* FrmInfoP50 = nullptr;

TFrmInfoP50::TFrmInfoP50(QWidget* parent) : QWidget(parent) {
    setObjectName("FrmInfoP50");
    TraceCreated(objectName());
    setWindowTitle("Información del Proceso");
}

TFrmInfoP50::~TFrmInfoP50() { TraceFreed(objectName()); }
