#!/usr/bin/env bash
# The one PostgreSQL server of a test run, shared by every test program that needs the backend.
#   setup:   makes a cluster with the schema in a private temporary folder that the database
#            user can reach (as root the server runs as postgres, and the checkout or the build
#            folder may be closed to it), keeps its server running and writes where it is to
#            <state>. Each test program copies the prepared database "tamvelo_template" into
#            one of its own and starts its own gateway on it (tests/support/BackendStandIn).
#   cleanup: stops the server and removes the folder and <state>, whatever the tests did.
set -euo pipefail
action=$1 program=$(realpath "$2") state=$(realpath -m "$3")
# The database user's tools must be able to stand in the working folder.
cd /
pgbin=$(pg_config --bindir 2>/dev/null || echo /usr/lib/postgresql/15/bin)
[ -x "$pgbin/pg_ctl" ] || pgbin=/usr/lib/postgresql/15/bin
as_owner() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
folder_pattern=tamvelo-test-cluster.

stop_cluster() {
  [ -f "$state" ] || return 0
  local folder
  folder=$(sed -n 's/^folder=//p' "$state")
  # Only ever a folder this script made.
  if [[ -n $folder && $(basename "$folder") == "$folder_pattern"* && -d $folder ]]; then
    if [ -e "$folder/pg/postmaster.pid" ]; then
      as_owner "$pgbin/pg_ctl" -D "$folder/pg" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
  fi
  rm -f "$state"
}

case $action in
  setup)
    stop_cluster  # left by a run that was killed before its cleanup
    base=${TMPDIR:-/tmp}
    if [ "$(id -u)" = 0 ] && ! runuser -u postgres -- test -x "$base" 2>/dev/null; then base=/tmp; fi
    folder=$(mktemp -d "$base/${folder_pattern}XXXXXX")
    mkdir -p "$(dirname "$state")"
    printf 'folder=%s\nsocket=%s\nport=5432\n' "$folder" "$folder/run" >"$state"
    # The database user passes through to its own cluster and socket folders, nothing more.
    [ "$(id -u)" = 0 ] && chmod 0711 "$folder"
    "$program" --init-only --data-dir "$folder" >/dev/null
    # Socket only, in the private folder. Throwaway data: no flushing to disk.
    as_owner "$pgbin/pg_ctl" -D "$folder/pg" -l "$folder/pg/server.log" -w -t 60 \
      -o "-k $folder/run -p 5432 -c listen_addresses= -c max_connections=400 -c fsync=off -c full_page_writes=off -c synchronous_commit=off" \
      start >/dev/null
    as_owner "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h "$folder/run" -p 5432 -U postgres -d postgres \
      -c "CREATE DATABASE tamvelo_template TEMPLATE postgres" \
      -c "ALTER DATABASE tamvelo_template WITH IS_TEMPLATE true ALLOW_CONNECTIONS false" >/dev/null
    echo "backend test cluster in $folder"
    ;;
  cleanup)
    stop_cluster
    ;;
esac
