/*
 * Converts pixels between the callers' layouts and the four-byte Bgrx rows that the kernels work
 * on, and copies rows between planes. One table holds a load and a store loop for each layout, and
 * the conversions run through it. StagedRows, StagedTarget and StagedSource hand out the caller's
 * own memory where it already fits and a scratch copy otherwise; a staged target's pixels reach
 * the caller only when Store is called. Scratch memory comes from one mutex-guarded pool and goes
 * back to it when its ScratchBlock is destroyed, so blocks reserved before the bands start are
 * there for the bands to take.
 */
#include "kernels/staged_rows_p.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <vector>

#include "kernels/bands_p.h"
#include "kernels/dispatch_p.h"
#include "kernels/threads.h"

namespace scintara {

namespace {

// Pixel words are read and written through memcpy in the processor's order, so red (byte 0 of
// an RGBX pixel) is the low byte of its word.
static_assert(std::endian::native == std::endian::little);

// An RGBX word as BGRX and back: red and blue trade places, green and the fourth byte stay.
constexpr std::uint32_t SwapRedBlue(std::uint32_t word) {
    // For example 0x44332211 keeps 0x44002200, moves 0x33 down and 0x11 up, and gives 0x44112233.
    // A second call restores the word, so one function serves loads and stores.
    return (word & 0xFF00FF00u) | (word >> 16 & 0xFFu) | (word & 0xFFu) << 16;
}

// One loop per layout and direction; the layout is a template argument so that each compiles
// to straight-line moves.
template <PixelLayout Layout>
void LoadAs(const std::uint8_t* from, std::uint8_t* to, std::size_t n) {
    // Both layouts already have the staged byte order; the alpha of Bgra simply travels along as
    // the fourth byte.
    if constexpr (Layout == PixelLayout::Bgrx || Layout == PixelLayout::Bgra) {
        std::memcpy(to, from, 4 * n);
    } else if constexpr (Layout == PixelLayout::Rgbx || Layout == PixelLayout::Rgba) {
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t word;
            std::memcpy(&word, from + 4 * i, 4);
            word = SwapRedBlue(word);
            std::memcpy(to + 4 * i, &word, 4);
        }
    } else if constexpr (Layout == PixelLayout::AlphaGrey) {
        for (std::size_t i = 0; i < n; ++i) {
            // Spreads the alpha byte over the whole word: 0x80 becomes 0x80808080. A kernel then
            // treats it as a grey pixel, and the store can take the result from any one channel.
            const std::uint32_t word = from[4 * i + 3] * 0x01010101u;
            std::memcpy(to + 4 * i, &word, 4);
        }
    } else {
        // Bgr and Rgb: three bytes widen to four, and the fourth is set to 0 so that no stale
        // scratch byte stays in the word.
        constexpr bool swap = Layout == PixelLayout::Rgb;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* f = from + 3 * i;
            std::uint8_t* t = to + 4 * i;
            const std::uint8_t first = f[0], middle = f[1], last = f[2];
            t[0] = swap ? last : first;
            t[1] = middle;
            t[2] = swap ? first : last;
            t[3] = 0;
        }
    }
}

// The way back from Bgrx. Bgrx and Rgbx targets receive all four bytes, Bgra and Rgba targets keep
// their own alpha, and AlphaGrey targets change in byte 3 alone. StagedRows and CopyRows choose
// their layouts by these differences.
template <PixelLayout Layout>
void StoreAs(const std::uint8_t* from, std::uint8_t* to, std::size_t n) {
    if constexpr (Layout == PixelLayout::Bgrx) {
        std::memcpy(to, from, 4 * n);
    } else if constexpr (Layout == PixelLayout::Rgbx) {
        LoadAs<PixelLayout::Rgbx>(from, to, n);  // the same swap
    } else if constexpr (Layout == PixelLayout::Bgra || Layout == PixelLayout::Rgba) {
        constexpr bool swap = Layout == PixelLayout::Rgba;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* f = from + 4 * i;
            std::uint8_t* t = to + 4 * i;
            // All three channels are read before the first is written, so the swap also holds when
            // both pointers name the same pixel.
            const std::uint8_t blue = f[0], green = f[1], red = f[2];
            t[0] = swap ? red : blue;
            t[1] = green;
            t[2] = swap ? blue : red;
        }
    } else if constexpr (Layout == PixelLayout::AlphaGrey) {
        // Byte 0 stands for the grey value here; bytes 0 to 2 of the target pixel are not touched.
        for (std::size_t i = 0; i < n; ++i) to[4 * i + 3] = from[4 * i];
    } else {
        constexpr bool swap = Layout == PixelLayout::Rgb;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* f = from + 4 * i;
            std::uint8_t* t = to + 3 * i;
            const std::uint8_t blue = f[0], green = f[1], red = f[2];
            t[0] = swap ? red : blue;
            t[1] = green;
            t[2] = swap ? blue : red;
        }
    }
}

