#!/usr/bin/env bash
# The Windows installer under wine, in the prefix scripts/test-windows.sh made
# for this run (nothing of ours installed yet): install, upgrade in place,
# refused downgrade, uninstall keeping the profile, and the updater's Windows
# install step against signed releases served from 127.0.0.1. Prints one line
# per check; exits non-zero when one fails.
set -euo pipefail
cd "$(dirname "$0")/../.."

wine=${WINE:-/usr/lib/wine/wine64}
build=build-win
old_msi=$(ls "$build"/Orvane-*-x64.msi | head -n 1)
new_msi=$(ls "$build"/tests/win32/Orvane-*-x64.msi | head -n 1)
probe="$build/tests/win32/install-probe.exe"
old_version=$(basename "$old_msi" | sed -E 's/^Orvane-(.*)-x64\.msi$/\1/')
new_version=$(basename "$new_msi" | sed -E 's/^Orvane-(.*)-x64\.msi$/\1/')
upgrade_code="{$(grep -oE 'UpgradeCode="[^"]+"' src/shell/win32/orvane.wxs | cut -d'"' -f2)}"
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() { # name, then a command that must succeed
  local name=$1
  shift
  if "$@"; then
    echo "[       OK ] installer: $name"
  else
    echo "[  FAILED  ] installer: $name"
    failures=$((failures + 1))
  fi
}

windows_path() { echo "Z:${1//\//\\}"; }
# Every step is bounded: a hang fails its check instead of holding the whole run.
msiexec() { timeout 300 "$wine" msiexec "$@" >/dev/null 2>&1; }
settle() { "${wine%/*}/wineserver" -w; }
local_appdata=$("$wine" winepath -u "$("$wine" cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')" 2>/dev/null)
install_dir="$local_appdata/Programs/Orvane"
profile="$local_appdata/ai.orvane.desktop"
start_menu=$("$wine" winepath -u "$("$wine" cmd /c 'echo %APPDATA%' | tr -d '\r')" 2>/dev/null)/Microsoft/Windows/Start\ Menu/Programs

products() { timeout 120 "$wine" "$probe" products "$upgrade_code" 2>/dev/null | tr -d '\r' | paste -sd ' ' -; }
exe_version() { timeout 120 "$wine" "$probe" version "$(windows_path "$install_dir/orvane.exe")" 2>/dev/null | tr -d '\r'; }
installed_is() { # version: the one product registered, and its program carrying that version
  [ "$(products)" = "$1" ] && [ "$(exe_version)" = "$1.0" ] &&
    [ -f "$install_dir/WebView2Loader.dll" ] && [ -f "$install_dir/libsodium.dll" ]
}
nothing_installed() { [ -z "$(products)" ] && [ ! -e "$install_dir" ] && [ ! -e "$start_menu/Orvane.lnk" ]; }

# --- install, upgrade, downgrade, uninstall ---
check "nothing of ours in the fresh prefix" nothing_installed
msiexec /i "$(windows_path "$PWD/$old_msi")" /passive
settle
check "$old_version installs per user under %LOCALAPPDATA%\\Programs\\Orvane" installed_is "$old_version"
check "the Start-menu shortcut is there" test -f "$start_menu/Orvane.lnk"
# What the web view keeps for the user: the session and settings.
mkdir -p "$profile/EBWebView/Default/Local Storage"
echo kept >"$profile/EBWebView/Default/Local Storage/leveldb.log"

# As the updater runs it: the package starts the new version once its files are in place.
msiexec /i "$(windows_path "$PWD/$new_msi")" /passive ORVANE_RELAUNCH=1 /l*v "$(windows_path "$work/upgrade.log")"
settle
check "$new_version replaces $old_version in place" installed_is "$new_version"
check "the upgrade started the installed program when asked to (ORVANE_RELAUNCH=1)" \
  bash -c "iconv -f utf-16le -t utf-8 '$work/upgrade.log' 2>/dev/null | tr -d '\r' | grep -qE 'Action ended [0-9:]+: Relaunch\. Return value 1' ||
    tr -d '\r\000' <'$work/upgrade.log' | grep -qE 'Action ended [0-9:]+: Relaunch\. Return value 1'"
set +e
# Without a user interface: the refusal would otherwise wait in a message box.
msiexec /i "$(windows_path "$PWD/$old_msi")" /quiet
downgrade=$?
set -e
settle
check "$old_version over $new_version is refused (status $downgrade) and changes nothing" \
  bash -c "[ $downgrade -ne 0 ] && [ '$(products)' = '$new_version' ] && [ '$(exe_version)' = '$new_version.0' ]"

msiexec /x "$(windows_path "$PWD/$new_msi")" /passive
settle
check "uninstall removes the program, its folder and the shortcut" nothing_installed
check "uninstall keeps the user's profile" test -f "$profile/EBWebView/Default/Local Storage/leveldb.log"

# --- the updater's install step, from a release served on 127.0.0.1 ---
msiexec /i "$(windows_path "$PWD/$old_msi")" /passive
settle
minisign -G -W -p "$work/key.pub" -s "$work/key.sec" >/dev/null 2>&1
pubkey=$(base64 -w0 <"$work/key.pub")
mkdir -p "$work/site"
cp "$new_msi" "$work/site/release.msi"
sign() { # file, version named in the signature
  minisign -S -s "$work/key.sec" -m "$1" -x "$1.minisig" \
    -t "timestamp:$(date +%s)	file:$(basename "$1")	version:$2" >/dev/null
}
sign "$work/site/release.msi" "$new_version"
# The same bytes with one changed, under the genuine signature.
cp "$work/site/release.msi" "$work/site/tampered.msi"
printf '\x00' | dd of="$work/site/tampered.msi" bs=1 seek=$(($(stat -c %s "$work/site/tampered.msi") - 100)) conv=notrunc status=none
cp "$work/site/release.msi.minisig" "$work/site/tampered.msi.minisig"
cp "$work/site/release.msi" "$work/site/signed-older.msi"
sign "$work/site/signed-older.msi" "$old_version"

python3 -u -m http.server --bind 127.0.0.1 --directory "$work/site" 0 >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  port=$(grep -oE 'port [0-9]+' "$work/server.log" | head -n 1 | cut -d' ' -f2 || true)
  [ -n "$port" ] && break
  sleep 0.1
done
manifest() { # name, offered version, file
  python3 - "$work/site/$1.json" "$2" "http://127.0.0.1:$port/$3" "$work/site/$3.minisig" <<'EOF'
import json, sys
out, version, url, signature = sys.argv[1:]
json.dump({"version": version, "notes": "test", "pub_date": "2027-01-01T00:00:00Z",
           "platforms": {"windows-x86_64": {"url": url, "signature": open(signature).read()}}}, open(out, "w"))
EOF
}
manifest tampered "$new_version" tampered.msi
manifest signed-older "$new_version" signed-older.msi
manifest older "$old_version" release.msi
manifest good "$new_version" release.msi
update() { # manifest name: the probe's status
  set +e
  timeout 300 "$wine" "$probe" update "http://127.0.0.1:$port/$1.json" "$pubkey" "$old_version" >"$work/$1.out" 2>&1
  local code=$?
  set -e
  settle
  echo "$code"
}
refused() { # manifest name, expected status, text in the probe's output
  local code
  code=$(update "$1")
  [ "$code" -eq "$2" ] && grep -qF "$3" "$work/$1.out" && installed_is "$old_version" ||
    { echo "status $code:" && cat "$work/$1.out" && false; }
}
check "a tampered release is refused and nothing changes" refused tampered 1 "업데이트 파일의 서명이 올바르지 않아요"
check "a release signed as $old_version is refused and nothing changes" \
  refused signed-older 1 "업데이트 서명의 버전($old_version)이 안내된 버전($new_version)과 달라"
check "an offer of $old_version is no update" refused older 2 "no newer release"
code=$(update good)
check "the signed $new_version is downloaded, verified and installed by msiexec (probe status $code)" \
  bash -c "[ $code -eq 0 ] && grep -q 'update-download-progress {\"event\":\"Finished\"' '$work/good.out'"
check "after the update $new_version is the installed version" installed_is "$new_version"

msiexec /x "$(windows_path "$PWD/$new_msi")" /passive REMOVE_PROFILE=1
settle
check "uninstall with REMOVE_PROFILE=1 removes the profile too" bash -c "[ ! -e '$profile' ]"
check "and the program" nothing_installed

[ "$failures" -eq 0 ]
