// Pixels of a caller's plane in the kernels' own layout, Bgrx (blue, green, red, spare), where
// the caller's layout differs: a band's target rows are converted in and out inside that band,
// and a source that the kernel reads anywhere is converted whole, in bands on the pool, before
// the kernel's bands run. A plane that already lies as the kernel reads or writes it is used
// as it is, with no copy.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kernels/canvas_place_p.h"
#include "kernels/cpu_p.h"
#include "kernels/picture_view_p.h"

namespace scintara {

// The pixels of one layout moved into Bgrx (`count` pixels from `from` to `to`): red and blue
// trade places in the RGB layouts, a 3-byte pixel's spare byte becomes 0, and AlphaGrey reads
// the alpha byte into all four.
void LoadPixels(PixelLayout layout, const std::uint8_t* from, std::uint8_t* to, std::size_t count);
// Bgrx pixels moved back into a layout: the 4-byte layouts without alpha take all four bytes,
// Bgra and Rgba blue, green and red only (their alpha is kept), AlphaGrey blue into alpha.
void StorePixels(PixelLayout layout, const std::uint8_t* from, std::uint8_t* to, std::size_t count);

// The moves of every layout, by PixelLayout: the plain loops in every entry, the AVX2 file's
// where it has them (the 3-byte layouts and the red-blue swaps); every table moves the same bytes.
using PixelMove = void (*)(const std::uint8_t* from, std::uint8_t* to, std::size_t count);
inline constexpr std::size_t kLayoutCount = 7;
struct PixelMoves {
    PixelMove load[kLayoutCount];
    PixelMove store[kLayoutCount];
};
const PixelMoves& PixelMovesFor(CpuPath path);
// Sets the entries that have AVX2 loops; call only where HasAvx2().
void OverridePixelMovesAvx2(PixelMoves& moves);

// True when the kernels' routines read `plane` as it lies: Bgrx, or Bgra (alpha as spare).
bool ReadsAsIs(PixelLayout layout);
// True when they write it as it lies: Bgrx, or Bgra where the routine keeps the fourth byte.
bool WritesAsIs(PixelLayout layout, FourthByte fourth);

// True when any byte of one plane is a byte of the other.
bool Overlap(const ConstPlane& a, const ConstPlane& b);

// Memory for staged pixels, taken from blocks that earlier calls gave back (fresh pages of a
// large picture cost more to fault in than most kernels take to run).
class ScratchBlock {
public:
    explicit ScratchBlock(std::size_t bytes);
    ~ScratchBlock();
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;
    std::uint8_t* Bytes() const { return bytes_.get(); }

private:
    std::size_t size_ = 0;  // before bytes_: Take sets it while bytes_ is made
    std::unique_ptr<std::uint8_t[]> bytes_;
};

// Whether the routines write the colour bytes of every pixel of the rows they are given, and
// depend on nothing else of them (the rotation and the zoom): staged rows then need no loading,
// and only the bytes the routines wrote are stored back.
enum class RowCover : bool { Part, Whole };

// Rows first..last (canvas rows inside `plane`) of a target as a Bgrx plane: the plane's own
// rows when its layout WritesAsIs, else scratch that the rows are loaded into (unless the cover
// is Whole); Store() writes what the routines wrote back in the caller's layout. One object
// serves one band.
class StagedRows {
public:
    StagedRows(const Plane& plane, std::int32_t first, std::int32_t last, FourthByte fourth,
               RowCover cover = RowCover::Part);
    const Plane& Rows() const { return rows_; }
    void Store() const;

private:
    Plane caller_;
    Plane rows_;
    PixelLayout stored_;  // the layout the rows go back as
    std::unique_ptr<ScratchBlock> scratch_;
};

// Rows of a target plane that one staged chunk holds: about a core's second-level cache share.
std::int32_t StagedChunkRows(const Plane& plane);

// Takes, before a call's bands run, the scratch its staged chunks will use at once (one chunk
// per thread), so that memory the system refuses fails the call before any pixel is written;
// nothing for a target that WritesAsIs.
void ReserveStagedChunks(const Plane& target, FourthByte fourth);

// Copies canvas rows first..last of `start` (KernelViews::start) into `target`, all four bytes
// of a pixel, alpha as any fourth byte; nothing when `start` is empty.
void CopyStartRows(const ConstPlane& start, const Plane& target, std::int64_t first, std::int64_t last);
// The same over the whole target of `views`, in bands on the pool.
void CopyStart(const KernelViews& views);

// Calls work(rows) over chunks of rows first..last of `target`, each a Bgrx plane (staged
// where needed, written back after `work`), each chunk's rows first copied from `start` when
// it is given (KernelViews::start).
template <class Work>
void ForEachStagedChunk(const Plane& target, std::int32_t first, std::int32_t last, FourthByte fourth, Work&& work,
                        RowCover cover = RowCover::Part, const ConstPlane& start = {}) {
    const bool asIs = WritesAsIs(target.layout, fourth);
    // A target written as it lies still takes its start in chunks, which stay in the cache
    // for the routines.
    const std::int32_t chunk = asIs && start.Empty() ? last - first + 1 : StagedChunkRows(target);
    // Counted in 64 bits: the last row may be the canvas's largest number.
    for (std::int64_t from = first; from <= last; from += chunk) {
        const auto to = static_cast<std::int32_t>(std::min<std::int64_t>(from + chunk - 1, last));
        CopyStartRows(start, target, from, to);
        const StagedRows rows(target, static_cast<std::int32_t>(from), to, fourth, cover);
        work(rows.Rows());
        rows.Store();
    }
}

// A whole target in the kernels' layout, for routines that write it in no order of rows (the
// swirl's tiles, the colour family's scans): the plane itself when it WritesAsIs, else a Bgrx
// copy loaded, and written back by Store(), in bands on the pool.
class StagedTarget {
public:
    StagedTarget(const Plane& target, FourthByte fourth);
    const Plane& View() const { return plane_; }
    void Store() const;

private:
    Plane caller_;
    Plane plane_;
    std::unique_ptr<ScratchBlock> scratch_;
};

// A source that the kernels read anywhere: the plane as it lies when its layout ReadsAsIs, its
// rows lie a whole number of pixels apart (gathers index pixels) and it shares no byte with
// `target`; else a Bgrx copy made in bands on the pool. Given `reads`, a canvas rectangle that
// holds every pixel the call reads (the zoom's footprint), a copy holds only the source's part
// of it (a zoom of 2 reads the middle quarter of the picture); the whole source when that part
// is empty.
class StagedSource {
public:
    // How a 3-byte source is given to routines that gather from 3-byte pixels: as it lies, or,
    // where it shares bytes with the target, as a copy of its rows in its own layout (3/4 of
    // the bytes of a Bgrx copy).
    enum class Form : bool { Bgrx, ThreeBytes };

