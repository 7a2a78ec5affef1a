// scintara.js under node, call by call against the native buffer effects: every mode of every
// family and the geometry calls, on RGBA pictures whose alpha varies, must give the native
// bytes, and a call the engine refuses must throw an Error with the native message.
//   node --no-experimental-fetch module_calls.mjs BUILD_WEB NATIVE_REFERENCE
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const [buildWeb, reference] = process.argv.slice(2);
const { load } = await import(pathToFileURL(resolve(buildWeb, "scintara.js")));
const fx = await load();
const work = mkdtempSync(join(tmpdir(), "scintara-web-"));

// A picture with every channel and alpha varying, and a few pixels of exactly MATCH for the
// halo and streak modes.
const MATCH = [10, 200, 30];
function picture(width, height) {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < data.length; ++i) data[i] = (Math.imul(i, 2654435761) >>> 13) & 0xff;
  for (let p = 7; p < width * height; p += 53) data.set([...MATCH, 255], p * 4);
  return { data, width, height };
}
const colourValue = ([r, g, b]) => r | g << 8 | b << 16;
const centreWords = (c) => (c ? [1, c[0], c[1]] : [0, 0, 0]);

// What the native program gives for `numbers`: {bytes} or {message}.
function native(image, numbers) {
  const input = join(work, "in.rgba"), output = join(work, "out.rgba");
  writeFileSync(input, image.data);
  try {
    execFileSync(reference, [input, output, image.width, image.height, ...numbers.map(String)]);
    return { bytes: readFileSync(output) };
  } catch (error) {
    if (error.status !== 3) throw error;
    return { message: error.stdout.toString().trim() };
  }
}
function viaModule(run) {
  try {
    return { bytes: Buffer.from(run().data) };
  } catch (error) {
    if (!(error instanceof Error)) return { message: `not an Error: ${error}` };
    return { message: error.message };
  }
}

const cases = [];
const add = (name, image, run, numbers) => cases.push({ name, image, run, numbers });

const small = picture(67, 45), tiny = picture(2, 3), wide = picture(130, 96);
for (const mode of fx.modes.palette) {
  for (const amount of [1, 37, -5]) {
    add(`palette ${mode.name} ${amount}`, small, () => fx.palette(small, mode.name, amount),
      ["palette", mode.number, amount, 0]);
  }
}
add("palette noise incremental", small, () => fx.palette(small, "noise", 3, { incremental: true }),
  ["palette", 10, 3, 1]);
for (const mode of fx.modes.colour) {
  for (const amount of [1, 3]) {
    const colour = mode.name === "glow_lens" ? [0, 0, 0] : MATCH;
    add(`colour ${mode.name} ${amount}`, small, () => fx.colour(small, mode.number, colour, amount),
      ["colour", mode.number, colourValue(colour), amount, 0, 0, 0, 0]);
  }
}
add("colour speckle seed 7", small, () => fx.colour(small, "speckle", [1, 2, 3], 4, null, 7),
  ["colour", 0, colourValue([1, 2, 3]), 4, 0, 0, 0, 7]);
add("colour speckle by names", small, () => fx.colour(small, "speckle", { seed: 7, amount: 4, colour: [1, 2, 3] }),
  ["colour", 0, colourValue([1, 2, 3]), 4, 0, 0, 0, 7]);
