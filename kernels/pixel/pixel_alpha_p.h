// The blur of an alpha plane: what the buffer API mixes alpha by, where the blur mixes colours.
#pragma once

#include <cstdint>

#include "kernels/picture_view_p.h"

namespace scintara {

// Writes, over the pixels the blur of `level` (1, 2, 4 or 8) writes, each channel's rounded
// mean (ties to even) of the same neighbours the blur sums, from the source into the target of
// `views` (any layouts). Unlike the blur's own arithmetic, which truncates each neighbour's
// share, a plane of one value keeps that value: an opaque picture stays opaque. Other levels
// and pictures under 3 x 3 write nothing.
void BlurAlphaOn(const KernelViews& views, std::int32_t level);

}  // namespace scintara
