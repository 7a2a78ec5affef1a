// The one check of a caller's view that every buffer call makes before it touches a pixel.
#pragma once

#include "image/image_view.h"

namespace scintara::image {

/// Throws ImageError unless `view` can be read or written: a known format and row order
/// (BadFormat), a size of at least 1 x 1 and at most MaxPixels() (BadSize), pixels (NullPixels),
/// a stride that holds a row (StrideTooSmall), and rows whose last byte an object can reach
/// within the address space (BeyondMemory, worked out in 128 bits). `what` names the view.
void CheckView(const ConstImageView& view, const char* what);

}  // namespace scintara::image
