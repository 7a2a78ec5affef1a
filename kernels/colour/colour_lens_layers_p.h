// The glow lens in layers, for the vector paths. A lens of radius R is cut into chunks of 16
// neighbouring pixels of one lens row; layer k of a chunk holds, for each of its pixels, the
// multiplier of that pixel's k-th hit (its rings ascending), or 1 where the pixel has fewer
// hits. Applying a chunk's layers in order gives every pixel its hits in ring order, which is
// the visit order's result for that pixel, and a multiplier of 1 leaves a channel as it is.
//
// A multiplier is a ring's float32 factor f (1 <= f < 2 for 1 <= R <= kLensTableMaxRadius) as the
// whole number m = f·2^23, so v·f is exactly v·m / 2^23, a 32-bit product for v <= 255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernels/colour/colour_modes_p.h"
#include "kernels/cpu_p.h"

namespace scintara::colour {

constexpr int kLensChunkPixels = 16;
constexpr std::uint32_t kLensUnitMultiplier = 1u << 23;

// The pixels dx .. dx + lanes − 1 of lens row dy (lanes <= 16: a row's last chunk ends at its
// last hit, so nothing beyond the lens's span is written); their multipliers are
// multipliers[first + 16·k + j] for layer k = 0..layers − 1 and pixel j.
struct LensChunk {
    std::int16_t dy, dx;
    std::uint16_t lanes, layers;
    std::uint32_t first;
};

struct LensLayers {
    std::int32_t radius = 0;
    std::vector<LensChunk> chunks;  // by row, then column
    std::vector<std::uint32_t> multipliers;
};

// The layers of radius R (1 <= R <= kLensTableMaxRadius), built once per thread and kept.
const LensLayers& CachedLensLayers(std::int32_t radius);

// The layers as the vector path reads them, through plain pointers: a vector file may call no
// inline helper that plain code shares, and a build that does not inline std::vector's members
// would emit them there.
struct LensLayerSpan {
    const LensChunk* chunks;
    std::size_t count;
    const std::uint32_t* multipliers;
};

// Calls paint(pixels, first, end, multipliers, layers) for every chunk of the lens whose whole-
// number centre lies at column centreX and row centreY of the copy (either may lie outside it):
// the chunk's lanes first .. end − 1 lie inside the copy, lane j at pixels + 4·j. A chunk that
// starts left of the copy is painted in a copy of its pixels that starts where it does, so that
// no address before a row is formed. Always inlined: the vector files call it.
template <class Paint>
[[gnu::always_inline]] inline void ForEachLensChunk(const LensLayerSpan& layers, const WorkingCopy& copy,
                                                    std::int64_t centreX, std::int64_t centreY, Paint&& paint) {
    const std::int64_t width = copy.width, height = copy.height;
    for (std::size_t i = 0; i < layers.count; ++i) {
        const LensChunk& chunk = layers.chunks[i];
        const std::int64_t y = centreY + chunk.dy;
        if (y < 1 || y > height) continue;
        // The chunk's pixels are columns x0 .. x0 + lanes − 1; those inside 1..W are painted.
        const std::int64_t x0 = centreX + chunk.dx;
        const std::int64_t first = x0 > 1 ? x0 : 1;
        const std::int64_t end = x0 + chunk.lanes - 1;
        const std::int64_t last = end < width ? end : width;
        if (first > last) continue;
        const std::uint32_t* multipliers = layers.multipliers + chunk.first;
        const auto lanesEnd = static_cast<int>(last - x0 + 1);
        if (first == x0) {
            paint(copy.At(x0, y), 0, lanesEnd, multipliers, static_cast<int>(chunk.layers));
        } else {
            alignas(64) std::uint8_t staged[4 * kLensChunkPixels] = {};
            const auto skipped = static_cast<int>(first - x0);
            const std::size_t bytes = 4 * static_cast<std::size_t>(last - first + 1);
            std::memcpy(staged + 4 * skipped, copy.At(first, y), bytes);
            paint(staged, skipped, lanesEnd, multipliers, static_cast<int>(chunk.layers));
            std::memcpy(copy.At(first, y), staged + 4 * skipped, bytes);
        }
    }
}

// Paint a lens whose whole-number centre lies at column centreX and row centreY of the copy
// (either may lie outside it), with the table's offsets known to hold there: with AVX-512 F,
// 16 pixels per vector, or with AVX2, 8. Call each only where the processor has it.
namespace avx512 {
void PaintLensLayers(const LensLayerSpan& layers, const WorkingCopy& copy, std::int64_t centreX,
                     std::int64_t centreY, const PaintColour& tint);
}  // namespace avx512
namespace avx2 {
void PaintLensLayers(const LensLayerSpan& layers, const WorkingCopy& copy, std::int64_t centreX,
                     std::int64_t centreY, const PaintColour& tint);
}  // namespace avx2

}  // namespace scintara::colour
