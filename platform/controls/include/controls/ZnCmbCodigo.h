#pragma once
// The code combo: a drop-down list whose items each stand for a code. The user
// chooses among the items; the program reads and sets the choice by its code.
#include <QComboBox>
#include <QString>
#include <QStringList>

class TZnCmbCodigo : public QComboBox {
    Q_OBJECT
public:
    explicit TZnCmbCodigo(QWidget* parent = nullptr);

    void Limpiar();
    // A new item at the end; codes need not be unique (the first one wins in SetCodigo).
    void Agregar(const QString& codigo, const QString& item);
    QStringList Codigos() const;
    QStringList Items() const;

    // The chosen item from 0, or -1.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }
    // The code of the chosen item; empty when none is chosen.
    QString Codigo() const;
    // Chooses the item of the code (surrounding blanks and letter case ignored);
    // false, and the choice unchanged, when no item has it.
    bool SetCodigo(const QString& codigo);

    // Rows shown while the list is dropped down.
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int rows) { setMaxVisibleItems(rows); }

signals:
    // The user chose an item (also when it was already the chosen one).
    void Click();
};
