// MagnifyKernel: zooms copy 3 about a centre into copy 2, by nearest pixel (NearestZoom) or
// bilinear interpolation (SmoothZoom).
//
// Call words: PosX = the centre's x, PosY = its y from the top (float32 bit patterns), Extra =
// the zoom in tenths E (low 32 bits, signed; E = 10 is zoom 1, E = 0 gives the tint
// everywhere). Destination pixel (x, y) shows the source point (cx + (x - cx) s,
// cy + (y - cy) s) with s = 1 / (E / 10); sources outside the picture, or not finite, take the
// record's Tint. Only blue, green and red of copy 2 are written; copy 3 is only read. Any other
// Mode returns without writing.
#include "kernels/magnifier/magnifier.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "kernels/bands.h"
#include "kernels/dispatch.h"
#include "kernels/magnifier/magnifier_plan.h"
#include "kernels/magnifier/magnifier_rows.h"
#include "kernels/magnifier/magnifier_workspace.h"
#include "kernels/staged_rows.h"

namespace scintara {

namespace {

using namespace zoom;

// The two planes the kernel touches (in the kernels' layout), addressed by 0-based canvas row
// at canvas column 1.
struct ZoomPicture {
    ConstPlane source;
    Plane dest;
    std::int32_t width, height;  // the canvas
    std::uint32_t tint;          // the record's Tint as a pixel word

