#!/usr/bin/env bash
# Sets up the machine, builds the app and runs it against the local
# development service (a stand-in for the Orvane service, on 127.0.0.1:4000).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

echo "demo: building the app (the first build takes a few minutes)…"
bash scripts/build.sh

# In a process group of its own: npm's children (the service itself) end with it.
setsid npm start --silent -w devservice -- --port 4000 --static build/renderer-dist &
service_pid=$!
trap 'kill -TERM -- -"$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  curl -fs -o /dev/null http://127.0.0.1:4000/api/auth/me -H 'authorization: Bearer none' 2>/dev/null && break
  curl -s -o /dev/null -w '%{http_code}' http://127.0.0.1:4000/api/auth/me 2>/dev/null | grep -q 401 && break
  sleep 0.2
done

echo "demo: sign in with demo@orvane.dev / orvane-demo"

if [ -n "${DISPLAY:-}" ]; then
  dbus-run-session -- ./build/orvane
else
  echo "No display: starting a private one (see scripts/with-desktop.sh)." >&2
  bash scripts/with-desktop.sh ./build/orvane
fi
