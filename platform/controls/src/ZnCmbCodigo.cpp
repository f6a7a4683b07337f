/*
 * A non-editable combo box that stores a code beside each item's text, under an item role of its
 * own, so entries can be read and selected by code.
 */
#include "controls/ZnCmbCodigo.h"

namespace {
constexpr int kCodigoRole = Qt::UserRole + 1;
}

TZnCmbCodigo::TZnCmbCodigo(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    // Qt emits activated for user choices only, so a selection made by SetCodigo raises no Click.
    connect(this, &QComboBox::activated, this, [this](int) { emit Click(); });
}

void TZnCmbCodigo::Limpiar() { clear(); }

void TZnCmbCodigo::Agregar(const QString& codigo, const QString& item) {
    addItem(item);
    setItemData(count() - 1, codigo, kCodigoRole);
}

QStringList TZnCmbCodigo::Codigos() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemData(i, kCodigoRole).toString();
    return out;
}

QStringList TZnCmbCodigo::Items() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

QString TZnCmbCodigo::Codigo() const {
    const int i = currentIndex();
    return i < 0 ? QString() : itemData(i, kCodigoRole).toString();
}

bool TZnCmbCodigo::SetCodigo(const QString& codigo) {
    const QString buscado = codigo.trimmed();
    // The first match wins: " ab" selects an item coded "AB ". Without a match the selection stays
    // as it was.
    for (int i = 0; i < count(); ++i)
        if (itemData(i, kCodigoRole).toString().trimmed().compare(buscado, Qt::CaseInsensitive) == 0) {
            setCurrentIndex(i);
            return true;
        }
    return false;
}
