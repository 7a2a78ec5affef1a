// A picture made smaller by a power of two for display, by halving it again and again: each
// pixel of a half the average of a 2 x 2 block, rounded halves up (at an odd edge, of the
// pixels there). A view zoomed out far draws from it, so that every picture pixel counts
// towards what is shown instead of the few that a smooth scaling samples.
#pragma once

#include <cstdint>

#include <QImage>

#include "runtime/bitmap.h"

namespace scintara::studio {

// The largest factor.
constexpr int kMaxReduction = 256;

// The largest power of two `factor` that leaves zoom x factor below 1 (so at least 0.5), or 1
// for a zoom of 0.5 and more: what is left for the smooth scaling shrinks by half at most.
int ReductionFor(double zoom);

// `image` halved until it is `factor` times smaller (a power of two up to kMaxReduction; 1
// copies it). The rows are made in bands on the kernels' pool.
QImage Reduced(const rt::Bitmap& image, int factor);

}  // namespace scintara::studio
