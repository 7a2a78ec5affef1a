// The swirl's angles in square tiles of distances from the centre, kept between calls.
//
// The angle of a pixel depends only on its distances |dx| and |dy| from the centre, the twist
// and the canvas's size m, not on where the call's rectangle lies. Rectangles of one canvas
// (tiles over the pool, chunks of a scheduler) therefore share one set of angle tiles
// (kernels/kept_tiles_p.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kernels/pixel/pixel_kernel_p.h"

namespace scintara::pixel {

// Distances per side of an angle tile.
inline constexpr int kSwirlAngleTile = 64;

// The float32 cos and sin of the distances |dy| = row0 + i and |dx| = column0 + j, for
// i, j = 0..kSwirlAngleTile − 1, at entry i·kSwirlAngleTile + j.
struct SwirlAngleTile {
    float cos[kSwirlAngleTile * kSwirlAngleTile];
    float sin[kSwirlAngleTile * kSwirlAngleTile];
};

using SwirlAngleRoutine = void (*)(const SwirlGeometry&, int ady, int k0, int count, float* cosOut, float* sinOut);

// The tile whose first distances are |dy| = row·kSwirlAngleTile and |dx| = column·kSwirlAngleTile
// for the geometry's twist and size, made by `angles` (a table's swirlAngles) if it is not kept.
std::shared_ptr<const SwirlAngleTile> SwirlAngles(const SwirlGeometry& g, SwirlAngleRoutine angles, int row, int column);

// The bytes the kept tiles may take together.
inline constexpr std::size_t kSwirlAngleBytes = std::size_t{32} << 20;

}  // namespace scintara::pixel
