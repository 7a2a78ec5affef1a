// Scintara's effects on ImageData-like pictures ({data, width, height}, RGBA bytes), in the
// browser and in node, through the engine built for WebAssembly: the same bytes as the desktop
// for the same call.
//
//   import { load } from "./scintara.js";
//   const fx = await load();
//   const lens = fx.colour(picture, "glow_lens", "black", 5, [120, 200]);
//   fx.palette(picture, "noise", 3, { incremental: true, out: picture });
//
// The functions are made from the engine's registry of operations: each takes the picture, then
// the parameters of the Python module's function of the same name in the same order, and last
// an optional object of options: any parameter by its name, the flags of the operations that
// are another's (incremental) and out, a picture to write the result into instead of a new one.
// Modes are names or numbers; colours are "#rrggbb", "#rgb", a CSS name, "rgb(r, g, b)",
// [r, g, b] or the engine's colour value 0x00BBGGRR. Alpha follows the engine's one rule: effects
// on each pixel alone and the edges and relief keep it, the geometry, wave and swirl carry it
// with their pixels (what no source pixel covers becomes transparent), and the blur mixes it. A
// call the engine refuses throws an Error with the engine's message; arguments of the wrong type
// throw a TypeError.
import createScintaraWasm from "./scintara_wasm.js";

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

// The tags of scintara_apply's argument words.
const NONE = 0, NUMBER = 1, COLOUR = 2, POINT = 3;

