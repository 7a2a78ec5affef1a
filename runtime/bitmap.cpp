#include "runtime/bitmap.h"

namespace scintara::rt {

void Bitmap::Reset(int width, int height, std::uint32_t colour) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    pixels_.assign(static_cast<std::size_t>(width_) * height_, PixelFromColour(colour));
}

}  // namespace scintara::rt