// Entries are placed by the layout's enum value, so the order of the template arguments does not
// matter. A layout left out of the list would keep its value-initialised entry.
template <PixelLayout... Layouts>
constexpr PixelMoves PlainMoves() {
    PixelMoves moves{};
    ((moves.load[static_cast<std::size_t>(Layouts)] = &LoadAs<Layouts>), ...);
    ((moves.store[static_cast<std::size_t>(Layouts)] = &StoreAs<Layouts>), ...);
    return moves;
}

constexpr PixelMoves kPlainMoves = PlainMoves<PixelLayout::Bgrx, PixelLayout::Rgbx, PixelLayout::Bgr, PixelLayout::Rgb,
                                              PixelLayout::Bgra, PixelLayout::Rgba, PixelLayout::AlphaGrey>();
// Holds kLayoutCount to AlphaGrey being the last layout. It compares the count only, so a new
// layout also needs its own name in the list above.
static_assert(static_cast<std::size_t>(PixelLayout::AlphaGrey) + 1 == kLayoutCount, "one move per layout");

// Starts from the complete plain table and lets the AVX2 code replace entries, so an entry it
// leaves alone still works. A path of Avx2 or higher falls back to the plain moves when HasAvx2()
// is false.
PixelMoves MakePixelMoves(CpuPath path) {
    PixelMoves moves = kPlainMoves;
    if (path >= CpuPath::Avx2 && HasAvx2()) OverridePixelMovesAvx2(moves);
    return moves;
}

// The choice is made on the first call and kept, so later calls do not ask BestPath() again.
const PixelMoves& BestMoves() {
    static const PixelMoves& best = PixelMovesFor(BestPath());
    return best;
}

// Blocks that staged pixels hand back for later ones. A request takes the smallest free block
// that is large enough, or a new one; a new one replaces the largest free block, so the pool
// holds no more blocks than were in use at once.
class BlockPool {
public:
    // `size` receives the real size of the block, which may exceed `bytes`, and has to come back
    // through Give. With free blocks of 100, 300 and 200 bytes, a request for 150 takes the 200; a
    // request for 400 drops the 300 and allocates 400.
    std::unique_ptr<std::uint8_t[]> Take(std::size_t bytes, std::size_t& size) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            auto best = free_.end();
            for (auto it = free_.begin(); it != free_.end(); ++it)
                if (it->size >= bytes && (best == free_.end() || it->size < best->size)) best = it;
            if (best != free_.end()) {
                size = best->size;
                // The block is moved out before the erase, which would otherwise free it together
                // with its entry.
                std::unique_ptr<std::uint8_t[]> block = std::move(best->block);
                free_.erase(best);
                return block;
            }
            if (!free_.empty())
                free_.erase(std::max_element(free_.begin(), free_.end(),
                                             [](const Free& a, const Free& b) { return a.size < b.size; }));
        }
        size = bytes;
        // Allocated outside the lock, so other threads need not wait for it. The bytes are
        // uninitialised, and a reused block holds old pixels, so a user must write before reading.
        return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[bytes]);
    }
    // `size` must be the value Take reported, not the number of bytes requested; a smaller one
    // would hide part of the block from later requests.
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

// A function-local static is built on first use, and the language makes that safe when several
// threads arrive at once.
BlockPool& Blocks() {
    static BlockPool pool;
    return pool;
}

// The lowest and one past the highest byte of a plane.
struct ByteRange {
    std::uintptr_t first, end;
};
// Needs a plane with at least one row. With a negative row step the last row lies lowest: origin
// 1000, three rows and step -100 give a span of -200, so the range starts at 800 and ends one
// row's pixels past 1000. Padding after the pixels of the highest row is not counted.
ByteRange RangeOf(const ConstPlane& plane) {
    const auto origin = reinterpret_cast<std::uintptr_t>(plane.origin);
    const std::ptrdiff_t span = static_cast<std::ptrdiff_t>(plane.height - 1) * plane.rowStep;
    const std::uintptr_t low = span < 0 ? origin - static_cast<std::uintptr_t>(-span) : origin;
    const std::uintptr_t high = span < 0 ? origin : origin + static_cast<std::uintptr_t>(span);
    return {low, high + BytesPerPixel(plane.layout) * static_cast<std::size_t>(plane.width)};
}

