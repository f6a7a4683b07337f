/*
 * A group box with one radio button per item, whose button group uses the item index as id, so
 * reading, setting and clicking share one numbering.
 */
#include "controls/RadioGroup.h"

#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(QStringLiteral("Item%1").arg(i));
        m_group.addButton(b, i);
        m_buttons.append(b);
        layout->addWidget(b);
    }
    // idClicked reports user clicks only; SetItemIndex doesn't emit Click.
    connect(&m_group, &QButtonGroup::idClicked, this, [this](int) { emit Click(); });
}

int TRadioGroup::ItemIndex() const { return m_group.checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
    if (QAbstractButton* b = m_group.button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton* checked = m_group.checkedButton()) {
        // An exclusive group won't let its checked button be cleared, so exclusivity is lifted
        // briefly.
        m_group.setExclusive(false);
        checked->setChecked(false);
        m_group.setExclusive(true);
    }
}
