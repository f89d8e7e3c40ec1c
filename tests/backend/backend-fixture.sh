#!/usr/bin/env bash
# setup: builds the template cluster the backend tests copy. cleanup: stops any cluster a
# crashed test left running under the test root and removes the per-test copies.
set -euo pipefail
action=$1 program=$2 root=$3
pgbin=$(pg_config --bindir 2>/dev/null || echo /usr/lib/postgresql/15/bin)
as_owner() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
case $action in
  setup)
    rm -rf "$root/template"
    mkdir -p "$root"
    "$program" --init-only --data-dir "$root/template"
    ;;
  cleanup)
    for pid in "$root"/*/pg/postmaster.pid; do
      [ -e "$pid" ] || continue
      as_owner "$pgbin/pg_ctl" -D "$(dirname "$pid")" -m immediate -w stop >/dev/null 2>&1 || true
    done
    find "$root" -mindepth 1 -maxdepth 1 -name 'run-*' -exec rm -rf {} + 2>/dev/null || true
    ;;
esac