// The staged copy's chunk: a share of a core's second-level cache.
constexpr std::size_t kChunkBytes = 256u << 10;

// Pixels that CopyRows converts at a time between two layouts.
constexpr std::size_t kCopyPiecePixels = 512;

}  // namespace

const PixelMoves& PixelMovesFor(CpuPath path) { return CachedTable<PixelMoves, &MakePixelMoves>(path); }

// `to` needs room for 4 * count bytes whatever the layout, while `from` advances by the layout's
// own pixel size.
void LoadPixels(PixelLayout layout, const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    BestMoves().load[static_cast<std::size_t>(layout)](from, to, count);
}

void StorePixels(PixelLayout layout, const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    BestMoves().store[static_cast<std::size_t>(layout)](from, to, count);
}

bool ReadsAsIs(PixelLayout layout) { return layout == PixelLayout::Bgrx || layout == PixelLayout::Bgra; }

// A Bgra target can be written directly only if the kernel keeps the fourth byte. A kernel that
// writes it would overwrite the alpha, so its output is staged and the store leaves the alpha out.
bool WritesAsIs(PixelLayout layout, FourthByte fourth) {
    return layout == PixelLayout::Bgrx || (layout == PixelLayout::Bgra && fourth == FourthByte::Kept);
}

// Compares whole address ranges, not single rows. Two side-by-side parts of one picture therefore
// count as overlapping although they share no byte; that costs a copy but cannot miss a real
// overlap. Ranges that merely touch do not overlap.
bool Overlap(const ConstPlane& a, const ConstPlane& b) {
    if (a.Empty() || b.Empty()) return false;
    const ByteRange ra = RangeOf(a), rb = RangeOf(b);
    return ra.first < rb.end && rb.first < ra.end;
}

// Take fills size_ by reference while bytes_ is being initialised, so size_ must not get an
// initialiser that runs afterwards and overwrites it.
ScratchBlock::ScratchBlock(std::size_t bytes) : bytes_(Blocks().Take(bytes, size_)) {}

ScratchBlock::~ScratchBlock() { Blocks().Give(std::move(bytes_), size_); }

// caller_ becomes a plane of just the rows first..last, both included, and keeps its canvas
// position. A plane with a null origin is taken unchanged, so no row address is formed from it.
// rows_ copies caller_, which must therefore be declared before it.
StagedRows::StagedRows(const Plane& plane, std::int32_t first, std::int32_t last, FourthByte fourth, RowCover cover)
    : caller_(plane.origin == nullptr ? plane : Plane(plane.Row(first), plane.rowStep, plane.x, first, plane.width,
                                                      last - first + 1, plane.layout)),
      rows_(caller_), stored_(plane.layout) {
    rows_.layout = PixelLayout::Bgrx;
    // Without a scratch block rows_ still points at the caller's memory: the kernel writes
    // straight into it and Store has nothing to do.
    if (WritesAsIs(plane.layout, fourth) || caller_.Empty()) return;
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(caller_.width);
    scratch_ = std::make_unique<ScratchBlock>(rowBytes * static_cast<std::size_t>(caller_.height));
    rows_.origin = scratch_->Bytes();
    rows_.rowStep = static_cast<std::ptrdiff_t>(rowBytes);
    // With Whole cover the load is skipped and the scratch rows start with undefined content, so
    // the kernel must write every pixel before Store.
    if (cover == RowCover::Whole) {
        // Every byte that goes back is one the routines write; the spare byte of RGBX, which
        // they keep, stays in the caller's rows as RGBA's alpha does.
        if (plane.layout == PixelLayout::Rgbx && fourth == FourthByte::Kept) stored_ = PixelLayout::Rgba;
        return;
    }
    // Store writes back complete rows, so pixels that the kernel may leave alone have to hold the
    // caller's values first.
    for (std::int32_t r = 0; r < caller_.height; ++r)
        LoadPixels(caller_.layout, caller_.origin + r * caller_.rowStep, rows_.origin + r * rows_.rowStep,
                   static_cast<std::size_t>(caller_.width));
}

