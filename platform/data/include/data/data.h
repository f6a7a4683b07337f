#pragma once
// The data-set layer as the system's code uses it.
#include "data/PClientDataSet.h"
#include "data/PDataSet.h"
#include "data/PDataSource.h"
#include "data/PField.h"
#include "data/PFieldDefs.h"
#include "data/PParams.h"
#include "data/PQuery.h"
#include "data/rowsource.h"
