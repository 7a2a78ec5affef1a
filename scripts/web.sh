#!/usr/bin/env bash
# The WebAssembly build: the engine with emscripten into build-web/, with scintara.js, its
# types, the npm package description and the viewer page index.html beside it.
#   scripts/web.sh                   builds build-web/
#   scripts/web.sh --serve [PORT]    builds, then serves build-web/ on 127.0.0.1 (default 8026)
#   scripts/web.sh --test NATIVE     builds, then runs the web tests: the core tests under node,
#                                    scintara.js against the native build NATIVE (a build folder
#                                    with BUILD_TESTING), the page in headless Chromium and
#                                    the package that npm pack makes
# Needs emscripten, Node.js and Chromium: scripts/deps.sh --web installs them.
# SCINTARA_JOBS sets the build's jobs (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-web
jobs=${SCINTARA_JOBS:-$(nproc)}
# Debian's emscripten finds acorn only here; node 20's fetch must not take over its file reads.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
node=(node --no-experimental-fetch)

for tool in emcmake node; do
  command -v "$tool" >/dev/null || { echo "web.sh: $tool not found; run scripts/deps.sh --web" >&2; exit 1; }
done
if [ ! -f "$build/CMakeCache.txt" ]; then
  emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSCINTARA_WITH_QT=OFF \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch"
fi
cmake --build "$build" -j "$jobs"

case "${1:-}" in
  "") ;;
  --serve)
    exec "${node[@]}" "$build/serve.mjs" "$build" "${2:-8026}" ;;
  --test)
    native=$(cd "${2:?web.sh --test needs the native build folder}" && pwd)
    echo "== core tests under node"
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    echo "== scintara.js against the native buffer effects"
    "${node[@]}" "$root/tests/web/module_calls.mjs" "$build" "$native/tests/scintara_web_reference"
    echo "== the viewer page in headless Chromium"
    fx=()  # the desktop's own decode of the photograph, where the native build has Qt
    [ -x "$native/cli/scintara-fx" ] && fx=("$native/cli/scintara-fx")
    "${node[@]}" "$root/tests/web/viewer_page.mjs" "$build" "$native/tests/scintara_web_reference" "${fx[@]}"
    echo "== npm pack: the package installs into a project and runs"
    "$root/tests/web/package_install.sh" "$build" ;;
  *)
    echo "usage: scripts/web.sh [--serve [PORT] | --test NATIVE_BUILD]" >&2; exit 2 ;;
esac
