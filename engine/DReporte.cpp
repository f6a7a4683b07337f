#include "DReporte.h"

#include "ModuleTrace.h"

TDtmReporte* DtmReporte = nullptr;

TDtmReporte::TDtmReporte(QObject* owner) : QObject(owner) {
    setObjectName("DtmReporte");
    TraceCreated(objectName());
}

TDtmReporte::~TDtmReporte() { TraceFreed(objectName()); }
