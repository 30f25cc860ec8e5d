#!/usr/bin/env bash
# The host under AddressSanitizer and UndefinedBehaviorSanitizer (clang, in
# build-asan): the unit tests, then every fuzz target of tests/fuzz for a few
# seconds from its committed seeds. New inputs and any crash land in
# build-asan/, never in the seed folders.
#   ORVANE_FUZZ_SECONDS  seconds per fuzz target (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${ORVANE_FUZZ_SECONDS:-5}"
out=build-asan
renderer_dist=()
# The unit tests embed the interface; reuse the main build's when there is one.
[ -f build/renderer-dist/index.html ] && renderer_dist=(-DORVANE_RENDERER_DIST="$PWD/build/renderer-dist")

started=$SECONDS
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORVANE_BUILD_FUZZERS=ON "${renderer_dist[@]}" >/dev/null
cmake --build "$out" --target fuzzers orvane-host-unit-tests
echo "sanitizer build: $((SECONDS - started)) s"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
started=$SECONDS
if ! "$out/tests/host/orvane-host-unit-tests" --gtest_brief=1; then status=1; fi
echo "unit tests under the sanitizers: $((SECONDS - started)) s"

mkdir -p "$out/fuzz-corpus" "$out/fuzz-artifacts"
for seeds in tests/fuzz/corpus/*/; do
  stem=$(basename "$seeds")
  target="$out/fuzz/fuzz-${stem//_/-}"
  work="$out/fuzz-corpus/$stem"
  mkdir -p "$work"
  log="$out/fuzz-artifacts/$stem.log"
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/fuzz-artifacts/$stem-" "$work" "$seeds" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $stem: ${seconds} s, ${runs:-?} runs, nothing found"
  else
    echo "fuzz $stem: FAILED, see $log" >&2
    tail -n 40 "$log" >&2
    status=1
  fi
done
exit "$status"
