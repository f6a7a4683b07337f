#pragma once
// The module's workspace window.
#include "parareport/FormaReporte.h"

class TFrmNmVexla : public TfrmFormaReporte {
    Q_OBJECT
public:
    explicit TFrmNmVexla(QWidget* parent = nullptr);
    ~TFrmNmVexla() override;

    void FormCreate() override;
    void FormResize() override;
    void cmbEmpresaChange(QObject* sender) override;
};

extern TFrmNmVexla* FrmNmVexla;
