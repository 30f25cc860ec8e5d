#!/usr/bin/env bash
# Runs a command inside a private X display with a window manager and a D-Bus
# session with a keyring daemon, as a desktop would offer the app. Uses the
# caller's display when there is one and CI is not set.
set -euo pipefail
keyring="$(cd "$(dirname "$0")" && pwd)/with-keyring.sh"

if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ] && [ -z "${ORVANE_PRIVATE_DISPLAY:-}" ]; then
  exec dbus-run-session -- bash "$keyring" "$@"
fi

# Xvfb picks a free display itself, so runs side by side never share one.
displayfile="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -f "$displayfile"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$displayfile" ] && break
  sleep 0.1
done
export DISPLAY=":$(tr -d '[:space:]' <"$displayfile")"
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || { echo "with-desktop: Xvfb did not start" >&2; exit 1; }
openbox >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
dbus-run-session -- bash "$keyring" "$@"
