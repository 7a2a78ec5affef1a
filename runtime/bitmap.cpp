#include "runtime/bitmap.h"

#include "kernels/colour_value_p.h"

namespace scintara::rt {

void Bitmap::Reset(int width, int height, std::uint32_t colour) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    pixels_.assign(static_cast<std::size_t>(width_) * height_, BitmapPixel(colour));
}

std::uint32_t BitmapPixel(std::uint32_t colour) { return ColourValue{colour}.ToPixel(0xFF).bits; }

}  // namespace scintara::rt
