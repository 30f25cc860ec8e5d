#!/usr/bin/env bash
# Configures and builds the host, its tests and the embedded interface.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${ORVANE_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build build
