#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: host unit
# tests (also under the sanitizers, with a short run of every fuzz target),
# interface and service unit tests, browser and desktop end-to-end tests (the
# last inside a private X display with a window manager), and the Windows
# app's tests under wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
bash scripts/build-windows.sh

status=0
run() {
  echo "==> $*"
  "$@" || status=1
}

run npm run --silent lint --if-present -w renderer
run npm test --if-present -w renderer
run npm run --silent typecheck --if-present -w devservice
run npm test --if-present -w devservice
run npm run --silent lint -w tests/e2e
run bash scripts/with-desktop.sh ctest --test-dir build --output-on-failure
run bash scripts/fuzz.sh
run bash scripts/with-desktop.sh bash scripts/test-windows.sh
if compgen -G "tests/e2e/browser/*.test.ts" >/dev/null; then
  export ORVANE_RENDERER_DIST="$PWD/build/renderer-dist"
  run bash scripts/with-desktop.sh npm run --silent test:browser -w tests/e2e
fi
run bash scripts/with-desktop.sh npm run --silent test:desktop -w tests/e2e

# Benchmarks print their figures beside their aims and never fail the run.
figures() {
  echo "==> (figures) $*"
  # Bounded, so a stuck benchmark never holds the run.
  timeout 1200 "$@" || echo "(the benchmark did not finish: $*)" >&2
}
figures bash scripts/with-desktop.sh env SOAK_MINUTES=5 node --import tsx tests/e2e/bench/soak.ts
figures env BENCH_UI_DIR="$PWD/build/renderer-dist" BENCH_ONLY=t,s,a,g node --import tsx tests/e2e/bench/chat.ts
figures npm run --silent bench:markdown -w renderer
figures bash scripts/with-desktop.sh env BENCH_RUNS=5 node --import tsx tests/e2e/bench/login.ts

if [ "$status" -ne 0 ]; then
  echo "Some tests failed." >&2
fi
exit "$status"
