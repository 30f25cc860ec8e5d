#!/usr/bin/env bash
# Fetches the WebView2 SDK package for the Windows build into build-win/sdk
# with a restore of cmake/windows-sdk/windows-sdk.csproj. Without dotnet, or
# when the restore fails, the Windows build is skipped (and says why).
set -euo pipefail
cd "$(dirname "$0")/.."

sdk_dir=build-win/sdk
stamp="$sdk_dir/.restored"
if ! command -v dotnet >/dev/null 2>&1; then
  echo "windows-sdk: dotnet is not installed; the Windows app will not be built" >&2
  exit 0
fi
if [ -f "$stamp" ] && [ "$stamp" -nt cmake/windows-sdk/windows-sdk.csproj ]; then
  exit 0
fi
mkdir -p "$sdk_dir/project"
# Restored from a copy, so the source tree gets no obj/ folder.
cp cmake/windows-sdk/windows-sdk.csproj "$sdk_dir/project/"
# A registry that cannot be reached costs the Windows app, not the rest of the tests.
if ! output=$(DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1 \
  dotnet restore "$sdk_dir/project/windows-sdk.csproj" --packages "$sdk_dir/packages" --nologo -v quiet 2>&1); then
  echo "windows-sdk: the restore failed, the Windows app will not be built:" >&2
  echo "$output" >&2
  exit 0
fi
touch "$stamp"
