// The persistent image of a picture control: a 32-bit bitmap that drawing goes into and
// that the screen is painted from.
#pragma once

#include <cstdint>
#include <vector>

namespace scintara::rt {

// Top-down rows of 0xFFRRGGBB words (in memory: blue, green, red, 0xFF), so a Qt image can
// wrap the pixels without a copy.
class Bitmap {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint32_t* Row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }
    std::uint32_t* Data() { return pixels_.data(); }
    const std::uint32_t* Data() const { return pixels_.data(); }

    // Resizes to width x height and fills every pixel with the colour 0x00BBGGRR.
    void Reset(int width, int height, std::uint32_t colour);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// A colour value 0x00BBGGRR as a bitmap pixel 0xFFRRGGBB.
constexpr std::uint32_t PixelFromColour(std::uint32_t colour) {
    return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

}  // namespace scintara::rt
