#include "image/working_store.h"

#include <cstring>

namespace scintara::image {

namespace {

// The row of a view that holds store row r (0 = the bottom row).
template <class Byte>
auto* ViewRow(const BasicImageView<Byte>& view, std::int32_t r) {
    const std::int32_t row = view.rows == RowOrder::BottomUp ? r : view.height - 1 - r;
    using Raw = std::conditional_t<std::is_const_v<Byte>, const std::uint8_t, std::uint8_t>;
    return static_cast<Raw*>(view.pixels) + static_cast<std::size_t>(row) * view.stride;
}

// Moves one row of n pixels between a view's format and the store's blue, green, red, spare.
// Both directions are the same byte moves, read one way or the other: red and blue trade
// places in the RGB formats, and a 3-byte pixel has no spare byte (it reads as 0 in the store).
template <bool IntoStore>
void MoveRow(const std::uint8_t* from, std::uint8_t* to, std::int32_t n, PixelFormat format) {
    if (format == PixelFormat::Bgrx) {
        std::memcpy(to, from, 4 * static_cast<std::size_t>(n));
        return;
    }
    const std::size_t viewBytes = BytesPerPixel(format);
    const std::size_t fromStep = IntoStore ? viewBytes : 4, toStep = IntoStore ? 4 : viewBytes;
    const bool swap = format != PixelFormat::Bgr;
    for (std::int32_t i = 0; i < n; ++i, from += fromStep, to += toStep) {
        const std::uint8_t first = from[0], last = from[2];
        to[0] = swap ? last : first;
        to[1] = from[1];
        to[2] = swap ? first : last;
        if (toStep == 4) to[3] = fromStep == 4 ? from[3] : 0;
    }
}

}  // namespace

WorkingStore::WorkingStore(std::int32_t width, std::int32_t height, StoreCopy lastCopy)
    : width_(width),
      height_(height),
      copyBytes_(4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
      bytes_(new std::uint8_t[copyBytes_ * static_cast<std::size_t>(lastCopy)]) {}

std::uint8_t* WorkingStore::Copy(StoreCopy copy) const {
    return bytes_.get() + copyBytes_ * (static_cast<std::size_t>(copy) - 1);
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
    args.Pixels = bytes_.get();
    return args;
}

}  // namespace scintara::image
