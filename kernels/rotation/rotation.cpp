// The rotation kernel: turns the backup or the pristine copy by a whole number of degrees about
// a centre and writes the result into copy 2.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "kernels/bands_p.h"
#include "kernels/dispatch_p.h"
#include "kernels/rotation/rotation_paths_p.h"
#include "kernels/staged_rows_p.h"

namespace scintara::rotation {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// Target pixels are visited in tiles so that the source rows one tile reads stay in the caches
// and the address-translation buffers; every pixel is independent of the others. The nearest
// spans, which read one line per pixel or two, go faster on long flat tiles, whose rows ask for
// their lines further ahead; the bilinear ones, which read two rows per pixel, on squarer ones.
struct TileShape {
    int rows, columns;
};
constexpr TileShape kNearestTiles{16, 512};
constexpr TileShape kSmoothTiles{32, 256};
// The rows that the bands are made of.
constexpr int kBandRows = 8;

// The tiles of rows firstRow..lastRow, columns of the target.
// Counted in 64 bits, so that a plane whose last row or column is the canvas's largest
// number does not step past it.
void VisitTiles(const RotateFrame& frame, RotateSpan span, TileShape tile, int firstRow, int lastRow) {
    const std::int64_t firstColumn = frame.target.x, lastColumn = frame.target.Right();
    for (std::int64_t top = firstRow; top <= lastRow; top += tile.rows) {
        const std::int64_t bottom = std::min<std::int64_t>(top + tile.rows - 1, lastRow);
        for (std::int64_t left = firstColumn; left <= lastColumn; left += tile.columns) {
            const std::int64_t right = std::min<std::int64_t>(left + tile.columns - 1, lastColumn);
            for (std::int64_t y = top; y <= bottom; ++y)
                span(frame, static_cast<int>(y), static_cast<int>(left), static_cast<int>(right));
        }
    }
}

}  // namespace

void SetTurn(RotateFrame& frame, std::uint32_t PosX, std::uint32_t PosY, std::uintptr_t Extra, std::int32_t height) {
    // Extra carries Angle + 360; a whole turn more does not change the direction.
    const auto degrees = static_cast<std::int32_t>(static_cast<std::uint32_t>(Extra));
    const double theta = degrees * kRadiansPerDegree;
    frame.cosT = static_cast<float>(std::cos(theta));
    frame.sinT = static_cast<float>(std::sin(theta));
    frame.cx = BitsFloat(PosX);
    frame.cy = ToFloat32(height - static_cast<double>(BitsFloat(PosY)));
}

