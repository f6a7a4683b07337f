/*
 * Gives the same answer, raAbort, for a refused insert, change or deletion, and shows the bare
 * message when the data set has no name.
 */
#include "PelkoReconcile.h"

#include "ui/dialogs.h"

void PelkoReconcileError(PDataSet& dataSet, const rtl::EDatabaseError& error, PUpdateKind /*updateKind*/,
                         PReconcileAction& action)
{
    const QString name = dataSet.objectName();
    ui::Dialogs().ShowError(name.isEmpty() ? error.message() : name + QStringLiteral(": ") + error.message());
    action = PReconcileAction::raAbort;
}
