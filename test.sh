#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a release build, and a debug
# build with AddressSanitizer and UndefinedBehaviorSanitizer; then the engine-only build
# without Qt runs its own tests; then the WebAssembly build runs its tests under node and in
# headless Chromium (scripts/web.sh); last, the fuzz targets run for a bounded time
# (scripts/fuzz.sh: a minute each in CI).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh --web
jobs=$(nproc)

echo "== release build"
scripts/build.sh build -DCMAKE_BUILD_TYPE=Release
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== debug build with AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DSCINTARA_SANITIZE=ON -DSCINTARA_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== engine-only build without Qt"
scripts/build.sh build-core -DCMAKE_BUILD_TYPE=Release -DSCINTARA_WITH_QT=OFF -DSCINTARA_BUILD_BENCH=OFF
ctest --test-dir build-core --output-on-failure -j "$jobs"

echo "== WebAssembly build: core tests under node, scintara.js and the viewer page against native"
SCINTARA_JOBS=$jobs scripts/web.sh --test build

echo "== fuzz targets (libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)"
scripts/fuzz.sh
