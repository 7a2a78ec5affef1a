#include "image/working_store.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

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

// Blocks of memory that calls hand back for later calls: fresh pages of a large picture cost
// more to fault in than the kernel costs to run. A call takes the smallest free block that is
// large enough, or a new one; there are never more blocks than calls that ran at once.
class BlockPool {
public:
    std::unique_ptr<std::uint8_t[]> Take(std::size_t bytes, std::size_t& size) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            auto best = free_.end();
            for (auto it = free_.begin(); it != free_.end(); ++it)
                if (it->size >= bytes && (best == free_.end() || it->size < best->size)) best = it;
            if (best != free_.end()) {
                size = best->size;
                std::unique_ptr<std::uint8_t[]> block = std::move(best->block);
                free_.erase(best);
                return block;
            }
            // Every free block is too small: the largest makes way for the new one.
            if (!free_.empty())
                free_.erase(std::max_element(free_.begin(), free_.end(),
                                             [](const Free& a, const Free& b) { return a.size < b.size; }));
        }
        size = bytes;
        return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[bytes]);
    }
    void Give(std::unique_ptr<std::uint8_t[]> block, std::size_t size) {
        const std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back({std::move(block), size});
    }

private:
    struct Free {
        std::unique_ptr<std::uint8_t[]> block;
        std::size_t size;
    };
    std::mutex mutex_;
    std::vector<Free> free_;
};

BlockPool& Blocks() {
    static BlockPool pool;
    return pool;
}

}  // namespace

WorkingStore::WorkingStore(std::int32_t width, std::int32_t height, StoreCopy lastCopy)
    : width_(width),
      height_(height),
      copyBytes_(4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
      block_(Blocks().Take(copyBytes_ * static_cast<std::size_t>(lastCopy), blockSize_)) {}

WorkingStore::~WorkingStore() { Blocks().Give(std::move(block_), blockSize_); }

std::uint8_t* WorkingStore::Copy(StoreCopy copy) const {
    return block_.get() + copyBytes_ * (static_cast<std::size_t>(copy) - 1);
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
    args.Pixels = block_.get();
    return args;
}

}  // namespace scintara::image
