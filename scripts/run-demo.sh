#!/usr/bin/env bash
# Fresh Debian 12 machine to a running workspace: installs the packages, builds,
# creates the demo SQLite database (on first start) and starts the host on it.
# Without a display the host runs under a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./build/bin/zorvan-host --demo "$@"
fi
exec ./build/bin/zorvan-host --demo "$@"
