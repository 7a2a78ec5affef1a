// Scintara's effects on ImageData-like pictures ({data, width, height}, RGBA bytes), in the
// browser and in node, through the engine built for WebAssembly: the same bytes as the desktop
// for the same call.
//
//   import { load } from "./scintara.js";
//   const fx = await load();
//   const lens = fx.colour(picture, "glow_lens", "black", 5, [120, 200]);
//
// Every function takes the picture and then the parameters of the Python module's function of
// the same name, in the same order, and returns a new picture (or writes into `out`). Modes are
// names or numbers; colours are "#rrggbb", "#rgb", a CSS name, "rgb(r, g, b)", [r, g, b] or the
// engine's colour value 0x00BBGGRR. The alpha channel is the pixel's spare byte: effects keep
// it, except the palette modes that treat it as a fourth lane. A call the engine refuses throws
// an Error with the engine's message.
import createScintaraWasm from "./scintara_wasm.js";

const FAMILIES = { colour: 0, palette: 1, pixel: 2 };

const isNode = typeof process === "object" && typeof process.versions?.node === "string";

// The .wasm beside this file, written so that bundlers see it and copy it with the module.
const wasmUrl = new URL("./scintara_wasm.wasm", import.meta.url);

// Node reads the .wasm itself (emscripten's web glue would fetch it); a browser fetches it.
async function wasmOptions() {
  if (!isNode) return { locateFile: () => wasmUrl.href };
  const { readFile } = await import("node:fs/promises");
  const { fileURLToPath } = await import("node:url");
  return { wasmBinary: await readFile(fileURLToPath(wasmUrl)) };
}

function checkImage(image, what = "image") {
  const ok = image && (image.data instanceof Uint8ClampedArray || image.data instanceof Uint8Array) &&
    Number.isInteger(image.width) && Number.isInteger(image.height) && image.width > 0 && image.height > 0 &&
    image.data.length === image.width * image.height * 4;
  if (!ok) {
    throw new TypeError(`${what} must be {data, width, height} with width x height x 4 RGBA bytes in a ` +
      "Uint8ClampedArray, as ImageData holds them");
  }
}

function newImage(data, width, height) {
  if (typeof ImageData === "function") return new ImageData(data, width, height);
  return { data, width, height };
}

function checkNumber(value, name) {
  if (typeof value !== "number") throw new TypeError(`${name} must be a number`);
  return value;
}

function centreOf(center) {
  if (center === undefined || center === null) return [0, 0, 0];
  const [x, y] = Array.isArray(center) ? center : [center.x, center.y];
  if (typeof x !== "number" || typeof y !== "number") {
    throw new TypeError("center must be [x, y] or {x, y} in pixels from the top-left corner");
  }
  return [1, x, y];
}

class Scintara {
  #wasm;

  constructor(wasm) {
    this.#wasm = wasm;
    /** Every family's modes in number order: {colour, palette, pixel}, each [{number, name, summary}]. */
    this.modes = JSON.parse(wasm.UTF8ToString(wasm._scintara_modes_json()));
  }

  // Throws the engine's message when `result` points at one.
  #check(result) {
    if (result !== 0) throw new Error(this.#wasm.UTF8ToString(result));
  }