function checkImage(image, what) {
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

const isPlainObject = (value) =>
  value !== null && typeof value === "object" && !Array.isArray(value) && !ArrayBuffer.isView(value);

class Scintara {
  #wasm;

  constructor(wasm) {
    this.#wasm = wasm;
    // The registry as scintara-fx --list --json prints it, each operation's parameters narrowed to
    // those of the buffer door in its order (the functions' own), and numbered for the module.
    const { operations } = JSON.parse(wasm.UTF8ToString(wasm._scintara_operations_json()));
    const orders = JSON.parse(wasm.UTF8ToString(wasm._scintara_buffer_orders()));
    /** Every operation with its modes and the parameters its function takes, in their order. */
    this.operations = operations.map((operation, index) =>
      ({ ...operation, index, parameters: orders[index].map((i) => operation.parameters[i]) }));
    /** Every family's modes in number order: {colour, palette, pixel}, each [{number, name, summary}]. */
    this.modes = {};
    for (const operation of this.operations) {
      if (operation.family) this.modes[operation.family] = operation.modes;
    }
    for (const operation of this.operations) {
      if (operation.flag_of === null) this[operation.name] = this.#functionOf(operation);
    }
  }

  // name(image, ...parameters, options?) for an operation and the operations that are its flags.
  #functionOf(operation) {
    const flags = this.operations.filter((other) => other.flag_of === operation.name);
    const keys = new Set(["out", ...flags.map((f) => f.name), ...operation.parameters.map((p) => p.key)]);
    const run = (image, ...args) => {
      let options = {};
      if (args.length > 0 && isPlainObject(args[args.length - 1]) &&
          Object.keys(args[args.length - 1]).every((key) => keys.has(key))) {
        options = args.pop();
      }
      if (args.length > operation.parameters.length) {
        throw new TypeError(`${operation.name}() takes ${operation.parameters.length} parameters after the ` +
          `picture, not ${args.length}`);
      }
      const values = {};
      operation.parameters.forEach((p, i) => { values[p.key] = args[i]; });
      for (const [key, value] of Object.entries(options)) {
        if (key in values && values[key] !== undefined && key !== "out") {
          throw new TypeError(`${operation.name}(): ${key} is given twice`);
        }
        values[key] = value;
      }
      const chosen = flags.find((f) => values[f.name]) ?? operation;
      return this.#apply(chosen, image, values, options.out);
    };
    Object.defineProperty(run, "name", { value: operation.name });
    return run;
  }

  // Throws the engine's message when `result` points at one.
  #check(result, type = Error) {
    if (result !== 0) throw new type(this.#wasm.UTF8ToString(result));
  }

  // fn(pointers) with each text in the module's memory for the length of the call.
  #withTexts(texts, fn) {
    const wasm = this.#wasm;
    const pointers = texts.map((text) => {
      const size = wasm.lengthBytesUTF8(text) + 1;
      const pointer = wasm._malloc(size);
      wasm.stringToUTF8(text, pointer, size);
      return pointer;
    });
    try {
      return fn(...pointers);
    } finally {
      pointers.forEach((pointer) => wasm._free(pointer));
    }
  }

  // An int32 that `fill(out)` writes into the module's memory.
  #int32(fill) {
    const wasm = this.#wasm;
    const out = wasm._malloc(4);
    try {
      fill(out);
      return wasm.HEAP32[out >> 2];
    } finally {
      wasm._free(out);
    }
  }

  #mode(family, mode) {
    const wasm = this.#wasm;
    if (typeof mode === "string") {
      return this.#int32((out) => this.#withTexts([family, mode], (f, name) =>
        this.#check(wasm._scintara_mode(f, name, 0, out))));
    }
    if (typeof mode !== "number") throw new TypeError("mode must be a name or a number");
    return this.#int32((out) => this.#withTexts([family], (f) => this.#check(wasm._scintara_mode(f, 0, mode, out))));
  }

  // The engine's colour value 0x00BBGGRR of a colour argument.
  #colour(colour, key) {
    if (Number.isInteger(colour) && colour >= 0 && colour <= 0xffffff) return colour;  // the engine's own
    if (Array.isArray(colour) || ArrayBuffer.isView(colour)) {
      const channels = Array.from(colour);
      if (channels.length === 3 && channels.every((c) => Number.isInteger(c) && c >= 0 && c <= 255)) {
        return channels[0] | channels[1] << 8 | channels[2] << 16;
      }
    }
    // Texts are read by the engine's own colour words; anything else gets their message.
    const text = typeof colour === "string" ? colour : "";
    return this.#int32((out) => this.#withTexts([text, key], (t, k) =>
      this.#check(this.#wasm._scintara_colour_text(t, k, out), TypeError)));
  }

  // One argument as its three words: tag, value, value.
  #words(operation, p, value) {
    if (value === undefined || value === null) {
      if (p.required.includes("buffer")) throw new TypeError(`${operation.name}(): ${p.key} is required`);
      return [NONE, 0, 0];
    }
    switch (p.kind) {
      case "mode":
        return [NUMBER, this.#mode(operation.family, value), 0];
      case "flag":
        return [NUMBER, value ? 1 : 0, 0];
      case "colour":
        return [COLOUR, this.#colour(value, p.key), 0];
      case "point": {
        const [x, y] = Array.isArray(value) ? value : [value.x, value.y];
        if (typeof x !== "number" || typeof y !== "number") {
          throw new TypeError(`${p.key} must be [x, y] or {x, y} in pixels from the top-left corner`);
        }
        return [POINT, x, y];
      }
      default:
        if (typeof value !== "number") throw new TypeError(`${p.key} must be a number`);
        return [NUMBER, value, 0];
    }
  }

  // Copies the picture into the module's memory, runs the operation and copies the result out.
  #apply(operation, image, values, out) {
    checkImage(image, "image");
    if (out !== undefined) {
      checkImage(out, "out");
      if (out.width !== image.width || out.height !== image.height) {
        throw new TypeError("out must have the image's width and height");
      }
    }
    const words = operation.parameters.flatMap((p) => this.#words(operation, p, values[p.key]));
    const wasm = this.#wasm;
    const bytes = image.data.length;
    const pixels = wasm._malloc(bytes);
    const wordsAt = wasm._malloc(Math.max(words.length, 1) * 8);
    try {
      if (pixels === 0 || wordsAt === 0) throw new Error("not enough memory for the picture");
      wasm.HEAPF64.set(words, wordsAt >> 3);
      wasm.HEAPU8.set(image.data, pixels);
      this.#check(wasm._scintara_apply(pixels, image.width, image.height, operation.index,
        operation.parameters.length, wordsAt));
      const result = wasm.HEAPU8.subarray(pixels, pixels + bytes);
      if (out !== undefined) {
        out.data.set(result);
        return out;
      }
      return newImage(new Uint8ClampedArray(result), image.width, image.height);
    } finally {
      wasm._free(pixels);
      wasm._free(wordsAt);
    }
  }
}

/** Loads the engine; resolves to an object with one function per operation (palette, colour, ...). */
export async function load() {
  return new Scintara(await createScintaraWasm(await wasmOptions()));
}