    const std::uint8_t* SourceRow(std::int32_t row) const { return source.At(1, row + 1); }
    std::uint8_t* DestRow(std::int32_t row) const { return dest.At(1, row + 1); }
};

// Destination rows first..last (1-based from the bottom) that one thread writes.
struct RowBand {
    std::int32_t first, last;
};

// One strip of destination columns first..first + count - 1, over the rows of `band`.
void ZoomNearestPass(const ZoomPicture& pic, const ZoomGeometry& g, std::int32_t first,
                     std::int32_t count, const RowBand& band, const ZoomRows& rows,
                     const ZoomWorkspace& workspace) {
    NearestColumns columns = workspace.Nearest();
    PlanNearestColumns(g, pic.width, first, count, columns);
    for (std::int32_t y = band.first; y <= band.last; ++y) {
        std::uint8_t* dest = pic.DestRow(y - 1) + 4 * static_cast<std::size_t>(first);
        const std::int32_t sourceRow = NearestIndex(g.centreY, g.inverse, y, pic.height);
        if (sourceRow < 0)
            rows.fillTint(dest, count, pic.tint);
        else
            rows.nearestRow(columns, pic.SourceRow(sourceRow), dest, pic.tint);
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
                    const ZoomWorkspace& workspace) {
    SmoothColumns columns = workspace.Smooth();
    PlanSmoothColumns(g, pic.width, first, count, columns);
    BlendedRowPair pair(pic, columns, rows, workspace);
    auto destAt = [&](std::int32_t y) { return pic.DestRow(y - 1) + 4 * static_cast<std::size_t>(first); };
    for (std::int32_t y = band.first; y <= band.last;) {
        const SmoothSample sample = SmoothIndex(g.centreY, g.inverse, y, pic.height);
        if (sample.index < 0) {
            rows.fillTint(destAt(y++), count, pic.tint);
            continue;
        }
        // The following rows with the same source pair join this sweep.
        BlendTarget targets[kMaxBlendTargets];
        int targetCount = 0;
        targets[targetCount++] = {static_cast<double>(sample.weight), destAt(y++)};
        for (; targetCount < kMaxBlendTargets && y <= band.last; ++y) {
            const SmoothSample next = SmoothIndex(g.centreY, g.inverse, y, pic.height);
            if (next.index != sample.index) break;
            targets[targetCount++] = {static_cast<double>(next.weight), destAt(y)};
        }
        pair.Load(sample.index);
        rows.blendRows(columns, pair.Lower(), pair.Upper(), targets, targetCount, pic.tint);
    }
}

std::uint32_t RunMagnify(const KernelViews& views, const KernelArgs& args, std::uint32_t PosX, std::uint32_t PosY,
                         std::uintptr_t Extra, const ZoomRows& rows, ZoomMemory memory) {
    const std::int32_t width = views.canvasWidth;
    const std::int32_t height = views.canvasHeight;
    const bool smooth = args.Mode == static_cast<std::int32_t>(ZoomMode::SmoothZoom);
    if (!smooth && args.Mode != static_cast<std::int32_t>(ZoomMode::NearestZoom)) return 0;
    if (width <= 0 || height <= 0 || views.target.Empty() || views.source.Empty()) return 0;

    const StagedSource source(views.source, views.target);
    const ZoomPicture pic{source.View(), views.target, width, height, ColourValue::FromWord(args.Tint).ToPixel().bits};
    const auto zoomTenths = static_cast<std::int32_t>(static_cast<std::uint32_t>(Extra));
    const ZoomGeometry g = MakeGeometry(BitsFloat(PosX), BitsFloat(PosY), height, zoomTenths);

    // Each destination row depends on its own source rows alone, so bands of rows split
    // freely; each band plans its columns in a workspace of its own, and a target in another
    // layout is converted band by band.
    const Plane& target = views.target;
    ForEachFineBand(target.height, static_cast<std::size_t>(width), smooth ? kBandPixels : kCheapBandPixels, [&](int firstRow, int lastRow) {
        const ZoomWorkspace workspace(width, smooth, memory == ZoomMemory::Heap);
        ForEachStagedChunk(target, target.y + firstRow, target.y + lastRow - 1, FourthByte::Kept, [&](const Plane& staged) {
            ZoomPicture chunk = pic;
            chunk.dest = staged;
            const RowBand band{staged.y, staged.Top()};
            for (std::int32_t first = 0; first < width; first += workspace.Columns()) {
                const std::int32_t count = std::min(workspace.Columns(), width - first);
                if (smooth)
                    ZoomSmoothPass(chunk, g, first, count, band, rows, workspace);
                else
                    ZoomNearestPass(chunk, g, first, count, band, rows, workspace);
            }
        });
    }, smooth ? static_cast<const void*>(&rows.blendRows) : static_cast<const void*>(&rows.nearestRow));
    return 0;
}

std::uint32_t RunMagnify(const KernelArgs& args, std::uint32_t PosX, std::uint32_t PosY, std::uintptr_t Extra,
                         const ZoomRows& rows, ZoomMemory memory) {
    if (args.Width <= 0 || args.Height <= 0 || args.Pixels == nullptr) return 0;
    return RunMagnify(StoreViews(args, 2, 3), args, PosX, PosY, Extra, rows, memory);
}

ZoomRows MakeZoomRows(CpuPath path) {
    ZoomRows rows = PlainZoomRows();
    if (path >= CpuPath::Avx2 && HasAvx2()) OverrideZoomRowsAvx2(rows);
    return rows;
}

const ZoomRows& RowsFor(CpuPath path) { return CachedTable<ZoomRows, &MakeZoomRows>(path); }

}  // namespace

std::uint32_t MagnifyKernelOn(CpuPath path, const KernelArgs* args, std::uint32_t PosX,
                              std::uint32_t PosY, std::uintptr_t Extra, ZoomMemory memory) {
    return RunMagnify(*args, PosX, PosY, Extra, RowsFor(path), memory);
}

std::uint32_t MagnifyKernel(const KernelArgs* args, std::uint32_t PosX, std::uint32_t PosY,
                            std::uintptr_t Extra) {
    static const ZoomRows& fastest = RowsFor(BestPath());
    return RunMagnify(*args, PosX, PosY, Extra, fastest, ZoomMemory::Heap);
}

std::uint32_t MagnifyKernelOn(const KernelViews& views, const KernelArgs& args, std::uint32_t PosX,
                              std::uint32_t PosY, std::uintptr_t Extra) {
    static const ZoomRows& fastest = RowsFor(BestPath());
    return RunMagnify(views, args, PosX, PosY, Extra, fastest, ZoomMemory::Heap);
}

std::uint32_t MagnifyKernelOn(CpuPath path, const KernelViews& views, const KernelArgs& args, std::uint32_t PosX,
                              std::uint32_t PosY, std::uintptr_t Extra, ZoomMemory memory) {
    return RunMagnify(views, args, PosX, PosY, Extra, RowsFor(path), memory);
}

}  // namespace scintara
