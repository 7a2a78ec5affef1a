// The noise mode's shared part: the generator, its draws, and the replay of its cycle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/palette/palette_p.h"

namespace scintara::palette {

// The offsets of one pixel's blue, green and red (each -255..255) packed in a word, a quarter of
// the memory of 16-bit lanes: bytes 0, 1 and 2 hold their sizes, and bits 0, 1 and 2 of byte 3
// are set where the offset is negative. A channel c then becomes c plus its size, saturating at
// 255, or c minus it, saturating at 0: exactly c + offset clamped to 0..255.
using NoiseCode = std::uint32_t;

inline constexpr NoiseCode kNoiseSignBits = 0x07000000u;

// The code of `offset` (-255..255) on channel k (0 blue, 1 green, 2 red).
constexpr NoiseCode NoiseChannelCode(int offset, int k) {
    const auto size = static_cast<NoiseCode>(offset < 0 ? -offset : offset);
    return size << (8 * k) | (offset < 0 ? NoiseCode{1} << (24 + k) : 0);
}

// Moves each run of `period` pixels in turn by the codes of one period: blue, green and red of
// pixel q by codes[q % period]; the spare byte is kept.
using NoiseReplayFn = void (*)(std::uint8_t* pixels, std::size_t count, const NoiseCode* codes, std::size_t period);

void ReplayNoisePlain(std::uint8_t* pixels, std::size_t count, const NoiseCode* codes, std::size_t period);

// Pixels before the draws repeat whose draws and codes a call keeps (3 and 4 bytes each) for
// later calls.
inline constexpr std::size_t kMaxNoiseLeadPixels = std::size_t{1} << 21;

// Mode 10 with a replay routine. The generator is stepped until its sequence repeats; the
// draws of the pixels before that and of one period after it are kept for the next call with
// the same seed and count, and their codes for the next call with the same level as well;
// replay applies the codes over bands of pixels, each band entering the period at its own phase. A call whose draws do not repeat within maxLeadPixels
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
