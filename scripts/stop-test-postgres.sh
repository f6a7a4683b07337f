#!/usr/bin/env bash
# Stops the server of start-test-postgres.sh [ENVFILE] and removes its folder
# and environment file. Nothing to do when none is running.
set -euo pipefail

PGBIN=${PGBIN:-/usr/lib/postgresql/15/bin}
envfile=${1:-${ZN_TEST_PG_ENV:-${TMPDIR:-/tmp}/zn-test-pg.env}}

[ -s "$envfile" ] || { rm -f "$envfile"; exit 0; }
unset ZN_TEST_PG_DIR
# shellcheck disable=SC1090
. "$envfile"
dir=${ZN_TEST_PG_DIR:-}
case "$dir" in
  */zn-test-pg.*) ;;
  *) echo "unexpected server folder '$dir' in $envfile" >&2; exit 1 ;;
esac

as_owner=()
[ "$(id -u)" -ne 0 ] || as_owner=(runuser -u postgres --)

if [ -f "$dir/data/postmaster.pid" ]; then
  "${as_owner[@]}" "$PGBIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
fi
rm -rf "$dir"
rm -f "$envfile"
