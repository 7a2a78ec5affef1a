#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, only those that are missing.
# libwmf finds its metafile fonts in fonts-urw-base35, only a recommendation of its package.
# qt6-image-formats-plugins reads and writes TIFF and WebP; clang's libFuzzer runs fuzz/;
# zlib deflates the PNG writer's output; libjpeg-turbo decodes JPEG; libwebp decodes WebP into
# the store and encodes it from there; libtiff's own handlers tell damaged TIFF data.
# x11-apps (xwd) takes the screenshots that the studio's X11 tests read pixels from.
# help2man makes the manual pages from the programs' own --help and --version.
# pybind11 with Debian's python3 (numpy, pytest) builds and tests the Python module; pip,
# setuptools and wheel install it with pip install ., and mypy checks that its stubs are found;
# dask and distributed test scintara.dask on a local cluster.
# With --bench it also installs OpenCV (and its Python module) and ImageMagick, which the
# benchmarks compare against when present; with --docs, doxygen for the API reference (the `docs` target); with
# --web, emscripten, Node.js and Chromium for the WebAssembly build and its tests (scripts/web.sh).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libtbb-dev
  help2man
  xvfb xauth xdotool x11-apps libwmf-dev fonts-urw-base35
  qt6-image-formats-plugins libtiff-dev clang libclang-rt-14-dev zlib1g-dev libjpeg62-turbo-dev libwebp-dev
  pybind11-dev python3-dev python3-numpy python3-pytest
  python3-pip python3-setuptools python3-wheel python3-mypy python3-dask python3-distributed
)
if [ "${1:-}" = "--bench" ]; then packages+=(libopencv-dev python3-opencv imagemagick); fi
if [ "${1:-}" = "--docs" ]; then packages+=(doxygen); fi
if [ "${1:-}" = "--web" ]; then
  packages+=(emscripten nodejs chromium)
  command -v npm >/dev/null || packages+=(npm)  # some Node.js builds bring their own npm
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
