#pragma once
// The suite's general services.
#include "UGnLibre/Fechas.h"
#include "UGnLibre/Numeros.h"
#if __has_include("UGnLibre/ReConsultar.h")
#include "UGnLibre/ReConsultar.h"
#endif
