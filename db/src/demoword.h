#pragma once
#include <QString>

namespace zdemo {

// Writes the demo's Word templates into the work folder, leaving any there alone.
void InstalarPlantillasWord(const QString& carpetaWrk);

} // namespace zdemo
