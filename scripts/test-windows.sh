#!/usr/bin/env bash
# Runs the Windows side under wine, inside the caller's X display (the test
# command wraps it in scripts/with-desktop.sh): the host unit tests, the Win32
# facilities on real windows, the app's start without a WebView2 runtime, the
# real shell on a scripted web view, and the installer with the updater's
# install step.
set -euo pipefail
cd "$(dirname "$0")/.."

wine=/usr/lib/wine/wine64
if [ ! -f build-win/tests/win32/orvane-host-tests.exe ]; then
  echo "test-windows: skipped, the Windows build is not there (scripts/build-windows.sh says why)"
  exit 0
fi
if [ ! -x "$wine" ]; then
  echo "test-windows: skipped, wine64 is not installed"
  exit 0
fi

# One fresh prefix for the whole run: making it is the slow part.
prefix_root=$(mktemp -d)
export WINEPREFIX="$prefix_root/prefix" WINEDEBUG=-all WINEARCH=win64
# No runtime installers (mono, gecko) are offered while the prefix is made.
export WINEDLLOVERRIDES="mscoree=;mshtml="
cleanup() {
  "${wine%/*}/wineserver" -k 2>/dev/null || true
  rm -rf "$prefix_root"
}
trap cleanup EXIT
timeout 300 "$wine" wineboot --init >/dev/null 2>&1
timeout 120 "${wine%/*}/wineserver" -w

status=0
# Bounded: a hang fails the run's part instead of holding CI.
timeout 600 "$wine" build-win/tests/win32/orvane-host-tests.exe || status=1
timeout 300 "$wine" build-win/tests/win32/orvane-desktop-tests.exe || status=1

# The app without a WebView2 runtime: the start-up failure, a non-zero status, no crash.
if [ -f build-win/orvane.exe ]; then
  set +e
  output=$(timeout 120 "$wine" build-win/orvane.exe 2>&1)
  code=$?
  set -e
  if [ "$code" -ne 0 ] && [ "$code" -ne 124 ] && grep -q "running the application failed" <<<"$output" &&
    ! grep -qiE "unhandled exception|page fault|backtrace" <<<"$output"; then
    echo "[       OK ] orvane.exe without a WebView2 runtime: status $code, \"$(grep 'running the application failed' <<<"$output")\""
  else
    echo "[  FAILED  ] orvane.exe without a WebView2 runtime: status $code, output:"
    echo "$output"
    status=1
  fi
else
  echo "test-windows: orvane.exe was not built (no WebView2 SDK), its start-up is not tested"
fi

# The real shell on the scripted web view (build-win/shell-under-test): the
# scenarios inside the stand-in, then the start-ups that end the process.
# Addresses the app opens go to a stand-in rundll32.exe that only logs them.
shell_dir=build-win/shell-under-test
if [ -f "$shell_dir/orvane.exe" ] && [ -f "$shell_dir/WebView2Loader.dll" ]; then
  cp build-win/tests/win32/launch-logger.exe "$WINEPREFIX/drive_c/windows/system32/rundll32.exe"
  launch_log="$prefix_root/launched.txt"
  # name, environment, expected status, text the output must hold
  shell_runs=(
    "scenarios|WEBVIEW2_DOUBLE_SCENARIO=tests|0|[  PASSED  ]"
    "no runtime|WEBVIEW2_DOUBLE_RUNTIME=none|1|running the application failed: the Microsoft Edge WebView2 runtime is not installed"
    "old runtime|WEBVIEW2_DOUBLE_RUNTIME=109.0.1518.78|1|runtime 109.0.1518.78 is older than 110.0.1587.40"
    "web view cannot start|WEBVIEW2_DOUBLE_SCENARIO=environment-fails|1|running the application failed: the web view cannot start"
    "browser process ends|WEBVIEW2_DOUBLE_SCENARIO=browser-exit|1|running the application failed: the web view's browser process ended"
    "page does not answer the close|WEBVIEW2_DOUBLE_SCENARIO=close-unanswered|0|window closed without the page's answer"
  )
  for run in "${shell_runs[@]}"; do
    IFS='|' read -r name setting want_status want_text <<<"$run"
    set +e
    output=$(env "$setting" WEBVIEW2_DOUBLE_LAUNCH_LOG="Z:${launch_log//\//\\}" \
      WINEDLLOVERRIDES="$WINEDLLOVERRIDES;rundll32.exe=n" timeout 180 "$wine" "$shell_dir/orvane.exe" 2>&1)
    code=$?
    set -e
    if [ "$code" -eq "$want_status" ] && grep -qF "$want_text" <<<"$output" &&
      ! grep -qiE "unhandled exception|page fault|backtrace" <<<"$output"; then
      echo "[       OK ] orvane.exe on the scripted web view, $name: status $code"
    else
      echo "[  FAILED  ] orvane.exe on the scripted web view, $name: status $code (wanted $want_status), output:"
      echo "$output"
      status=1
    fi
  done
else
  echo "test-windows: the scripted web view was not built, the shell's own logic is not tested"
fi

# The installer: install, upgrade, uninstall and the updater's install step.
if ! compgen -G "build-win/Orvane-*-x64.msi" >/dev/null || ! compgen -G "build-win/tests/win32/Orvane-*-x64.msi" >/dev/null; then
  echo "test-windows: the installers were not built (wixl is missing: run scripts/setup.sh), the installer is not tested"
elif ! command -v minisign >/dev/null 2>&1 || ! command -v python3 >/dev/null 2>&1; then
  echo "test-windows: minisign or python3 is missing, the installer is not tested"
else
  WINE="$wine" bash tests/win32/installer.test.sh || status=1
fi
exit "$status"
