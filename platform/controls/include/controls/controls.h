#pragma once
// The maker's controls, as the module's windows use them.
#include "controls/RadioGroup.h"
#include "controls/ZInfoAyuda.h"
#include "controls/ZNDBQbe.h"
#include "controls/ZNDBQbeDialog.h"
#include "controls/ZNavegador.h"
#include "controls/ZPField.h"
#include "controls/ZnCmbCodigo.h"
#include "controls/ZnFecha.h"
#include "controls/ZorvanDBgrid.h"
