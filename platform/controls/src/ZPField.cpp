/*
 * A fixed-width "..." button whose AsignarSQL runs the AssignSQL callback when one is set.
 */
#include "controls/ZPField.h"

TZPField::TZPField(QWidget* parent) : QPushButton(QStringLiteral("..."), parent) {
    setFixedWidth(28);
    setFocusPolicy(Qt::NoFocus);
}

void TZPField::AsignarSQL() {
    if (AssignSQL)
        AssignSQL(*this);
}