// Converts with stored_ rather than the caller's layout: for Rgbx rows whose fourth byte is kept
// it may be Rgba, whose store skips that byte.
void StagedRows::Store() const {
    if (scratch_ == nullptr) return;
    for (std::int32_t r = 0; r < caller_.height; ++r)
        StorePixels(stored_, rows_.origin + r * rows_.rowStep, caller_.origin + r * caller_.rowStep,
                    static_cast<std::size_t>(caller_.width));
}

// Meant to run before the bands start. The size is that of the largest chunk, which is the whole
// target when it has fewer rows than a chunk.
void ReserveStagedChunks(const Plane& target, FourthByte fourth) {
    if (target.Empty() || WritesAsIs(target.layout, fourth)) return;
    const std::size_t bytes = 4 * static_cast<std::size_t>(target.width) *
                              static_cast<std::size_t>(std::min(StagedChunkRows(target), target.height));
    // Blocks taken together and given back: the chunks then find them in the pool.
    std::vector<std::unique_ptr<ScratchBlock>> held;
    // One block more than ThreadCount(), so 8 threads give 9 blocks. They are held together
    // because a block released inside the loop would be handed out again by the next Take, leaving
    // just one in the pool.
    for (int i = 0; i <= ThreadCount(); ++i) held.push_back(std::make_unique<ScratchBlock>(bytes));
}

// A width of 1920 needs 7680 bytes a row, and 262144 / 7680 gives 34 rows. A row wider than the
// whole chunk would give 0, so at least one row is returned; the lower bound on the width avoids a
// division by zero.
std::int32_t StagedChunkRows(const Plane& plane) {
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(std::max(plane.width, 1));
    return static_cast<std::int32_t>(std::max<std::size_t>(1, kChunkBytes / rowBytes));
}

namespace {

// The rows of a caller's plane converted into the Bgrx rows of `kernel` (Load), or back, in
// bands on the pool.
template <bool Load, class CallerPlane>
void ConvertRows(const CallerPlane& caller, const Plane& kernel) {
    const auto width = static_cast<std::size_t>(caller.width);
    // Bands count rows from 0 with `last` excluded, unlike the canvas rows elsewhere, whose last
    // row is included. Each row is converted on its own, so bands need no order among themselves.
    ForEachBand(caller.height, width, kCheapBandPixels, [&](int first, int last) {
        for (int r = first; r < last; ++r) {
            auto* callerRow = caller.origin + r * caller.rowStep;
            std::uint8_t* kernelRow = kernel.origin + r * kernel.rowStep;
            if constexpr (Load)
                LoadPixels(caller.layout, callerRow, kernelRow, width);
            else
                StorePixels(caller.layout, kernelRow, callerRow, width);
        }
    });
}

}  // namespace

// Stages the whole target and always loads its pixels, so whatever the kernel skips returns with
// its old value. If no copy is needed, plane_ remains the caller's plane with its own layout.
StagedTarget::StagedTarget(const Plane& target, FourthByte fourth) : caller_(target), plane_(target) {
    if (target.Empty() || WritesAsIs(target.layout, fourth)) return;
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(target.width);
    scratch_ = std::make_unique<ScratchBlock>(rowBytes * static_cast<std::size_t>(target.height));
    plane_ = Plane(scratch_->Bytes(), static_cast<std::ptrdiff_t>(rowBytes), target.x, target.y, target.width,
                             target.height, PixelLayout::Bgrx);
    ConvertRows<true>(caller_, plane_);
}

void StagedTarget::Store() const {
    if (scratch_ != nullptr) ConvertRows<false>(caller_, plane_);
}

