#include "DNmVexla.h"

#include "ModuleTrace.h"
#include "UINFOP50.h"

TDtmNmVexla* DtmNmVexla = nullptr;

TDtmNmVexla::TDtmNmVexla(QObject* owner) : QObject(owner) {
    setObjectName("DtmNmVexla");
    TraceCreated(objectName());
    FrmInfoP50 = new TFrmInfoP50();
}

TDtmNmVexla::~TDtmNmVexla() {
    TraceFreed(objectName());
    delete FrmInfoP50;
    FrmInfoP50 = nullptr;
}
