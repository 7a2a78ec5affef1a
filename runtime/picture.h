// A decoded picture: what a picture control stores and what picture files load into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/errors.h"

namespace scintara::rt {

// The engine keeps three 32-bit copies of a picture in one block, whose size must fit a signed
// 32-bit count: its bytes per pixel, and the most pixels a picture may have.
constexpr std::uint64_t kStoreBytesPerPixel = 12;
constexpr std::uint64_t kMaxPicturePixels = 0x7FFFFFFF / kStoreBytesPerPixel;
// Larger than any picture the engine can hold could be stored in (32-bit pixels plus headers):
// a picture file or standard input beyond this is refused unread.
constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t{1} << 30;

// Top-down rows of 0xAARRGGBB words (in memory: blue, green, red, alpha). An empty picture has
// no pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // The file it came from has an alpha channel (its pixels may still all be opaque).
    bool hasAlpha = false;

    Picture() = default;
    // A picture of width x height pixels; raises Invalid picture unless `pixels` holds exactly
    // that many (none for an empty picture).
    Picture(int width, int height, std::vector<std::uint32_t> pixels)
        : width(width), height(height), pixels(std::move(pixels)) {
        if (!SizeMatches()) Raise(ErrorNumber::InvalidPicture);
    }

    bool Empty() const { return width <= 0 || height <= 0; }
    // True when the pixels are as many as the size says.
    bool SizeMatches() const {
        const std::size_t count = Empty() ? 0 : static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        return pixels.size() == count;
    }
};

}  // namespace scintara::rt
