// Where the copies of one call lie in a larger picture, the canvas: kernels that compute one
// rectangle of an effect work out every position in the canvas's kernel coordinates (column
// 1..W from the left, row 1..H from the bottom) and address their copies from there.
#pragma once

#include <cstdint>

namespace scintara {

// Pixel (x, y) of a copy, 1-based from its bottom left, is canvas pixel (x + originX, y + originY).
struct CopyPlace {
    std::int32_t originX = 0;
    std::int32_t originY = 0;
};

struct CanvasPlace {
    std::int32_t width = 0;   // the canvas: up to 2^31 - 1 pixels a side
    std::int32_t height = 0;
    CopyPlace target;         // the copy that is written
    CopyPlace source;         // the copy that is read (the target itself for in-place effects)
};

// A rectangle of the canvas: columns x0..x1 and rows y0..y1, 1-based from the bottom left,
// inclusive; empty when x0 > x1 or y0 > y1.
struct CanvasRect {
    std::int64_t x0, x1, y0, y1;

    bool Empty() const { return x0 > x1 || y0 > y1; }
};

}  // namespace scintara
