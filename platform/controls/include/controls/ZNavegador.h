#pragma once
// The navigator: buttons that move the data set of a data source to its first,
// prior, next and last row. A button is enabled only while its move can go
// somewhere: first and prior off at the beginning, next and last off at the end,
// all off while the data set is closed.
#include <QFlags>
#include <QPointer>
#include <QWidget>
#include "data/PDataSource.h"

class QToolButton;

enum TNavigateBtn { nbFirst = 0x1, nbPrior = 0x2, nbNext = 0x4, nbLast = 0x8 };
Q_DECLARE_FLAGS(TNavigateBtns, TNavigateBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TNavigateBtns)

class TZNavegador : public QWidget {
    Q_OBJECT
public:
    explicit TZNavegador(QWidget* parent = nullptr);

    PDataSource* DataSource() const { return m_source; }
    void SetDataSource(PDataSource* source);

    TNavigateBtns VisibleButtons() const { return m_visible; }
    void SetVisibleButtons(TNavigateBtns buttons);

    // The button of a move, named "nbFirst", "nbPrior", "nbNext" or "nbLast".
    QToolButton* Boton(TNavigateBtn button) const;

    // What pressing the button does; failures propagate (a user's press shows them).
    void BtnClick(TNavigateBtn button);

signals:
    void Click(TNavigateBtn button);

private:
    void ActualizarBotones();

    QPointer<PDataSource> m_source;
    TNavigateBtns m_visible = nbFirst | nbPrior | nbNext | nbLast;
    QToolButton* m_botones[4];
};