// The target's columns must lie within the source's, since a target.x left of source.x would wrap
// in the unsigned offset. Both planes must contain the canvas rows first..last, and their bytes
// must not overlap. With source.x 10, target.x 14 and three-byte pixels, each row is read from
// byte 12 on.
void CopyRows(const ConstPlane& source, const Plane& target, std::int64_t first, std::int64_t last) {
    const auto width = static_cast<std::size_t>(target.width);
    const std::size_t columnBytes = BytesPerPixel(source.layout) * static_cast<std::size_t>(target.x - source.x);
    // Layouts whose store gives back every byte that their load read: the rows copy as bytes.
    const bool asBytes = source.layout == target.layout && source.layout != PixelLayout::Bgra &&
                         source.layout != PixelLayout::Rgba && source.layout != PixelLayout::AlphaGrey;
    const PixelMoves& moves = BestMoves();
    const PixelMove load = moves.load[static_cast<std::size_t>(source.layout)];
    const PixelMove store = moves.store[static_cast<std::size_t>(target.layout)];
    for (std::int64_t y = first; y <= last; ++y) {
        const std::uint8_t* from = source.Row(y) + columnBytes;
        std::uint8_t* to = target.Row(y);
        if (asBytes) {
            std::memcpy(to, from, width * BytesPerPixel(target.layout));
            continue;
        }
        // Through a few Bgrx pixels at a time, which stay in the first-level cache.
        alignas(64) std::uint8_t pixels[4 * kCopyPiecePixels];
        // A width of 1200 goes through in pieces of 512, 512 and 176 pixels.
        for (std::size_t done = 0; done < width; done += kCopyPiecePixels) {
            const std::size_t n = std::min(kCopyPiecePixels, width - done);
            load(from + BytesPerPixel(source.layout) * done, pixels, n);
            store(pixels, to + BytesPerPixel(target.layout) * done, n);
        }
    }
}

// An empty start plane means there is nothing to begin from, and the target's pixels stay as they
// are.
void CopyStartRows(const ConstPlane& start, const Plane& target, std::int64_t first, std::int64_t last) {
    if (start.Empty()) return;
    CopyRows(AllFourBytes(start), AllFourBytes(target), first, last);
}

void CopyStart(const KernelViews& views) {
    if (views.start.Empty() || views.target.Empty()) return;
    const Plane& target = views.target;
    ForEachBand(target.height, static_cast<std::size_t>(target.width), kCheapBandPixels, [&](int first, int last) {
        // Turns a band of row offsets into canvas rows: with target.y 10, the band 0 to 4 copies
        // rows 10 to 13.
        CopyStartRows(views.start, target, std::int64_t{target.y} + first, std::int64_t{target.y} + (last - 1));
    });
}

void CopyPixels(const KernelViews& views) {
    const Plane& target = views.target;
    if (target.Empty() || views.source.Empty()) return;
    // Without shared bytes each row can be converted straight from source to target, and the bands
    // may run in any order.
    if (!Overlap(views.source, target)) {
        ForEachBand(target.height, static_cast<std::size_t>(target.width), kCheapBandPixels, [&](int first, int last) {
            CopyRows(views.source, target, std::int64_t{target.y} + first, std::int64_t{target.y} + (last - 1));
        });
        return;
    }
    // A source that shares bytes with the target is copied whole before any row is written.
    const StagedSource source(views.source, target);
    const auto width = static_cast<std::size_t>(target.width);
    ReserveStagedChunks(target, FourthByte::Written);
    ForEachBand(target.height, width, kCheapBandPixels, [&](int first, int last) {
        // Written makes Bgra targets go through scratch rows too: the memcpy below replaces all
        // four bytes, and the store then leaves the target's alpha out.
        ForEachStagedChunk(target, target.y + first, target.y + (last - 1), FourthByte::Written, [&](const Plane& rows) {
            for (std::int64_t y = rows.y; y <= rows.Top(); ++y)
                std::memcpy(rows.Row(y), source.View().At(target.x, y), 4 * width);
        });
    });
}

// Clips the request to the rows that exist: rows -2..3 of a source that starts at row 0 become
// 0..3. If none remain, plane_ keeps its default state. Rows are copied even when they are Bgrx
// already.
SourceRows::SourceRows(const ConstPlane& source, std::int64_t first, std::int64_t last) {
    first = std::max<std::int64_t>(first, source.y);
    last = std::min<std::int64_t>(last, source.Top());
    if (source.Empty() || first > last) return;
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(source.width);
    const auto rows = static_cast<std::int32_t>(last - first + 1);
    scratch_ = std::make_unique<ScratchBlock>(rowBytes * static_cast<std::size_t>(rows));
    for (std::int32_t r = 0; r < rows; ++r)
        LoadPixels(source.layout, source.Row(first + r), scratch_->Bytes() + r * rowBytes,
                   static_cast<std::size_t>(source.width));
    // The copy keeps the source's x and the canvas number of its first row, so callers address it
    // with the same coordinates as the source.
    plane_ = ConstPlane(scratch_->Bytes(), static_cast<std::ptrdiff_t>(rowBytes), source.x,
                        static_cast<std::int32_t>(first), source.width, rows, PixelLayout::Bgrx);
}

