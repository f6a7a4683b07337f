#pragma once
// The list dialog behind every look-up button of the workspace; one instance
// serves every look-up, shown modally.
#include <QDialog>

class TCaptura : public QDialog {
    Q_OBJECT
public:
    explicit TCaptura(QWidget* parent = nullptr);
    ~TCaptura() override;
};

extern TCaptura* Captura;
