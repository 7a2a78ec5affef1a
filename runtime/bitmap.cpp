#include "runtime/bitmap.h"

#include <algorithm>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "kernels/colour_value_p.h"
#include "runtime/opaque_rows_p.h"

namespace scintara::rt {

namespace {

// Blocks smaller than this keep their memory: the allocator reuses it for the next picture (a
// batch of files), where pages given back would only be faulted in again. Larger ones are
// mappings of their own (glibc maps every block from 32 MiB up), unmapped when freed anyway.
constexpr std::size_t kGiveBackBytes = std::size_t{32} << 20;

// Gives the whole pages inside [begin, end) back to the system; they read as zeros after.
// Where that is not offered, the memory simply stays.
void GiveBack(std::uint8_t* begin, std::uint8_t* end) {
#if defined(__linux__)
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / page * page;
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    (void)begin;
    (void)end;
#endif
}

}  // namespace

Bitmap::Bitmap(const Bitmap& other) { *this = other; }

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this == &other) return *this;
    const std::uint32_t* words = other.Data();
    std::vector<std::uint32_t> pixels(words, words + static_cast<std::size_t>(other.width_) * other.height_);
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = std::move(pixels);
    block_ = {};
    words_ = pixels_.data();
    shown_ = nullptr;
    return *this;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    if (this == &other) return *this;
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    block_ = std::move(other.block_);
    words_ = std::exchange(other.words_, nullptr);
    shown_ = std::exchange(other.shown_, nullptr);
    defersDraws_ = other.defersDraws_;
    other.pixels_.clear();
    other.block_.clear();
    return *this;
}

void Bitmap::Reset(int width, int height, std::uint32_t colour) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    block_ = {};
    shown_ = nullptr;
    pixels_.assign(static_cast<std::size_t>(width_) * height_, BitmapPixel(colour));
    words_ = pixels_.data();
}

void Bitmap::Adopt(std::vector<std::uint8_t> block, std::size_t offset, int width, int height) {
    pixels_ = {};
    shown_ = nullptr;
    block_ = std::move(block);
    width_ = width;
    height_ = height;
    words_ = reinterpret_cast<std::uint32_t*>(block_.data() + offset);
}

std::vector<std::uint8_t> Bitmap::TakeBlock(std::size_t bytes) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(words_);
    if (block_.size() != bytes || shown_ != nullptr || first < block_.data() + bytes / 3) return {};
    return std::move(block_);  // the buffer moves with it, so words_ still points at the pixels
}

void Bitmap::Show(const std::uint8_t* rows) {
    shown_ = rows;
    words_ = nullptr;
    pixels_ = {};
    // A block taken over stays while it holds the rows shown.
    if (!block_.empty() && (rows < block_.data() || rows >= block_.data() + block_.size())) block_ = {};
}

void Bitmap::KeepBlock(std::vector<std::uint8_t> block) { block_ = std::move(block); }

void Bitmap::Realise() {
    if (shown_ == nullptr) return;
    const auto columns = static_cast<std::size_t>(width_);
    const auto rows = static_cast<std::size_t>(height_);
    const auto* source = reinterpret_cast<const std::uint32_t*>(shown_);
    if (block_.empty()) {
        std::vector<std::uint32_t> own(columns * rows);
        if (rows > 0)
            CopyOpaqueRows({own.data(), width_, source + (rows - 1) * columns,
                            -static_cast<std::ptrdiff_t>(columns), columns, rows});
        pixels_ = std::move(own);
        words_ = pixels_.data();
        shown_ = nullptr;
        return;
    }
    // In place: the rows swap ends pairwise, each taking the fourth byte on the way.
    auto* words = reinterpret_cast<std::uint32_t*>(block_.data() + (shown_ - block_.data()));
    std::vector<std::uint32_t> spare(columns);
    for (std::size_t top = 0, bottom = rows; top < bottom--; ++top) {
        std::uint32_t* upper = words + top * columns;
        std::uint32_t* lower = words + bottom * columns;
        std::copy(upper, upper + columns, spare.data());
        CopyOpaqueRows({upper, 0, lower, 0, columns, 1});
        if (upper != lower) CopyOpaqueRows({lower, 0, spare.data(), 0, columns, 1});
    }
    auto* begin = reinterpret_cast<std::uint8_t*>(words);
    if (block_.size() >= kGiveBackBytes) {
        GiveBack(block_.data(), begin);
        GiveBack(begin + 4 * columns * rows, block_.data() + block_.size());
    }
    words_ = words;
    shown_ = nullptr;
}

std::uint32_t BitmapPixel(std::uint32_t colour) { return ColourValue{colour}.ToPixel(0xFF).bits; }

}  // namespace scintara::rt