  // A text in the module's memory for the length of fn(pointer).
  #withText(text, fn) {
    const size = this.#wasm.lengthBytesUTF8(text) + 1;
    const pointer = this.#wasm._malloc(size);
    try {
      this.#wasm.stringToUTF8(text, pointer, size);
      return fn(pointer);
    } finally {
      this.#wasm._free(pointer);
    }
  }

  #mode(family, mode) {
    const wasm = this.#wasm;
    const out = wasm._malloc(4);
    try {
      if (typeof mode === "string") {
        this.#withText(mode, (name) => this.#check(wasm._scintara_mode(FAMILIES[family], name, 0, out)));
      } else {
        this.#check(wasm._scintara_mode(FAMILIES[family], 0, checkNumber(mode, "mode"), out));
      }
      return wasm.HEAP32[out >> 2];
    } finally {
      wasm._free(out);
    }
  }

  // The engine's colour value 0x00BBGGRR of a colour argument; black when none is given.
  #colour(colour, name) {
    if (colour === undefined || colour === null) return 0;
    if (Number.isInteger(colour) && colour >= 0 && colour <= 0xffffff) return colour;  // the engine's own
    if (Array.isArray(colour) || ArrayBuffer.isView(colour)) {
      const channels = Array.from(colour);
      if (channels.length === 3 && channels.every((c) => Number.isInteger(c) && c >= 0 && c <= 255)) {
        return channels[0] | channels[1] << 8 | channels[2] << 16;
      }
    }
    // Texts are read by the engine's own colour words; anything else gets its message.
    const text = typeof colour === "string" ? colour : "";
    const wasm = this.#wasm;
    const out = wasm._malloc(4);
    try {
      const result = this.#withText(text, (t) => this.#withText(name, (n) => wasm._scintara_colour_text(t, n, out)));
      if (result !== 0) throw new TypeError(wasm.UTF8ToString(result));
      return wasm.HEAP32[out >> 2];
    } finally {
      wasm._free(out);
    }
  }

  // Copies the picture into the module's memory, runs call(pointer) and copies the result out.
  #run(image, out, call) {
    checkImage(image);
    if (out !== undefined) {
      checkImage(out, "out");
      if (out.width !== image.width || out.height !== image.height) {
        throw new TypeError("out must have the image's width and height");
      }
    }
    const wasm = this.#wasm;
    const bytes = image.data.length;
    const pointer = wasm._malloc(bytes);
    if (pointer === 0) throw new Error("not enough memory for the picture");
    try {
      wasm.HEAPU8.set(image.data, pointer);
      this.#check(call(pointer));
      const result = wasm.HEAPU8.subarray(pointer, pointer + bytes);
      if (out !== undefined) {
        out.data.set(result);
        return out;
      }
      return newImage(new Uint8ClampedArray(result), image.width, image.height);
    } finally {
      wasm._free(pointer);
    }
  }

  /** A palette effect: each pixel changed on its own, as ASM_PalEffects. */
  palette(image, mode, amount = 1, { incremental = false, out } = {}) {
    const number = this.#mode("palette", mode);
    checkNumber(amount, "amount");
    return this.#run(image, out, (p) =>
      this.#wasm._scintara_palette(p, image.width, image.height, number, amount, incremental ? 1 : 0));
  }

  /** A colour effect, as ASM_ColorXEffects; `center` is read by glow_lens only. */
  colour(image, mode, colour = null, amount = 1, center = null, { seed = 0, out } = {}) {
    const number = this.#mode("colour", mode);
    const value = this.#colour(colour, "colour");
    checkNumber(amount, "amount");
    checkNumber(seed, "seed");
    const [has, x, y] = centreOf(center);
    return this.#run(image, out, (p) =>
      this.#wasm._scintara_colour(p, image.width, image.height, number, value, amount, has, x, y, seed));
  }

  /** A neighbourhood effect: each pixel from the pixels around it, as ASM_PixelEffects. */
  pixel(image, mode, amount = 1, colour = null, { out } = {}) {
    const number = this.#mode("pixel", mode);
    checkNumber(amount, "amount");
    const value = this.#colour(colour, "colour");
    return this.#run(image, out, (p) =>
      this.#wasm._scintara_pixel(p, image.width, image.height, number, amount, value));
  }

  /** The picture turned by whole degrees, as ASM_Rotate. */
  rotate(image, degrees, antialias = false, outside = null, center = null, { out } = {}) {
    checkNumber(degrees, "degrees");
    const value = this.#colour(outside, "outside");
    const [has, x, y] = centreOf(center);
    return this.#run(image, out, (p) =>
      this.#wasm._scintara_rotate(p, image.width, image.height, degrees, antialias ? 1 : 0, value, has, x, y));
  }

  /** The picture zoomed about a centre, as ASM_Magnify; only one decimal of `factor` counts. */
  magnify(image, factor, antialias = false, outside = null, center = null, { out } = {}) {
    checkNumber(factor, "factor");
    const value = this.#colour(outside, "outside");
    const [has, x, y] = centreOf(center);
    return this.#run(image, out, (p) =>
      this.#wasm._scintara_magnify(p, image.width, image.height, factor, antialias ? 1 : 0, value, has, x, y));
  }
}

/** Loads the engine; resolves to an object with palette, colour, pixel, rotate and magnify. */
export async function load() {
  return new Scintara(await createScintaraWasm(await wasmOptions()));
}
