// The noise mode's shared part: the generator, its draws, and the replay of its cycle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/palette/palette_p.h"

namespace scintara::palette {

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
// pixels runs draw by draw on the calling thread instead. With params.views set, it runs over
// their target instead of `pixels` (RunNoiseOn).
void RunNoise(std::uint8_t* pixels, std::size_t count, const PalParams& params, NoiseReplayFn replay,
              std::size_t maxLeadPixels = kMaxNoiseLeadPixels);

// Mode 10 over the target of `views` (any layout), each pixel moving by the draws of its canvas
// index (y − 1)·W + (x − 1), as RunNoise moves the pixels of a whole canvas in memory order.
void RunNoiseOn(const KernelViews& views, const PalParams& params, NoiseReplayFn replay,
                std::size_t maxLeadPixels = kMaxNoiseLeadPixels);

// Mode 10 of the plain table. Each channel in turn, blue, green, red of each pixel in memory
// order, moves by a draw of the generator seeded from params.noiseSeed, and is clamped to 0..255;
// the spare byte is kept.
void PalNoise(std::uint8_t* pixels, std::size_t count, const PalParams& params);

}  // namespace scintara::palette
