// Where the copies of one call lie in a larger picture, the canvas: kernels that compute one
// rectangle of an effect work out every position in the canvas's kernel coordinates (column
// 1..W from the left, row 1..H from the bottom) and address their copies from there.
#pragma once

#include <cstddef>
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

// The two copies of a call that reads one and writes another, each packed in rows of 4-byte
// pixels from its bottom row up, placed in the canvas.
struct RegionCopies {
    const std::uint8_t* source = nullptr;
    std::int32_t sourceWidth = 0;
    std::int32_t sourceHeight = 0;
    std::uint8_t* target = nullptr;
    std::int32_t targetWidth = 0;
    std::int32_t targetHeight = 0;
    CanvasPlace place;

    // The source pixel at canvas (x, y), or null when the source copy does not hold it.
    const std::uint8_t* SourceAt(std::int64_t x, std::int64_t y) const {
        const std::int64_t lx = x - place.source.originX - 1, ly = y - place.source.originY - 1;
        if (lx < 0 || ly < 0 || lx >= sourceWidth || ly >= sourceHeight) return nullptr;
        return source + 4 * (static_cast<std::size_t>(ly) * static_cast<std::size_t>(sourceWidth) + static_cast<std::size_t>(lx));
    }
    // Target pixel (x, y) of the copy itself, 1-based.
    std::uint8_t* TargetAt(std::int32_t x, std::int32_t y) const {
        return target + 4 * ((static_cast<std::size_t>(y) - 1) * static_cast<std::size_t>(targetWidth) + (static_cast<std::size_t>(x) - 1));
    }
};

}  // namespace scintara
