// MagnifyKernel: zooms copy 3 about a centre into copy 2, by nearest pixel (NearestZoom) or
// bilinear interpolation (SmoothZoom).
//
// Call words: PosX = the centre's x, PosY = its y from the top (float32 bit patterns), Extra =
// the zoom in tenths E (low 32 bits, signed; E = 10 is zoom 1, E = 0 gives the tint
// everywhere). Destination pixel (x, y) shows the source point (cx + (x - cx) s,
// cy + (y - cy) s) with s = 1 / (E / 10); sources outside the picture, or not finite, take the
// record's Tint. Only blue, green and red of copy 2 are written (views may ask for the fourth
// byte to be carried too); copy 3 is only read. Any other Mode returns without writing.
#include "kernels/magnifier/magnifier_p.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <utility>

#include "kernels/bands_p.h"
#include "kernels/dispatch_p.h"
#include "kernels/magnifier/magnifier_plan_p.h"
#include "kernels/magnifier/magnifier_rows_p.h"
#include "kernels/magnifier/magnifier_workspace_p.h"
#include "kernels/staged_rows_p.h"

namespace scintara::magnifier {

namespace {


// The two planes the kernel touches (in the kernels' layout) and where they lie on the canvas's
// axes: positions are worked out in canvas coordinates and addressed in the planes, so a target
// that is one rectangle of the canvas gets the whole call's bytes there.
struct ZoomPicture {
    ConstPlane source;
    Plane dest;
    std::int32_t width;  // the destination's columns
    std::uint32_t tint;  // the record's Tint as a pixel word
    Axis columns, rows;
    FourthByte fourth;   // whether the fourth byte is carried with the pixels

    // Source row `index` (0-based in the source plane) and destination canvas row y, each at
    // the plane's first column.
    const std::uint8_t* SourceRow(std::int32_t index) const { return source.At(source.x, std::int64_t{source.y} + index); }
    std::uint8_t* DestRow(std::int64_t y) const { return dest.At(dest.x, y); }
    // The destination index of canvas row y on the row axis.
    std::int32_t DestIndex(std::int64_t y) const { return static_cast<std::int32_t>(y - 1 - rows.destOrigin); }
};

// Destination rows first..last (1-based from the bottom) that one thread writes.
struct RowBand {
    std::int32_t first, last;
};

// Short rows (a rectangle of a wider picture) each start a stream of their own, too short for
// the processor to fetch ahead: the destination rows a pass comes to next are asked for
// before, so that their lines, which the row routines read to keep bytes, arrive in time.
constexpr std::int32_t kShortRowPixels = 1024;
constexpr std::int32_t kRowsAhead = 2;

void PrefetchRow(const std::uint8_t* row, std::int32_t count) {
    for (std::int32_t at = 0; at < 4 * count; at += 64) __builtin_prefetch(row + at, 1);
}

// One strip of destination columns first..first + count - 1, over the rows of `band`.
void ZoomNearestPass(const ZoomPicture& pic, const ZoomGeometry& g, std::int32_t first,
                     std::int32_t count, const RowBand& band, const ZoomRows& rows,
                     ZoomWorkspace& workspace) {
    const NearestColumns& columns = workspace.NearestPlan(g, pic.columns, first, count);
    // Rows in the order they lie in memory, so that a top-down target and its source are read
    // and written as one rising stream (the order changes no byte: only the source is read).
    const bool upward = pic.dest.rowStep >= 0;
    // The source columns the strip reads, for the rows fetched ahead.
    std::int32_t low = INT32_MAX, high = -1;
    for (std::int32_t c = 0; c < count && count <= kShortRowPixels; ++c)
        if (columns.index[c] >= 0) low = std::min(low, columns.index[c]), high = std::max(high, columns.index[c]);
    for (std::int32_t i = 0, bandRows = band.last - band.first + 1; i < bandRows; ++i) {
        const std::int32_t y = upward ? band.first + i : band.last - i;
        std::uint8_t* dest = pic.DestRow(y) + 4 * static_cast<std::size_t>(first);
        if (count <= kShortRowPixels && i + kRowsAhead < bandRows) {
            const std::int32_t ahead = upward ? y + kRowsAhead : y - kRowsAhead;
            PrefetchRow(pic.DestRow(ahead) + 4 * static_cast<std::size_t>(first), count);
            const std::int32_t aheadSource = NearestOnAxis(g.centreY, g.inverse, pic.rows, pic.DestIndex(ahead));
            if (aheadSource >= 0 && high >= low)
                PrefetchRow(pic.SourceRow(aheadSource) + 4 * static_cast<std::size_t>(low), high - low + 1);
        }
        const std::int32_t sourceRow = NearestOnAxis(g.centreY, g.inverse, pic.rows, pic.DestIndex(y));
        if (sourceRow < 0)
            rows.fillTint(dest, count, pic.tint, pic.fourth);
        else
            rows.nearestRow(columns, pic.SourceRow(sourceRow), dest, pic.tint, pic.fourth);
    }
}

// The horizontally blended source rows `row` and `row + 1`, kept while successive destination
// rows use the same pair; a step of one row reuses one of the two.
class BlendedRowPair {
public:
    BlendedRowPair(const ZoomPicture& pic, const SmoothColumns& columns, const ZoomRows& rows,
                   const ZoomWorkspace& workspace)
        : pic_(pic), columns_(columns), rows_(rows), lower_(workspace.RowBuffer(0)),
          upper_(workspace.RowBuffer(1)) {}

