#!/usr/bin/env bash
# Starts a throwaway PostgreSQL server for the tests, on 127.0.0.1 only, with
# trust authentication for loopback and its own socket folder.
#
#   scripts/start-test-postgres.sh [ENVFILE]   # prints the export lines
#   . ENVFILE                                  # ZN_TEST_PG for the tests
#   scripts/stop-test-postgres.sh [ENVFILE]
#
# ENVFILE defaults to $ZN_TEST_PG_ENV, else $TMPDIR/zn-test-pg.env. When run as
# root the server runs as the user postgres, which owns the temporary folder.
set -euo pipefail

PGBIN=${PGBIN:-/usr/lib/postgresql/15/bin}
base=${TMPDIR:-/tmp}
envfile=${1:-${ZN_TEST_PG_ENV:-$base/zn-test-pg.env}}
dbname=zn_test
dbuser=zn_test

unset ZN_TEST_PG_DIR
if [ -s "$envfile" ]; then
  # shellcheck disable=SC1090
  . "$envfile"
  if [ -n "${ZN_TEST_PG_DIR:-}" ] && [ -f "$ZN_TEST_PG_DIR/data/postmaster.pid" ]; then
    echo "PostgreSQL for tests already running ($envfile)" >&2
    cat "$envfile"
    exit 0
  fi
fi

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u postgres --)
  # The server's user must be able to reach its folder.
  if ! runuser -u postgres -- test -w "$base"; then
    base=/tmp
  fi
fi

dir=$(mktemp -d "$base/zn-test-pg.XXXXXX")
[ ${#as_owner[@]} -eq 0 ] || chown postgres:postgres "$dir"
chmod 700 "$dir"

"${as_owner[@]}" "$PGBIN/initdb" -D "$dir/data" -U "$dbuser" -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
  cat "$dir/initdb.log" >&2
  exit 1
}
# Loopback only: the Unix socket in the private folder and 127.0.0.1.
cat >"$dir/data/pg_hba.conf" <<'EOF'
local all all trust
host  all all 127.0.0.1/32 trust
EOF
[ ${#as_owner[@]} -eq 0 ] || chown postgres:postgres "$dir/data/pg_hba.conf"

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

started=""
for _ in $(seq 1 20); do
  port=$(( 20000 + RANDOM % 30000 ))
  port_in_use "$port" && continue
  if "${as_owner[@]}" "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off" start >/dev/null; then
    started=1
    break
  fi
done
if [ -z "$started" ]; then
  echo "could not start PostgreSQL; log: $dir/server.log" >&2
  cat "$dir/server.log" >&2 || true
  exit 1
fi

"${as_owner[@]}" "$PGBIN/createdb" -h 127.0.0.1 -p "$port" -U "$dbuser" "$dbname"

conn="host=127.0.0.1 port=$port dbname=$dbname user=$dbuser"
{
  echo "export ZN_TEST_PG=\"$conn\""
  echo "export ZN_TEST_PG_DIR=\"$dir\""
} >"$envfile"
cat "$envfile"
