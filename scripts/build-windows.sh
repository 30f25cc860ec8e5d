#!/usr/bin/env bash
# Cross-builds the Windows app (build-win/orvane.exe) and its tests with
# mingw-w64. Skipped, with one line saying why, where a tool is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
  echo "build-windows: skipped, mingw-w64 is not installed (run scripts/setup.sh)"
  exit 0
fi
if ! command -v dotnet >/dev/null 2>&1; then
  echo "build-windows: skipped, dotnet is not installed, so the WebView2 SDK cannot be fetched"
  exit 0
fi
bash scripts/windows-sdk.sh
if [ ! -f build-win/sdk/.restored ]; then
  echo "build-windows: skipped, the SDK packages could not be fetched (scripts/windows-sdk.sh printed the error)"
  exit 0
fi
# The interface is built once, by the Linux build, and embedded in both apps.
[ -f build/renderer-dist/index.html ] || bash scripts/build.sh
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE="${ORVANE_BUILD_TYPE:-RelWithDebInfo}" \
  -DORVANE_WEBVIEW2_SDK_DIR="$PWD/build-win/sdk/packages/microsoft.web.webview2" \
  -DORVANE_SODIUM_DLL="$PWD/build-win/sdk/packages/libsodium/1.0.22/runtimes/win-x64/native/libsodium.dll" \
  -DORVANE_RENDERER_DIST="$PWD/build/renderer-dist" \
  -DORVANE_EMBED_TOOL="$PWD/build/orvane-embed" "$@" >/dev/null
cmake --build build-win
