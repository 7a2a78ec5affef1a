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

// A picture file's pixels as the desktop reads them: turned upright by its EXIF orientation, its
// colours as stored (no colour profile applied).
async function decode(blob) {
  const bitmap = await createImageBitmap(blob, { colorSpaceConversion: "none" });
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

// The effect menu, made from the engine's registry: one group per operation, one entry per mode
// (or one for an operation without modes). The parameter fields are the operation's, those
// that the chosen mode reads; a point left empty is the picture's middle.
function buildMenu() {
  for (const operation of fx.operations) {
    const group = document.createElement("optgroup");
    group.label = operation.label.replace(/\.\.\.$/, "");
    const entries = operation.family ? operation.modes : [{ number: null, name: operation.name, summary: operation.summary }];
    entries.forEach((entry) => {
      const option = new Option(entry.name.replaceAll("_", " "), `${operation.index}:${entry.number ?? ""}`);
      option.title = entry.summary;
      group.append(option);
    });
    effectMenu.append(group);
  }
  effectMenu.addEventListener("change", showParameters);
  showParameters();
}

function chosenEffect() {
  const [index, mode] = effectMenu.value.split(":");
  return { operation: fx.operations[Number(index)], mode: mode === "" ? null : Number(mode) };
}

function fieldOf(parameter) {
  const label = document.createElement("label");
  label.title = parameter.description + (parameter.unit ? ` (${parameter.unit})` : "");
  label.dataset.key = parameter.key;
  const input = (type, value) => {
    const field = document.createElement("input");
    field.type = type;
    if (type === "number") {
      field.value = String(value);
      field.step = parameter.kind === "number" ? "0.1" : "1";
      field.min = String(parameter.minimum);
      field.max = String(parameter.maximum);
    }
    return field;
  };
  let fields;
  if (parameter.kind === "flag") fields = [input("checkbox")];
  else if (parameter.kind === "colour") fields = [input("color")];
  else if (parameter.kind === "point") {
    fields = [input("number", ""), input("number", "")];
    fields.forEach((field, i) => { field.placeholder = i ? "middle y" : "middle x"; field.step = "any"; });
  } else fields = [input("number", parameter.start ?? parameter.default)];
  label.append(`${parameter.label} `, ...fields);
  return label;
}

function showParameters() {
  const { operation, mode } = chosenEffect();
  const panel = document.getElementById("parameters");
  panel.replaceChildren(...operation.parameters.filter((p) => p.kind !== "mode").map(fieldOf));
  for (const parameter of operation.parameters) {
    const label = panel.querySelector(`[data-key="${parameter.key}"]`);
    if (label && mode !== null && parameter.read_by) label.hidden = !parameter.read_by.includes(mode);
  }
}

// The chosen operation's arguments by name, from the fields.
function argumentsFromFields() {
  const { operation, mode } = chosenEffect();
  const values = {};
  for (const parameter of operation.parameters) {
    if (parameter.kind === "mode") {
      values[parameter.key] = mode;
      continue;
    }
    const fields = [...document.querySelectorAll(`#parameters [data-key="${parameter.key}"] input`)];
    if (parameter.kind === "flag") values[parameter.key] = fields[0].checked;
    else if (parameter.kind === "colour") values[parameter.key] = fields[0].value;
    else if (parameter.kind === "point") {
      values[parameter.key] = fields.some((f) => f.value === "") ? null : fields.map((f) => Number(f.value));
    } else values[parameter.key] = Number(fields[0].value);
  }
  return { operation, values };
}

function applyEffect() {
  const { operation, values } = argumentsFromFields();
  try {
    if (operation.flag_of) clean = fx[operation.flag_of](clean, { ...values, [operation.name]: true });
    else clean = fx[operation.name](clean, values);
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
