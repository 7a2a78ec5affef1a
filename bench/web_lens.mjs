// The glow lens of the web page, timed: one lens call (scintara.js colour("glow_lens") at
// amount 5 on a 476 x 650 RGBA picture, copies in and out of the module included) in node and
// in headless Chromium, and the viewer page's whole pointer-move handler (lens and
// putImageData) in Chromium; beside each, a plain copy of the same picture in the same engine
// (TypedArray.set), and, given the native benchmark program, the native rows with one thread.
//   node --no-experimental-fetch bench/web_lens.mjs BUILD_WEB [NATIVE_BUILD/bench/scintara_bench]
import { execFileSync } from "node:child_process";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { bodyOf, openInChromium } from "../tests/web/browser.mjs";

const [buildWeb, nativeBench] = process.argv.slice(2);
const WIDTH = 476, HEIGHT = 650, CALLS = 400;

// Runs in node and, as text, in the browser: mean milliseconds of a lens call and of a copy.
async function timeLens(fx, calls) {
  const data = new Uint8ClampedArray(476 * 650 * 4);
  for (let i = 0; i < data.length; ++i) data[i] = (i * 7 + Math.floor(i / 1000)) & 0xff;
  const picture = { data, width: 476, height: 650 };
  const out = { data: new Uint8ClampedArray(data.length), width: 476, height: 650 };
  const at = (i) => [20 + (29 * i) % 430, 30 + (37 * i) % 600];
  for (let i = 0; i < 50; ++i) fx.colour(picture, "glow_lens", "black", 5, at(i), { out });
  let start = performance.now();
  for (let i = 0; i < calls; ++i) fx.colour(picture, "glow_lens", "black", 5, at(i), { out });
  const lens = (performance.now() - start) / calls;
  start = performance.now();
  for (let i = 0; i < calls * 10; ++i) out.data.set(data);
  const copy = (performance.now() - start) / (calls * 10);
  return { lens, copy };
}

const rows = [];
const { load } = await import(pathToFileURL(resolve(buildWeb, "scintara.js")));
const node = await timeLens(await load(), CALLS);
rows.push(["node: lens call", node.lens, node.copy]);

// The same in Chromium, and the page's handler over the viewer page in a frame.
const { serve } = await import(pathToFileURL(resolve(buildWeb, "serve.mjs")));
const page = `<!DOCTYPE html><meta charset="utf-8"><body><script type="module">
import { load } from "/scintara.js";
const timeLens = ${timeLens.toString()};
const result = await timeLens(await load(), ${CALLS});
const frame = document.createElement("iframe");
frame.width = 700; frame.height = 900; frame.src = "/index.html";
document.body.append(frame);
await new Promise((done) => frame.addEventListener("load", done, { once: true }));
while (frame.contentDocument.documentElement.dataset.state !== "ready") await new Promise((d) => setTimeout(d, 50));
const canvas = frame.contentDocument.getElementById("picture");
const box = canvas.getBoundingClientRect();
const move = (i) => canvas.dispatchEvent(new frame.contentWindow.PointerEvent("pointermove",
  { clientX: box.left + 20 + (29 * i) % 430, clientY: box.top + 30 + (37 * i) % 600, bubbles: true }));
for (let i = 0; i < 50; ++i) move(i);
const start = performance.now();
for (let i = 0; i < ${CALLS}; ++i) move(i);
result.handler = (performance.now() - start) / ${CALLS};
await fetch("/__bench/result", { method: "POST", body: JSON.stringify(result) });
</script>`;
let answered;
const answer = new Promise((done) => { answered = done; });
const server = await serve(buildWeb, 0, async (request, response) => {
  if (request.url === "/__bench/page.html") {
    response.writeHead(200, { "Content-Type": "text/html" });
    response.end(page);
    return true;
  }
  if (request.url !== "/__bench/result") return false;
  answered(JSON.parse(await bodyOf(request)));
  response.end();
  return true;
});
const stop = openInChromium(`http://127.0.0.1:${server.address().port}/__bench/page.html`);
const timer = setTimeout(() => answered(null), 120000);
const browser = await answer;
clearTimeout(timer);
await stop();
server.close();
if (browser) {
  rows.push(["Chromium: lens call", browser.lens, browser.copy]);
  rows.push(["Chromium: pointer-move handler", browser.handler, browser.copy]);
} else {
  console.error(`Chromium gave no figures:\n${stop.log()}`);
}

// Native rows with one thread: the buffer effect as the module runs it, the plain lens kernel
// alone, and the lens kernel as dispatched.
let native = {};
if (nativeBench) {
  const filter = `^BM_(ImageGlowLensRgba|LensKernelPlainPath|LensKernel)/${WIDTH}/${HEIGHT}$`;
  const json = JSON.parse(execFileSync(nativeBench, [`--benchmark_filter=${filter}`, "--benchmark_format=json"],
    { env: { ...process.env, SCINTARA_THREADS: "1" } }));
  for (const b of json.benchmarks) {
    native[b.name.split("/")[0]] = { ms: b.real_time / 1000, copy: b.memcpy_ns_per_px * WIDTH * HEIGHT / 1e6 };
  }
  for (const [name, label] of [["BM_ImageGlowLensRgba", "native: buffer effect, RGBA"],
    ["BM_LensKernelPlainPath", "native: plain lens kernel"], ["BM_LensKernel", "native: lens kernel, dispatched"]]) {
    if (native[name]) rows.push([label, native[name].ms, native[name].copy]);
  }
}

const plain = native.BM_LensKernelPlainPath?.ms;
console.log(`one lens at amount 5 on ${WIDTH} x ${HEIGHT} RGBA, mean of ${CALLS} calls, one thread`);
console.log("what".padEnd(34) + "ms/call".padStart(9) + "  copy ms".padStart(10) + "  x copy".padStart(9) +
  (plain ? "  x native plain".padStart(17) : ""));
for (const [what, ms, copy] of rows) {
  console.log(what.padEnd(34) + ms.toFixed(4).padStart(9) + copy.toFixed(4).padStart(10) +
    (ms / copy).toFixed(1).padStart(9) + (plain ? (ms / plain).toFixed(2).padStart(17) : ""));
}
