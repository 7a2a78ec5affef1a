// Writes scintara.d.ts beside scintara.js from the registry the module carries, so that the types
// list every function with its parameters as the module defines them:
//   node --no-experimental-fetch make_types.mjs BUILD_WEB
import { writeFileSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

const folder = resolve(process.argv[2]);
const { load } = await import(pathToFileURL(resolve(folder, "scintara.js")));
const fx = await load();

const TYPES = { mode: "Mode", "whole number": "number", number: "number", flag: "boolean", colour: "Colour | null", point: "Centre | null" };

let functions = "";
for (const operation of fx.operations.filter((o) => o.flag_of === null)) {
  const flags = fx.operations.filter((o) => o.flag_of === operation.name);
  const lines = operation.parameters.map((p) => {
    const unit = p.unit ? `[${p.unit}] ` : "";
    return `   * @param ${p.key} ${unit}${p.description}`;
  });
  const optionType = ["out?: Picture", ...flags.map((f) => `${f.name}?: boolean`),
    ...operation.parameters.map((p) => `${p.key}?: ${TYPES[p.kind]}`)].join("; ");
  const isRequired = (p) => p.required.includes("buffer");
  const parameters = operation.parameters.map((p) => `${p.key}${isRequired(p) ? "" : "?"}: ${TYPES[p.kind]}`);
  const required = operation.parameters.filter(isRequired).length;
  const summary = operation.summary[0].toUpperCase() + operation.summary.slice(1);
  functions += `  /**\n   * ${summary}, as ${operation.method}.\n${lines.join("\n")}\n` +
    flags.map((f) => `   * Option ${f.name}: run ${f.method} instead: ${f.summary}.\n`).join("") +
    "   * The options may give any parameter by its name; they come after the last one given.\n   */\n";
  // The options may follow any number of the parameters that can be left out.
  for (let given = required; given <= parameters.length; ++given) {
    const list = parameters.slice(0, given).map((p) => (given < parameters.length ? p.replace("?:", ":") : p));
    const last = given < parameters.length ? `options: { ${optionType} }` : `options?: { ${optionType} }`;
    functions += `  ${operation.name}(image: Picture, ${[...list, last].join(", ")}): RgbaPicture;\n`;
  }
}

const text = `// Types of scintara.js, written from the engine's registry of operations by make_types.mjs.

/** An ImageData or anything shaped like one: width x height x 4 bytes, red, green, blue, alpha. */
export interface Picture {
  data: Uint8ClampedArray | Uint8Array;
  width: number;
  height: number;
}

/** What the functions return: an ImageData in a browser, a plain object of its shape in node. */
export interface RgbaPicture {
  data: Uint8ClampedArray;
  width: number;
  height: number;
}

/**
 * "#rrggbb", "#rgb", a CSS colour name ("black", "navy"), "rgb(r, g, b)", [red, green, blue] of
 * 0..255, or the engine's colour value 0x00BBGGRR (red in the low byte).
 */
export type Colour = string | readonly [number, number, number] | number;

/** A point in pixels from the picture's top-left corner. */
export type Centre = readonly [number, number] | { x: number; y: number };

/** A mode's name ("glow_lens", "GlowLens" and "glow-lens" alike) or its number. */
export type Mode = string | number;

export interface ModeInfo {
  number: number;
  name: string;
  summary: string;
}

export type Door = "engine" | "buffer";

/** A parameter as scintara-fx --list --json lists it. */
export interface ParameterInfo {
  /** The engine's name (a point's x; name_y its y); \`key\` is the function's. */
  name: string;
  name_y?: string;
  key: string;
  kind: "mode" | "whole number" | "number" | "flag" | "colour" | "point";
  minimum: number;
  maximum: number;
  slider: [number, number];
  default: number;
  /** Where a front end starts, when not at the default. */
  start: number | null;
  unit: string;
  description: string;
  label: string;
  doors: Door[];
  /** The doors at which it must be given; the functions are the buffer door. */
  required: Door[];
  /** The modes that read it, or null for an operation without modes. */
  read_by: number[] | null;
}

/** An operation as scintara-fx --list --json lists it, its parameters those of its function. */
export interface OperationInfo {
  /** Its place in the registry. */
  index: number;
  method: string;
  name: string;
  group: string;
  label: string;
  summary: string;
  copies: string;
  /** The operation this one is a flag of (palette's incremental), or null. */
  flag_of: string | null;
  family: "colour" | "palette" | "pixel" | null;
  modes: ModeInfo[];
  /** In the order the function takes them. */
  parameters: ParameterInfo[];
}

export interface Scintara {
  /** The engine's registry of operations, which the functions are made from. */
  readonly operations: OperationInfo[];
  /** Every family's modes in number order. */
  readonly modes: { colour: ModeInfo[]; palette: ModeInfo[]; pixel: ModeInfo[] };

${functions}}

/** Loads the engine. A refused call throws an Error with the engine's message. */
export function load(): Promise<Scintara>;
`;
writeFileSync(resolve(folder, "scintara.d.ts"), text);
