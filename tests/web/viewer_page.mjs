// The viewer page in headless Chromium, served on 127.0.0.1: the page as loaded, with
// ?lens=X,Y and after a pointer move, each canvas read back and compared with the native lens
// on the page's own clean picture (the photograph as the browser decoded it). Given the
// desktop's scintara-fx, the clean picture must also be the photograph as the desktop shows it.
//   node --no-experimental-fetch viewer_page.mjs BUILD_WEB NATIVE_REFERENCE [SCINTARA_FX]
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { bodyOf, openInChromium } from "./browser.mjs";

const [buildWeb, reference, scintaraFx] = process.argv.slice(2);
const { serve } = await import(pathToFileURL(resolve(buildWeb, "serve.mjs")));
const harness = readFileSync(fileURLToPath(new URL("viewer_harness.html", import.meta.url)));
const work = mkdtempSync(join(tmpdir(), "scintara-page-"));

// The radius rule's two sides of the middle (238 of 476), the top-left corner and the bottom
// edge, which the frame of the desktop viewer hides.
const points = [[237, 300], [238, 300], [3.5, 2.25], [400, 649]];
const shots = new Map();
let finished;
const outcome = new Promise((done) => { finished = done; });

const server = await serve(buildWeb, 0, async (request, response) => {
  const url = new URL(request.url, "http://127.0.0.1");
  if (url.pathname === "/__test/harness.html") {
    response.writeHead(200, { "Content-Type": "text/html" });
    response.end(harness);
    return true;
  }
  if (!url.pathname.startsWith("/__test/") || request.method !== "POST") return false;
  const body = await bodyOf(request);
  response.end();
  if (url.pathname === "/__test/pixels") shots.set(url.searchParams.get("name"), { query: url.searchParams, body });
  if (url.pathname === "/__test/done") finished(null);
  if (url.pathname === "/__test/failed") finished(body.toString());
  return true;
});
const address = `http://127.0.0.1:${server.address().port}`;
const stop = openInChromium(`${address}/__test/harness.html?points=${points.map((p) => p.join(",")).join(";")}`);
const timer = setTimeout(() => finished(`no answer from the page in 120 s; Chromium said:\n${stop.log()}`), 120000);
const failure = await outcome;
clearTimeout(timer);
await stop();
server.close();

// The photograph as the desktop viewer captures it (scintara-fx draws the bound picture
// unchanged), as RGBA bytes with the alpha of an opaque picture.
function desktopPhotograph(ppm) {
  execFileSync(scintaraFx, [resolve(buildWeb, "photo.jpg"), ppm]);
  const file = readFileSync(ppm);
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(file.toString("latin1", 0, 64));
  const pixels = Number(header[1]) * Number(header[2]);
  const rgba = Buffer.alloc(pixels * 4, 255);
  for (let i = 0; i < pixels; ++i) file.copy(rgba, i * 4, header[0].length + i * 3, header[0].length + i * 3 + 3);
  return rgba;
}

// The first byte where a canvas shows `shown` other than `native`, or -1. A canvas keeps no colour
// under alpha 0, so a pixel transparent in both is the same whatever its colour.
function differenceOnCanvas(shown, native) {
  for (let i = 0; i < native.length; i += 4) {
    if (shown[i + 3] === 0 && native[i + 3] === 0) continue;
    for (let k = 0; k < 4; ++k) if (shown[i + k] !== native[i + k]) return i + k;
  }
  return -1;
}

const failures = [];
if (failure) failures.push(failure);
const clean = shots.get("clean");
if (!failure && clean) {
  const width = Number(clean.query.get("width")), height = Number(clean.query.get("height"));
  if (width !== 476 || height !== 650) failures.push(`the photograph shows at ${width} x ${height}, not 476 x 650`);
  const input = join(work, "clean.rgba"), output = join(work, "lens.rgba");
  writeFileSync(input, clean.body);
  if (scintaraFx) {
    const desktop = desktopPhotograph(join(work, "photo.ppm"));
    const at = desktop.findIndex((b, i) => b !== clean.body[i]);
    if (at >= 0) failures.push(`the page's photograph differs from the desktop's at byte ${at}: ${clean.body[at]}, desktop ${desktop[at]}`);
  }
  for (const [x, y] of points) {
    const amount = Math.fround(x) < Math.trunc(width / 2) ? 5 : 4;
    execFileSync(reference, [input, output, width, height, "colour", 9, 0, amount, 1, x, y, 0].map(String));
    const want = readFileSync(output);
    for (const kind of ["lens", "move"]) {
      const shot = shots.get(`${kind}-${x},${y}`);
      if (!shot) {
        failures.push(`${kind} at ${x}, ${y}: no picture`);
        continue;
      }
      if (!shot.body.equals(want)) {
        const at = shot.body.findIndex((b, i) => b !== want[i]);
        failures.push(`${kind} at ${x}, ${y} (amount ${amount}): byte ${at} is ${shot.body[at]}, native ${want[at]}`);
      }
      const note = shot.query.get("note");
      if (!new RegExp(`radius ${24 * amount}\\): [0-9.]+ ms$`).test(note)) failures.push(`${kind} at ${x}, ${y}: shows "${note}"`);
      if (kind === "move") console.log(`pointer move at ${x}, ${y}: handler ${shot.query.get("handler")} ms; ${note}`);
    }
  }
}
// The dropped picture: shown as it was made, and the lens over it as native paints it.
const source = shots.get("dropped-source"), dropped = shots.get("dropped"), moved = shots.get("move-dropped");
if (!failure && !(source && dropped && moved)) failures.push("the dropped picture's shots are missing");
if (!failure && source && dropped && moved) {
  if (!dropped.body.equals(source.body)) failures.push("the dropped picture does not show as it was made");
  const input = join(work, "dropped.rgba"), output = join(work, "dropped-lens.rgba");
  writeFileSync(input, dropped.body);
  execFileSync(reference, [input, output, 300, 200, "colour", 9, 0, 4, 1, 150.5, 80, 0].map(String));
  if (!moved.body.equals(readFileSync(output))) failures.push("the lens over the dropped picture differs from native");
}

// The menu's effects: invert, then a turn by 30 degrees, on the photograph (the turn leaves
// transparent corners).
const invert = shots.get("menu-palette"), turn = shots.get("menu-rotate");
if (!failure && clean && invert && turn) {
  const input = join(work, "menu.rgba"), output = join(work, "menu-out.rgba");
  writeFileSync(input, clean.body);
  execFileSync(reference, [input, output, 476, 650, "palette", 11, 1, 0].map(String));
  const inverted = readFileSync(output);
  if (!invert.body.equals(inverted)) failures.push("invert from the menu differs from native");
  execFileSync(reference, [output, input, 476, 650, "rotate", 30, 0, 0, 0, 0, 0].map(String));
  const at = differenceOnCanvas(turn.body, readFileSync(input));
  if (at >= 0) failures.push(`rotate from the menu differs from native at byte ${at}`);
} else if (!failure) {
  failures.push("the menu's shots are missing");
}

rmSync(work, { recursive: true, force: true });
if (failures.length) {
  console.error(failures.join("\n"));
  process.exit(1);
}
console.log(`the page's ${points.length * 2 + 1} lenses (one over a dropped picture) and two effects from its ` +
  "menu equal native" +
  (scintaraFx ? ", and its photograph is the desktop's" : ""));
