#pragma once
// The progress window of a resolution run. The engine makes it and frees it;
// it stays hidden until a run starts.
#include <QWidget>

class TFrmInfoP50 : public QWidget {
    Q_OBJECT
public:
    explicit TFrmInfoP50(QWidget* parent = nullptr);
    ~TFrmInfoP50() override;
};

extern TFrmInfoP50* FrmInfoP50;
