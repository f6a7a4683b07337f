#pragma once
// The resolution engine's data module. It owns the progress window, which it
// makes at creation and frees with itself.
#include <QObject>

class TDtmNmVexla : public QObject {
    Q_OBJECT
public:
    explicit TDtmNmVexla(QObject* owner = nullptr);
    ~TDtmNmVexla() override;
};

extern TDtmNmVexla* DtmNmVexla;
