#include "image/working_store.h"

#include <bit>
#include <cstring>
#include <memory>

namespace scintara::image {

namespace {

// The row of a view that holds store row r (0 = the bottom row).
template <class Byte>
auto* ViewRow(const BasicImageView<Byte>& view, std::int32_t r) {
    const std::int32_t row = view.rows == RowOrder::BottomUp ? r : view.height - 1 - r;
    using Raw = std::conditional_t<std::is_const_v<Byte>, const std::uint8_t, std::uint8_t>;
    return static_cast<Raw*>(view.pixels) + static_cast<std::size_t>(row) * view.stride;
}

// Pixel words are read and written through memcpy in the processor's order, so red (byte 0 of
// an RGBX pixel) is the low byte of its word.
static_assert(std::endian::native == std::endian::little);

// An RGBX word as BGRX and back: red and blue trade places, green and the spare byte stay.
constexpr std::uint32_t SwapRedBlue(std::uint32_t word) {
    return (word & 0xFF00FF00u) | (word >> 16 & 0xFFu) | (word & 0xFFu) << 16;
}

// Moves one row of n pixels between a view's format and the store's blue, green, red, spare.
// Both directions are the same byte moves, read one way or the other: red and blue trade
// places in the RGB formats, and a 3-byte pixel has no spare byte (it reads as 0 in the store).
// The format is a template argument so that each loop compiles to straight-line moves.
template <PixelFormat Format, bool IntoStore>
void MoveRowAs(const std::uint8_t* from, std::uint8_t* to, std::size_t n) {
    if constexpr (Format == PixelFormat::Bgrx) {
        std::memcpy(to, from, 4 * n);
    } else if constexpr (Format == PixelFormat::Rgbx) {
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t word;
            std::memcpy(&word, from + 4 * i, 4);
            word = SwapRedBlue(word);
            std::memcpy(to + 4 * i, &word, 4);
        }
    } else {
        constexpr bool swap = Format == PixelFormat::Rgb;
        constexpr std::size_t fromStep = IntoStore ? 3 : 4, toStep = IntoStore ? 4 : 3;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* f = from + fromStep * i;
            std::uint8_t* t = to + toStep * i;
            const std::uint8_t first = f[0], middle = f[1], last = f[2];
            t[0] = swap ? last : first;
            t[1] = middle;
            t[2] = swap ? first : last;
            if constexpr (IntoStore) t[3] = 0;
        }
    }
}

template <bool IntoStore>
void MoveRow(const std::uint8_t* from, std::uint8_t* to, std::int32_t n, PixelFormat format) {
    const auto count = static_cast<std::size_t>(n);
    switch (format) {
        case PixelFormat::Bgrx: return MoveRowAs<PixelFormat::Bgrx, IntoStore>(from, to, count);
        case PixelFormat::Rgbx: return MoveRowAs<PixelFormat::Rgbx, IntoStore>(from, to, count);
        case PixelFormat::Bgr: return MoveRowAs<PixelFormat::Bgr, IntoStore>(from, to, count);
        case PixelFormat::Rgb: return MoveRowAs<PixelFormat::Rgb, IntoStore>(from, to, count);
    }
}

// The memory of this thread's working stores: the largest block it has needed so far, kept
// for the next call, since fresh pages of a large picture cost more to fault in than the
// kernel costs to run. Only the copies a call loads are ever read.
std::uint8_t* ThreadBlock(std::size_t bytes) {
    thread_local std::unique_ptr<std::uint8_t[]> block;
    thread_local std::size_t size = 0;
    if (bytes > size) {
        block.reset();
        block.reset(new std::uint8_t[bytes]);
        size = bytes;
    }
    return block.get();
}

}  // namespace

WorkingStore::WorkingStore(std::int32_t width, std::int32_t height, StoreCopy lastCopy)
    : width_(width),
      height_(height),
      copyBytes_(4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
      bytes_(ThreadBlock(copyBytes_ * static_cast<std::size_t>(lastCopy))) {}

std::uint8_t* WorkingStore::Copy(StoreCopy copy) const {
    return bytes_ + copyBytes_ * (static_cast<std::size_t>(copy) - 1);
}

void WorkingStore::Load(StoreCopy copy, const ConstImageView& view) {
    std::uint8_t* row = Copy(copy);
    for (std::int32_t r = 0; r < height_; ++r, row += 4 * static_cast<std::size_t>(width_))
        MoveRow<true>(ViewRow(view, r), row, width_, view.format);
}

void WorkingStore::Save(StoreCopy copy, const ImageView& view) const {
    const std::uint8_t* row = Copy(copy);
    for (std::int32_t r = 0; r < height_; ++r, row += 4 * static_cast<std::size_t>(width_))
        MoveRow<false>(row, ViewRow(view, r), width_, view.format);
}

KernelArgs WorkingStore::Args() const {
    KernelArgs args;
    args.Width = width_;
    args.Height = height_;
    args.Pixels = bytes_;
    return args;
}

}  // namespace scintara::image