// `rows` should be the largest number of rows one SourceRows will ask for; a larger request would
// not fit the reserved blocks. As in ReserveStagedChunks, the blocks are held together so that
// they are distinct.
void SourceRows::Reserve(const ConstPlane& source, std::int32_t rows) {
    if (source.Empty()) return;
    const std::size_t bytes = 4 * static_cast<std::size_t>(source.width) *
                              static_cast<std::size_t>(std::min(rows, source.height));
    std::vector<std::unique_ptr<ScratchBlock>> held;
    for (int i = 0; i <= ThreadCount(); ++i) held.push_back(std::make_unique<ScratchBlock>(bytes));
}

StagedSource::StagedSource(const ConstPlane& source, const ConstPlane& target)
    : StagedSource(source, target, CanvasRect{source.x, source.Right(), source.y, source.Top()}) {}

// A source is used in place only if its bytes read as Bgrx, it shares no range with the target,
// and its row step is a multiple of 4, so that the distance between rows is a whole number of
// pixels.
bool StagedSource::Copies(const ConstPlane& source, const ConstPlane& target) {
    const bool wholePixels = source.rowStep % 4 == 0;
    return !source.Empty() && !(ReadsAsIs(source.layout) && wholePixels && !Overlap(source, target));
}

// Lets a three-byte source stay in its own layout for kernels that read it directly. Other
// sources, and requests for Bgrx, take the converting constructor.
StagedSource::StagedSource(const ConstPlane& source, const ConstPlane& target, Form form) : plane_(source) {
    if (form == Form::Bgrx || BytesPerPixel(source.layout) != 3) {
        *this = StagedSource(source, target);
        return;
    }
    // Three-byte rows need a copy only for an overlap; otherwise plane_ refers to the caller's
    // memory, which must outlive this object.
    if (source.Empty() || !Overlap(source, target)) return;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(source.width);
    scratch_ = std::make_unique<ScratchBlock>(rowBytes * static_cast<std::size_t>(source.height));
    plane_ = ConstPlane(scratch_->Bytes(), static_cast<std::ptrdiff_t>(rowBytes), source.x, source.y, source.width,
                        source.height, source.layout);
    ForEachBand(source.height, source.width, kCheapBandPixels, [&](int first, int last) {
        for (int r = first; r < last; ++r)
            std::memcpy(scratch_->Bytes() + r * rowBytes, source.origin + r * source.rowStep, rowBytes);
    });
}

// Copies only the pixels that will be read. For a source of columns 0..99 and reads of 20..39, the
// copy starts at x 20 and is 20 wide, and it keeps canvas coordinates; positions outside `reads`
// must not be looked up in it.
StagedSource::StagedSource(const ConstPlane& source, const ConstPlane& target, const CanvasRect& reads)
    : plane_(source) {
    if (!Copies(source, target)) return;
    const CanvasRect part{std::max<std::int64_t>(reads.x0, source.x), std::min<std::int64_t>(reads.x1, source.Right()),
                          std::max<std::int64_t>(reads.y0, source.y), std::min<std::int64_t>(reads.y1, source.Top())};
    // If `reads` misses the source altogether, `from` stays the full source and all of it is
    // copied, so the plane is never left without pixels.
    ConstPlane from = source;
    if (!part.Empty()) {
        from.x = static_cast<std::int32_t>(part.x0);
        from.y = static_cast<std::int32_t>(part.y0);
        from.width = static_cast<std::int32_t>(part.x1 - part.x0 + 1);
        from.height = static_cast<std::int32_t>(part.y1 - part.y0 + 1);
        from.origin = source.Row(from.y) + BytesPerPixel(source.layout) * static_cast<std::size_t>(from.x - source.x);
    }
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(from.width);
    scratch_ = std::make_unique<ScratchBlock>(rowBytes * static_cast<std::size_t>(from.height));
    plane_ = ConstPlane(scratch_->Bytes(), static_cast<std::ptrdiff_t>(rowBytes), from.x, from.y, from.width,
                        from.height, PixelLayout::Bgrx);
    // The conversion finishes inside the constructor, so with an overlapping target the copy is
    // complete before the caller can write a row.
    ConvertRows<true>(from, Plane(scratch_->Bytes(), plane_.rowStep, from.x, from.y, from.width, from.height));
}

}  // namespace scintara
