// A decoded picture: what a picture control stores and what picture files load into.
#pragma once

#include <cstdint>
#include <vector>

namespace scintara::rt {

// Top-down rows of 0xAARRGGBB words (in memory: blue, green, red, alpha). An empty picture has
// no pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool Empty() const { return width <= 0 || height <= 0; }
};

}  // namespace scintara::rt