    // Whether a source is copied rather than read as it lies.
    static bool Copies(const ConstPlane& source, const ConstPlane& target);

    StagedSource(const ConstPlane& source, const ConstPlane& target);
    StagedSource(const ConstPlane& source, const ConstPlane& target, const CanvasRect& reads);
    StagedSource(const ConstPlane& source, const ConstPlane& target, Form form);
    const ConstPlane& View() const { return plane_; }
    bool Copied() const { return scratch_ != nullptr; }

private:
    ConstPlane plane_;
    std::unique_ptr<ScratchBlock> scratch_;
};

// Canvas rows first..last of a source (clipped to its rows) in the kernels' layout, Bgrx: scratch
// the rows are loaded into on the calling thread, for routines that read a few rows around the
// ones they write (a chunk's neighbourhood), where the whole source would be converted otherwise.
class SourceRows {
public:
    SourceRows(const ConstPlane& source, std::int64_t first, std::int64_t last);
    const ConstPlane& View() const { return plane_; }
    // Takes, before a call's bands run, the scratch that one SourceRows of `rows` rows per
    // thread will use at once, so that memory the system refuses fails the call before any
    // pixel is written.
    static void Reserve(const ConstPlane& source, std::int32_t rows);

private:
    ConstPlane plane_;
    std::unique_ptr<ScratchBlock> scratch_;
};

// Copies the pixels of the source of `views` into the target at the same canvas places, over
// the target (which the source covers), converting layouts, in bands on the pool.
void CopyPixels(const KernelViews& views);
// The same for canvas rows first..last of the target, on the calling thread, from a source
// that shares no byte with them: what the store of the target's layout writes of the source's
// pixels loaded into Bgrx (the alpha of Bgra and Rgba targets is kept, AlphaGrey takes blue).
void CopyRows(const ConstPlane& source, const Plane& target, std::int64_t first, std::int64_t last);

}  // namespace scintara
