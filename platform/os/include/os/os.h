#pragma once
// The OS layer: mapped suite paths, per-user folders, files, clock and sleeper.
#include "os/clock.h"
#include "os/files.h"
#include "os/paths.h"
#include "os/viewer.h"
