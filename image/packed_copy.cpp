/*
 * Moves rectangles of pixels between a caller's view and a block of packed working copies, whose
 * rows lie bottom first with 4 bytes a pixel. LoadRect converts into a copy and Save converts out
 * of one; both go down the rectangle row by row, find the row in each layout and leave the bytes
 * to MoveRow. The block starts uninitialised, so pixels must be loaded or written before Save
 * reads them, and callers keep each rectangle inside both pictures.
 */
#include "image/packed_copy_p.h"

#include <bit>
#include <cstring>
#include <string>

#include "image/view_check_p.h"

namespace scintara::image {

namespace {

static_assert(std::endian::native == std::endian::little);

// Row `r` of a view, counted from its top row.
template <class Byte>
auto* TopRow(const BasicImageView<Byte>& view, std::int64_t r) {
    // In a BottomUp view of height 3, the top row (r = 0) is memory row 3 - 1 - 0 = 2.
    const std::int64_t row = view.rows == RowOrder::TopDown ? r : view.height - 1 - r;
    using Raw = std::conditional_t<std::is_const_v<Byte>, const std::uint8_t, std::uint8_t>;
    return static_cast<Raw*>(view.pixels) + static_cast<std::size_t>(row) * view.stride;
}

// Moves n pixels between a view's format (`from` side when IntoCopy) and blue, green, red,
// spare; 3-byte pixels have no spare byte, which reads as 0.
template <bool IntoCopy>
void MoveRow(const std::uint8_t* from, std::uint8_t* to, std::size_t n, PixelFormat format) {
    // This format already has the packed layout, so a row goes over in one block.
    if (format == PixelFormat::Bgrx) {
        std::memcpy(to, from, 4 * n);
        return;
    }
    const bool swap = format == PixelFormat::Rgbx || format == PixelFormat::Rgb || format == PixelFormat::Rgba;
    const std::size_t viewStep = BytesPerPixel(format);
    const std::size_t fromStep = IntoCopy ? viewStep : 4, toStep = IntoCopy ? 4 : viewStep;
    for (std::size_t i = 0; i < n; ++i, from += fromStep, to += toStep) {
        const std::uint8_t first = from[0], middle = from[1], last = from[2];
        to[0] = swap ? last : first;
        to[1] = middle;
        to[2] = swap ? first : last;
        // A 3-byte target gets no fourth byte, as it would land on the next pixel.
        if (fromStep == 4 && toStep == 4) to[3] = from[3];
        else if (IntoCopy) to[3] = 0;
    }
}

}  // namespace

void CheckPackable(const ConstImageView& view, const char* what) { CheckView(view, what); }

// `last` is also the number of copies the block holds, since Which counts from 1.
PackedCopy::PackedCopy(std::int32_t width, std::int32_t height, Which last)
    : width_(width),
      height_(height),
      copyBytes_(4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
      // Left uninitialised, as make_unique_for_overwrite would (which emscripten's libc++ lacks).
      block_(new std::uint8_t[copyBytes_ * static_cast<std::size_t>(last)]) {}

std::uint8_t* PackedCopy::Pixels(Which which) const {
    // Copy 1 starts at byte 0; for a 10 x 10 picture copy 2 starts at byte 400.
    return block_.get() + copyBytes_ * (static_cast<std::size_t>(which) - 1);
}

// Copy row r from the top is stored row height - 1 - r from the bottom.
void PackedCopy::LoadRect(const ConstImageView& view, std::int32_t viewX, std::int32_t viewY, std::int32_t x,
                          std::int32_t y, std::int32_t w, std::int32_t h, Which which) {
    const std::size_t pixel = BytesPerPixel(view.format);
    for (std::int32_t r = 0; r < h; ++r) {
        const std::uint8_t* from = TopRow(view, static_cast<std::int64_t>(viewY) + r) + pixel * static_cast<std::size_t>(viewX);
        // With height_ 4, y = 1 and r = 0, the stored row is 4 - 1 - 1 - 0 = 2.
        std::uint8_t* to = Pixels(which) + 4 * ((static_cast<std::size_t>(height_ - 1 - y - r)) * width_ + static_cast<std::size_t>(x));
        MoveRow<true>(from, to, static_cast<std::size_t>(w), view.format);
    }
}

void PackedCopy::Save(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const ImageView& view,
                      std::int32_t viewX, std::int32_t viewY, Which which) const {
    const std::size_t pixel = BytesPerPixel(view.format);
    for (std::int32_t r = 0; r < h; ++r) {
        const std::uint8_t* from = Pixels(which) + 4 * ((static_cast<std::size_t>(height_ - 1 - y - r)) * width_ + static_cast<std::size_t>(x));
        // Only w pixels of each row are written, so the bytes a wider stride leaves between rows
        // keep their values.
        std::uint8_t* to = TopRow(view, static_cast<std::int64_t>(viewY) + r) + pixel * static_cast<std::size_t>(viewX);
        MoveRow<false>(from, to, static_cast<std::size_t>(w), view.format);
    }
}

}  // namespace scintara::image
