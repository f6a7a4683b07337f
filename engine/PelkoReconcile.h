#pragma once
// What the data-access classes do with a change the server refused while a
// client data set sent its changes: the kinds of change and the answers a
// handler can give, and the classes' own handler.
#include "data/PDataSet.h"
#include "rtl/exceptions.h"

enum class PUpdateKind { ukModify, ukInsert, ukDelete };
enum class PReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };

// Shows the server's reason, prefixed by the data set's name, through the error
// display and stops sending (raAbort).
void PelkoReconcileError(PDataSet& dataSet, const rtl::EDatabaseError& error, PUpdateKind updateKind,
                         PReconcileAction& action);
