// The persistent image of a picture control: a 32-bit bitmap that drawing goes into and
// that the screen is painted from.
#pragma once

#include <cstdint>
#include <vector>

namespace scintara::rt {

// Top-down rows of pixel words whose fourth byte is 0xFF (in memory: blue, green, red, 0xFF),
// so a Qt image can wrap the pixels without a copy.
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

    // Resizes to width x height and fills every pixel with `colour`, a colour value.
    void Reset(int width, int height, std::uint32_t colour);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// A colour value as a bitmap pixel: its pixel word with 0xFF as the fourth byte.
std::uint32_t BitmapPixel(std::uint32_t colour);

}  // namespace scintara::rt
