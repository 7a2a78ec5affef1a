// Types of scintara.js: Scintara's effects on ImageData-like RGBA pictures.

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

export interface Scintara {
  /** Every family's modes in number order. */
  readonly modes: { colour: ModeInfo[]; palette: ModeInfo[]; pixel: ModeInfo[] };

  /** A palette effect; `amount` (16 bits) is the level each mode adds, subtracts or scales by. */
  palette(image: Picture, mode: Mode, amount?: number,
          options?: { incremental?: boolean; out?: Picture }): RgbaPicture;
  /** A colour effect; `center` is read by glow_lens only (default: the middle). */
  colour(image: Picture, mode: Mode, colour?: Colour | null, amount?: number, center?: Centre | null,
         options?: { seed?: number; out?: Picture }): RgbaPicture;
  /** A neighbourhood effect: blur (amount 1, 2, 4, 8), edges, wave, relief, swirl. */
  pixel(image: Picture, mode: Mode, amount?: number, colour?: Colour | null,
        options?: { out?: Picture }): RgbaPicture;
  /** The picture turned by whole degrees; `outside` colours what falls outside. */
  rotate(image: Picture, degrees: number, antialias?: boolean, outside?: Colour | null,
         center?: Centre | null, options?: { out?: Picture }): RgbaPicture;
  /** The picture zoomed by `factor` (1 life size; only one decimal counts). */
  magnify(image: Picture, factor: number, antialias?: boolean, outside?: Colour | null,
          center?: Centre | null, options?: { out?: Picture }): RgbaPicture;
}

/** Loads the engine. A refused call throws an Error with the engine's message. */
export function load(): Promise<Scintara>;
