#pragma once
// The report set that renders every resolution.
#include <QObject>

class TDtmReporte : public QObject {
    Q_OBJECT
public:
    explicit TDtmReporte(QObject* owner = nullptr);
    ~TDtmReporte() override;
};

extern TDtmReporte* DtmReporte;
