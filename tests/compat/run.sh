#!/usr/bin/env bash
# Starts the backend stand-in on a private data folder, drives it with the hosted service's
# official JavaScript client (node's test runner over tests/compat/tests), and stops it.
#   run.sh <path to tamvelo-backend> [test files, relative to tests/compat; all when none]
# Exits 77 (skipped) when Node.js is older than the suite needs or its packages are missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
shift

major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if [ "$major" -lt 20 ] || [ ! -d "$here/node_modules/@supabase/supabase-js" ]; then
  echo "compat: needs Node.js 20 or newer and 'npm ci' in tests/compat; skipped" >&2
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tamvelo-compat.XXXXXX")
# As root the stand-in's database runs as another user, who must reach the folder.
chmod 755 "$work"
pid=
stop() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true  # the stand-in stops its database before it exits
  fi
  rm -rf "$work"
}
trap stop EXIT

"$program" --data-dir "$work/backend" --port 0 --exit-with-parent >"$work/out" 2>"$work/err" &
pid=$!
ready=
for _ in $(seq 1 1800); do
  ready=$(grep -o 'ready url=[^ ]* anon_key=[^ ]*' "$work/out" || true)
  [ -n "$ready" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$ready" ]; then
  echo "compat: tamvelo-backend did not start" >&2
  cat "$work/err" >&2
  exit 1
fi
url=${ready#ready url=}
export TAMVELO_URL=${url%% *}
export TAMVELO_ANON_KEY=${ready##*anon_key=}

cd "$here"
[ $# -gt 0 ] || set -- tests/*.test.mjs
node --test --test-concurrency=1 "$@"
