// The noise mode's shared part: the generator, its draws, and the replay of its cycle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/palette/palette.h"

namespace scintara {

// Adds the lane offsets of one period to each run of `period` pixels in turn: blue, green, red
// and spare of pixel q move by offsets[4 * (q % period) + 0..3] (-255..255; spare 0), clamped
// to 0..255.
using NoiseReplayFn = void (*)(std::uint8_t* pixels, std::size_t count, const std::int16_t* offsets,
                               std::size_t period);

void ReplayNoisePlain(std::uint8_t* pixels, std::size_t count, const std::int16_t* offsets,
                      std::size_t period);

// Pixels before the draws repeat whose offsets a call keeps (8 bytes each) for later calls.
inline constexpr std::size_t kMaxNoiseLeadPixels = std::size_t{1} << 21;

// Mode 10 with a replay routine. The generator is stepped until its sequence repeats; the
// offsets of the pixels before that and of one period after it are kept for the next call with
// the same seed, level and count, and replay applies them over bands of pixels, each band
// entering the period at its own phase. A call whose draws do not repeat within maxLeadPixels
// pixels runs draw by draw on the calling thread instead.
void RunNoise(std::uint8_t* pixels, std::size_t count, const PalParams& params, NoiseReplayFn replay,
              std::size_t maxLeadPixels = kMaxNoiseLeadPixels);

// Rows of a rectangle of a larger picture (the canvas), packed one after another: the draws
// each pixel takes are those of its place in the canvas's memory order (bottom row first).
struct NoiseRows {
    std::uint8_t* pixels = nullptr;  // rowCount rows of rowPixels pixels
    std::size_t rowPixels = 0;
    std::size_t rowCount = 0;
    std::size_t firstIndex = 0;       // the canvas index of the first pixel
    std::size_t canvasRowPixels = 0;  // from one row to the next in the canvas
    std::size_t canvasPixels = 0;     // the canvas's pixel count, which the cycle search depends on
};

// Mode 10 over such rows, with the bytes the whole canvas would get there.
void RunNoiseRows(const NoiseRows& rows, const PalParams& params, NoiseReplayFn replay);

// Mode 10 of the plain table. Each channel in turn, blue, green, red of each pixel in memory
// order, moves by a draw of the generator seeded from params.noiseSeed, and is clamped to 0..255;
// the spare byte is kept.
void PalNoise(std::uint8_t* pixels, std::size_t count, const PalParams& params);

}  // namespace scintara
