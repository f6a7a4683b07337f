#!/usr/bin/env bash
# Builds and runs every test. PostgreSQL cases use the server named by ZN_TEST_PG;
# when it is unset and the Debian server binaries are present, a throwaway server
# is started on loopback for the run and stopped afterwards. The build goes to
# ./build, or to ZN_BUILD_DIR; arguments go to its configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
builddir=${ZN_BUILD_DIR:-build}
# The demo command's build, brought up to date (nothing to do when it is
# current). Its output is kept short; on failure it is shown whole.
buildlog=$(mktemp)
if ! ./scripts/build.sh "$@" >"$buildlog" 2>&1; then
  cat "$buildlog"
  echo "La compilación falló." >&2
  exit 1
fi
rm -f "$buildlog"
started=""
if [ -z "${ZN_TEST_PG:-}" ] && [ -x scripts/start-test-postgres.sh ] && ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
  envfile=$(mktemp)
  ./scripts/start-test-postgres.sh "$envfile"
  # shellcheck disable=SC1090
  . "$envfile"
  export ZN_TEST_PG
  started="$envfile"
fi
status=0
QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE="$PWD/tests/fonts/fonts.conf" \
  ctest --test-dir "$builddir" --output-on-failure -j"$(nproc)" || status=$?
if [ -n "$started" ]; then
  ./scripts/stop-test-postgres.sh "$started" || true
fi
exit $status
