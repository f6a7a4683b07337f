#!/usr/bin/env bash
# Fresh Debian 12 machine to a running workspace: installs the packages, builds,
# creates the demo SQLite database (on first start) and starts the host on it.
# Arguments go to the host (zorvan-host --help lists them).
# Without a display the host runs under a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shot=""
  for a in "$@"; do
    case "$a" in --screenshot|--screenshot=*) shot=1 ;; esac
  done
  if [ -z "$shot" ]; then
    cat >&2 <<'MSG'
No display found: the workspace runs under a virtual display (xvfb-run), where
nobody can see it, and waits there until you stop it with Ctrl+C.
To see it, save a picture of the workspace instead (the host quits after it):
    ./scripts/run-demo.sh --screenshot workspace.png
or run this command from a graphical session (DISPLAY set), or over ssh -X.
MSG
  else
    echo "No display found: the workspace runs under a virtual display (xvfb-run)." >&2
  fi
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./build/bin/zorvan-host --demo "$@"
fi
exec ./build/bin/zorvan-host --demo "$@"
