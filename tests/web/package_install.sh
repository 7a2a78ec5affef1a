#!/usr/bin/env bash
# The package that `npm pack` makes of the WebAssembly build: installed into an empty project
# (from the file, no registry), imported by its name, it runs a lens.
#   tests/web/package_install.sh BUILD_WEB
set -euo pipefail
build=$(cd "$1" && pwd)
project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
(cd "$build" && npm pack --silent --pack-destination "$project" >/dev/null)
cd "$project"
npm init -y >/dev/null
npm install --offline --no-audit --no-fund --silent ./scintara-*.tgz
node --no-experimental-fetch --input-type=module -e '
import { load } from "scintara";
const fx = await load();
const picture = { data: new Uint8ClampedArray(40 * 30 * 4).fill(100), width: 40, height: 30 };
const lens = fx.colour(picture, "glow_lens", "black", 1, [20, 15]);
const changed = lens.data.filter((b, i) => b !== picture.data[i]).length;
if (changed === 0) throw new Error("the lens changed nothing");
console.log(`installed package: ${changed} bytes changed by a lens`);'
tar -tzf scintara-*.tgz | sort | tr '\n' ' '; echo
