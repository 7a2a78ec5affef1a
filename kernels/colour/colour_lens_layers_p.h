// The glow lens in layers, for the vector path. A lens of radius R is cut into chunks of 16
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

namespace avx512 {
// Paints a lens whose whole-number centre lies at column centreX and row centreY of the copy
// (either may lie outside it), with the table's offsets known to hold there. AVX-512 F; call
// only where the processor has it.
void PaintLensLayers(const LensLayerSpan& layers, const WorkingCopy& copy, std::int64_t centreX,
                     std::int64_t centreY, const PaintColour& tint);
}  // namespace avx512

}  // namespace scintara::colour
