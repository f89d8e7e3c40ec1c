#!/bin/sh
# Runs a program on its own headless X server (Xvfb) with the openbox window manager, as
# CTest's launcher for the X11 platform tests. Picks a free display number, lets only holders
# of a fresh cookie connect, waits until the window manager manages the screen, and always
# stops both servers again, also when the program fails or the run is interrupted.
set -eu

# CTest lists the tests without needing a display: skip the servers for that.
for arg in "$@"; do
  [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done

for tool in Xvfb openbox xauth mcookie setpriv; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "with-xvfb.sh: $tool is missing (install xvfb, xauth, openbox and util-linux)" >&2
    exit 127
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tamvelo-xvfb.XXXXXX")
xvfb=
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# One cookie for any display number: the number is only known once the server runs.
export XAUTHORITY="$scratch/Xauthority"
(umask 077 && : >"$XAUTHORITY")
printf 'ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 %s\n' "$(mcookie)" |
  xauth -q -f "$XAUTHORITY" nmerge -

# Xvfb chooses a free display number itself and writes it to the pipe once it accepts clients.
mkfifo "$scratch/display"
# TAMVELO_XVFB_SCREENS lists one geometry per X screen (default one of 1280x800x24).
screens=
number=0
for geometry in ${TAMVELO_XVFB_SCREENS:-1280x800x24}; do
  screens="$screens -screen $number $geometry"
  number=$((number + 1))
done
# shellcheck disable=SC2086 # one word per argument
setpriv --pdeathsig TERM Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp $screens -noreset \
  3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
number=$(head -n 1 "$scratch/display" || true)
if [ -z "$number" ]; then
  echo "with-xvfb.sh: Xvfb did not start:" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"

# openbox runs the start-up command once it has taken the screen, which includes setting
# _NET_SUPPORTING_WM_CHECK on the root window.
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
  setpriv --pdeathsig TERM openbox --sm-disable --startup "touch $scratch/wm-ready" >"$scratch/openbox.log" 2>&1 &
wm=$!
tries=0
until [ -e "$scratch/wm-ready" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$wm" 2>/dev/null; then
    echo "with-xvfb.sh: openbox did not start:" >&2
    cat "$scratch/openbox.log" >&2
    exit 1
  fi
  sleep 0.05
done

status=0
env -u WAYLAND_DISPLAY "$@" || status=$?
exit "$status"
