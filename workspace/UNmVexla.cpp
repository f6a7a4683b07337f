#include "UNmVexla.h"

#include "DReporte.h"
#include "ModuleTrace.h"
#include "parareport/Upararep.h"

TFrmNmVexla* FrmNmVexla = nullptr;

namespace {
const char* const kCaption = "GESTION ADMON. DE REC. HUMANOS - Nómina - Resoluciones Vesk";
const char* const kNombProg = "ZNmVexla";
} // namespace

TFrmNmVexla::TFrmNmVexla(QWidget* parent) : TfrmFormaReporte(parent) {
    setObjectName("FrmNmVexla");
    TraceCreated(objectName());
    setWindowTitle(QString::fromUtf8(kCaption));
}

TFrmNmVexla::~TFrmNmVexla() { TraceFreed(objectName()); }

void TFrmNmVexla::FormCreate() {
    gStNombProg = kNombProg;
    TfrmFormaReporte::FormCreate();
    QmAsignarRptPreview({DtmReporte}, 0);
}

void TFrmNmVexla::FormResize() { TfrmFormaReporte::FormResize(); }

void TFrmNmVexla::cmbEmpresaChange(QObject* sender) { TfrmFormaReporte::cmbEmpresaChange(sender); }
