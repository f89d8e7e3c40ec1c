#!/bin/sh
# The whole-program suite: the real tamvelo program and a private backend stand-in, on a
# private X server with a window manager, in a private D-Bus session with an unlocked keyring
# and the accessibility bus, driven from outside through the accessibility tree.
#   run.sh <folder of the built programs> <screenshot folder> [road names...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
shots=$2
shift 2
# Debian's own interpreter: a python3 found first on PATH may not see Debian's modules.
python=/usr/bin/python3
if ! "$python" -c 'import pyatspi, Xlib, PIL, reportlab, cryptography' 2>/dev/null; then
  echo "run.sh: python3-pyatspi, python3-xlib, python3-pil, python3-reportlab or python3-cryptography is missing (scripts/install-deps)" >&2
  exit 1
fi
for tool in /usr/libexec/at-spi-bus-launcher pdftoppm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "run.sh: $tool is missing (scripts/install-deps)" >&2
    exit 1
  fi
done
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
# Two screens of 16:9: the audience window goes on one, the presenter display on the main one,
# which holds the main window at its default size (1100x760) with its title bar.
export TAMVELO_XVFB_SCREENS="1600x900x24 1280x720x24"
exec "$here/../support/with-keyring.sh" "$here/../support/with-xvfb.sh" \
  "$python" "$here/suite.py" --bin "$bin" --shots "$shots" --pages "$here/../TamveloBrowser/pages" "$@"