for (const [amount, centre] of [[2, [50.5, 40.25]], [5, [10, 10]], [4, [129.6, 0.4]], [0, [60, 50]], [-3, [20, 30]]]) {
  add(`glow lens ${amount} at ${centre}`, wide, () => fx.colour(wide, "glow_lens", [255, 0, 0], amount, centre),
    ["colour", 9, colourValue([255, 0, 0]), amount, ...centreWords(centre), 0]);
}
for (const mode of fx.modes.pixel) {
  const amounts = mode.name === "blur" ? [1, 2, 4, 8] : [1, 3, -2];
  for (const amount of amounts) {
    add(`pixel ${mode.name} ${amount}`, small, () => fx.pixel(small, mode.name, amount, [40, 5, 200]),
      ["pixel", mode.number, amount, colourValue([40, 5, 200])]);
  }
}
add("pixel blur on 2 x 3", tiny, () => fx.pixel(tiny, "blur", 8), ["pixel", 0, 8, 0]);
// Into a given picture, the input itself included, and from a Uint8Array.
add("swirl into out", small, () => {
  const out = { data: new Uint8ClampedArray(small.data.length), width: small.width, height: small.height };
  if (fx.pixel(small, "swirl", 2, null, { out }) !== out) throw new Error("out was not returned");
  return out;
}, ["pixel", 5, 2, 0]);
add("relief in place", small, () => {
  const copy = { data: new Uint8ClampedArray(small.data), width: small.width, height: small.height };
  return fx.pixel(copy, "relief", 1, null, { out: copy });
}, ["pixel", 4, 1, 0]);
add("invert from a Uint8Array", small, () => fx.palette({ ...small, data: new Uint8Array(small.data) }, "invert"),
  ["palette", 11, 1, 0]);
for (const degrees of [0, 17, 90, -45, 393]) {
  for (const antialias of [false, true]) {
    for (const centre of [null, [10.5, 20]]) {
      add(`rotate ${degrees} ${antialias} ${centre}`, small,
        () => fx.rotate(small, degrees, antialias, [9, 8, 7], centre),
        ["rotate", degrees, antialias ? 1 : 0, colourValue([9, 8, 7]), ...centreWords(centre)]);
    }
  }
}
for (const factor of [1, 1.6, 2.35, 0.5]) {
  for (const antialias of [false, true]) {
    for (const centre of [null, [30.5, 12]]) {
      add(`magnify ${factor} ${antialias} ${centre}`, small,
        () => fx.magnify(small, factor, antialias, [200, 100, 50], centre),
        ["magnify", factor, antialias ? 1 : 0, colourValue([200, 100, 50]), ...centreWords(centre)]);
    }
  }
}
// Calls the engine refuses: the same message as native.
add("palette amount outside 16 bits", small, () => fx.palette(small, "brighten", 70000), ["palette", 6, 70000, 0]);
add("speckles outside 16 bits", small, () => fx.colour(small, "speckle", null, 1700), ["colour", 0, 0, 1700, 0, 0, 0, 0]);
add("rotation too large", small, () => fx.rotate(small, 2147483647), ["rotate", 2147483647, 0, 0, 0, 0, 0]);
add("zoom out of range", small, () => fx.magnify(small, 1e12), ["magnify", 1e12, 0, 0, 0, 0, 0]);

const failures = [];
for (const c of cases) {
  const copy = Buffer.from(c.image.data);
  const got = viaModule(c.run);
  const want = native(c.image, c.numbers);
  if (!Buffer.from(c.image.data).equals(copy)) failures.push(`${c.name}: the input picture changed`);
  if (want.message !== undefined || got.message !== undefined) {
    if (got.message !== want.message) failures.push(`${c.name}: ${got.message ?? "no error"} != native ${want.message ?? "no error"}`);
  } else if (!got.bytes.equals(want.bytes)) {
    const at = got.bytes.findIndex((b, i) => b !== want.bytes[i]);
    failures.push(`${c.name}: byte ${at} is ${got.bytes[at]}, native ${want.bytes[at]}`);
  }
}

// The ways of naming one mode or one colour give one result; what the module refuses itself.
const same = (name, runs) => {
  const results = runs.map((run) => viaModule(run));
  if (results.some((r) => r.bytes === undefined || !r.bytes.equals(results[0].bytes))) failures.push(`${name}: forms differ`);
};
same("mode forms", [() => fx.colour(small, "glow_lens", null, 2, [30, 20]), () => fx.colour(small, 9, "black", 2, [30, 20]),
  () => fx.colour(small, "GlowLens", "#000", 2, { x: 30, y: 20 }), () => fx.colour(small, "glow-lens", [0, 0, 0], 2, [30, 20])]);