    void Load(std::int32_t row) {
        if (loaded_ && row == row_) return;
        if (loaded_ && row == row_ + 1) {
            std::swap(lower_, upper_);
            Blend(row + 1, upper_);
        } else if (loaded_ && row == row_ - 1) {
            std::swap(lower_, upper_);
            Blend(row, lower_);
        } else {
            Blend(row, lower_);
            Blend(row + 1, upper_);
        }
        row_ = row;
        loaded_ = true;
    }
    const double* Lower() const { return lower_; }
    const double* Upper() const { return upper_; }

private:
    void Blend(std::int32_t row, double* out) { rows_.blendColumns(columns_, pic_.SourceRow(row), out); }

    const ZoomPicture& pic_;
    const SmoothColumns& columns_;
    const ZoomRows& rows_;
    double* lower_;
    double* upper_;
    std::int32_t row_ = 0;
    bool loaded_ = false;
};

void ZoomSmoothPass(const ZoomPicture& pic, const ZoomGeometry& g, std::int32_t first,
                    std::int32_t count, const RowBand& band, const ZoomRows& rows,
                    ZoomWorkspace& workspace) {
    const SmoothColumns& columns = workspace.SmoothPlan(g, pic.columns, first, count);
    BlendedRowPair pair(pic, columns, rows, workspace);
    auto destAt = [&](std::int64_t y) { return pic.DestRow(y) + 4 * static_cast<std::size_t>(first); };
    for (std::int64_t y = band.first; y <= band.last;) {  // 64 bits: band.last may be 2^31 - 1
        const SmoothSample sample = SmoothOnAxis(g.centreY, g.inverse, pic.rows, pic.DestIndex(y));
        if (sample.index < 0) {
            rows.fillTint(destAt(y++), count, pic.tint, pic.fourth);
            continue;
        }
        // The following rows with the same source pair join this sweep.
        BlendTarget targets[kMaxBlendTargets];
        int targetCount = 0;
        targets[targetCount++] = {static_cast<double>(sample.weight), destAt(y++)};
        for (; targetCount < kMaxBlendTargets && y <= band.last; ++y) {
            const SmoothSample next = SmoothOnAxis(g.centreY, g.inverse, pic.rows, pic.DestIndex(y));
            if (next.index != sample.index) break;
            targets[targetCount++] = {static_cast<double>(next.weight), destAt(y)};
        }
        // The next sweep's rows, about as many as this one's.
        for (std::int64_t ahead = y; count <= kShortRowPixels && ahead < y + targetCount && ahead <= band.last; ++ahead)
            PrefetchRow(destAt(ahead), count);
        pair.Load(sample.index);
        rows.blendRows(columns, pair.Lower(), pair.Upper(), targets, targetCount, pic.tint, pic.fourth);
    }
}

std::uint32_t RunMagnify(const KernelViews& views, const KernelArgs& args, std::uint32_t PosX, std::uint32_t PosY,
                         std::uintptr_t Extra, const ZoomRows& rows, ZoomMemory memory) {
    const std::int32_t width = views.canvasWidth;
    const std::int32_t height = views.canvasHeight;
    const bool smooth = args.Mode == static_cast<std::int32_t>(ZoomMode::SmoothZoom);
    if (!smooth && args.Mode != static_cast<std::int32_t>(ZoomMode::NearestZoom)) return 0;
    if (width <= 0 || height <= 0 || views.target.Empty() || views.source.Empty()) return 0;

    const auto zoomTenths = static_cast<std::int32_t>(static_cast<std::uint32_t>(Extra));
    const ZoomGeometry g = MakeGeometry(BitsFloat(PosX), BitsFloat(PosY), height, zoomTenths);
    // A source copied first (in place, or in another layout) is copied where it is read only.
    const Plane& target = views.target;
    const ConstPlane& given = views.source;
    const StagedSource source(given, target,
                              StagedSource::Copies(given, target)
                                  ? MagnifyFootprint(width, height, smooth, PosX, PosY, Extra,
                                                     {target.x, target.Right(), target.y, target.Top()})
                                  : CanvasRect{given.x, given.Right(), given.y, given.Top()});
    const ConstPlane& from = source.View();
    const Plane& to = views.target;
    const ZoomPicture pic{from, to, to.width, ColourValue::FromWord(args.Tint).ToPixel().bits,
                          {width, to.x - 1, from.x - 1, from.width}, {height, to.y - 1, from.y - 1, from.height},
                          views.fourth};

    // Each destination row depends on its own source rows alone, so bands of rows split
    // freely; each band plans its columns in a workspace of its own, and a target in another
    // layout is converted band by band.
    ReserveStagedChunks(target, views.fourth);
    ForEachFineBand(target.height, static_cast<std::size_t>(target.width), smooth ? kBandPixels : kCheapBandPixels, [&](int firstRow, int lastRow) {
        ZoomWorkspace workspace(target.width, smooth, memory == ZoomMemory::Heap);
        ForEachStagedChunk(target, target.y + firstRow, target.y + (lastRow - 1), views.fourth, [&](const Plane& staged) {
            ZoomPicture chunk = pic;
            chunk.dest = staged;
            const RowBand band{staged.y, staged.Top()};
            for (std::int32_t first = 0; first < target.width; first += std::min(workspace.Columns(), target.width - first)) {
                const std::int32_t count = std::min(workspace.Columns(), target.width - first);
                if (smooth)
                    ZoomSmoothPass(chunk, g, first, count, band, rows, workspace);
                else
                    ZoomNearestPass(chunk, g, first, count, band, rows, workspace);
            }
        }, RowCover::Whole, views.start);
    }, smooth ? static_cast<const void*>(&rows.blendRows) : static_cast<const void*>(&rows.nearestRow));
    return 0;
}

std::uint32_t RunMagnify(const KernelArgs& args, std::uint32_t PosX, std::uint32_t PosY, std::uintptr_t Extra,
                         const ZoomRows& rows, ZoomMemory memory) {
    if (args.Width <= 0 || args.Height <= 0 || args.Pixels == nullptr) return 0;
    return RunMagnify(StoreViews(args, 2, 3), args, PosX, PosY, Extra, rows, memory);
}

// The source indices (0-based canvas coordinates) that destinations first..last read on one
// axis, or an empty span (low > high).
//
// The source coordinate of a destination is a rounded product and sum of it, so it never falls
// while the destination rises (or never rises, for a negative zoom), and the sources inside the
// picture are those of one run of destinations. When both ends read a source, every destination
// between them does, and the two ends hold the lowest and the highest; otherwise each
// destination is looked at.
void AxisFootprint(float centre, float inverse, std::int32_t size, bool smooth, std::int64_t first, std::int64_t last,
                   std::int64_t& low, std::int64_t& high) {
    const Axis axis = Axis::Whole(size);
    const auto indexOf = [&](std::int64_t d) {
        const auto dest = static_cast<std::int32_t>(d - 1);
        return smooth ? SmoothOnAxis(centre, inverse, axis, dest).index : NearestOnAxis(centre, inverse, axis, dest);
    };
    low = INT64_MAX, high = INT64_MIN;
    const std::int32_t atFirst = indexOf(first), atLast = indexOf(last);
    if (atFirst >= 0 && atLast >= 0) {
        low = std::min(atFirst, atLast);
        high = std::max(atFirst, atLast) + (smooth ? 1 : 0);
        return;
    }
    for (std::int64_t d = first; d <= last; ++d) {
        const std::int32_t index = indexOf(d);
        if (index < 0) continue;
        low = std::min<std::int64_t>(low, index);
        high = std::max<std::int64_t>(high, index + (smooth ? 1 : 0));
    }
}

ZoomRows MakeZoomRows(CpuPath path) {
    ZoomRows rows = PlainZoomRows();
    if (path >= CpuPath::Avx2 && HasAvx2()) OverrideZoomRowsAvx2(rows);
    if (path == CpuPath::Avx512 && HasAvx512Bw()) OverrideZoomRowsAvx512Bw(rows);
    return rows;
}

const ZoomRows& RowsFor(CpuPath path) { return CachedTable<ZoomRows, &MakeZoomRows>(path); }

}  // namespace

std::uint32_t MagnifyKernelOn(CpuPath path, const KernelArgs* args, std::uint32_t PosX,
                              std::uint32_t PosY, std::uintptr_t Extra, ZoomMemory memory) {
    return RunMagnify(*args, PosX, PosY, Extra, RowsFor(path), memory);
}

CanvasRect MagnifyFootprint(std::int32_t canvasWidth, std::int32_t canvasHeight, bool smooth, std::uint32_t PosX,
                            std::uint32_t PosY, std::uintptr_t Extra, const CanvasRect& wanted) {
    const auto zoomTenths = static_cast<std::int32_t>(static_cast<std::uint32_t>(Extra));
    const ZoomGeometry g = MakeGeometry(BitsFloat(PosX), BitsFloat(PosY), canvasHeight, zoomTenths);
    std::int64_t x0, x1, y0, y1;
    AxisFootprint(g.centreX, g.inverse, canvasWidth, smooth, wanted.x0, wanted.x1, x0, x1);
    AxisFootprint(g.centreY, g.inverse, canvasHeight, smooth, wanted.y0, wanted.y1, y0, y1);
    if (x0 > x1 || y0 > y1) return {1, 0, 1, 0};
    return {x0 + 1, x1 + 1, y0 + 1, y1 + 1};
}

std::uint32_t MagnifyKernelOn(CpuPath path, const KernelViews& views, const KernelArgs& args, std::uint32_t PosX,
                              std::uint32_t PosY, std::uintptr_t Extra, ZoomMemory memory) {
    return RunMagnify(views, args, PosX, PosY, Extra, RowsFor(path), memory);
}

}  // namespace scintara::magnifier

namespace scintara {

std::uint32_t MagnifyKernel(const KernelArgs* args, std::uint32_t PosX, std::uint32_t PosY,
                            std::uintptr_t Extra) {
    static const magnifier::ZoomRows& fastest = magnifier::RowsFor(BestPath());
    return magnifier::RunMagnify(*args, PosX, PosY, Extra, fastest, magnifier::ZoomMemory::Heap);
}

std::uint32_t MagnifyKernelOn(const KernelViews& views, const KernelArgs& args, std::uint32_t PosX,
                              std::uint32_t PosY, std::uintptr_t Extra) {
    static const magnifier::ZoomRows& fastest = magnifier::RowsFor(BestPath());
    return magnifier::RunMagnify(views, args, PosX, PosY, Extra, fastest, magnifier::ZoomMemory::Heap);
}

}  // namespace scintara
