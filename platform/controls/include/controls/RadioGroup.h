#pragma once
// A framed group of mutually exclusive options, read and set by position.
#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    // The checked item from 0, or -1.
    int ItemIndex() const;
    void SetItemIndex(int index);
    int Count() const { return static_cast<int>(m_buttons.size()); }
    QRadioButton* Item(int index) const { return m_buttons.value(index); }

signals:
    // The user checked an item.
    void Click();

private:
    QButtonGroup m_group;
    QList<QRadioButton*> m_buttons;
};
