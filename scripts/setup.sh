#!/usr/bin/env bash
# Installs everything the app and its tests need on a Debian 12 machine.
# Safe to run again: apt and npm skip what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  clang libclang-rt-14-dev libfuzzer-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver
  libx11-dev libxcomposite-dev libxrandr-dev libxi-dev libxfixes-dev
  libjpeg62-turbo-dev libzstd-dev libsodium-dev libcurl4-openssl-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev googletest
  g++-mingw-w64-x86-64-posix wine64 msitools wixl
  libsecret-1-dev gnome-keyring libsecret-tools
  xvfb xauth x11-utils openbox dbus dbus-x11 xdotool wmctrl
  ibus ibus-hangul ibus-gtk3
  chromium minisign zstd curl fonts-noto-cjk
  nodejs
)

# Long steps print a line every 15 seconds, so a quiet install does not look like a hang.
with_progress() {
  local label=$1
  shift
  echo "setup: $label…"
  "$@" &
  local pid=$! started=$SECONDS status=0
  while kill -0 "$pid" 2>/dev/null; do
    for _ in $(seq 15); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 1
    done
    kill -0 "$pid" 2>/dev/null && echo "setup: $label… $((SECONDS - started)) s"
  done
  wait "$pid" || status=$?
  return "$status"
}

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "setup: installing ${#missing[@]} Debian packages: ${missing[*]}"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi

# The Windows build's SDK package (WebView2), with the ordinary NuGet client.
with_progress "the Windows build's SDK package" bash scripts/windows-sdk.sh

# One lock file for the interface, the development service and the end-to-end tests.
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  with_progress "npm packages (npm ci, a few minutes on a fresh machine)" npm ci --no-audit --no-fund
fi
