#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for a bounded time on a seed corpus that the project's own code makes:
#   scripts/fuzz.sh [SECONDS]
# SECONDS per target: 60 in CI, else $SCINTARA_FUZZ_SECONDS or 10. Each target ends with
# "N inputs tried, 0 faults"; an input that finds a fault is copied to
# fuzz/regressions/TARGET/ (commit it: the normal tests run it) and the script fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${CI:-}" = "true" ]; then default=60; else default=${SCINTARA_FUZZ_SECONDS:-10}; fi
seconds=${1:-$default}
build=$root/build-fuzz

# Quiet unless it fails: then the log's end says why.
quietly() {
  local log=$1; shift
  "$@" > "$log" 2>&1 || { tail -n 40 "$log"; return 1; }
}
mkdir -p "$build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  quietly "$build/configure.log" env CC=clang CXX=clang++ cmake -S "$root" -B "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCINTARA_FUZZ=ON -DBUILD_TESTING=OFF -DSCINTARA_BUILD_APP=OFF \
    -DSCINTARA_BUILD_BENCH=OFF
fi
quietly "$build/build.log" cmake --build "$build" -j "$(nproc)" --target fuzz_picture_loader fuzz_statements fuzz_buffer_effects fuzz_make_seeds

work=$build/run
rm -rf "$work"
mkdir -p "$work"
"$build/fuzz/fuzz_make_seeds" "$work/seeds"

status=0
for target in picture_loader statements buffer_effects; do
  corpus=$work/corpus-$target
  mkdir -p "$corpus"
  cp "$work/seeds/$target/"* "$corpus/"
  cp "$root/fuzz/regressions/$target/"* "$corpus/" 2>/dev/null || true
  log=$work/$target.log
  # Large but legal pictures decode to well over a gigabyte; a hang is a fault after 60 s.
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=6144 \
      -print_final_stats=1 -artifact_prefix="$work/$target-" "$corpus" > "$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz $target: $runs inputs tried, 0 faults ($seconds s)"
  else
    status=1
    mkdir -p "$root/fuzz/regressions/$target"
    found=0
    for artifact in "$work/$target-"*; do
      [ -e "$artifact" ] || continue
      cp "$artifact" "$root/fuzz/regressions/$target/"
      found=$((found + 1))
    done
    tail -n 40 "$log"
    echo "fuzz $target: FAULT, $found input(s) kept in fuzz/regressions/$target/"
  fi
done
exit $status
