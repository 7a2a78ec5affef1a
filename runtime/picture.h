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
    // A picture loaded for the store (LoadOptions::forStore) keeps its words here instead of in
    // `pixels`: in the last third of a block as large as the engine's store for its size, which
    // the control and then the engine take over, so that showing and capturing it need no
    // second picture's worth of memory.
    std::vector<std::uint8_t> storeBlock;

    Picture() = default;
    // A picture of width x height pixels; raises Invalid picture unless `pixels` holds exactly
    // that many (none for an empty picture).
    Picture(int width, int height, std::vector<std::uint32_t> pixels)
        : width(width), height(height), pixels(std::move(pixels)) {
        if (!SizeMatches()) Raise(ErrorNumber::InvalidPicture);
    }

    bool Empty() const { return width <= 0 || height <= 0; }
    std::size_t Count() const {
        return Empty() ? 0 : static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
    // True when the pixels are as many as the size says (in `pixels`, or a store block that
    // holds them and nothing in `pixels`).
    bool SizeMatches() const {
        if (storeBlock.empty()) return pixels.size() == Count();
        return pixels.empty() && storeBlock.size() == Count() * kStoreBytesPerPixel;
    }
    // The words, wherever they are kept.
    std::uint32_t* Words() {
        if (storeBlock.empty()) return pixels.data();
        return reinterpret_cast<std::uint32_t*>(storeBlock.data() + StoreBlockOffset(Count()));
    }
    const std::uint32_t* Words() const { return const_cast<Picture*>(this)->Words(); }
    // Where in a store block of `count` pixels the picture's words begin: its last third.
    static constexpr std::size_t StoreBlockOffset(std::size_t count) { return 8 * count; }
};

}  // namespace scintara::rt
