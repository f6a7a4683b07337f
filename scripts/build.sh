#!/usr/bin/env bash
# Configures and builds into ./build (Ninja), or into the folder named by
# ZN_BUILD_DIR; further arguments go to the configuration. The demo and the
# test commands both build here with the same flags, so the second finds the
# first's build current. Warnings fail the build unless ZN_WERROR=OFF is set in
# the environment (changing it recompiles everything once).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${ZN_BUILD_DIR:-build}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZN_WERROR="${ZN_WERROR:-ON}" "$@"
cmake --build "$dir"