same("colour forms", [() => fx.pixel(small, "edge_detect", 1, "#000080"), () => fx.pixel(small, "edge_detect", 1, "navy"),
  () => fx.pixel(small, "edge_detect", 1, [0, 0, 128]), () => fx.pixel(small, "edge_detect", 1, "Navy"),
  () => fx.pixel(small, "edge_detect", 1, "rgb(0, 0, 128)"), () => fx.pixel(small, "edge_detect", 1, 0x800000)]);
// The transparency rule as a visitor sees it: effects on each pixel alone and the edges and
// relief keep every alpha, and on an opaque picture they, the blur and the row wave, and a
// turn by 0 (which takes every pixel from itself) leave every pixel opaque.
const alphaOf = (picture) => picture.data.filter((_, i) => i % 4 === 3);
const sameAlpha = (a, b) => alphaOf(a).every((v, i) => v === alphaOf(b)[i]);
const opaque = { ...small, data: small.data.map((v, i) => (i % 4 === 3 ? 255 : v)) };
const keepers = [...fx.modes.palette.map((m) => ["palette", m.name]), ...fx.modes.colour.map((m) => ["colour", m.name]),
  ["pixel", "edge_detect"], ["pixel", "diagonal_edge"], ["pixel", "relief"]];
for (const [family, mode] of keepers) {
  if (!sameAlpha(fx[family](small, mode, 3), small)) failures.push(`${family} ${mode} changed alpha`);
}
const covering = [...keepers.map(([family, mode]) => [`${family} ${mode}`, (p) => fx[family](p, mode, 3)]),
  ...[1, 2, 4, 8].map((amount) => [`blur ${amount}`, (p) => fx.pixel(p, "blur", amount)]),
  ["row wave", (p) => fx.pixel(p, "row_wave", 3)], ["turn by 0", (p) => fx.rotate(p, 0)]];
for (const [name, run] of covering) {
  if (!alphaOf(run(opaque)).every((v) => v === 255)) failures.push(`${name} made pixels of an opaque picture transparent`);
}

const refusals = [
  ["unknown mode", () => fx.palette(small, "sparkle"), /^unknown mode 'sparkle'; the modes are add_red, /],
  ["mode number past the table", () => fx.pixel(small, 6), /^mode 6 out of range; the modes are blur, /],
  ["fractional amount", () => fx.palette(small, "brighten", 2.5), /^amount .*whole number/],
  ["bad colour", () => fx.colour(small, "halo", "#12345"), /^colour must be /],
  ["channel past 255", () => fx.rotate(small, 5, false, [0, 256, 0]), /^outside must be /],
  ["colour value past 24 bits", () => fx.magnify(small, 2, false, 0x1000000), /^outside must be /],
  ["short data", () => fx.palette({ data: new Uint8ClampedArray(10), width: 2, height: 2 }, 0), /^image must be /],
  ["no picture", () => fx.rotate(null, 10), /^image must be /],
  ["out of another size", () => fx.rotate(small, 10, false, null, null, { out: tiny }), /^out must have /],
  ["required parameter left out", () => fx.rotate(small), /^rotate\(\): degrees is required$/],
  ["parameter given twice", () => fx.pixel(small, "blur", 2, { amount: 4 }), /^pixel\(\): amount is given twice$/],
  ["too many parameters", () => fx.palette(small, "invert", 1, 2), /^palette\(\) takes 2 parameters after the picture, not 3$/],
];
for (const [name, run, pattern] of refusals) {
  const got = viaModule(run);
  if (got.message === undefined || !pattern.test(got.message)) failures.push(`${name}: ${got.message ?? "no error"}`);
}

rmSync(work, { recursive: true, force: true });
if (failures.length) {
  console.error(failures.join("\n"));
  console.error(`${failures.length} of ${cases.length} calls and forms differ`);
  process.exit(1);
}
console.log(`${cases.length} calls equal to native, ${refusals.length} refusals`);