std::uint32_t RotateWithPaths(const KernelViews& views, const KernelArgs& args, std::uint32_t PosX,
                              std::uint32_t PosY, std::uintptr_t Extra, const RotatePaths& paths) {
    const std::int32_t mode = args.Mode;
    if (mode < 0 || mode > static_cast<std::int32_t>(RotateMode::SmoothFromPristine)) return 0;
    if (views.canvasWidth < 1 || views.canvasHeight < 1 || views.target.Empty() || views.source.Empty()) return 0;

    // A 3-byte source is read as it lies where the path has spans for it (copied as 3-byte rows
    // when it shares bytes with the target); otherwise, and for other layouts that the spans
    // do not read, it is converted into Bgrx first.
    const bool smooth = (mode & kRotateSmooth) != 0;
    const RotateSpan threeByteSpan = smooth ? paths.smoothThreeBytes : paths.nearestThreeBytes;
    const bool threeBytes = BytesPerPixel(views.source.layout) == 3 && views.fourth == FourthByte::Kept &&
                            threeByteSpan != nullptr;
    const StagedSource source(views.source, views.target,
                              threeBytes ? StagedSource::Form::ThreeBytes : StagedSource::Form::Bgrx);
    RotateFrame frame;
    frame.width = views.canvasWidth;
    frame.height = views.canvasHeight;
    frame.source = source.View().Lowest();
    frame.pitch = source.View().Pitch();
    frame.firstIndex = source.View().FirstIndex();
    frame.lowestRow = source.View().LowestRow();
    frame.rowBytes = source.View().rowStep;
    if (threeBytes) {
        frame.pixelBytes = 3;
        frame.redFirst = source.View().layout == PixelLayout::Rgb;
        frame.pitch = 0;  // rows need not lie a whole number of pixels apart: offsets are in bytes
        frame.firstIndex = 0;
    }
    frame.sourceBytes = source.View().Span();
    frame.sourceX = source.View().x;
    frame.sourceY = source.View().y;
    frame.tint = ColourValue::FromWord(args.Tint).ToPixel().bits;
    frame.fourth = views.fourth;

    SetTurn(frame, PosX, PosY, Extra, frame.height);

    // The column terms of the target's columns only: a target may be a small rectangle of a
    // far larger canvas.
    const Plane& target = views.target;
    std::vector<double> colCos(static_cast<std::size_t>(target.width));
    std::vector<double> colSin(colCos.size());
    for (std::int64_t x = target.x; x <= target.Right(); ++x) {
        const double dx = x - static_cast<double>(frame.cx);
        colCos[static_cast<std::size_t>(x - target.x)] = dx * frame.cosT;
        colSin[static_cast<std::size_t>(x - target.x)] = dx * frame.sinT;
    }
    frame.colCos = colCos.data();
    frame.colSin = colSin.data();
    frame.colFirst = target.x;

    // Bands of whole groups of kBandRows rows, each visited in tiles that stop at its edges; a
    // target pixel depends on the source alone. Bands that cross the picture's corners take the
    // tint for many pixels, so the fine split evens out their unequal cost, and groups smaller
    // than a tile let a small picture's rows spread over every thread. A target in another layout
    // is converted band by band.
    const RotateSpan span = threeBytes ? threeByteSpan : smooth ? paths.smooth : paths.nearest;
    const TileShape tile = smooth ? kSmoothTiles : kNearestTiles;
    const int groups = (target.height + kBandRows - 1) / kBandRows;
    const std::size_t minBand = (mode & kRotateSmooth) != 0 ? kBandPixels : kCheapBandPixels;
    ReserveStagedChunks(target, views.fourth);
    ForEachFineBand(groups, static_cast<std::size_t>(kBandRows) * target.width, minBand, [&](int first, int last) {
        const int firstRow = target.y + first * kBandRows;
        const int lastRow = static_cast<int>(
            std::min<std::int64_t>(target.Top(), std::int64_t{target.y} + std::int64_t{last} * kBandRows - 1));
        ForEachStagedChunk(target, firstRow, lastRow, views.fourth, [&](const Plane& rows) {
            RotateFrame band = frame;
            band.target = rows;
            VisitTiles(band, span, tile, rows.y, rows.Top());
        }, RowCover::Whole, views.start);
    }, reinterpret_cast<const void*>(span));
    return 0;
}

std::uint32_t RotateWithPaths(const KernelArgs* args, std::uint32_t PosX, std::uint32_t PosY,
                              std::uintptr_t Extra, const RotatePaths& paths) {
    if (args->Width < 1 || args->Height < 1) return 0;
    const bool fromPristine = (args->Mode & kRotateFromPristine) != 0;
    return RotateWithPaths(StoreViews(*args, 2, fromPristine ? 1 : 3), *args, PosX, PosY, Extra, paths);
}

namespace {

RotatePaths MakeRotatePaths(CpuPath path) {
    RotatePaths paths = PlainRotatePaths();
    if (path >= CpuPath::Avx2 && HasAvx2()) OverrideRotationAvx2(paths);
    if (path >= CpuPath::Avx2 && HasAvx2Fma()) OverrideRotationSmoothFmaAvx2(paths);
    if (path == CpuPath::Avx512 && HasAvx512Bw()) {
        OverrideRotationNearestAvx512Bw(paths);
        OverrideRotationSmoothAvx512Bw(paths);
    }
    return paths;
}

}  // namespace

const RotatePaths& RotatePathsFor(CpuPath path) { return CachedTable<RotatePaths, &MakeRotatePaths>(path); }

}  // namespace scintara::rotation

namespace scintara {

// Modes 0-3 (RotateMode). Reads Width, Height, Pixels, Tint and Mode; PosX and PosY are the
// centre in control pixels (float32 bits, y from the top), Extra is Angle + 360 in its low
// 32 bits. Writes the colour bytes of every pixel of copy 2; positions outside the source take
// the tint. Any centre, angle and size of at least 1 x 1 stays inside the copies.
std::uint32_t RotateKernel(const KernelArgs* args, std::uint32_t PosX, std::uint32_t PosY,
                           std::uintptr_t Extra) {
    static const rotation::RotatePaths& best = rotation::RotatePathsFor(BestPath());
    return rotation::RotateWithPaths(args, PosX, PosY, Extra, best);
}

std::uint32_t RotateKernelOn(const KernelViews& views, const KernelArgs& args, std::uint32_t PosX,
                             std::uint32_t PosY, std::uintptr_t Extra) {
    static const rotation::RotatePaths& best = rotation::RotatePathsFor(BestPath());
    return rotation::RotateWithPaths(views, args, PosX, PosY, Extra, best);
}

}  // namespace scintara
