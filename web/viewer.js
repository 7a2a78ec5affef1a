// The viewer page: the photograph at 1:1 with the glow lens following the mouse (and touch), as
// the desktop viewer paints it, a picture of your own (file or drop), and every effect from a
// menu. index.html?lens=X,Y paints the lens at X, Y once loaded. The page's state is in the
// root element's data-state: "loading", "ready", then "lens" after each lens.
import { load } from "./scintara.js";

const canvas = document.getElementById("picture");
const context = canvas.getContext("2d");
const lensTime = document.getElementById("lens-time");
const message = document.getElementById("message");
const effectMenu = document.getElementById("effect");
const amountInput = document.getElementById("amount");
const amountLabel = document.getElementById("amount-label");

// The desktop viewer's lens: glow_lens with black for channels that overflow, amount 5 (radius
// 120) left of the picture's middle and 4 (radius 96) from the middle rightwards, the middle
// being width \ 2 and the pointer's x compared with it as 32-bit floats.
const LENS_MODE = "glow_lens";
const LENS_COLOUR = "black";
function lensAmount(x, width) {
  return Math.fround(x) < Math.fround(Math.trunc(width / 2)) ? 5 : 4;
}

let fx;
let original;  // the picture as opened
let clean;     // the picture without a lens: the original with the applied effects
let frame;     // what the canvas shows: clean with one lens

function setState(state) {
  document.documentElement.dataset.state = state;
}

// One picture pixel on one screen pixel, whatever the page's zoom or the screen's density.
function fitToScreen() {
  canvas.style.width = `${canvas.width / devicePixelRatio}px`;
  canvas.style.height = `${canvas.height / devicePixelRatio}px`;
}

function show(picture) {
  if (canvas.width !== picture.width || canvas.height !== picture.height) {
    canvas.width = picture.width;
    canvas.height = picture.height;
    fitToScreen();
  }
  context.putImageData(picture, 0, 0);
}

// A pointer event's position in picture pixels from the top-left corner.
function pointerMove(event) {
  const scale = canvas.width / canvas.clientWidth;
  paintLens(event.offsetX * scale, event.offsetY * scale);
}

function usePicture(picture) {
  original = picture;
  clean = picture;
  frame = new ImageData(picture.width, picture.height);
  show(clean);
}

// One lens at (x, y) in picture pixels: the clean picture with the lens painted on it.
function paintLens(x, y) {
  const amount = lensAmount(x, clean.width);
  const start = performance.now();
  fx.colour(clean, LENS_MODE, LENS_COLOUR, amount, [x, y], { out: frame });
  const took = performance.now() - start;
  show(frame);
  lensTime.textContent = `Lens at ${x.toFixed(1)}, ${y.toFixed(1)} (radius ${24 * amount}): ${took.toFixed(2)} ms`;
  setState("lens");
}

async function decode(blob) {
  const bitmap = await createImageBitmap(blob);
  const scratch = new OffscreenCanvas(bitmap.width, bitmap.height);
  const scratchContext = scratch.getContext("2d");
  scratchContext.drawImage(bitmap, 0, 0);
  bitmap.close();
  return scratchContext.getImageData(0, 0, scratch.width, scratch.height);
}

async function openFile(file) {
  try {
    usePicture(await decode(file));
    message.textContent = `${file.name}: ${original.width} x ${original.height}`;
  } catch {
    message.textContent = `${file.name} could not be read as a picture`;
  }
}

// The effect menu: every mode of the three families that take one, then rotation and zoom.
const PARAMETER = {
  rotate: { label: "Degrees", value: 30, step: 1 },
  magnify: { label: "Factor", value: 2, step: 0.1 },
  mode: { label: "Amount", value: 1, step: 1 },
};
function buildMenu() {
  const groups = [["colour", "Colour"], ["palette", "Palette"], ["pixel", "Pixel"]];
  for (const [family, title] of groups) {
    const group = document.createElement("optgroup");
    group.label = title;
    for (const mode of fx.modes[family]) {
      const option = new Option(mode.name.replaceAll("_", " "), `${family}:${mode.name}`);
      option.title = mode.summary;
      group.append(option);
    }
    effectMenu.append(group);
  }
  const other = document.createElement("optgroup");
  other.label = "Geometry";
  other.append(new Option("rotate", "rotate"), new Option("magnify", "magnify"));
  effectMenu.append(other);
  effectMenu.addEventListener("change", showParameter);
  showParameter();
}
function showParameter() {
  const kind = PARAMETER[effectMenu.value] ?? PARAMETER.mode;
  amountLabel.textContent = kind.label;
  amountInput.value = kind.value;
  amountInput.step = kind.step;
}

function applyEffect() {
  const [family, mode] = effectMenu.value.split(":");
  const amount = Number(amountInput.value);
  const colour = document.getElementById("colour").value;
  const smooth = document.getElementById("antialias").checked;
  try {
    if (family === "rotate") clean = fx.rotate(clean, amount, smooth, colour);
    else if (family === "magnify") clean = fx.magnify(clean, amount, smooth, colour);
    else if (family === "palette") clean = fx.palette(clean, mode, amount);
    else if (family === "colour") clean = fx.colour(clean, mode, colour, amount);
    else clean = fx.pixel(clean, mode, amount, colour);
    message.textContent = "";
  } catch (error) {
    message.textContent = error.message;
  }
  show(clean);
}

function lensParameter() {
  const text = new URLSearchParams(location.search).get("lens");
  if (text === null) return null;
  const parts = text.split(",").map(Number);
  return parts.length === 2 && parts.every(Number.isFinite) ? parts : null;
}

async function start() {
  setState("loading");
  [fx, original] = await Promise.all([load(), fetch("photo.jpg").then((r) => r.blob()).then(decode)]);
  usePicture(original);
  buildMenu();

  fitToScreen();
  addEventListener("resize", fitToScreen);
  canvas.addEventListener("pointermove", pointerMove);
  canvas.addEventListener("pointerdown", pointerMove);
  document.getElementById("apply").addEventListener("click", applyEffect);
  document.getElementById("reset").addEventListener("click", () => {
    clean = original;
    show(clean);
  });
  document.getElementById("file").addEventListener("change", (event) => {
    if (event.target.files[0]) openFile(event.target.files[0]);
  });
  // A picture dropped anywhere on the page opens.
  const drop = document.getElementById("drop");
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    drop.classList.add("over");
  });
  document.addEventListener("dragleave", () => drop.classList.remove("over"));
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    drop.classList.remove("over");
    const file = event.dataTransfer.files[0];
    if (file) openFile(file);
  });

  setState("ready");
  const lens = lensParameter();
  if (lens) paintLens(lens[0], lens[1]);
}

start().catch((error) => {
  message.textContent = `The viewer could not start: ${error.message}`;
  setState("failed");
});
