#!/bin/sh
# Runs a program inside its own D-Bus session whose Secret Service is a freshly made, unlocked
# GNOME Keyring: the keychain tests use it as CTest's launcher for their program. Works as
# root on a headless machine; HOME is a throwaway folder and DISPLAY is unset, so the user's
# own keyring and session are never touched.
set -eu

for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "with-keyring.sh: $tool is missing (install dbus-daemon and gnome-keyring)" >&2
    exit 127
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tamvelo-keyring.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM
mkdir -m 700 "$scratch/runtime"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u GNOME_KEYRING_CONTROL \
    HOME="$scratch" XDG_RUNTIME_DIR="$scratch/runtime" \
    XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
  dbus-run-session -- sh -c '
    # The keyring runs in the foreground as our own child, so that it is stopped below: a
    # daemonised one can miss the end of the bus and outlive the run.
    printf %s tamvelo-test | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
    keyring=$!
    # Wait until it serves the Secret Service; a call made earlier would make the bus start
    # a second, locked keyring.
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
          grep -q "boolean true"; do
      tries=$((tries + 1))
      if [ "$tries" -gt 200 ] || ! kill -0 "$keyring" 2>/dev/null; then
        echo "with-keyring.sh: gnome-keyring-daemon did not start" >&2
        kill "$keyring" 2>/dev/null
        exit 1
      fi
      sleep 0.05
    done
    status=0
    "$@" || status=$?
    kill "$keyring" 2>/dev/null
    wait "$keyring" 2>/dev/null
    exit "$status"' with-keyring "$@" || status=$?
exit "$status"
