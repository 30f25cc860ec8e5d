#!/usr/bin/env bash
# Inside a D-Bus session: starts a keyring daemon with a fresh, unlocked login
# keyring of its own (a throwaway folder, never the user's), then runs the
# command. Stops the daemon afterwards.
set -euo pipefail

keyring_dir=$(mktemp -d)
mkdir -m 700 "$keyring_dir/run"
(printf 'orvane-test' | XDG_DATA_HOME="$keyring_dir" XDG_RUNTIME_DIR="$keyring_dir/run" \
  gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1) &
keyring_pid=$!
cleanup() {
  kill "$keyring_pid" 2>/dev/null || true
  wait "$keyring_pid" 2>/dev/null || true
  rm -rf "$keyring_dir"
}
trap cleanup EXIT

names() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames 2>/dev/null
}
for _ in $(seq 100); do
  names | grep -q '"org.freedesktop.secrets"' && break
  sleep 0.05
done
names | grep -q '"org.freedesktop.secrets"' || { echo "with-keyring: the keyring daemon did not start" >&2; exit 1; }

"$@"
