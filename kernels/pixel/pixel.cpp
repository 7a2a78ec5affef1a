// PixelKernel: decodes the record, picks the mode and its written rectangle, and runs the
// matching loop of the active instruction-set table.
#include <algorithm>
#include <numbers>

#include "kernels/bands_p.h"
#include "kernels/pixel/pixel_kernel_p.h"
#include "kernels/staged_rows_p.h"

namespace scintara::pixel {

namespace {

// The written rectangle of the modes that read a neighbourhood (W, H >= 3).
PixelRect BlurRect(int w, int h, std::int32_t level) {
    if (level == 1) return {2, w - 1, 1, h};
    if (level == 2) return {1, w, 2, h - 1};
    return {2, w - 1, 2, h - 1};
}
PixelRect InteriorRect(int w, int h) { return {2, w - 1, 2, h - 1}; }
// Edge detection starts at column and row 3, except in a picture exactly 3 wide or high.
PixelRect EdgeRect(int w, int h) { return {w == 3 ? 2 : 3, w - 1, h == 3 ? 2 : 3, h - 1}; }

bool IsBlurLevel(std::int32_t level) { return level == 1 || level == 2 || level == 4 || level == 8; }

// Runs `loop` over bands of the rectangle's rows (clipped to the target). These modes read the
// source and write the target only, each pixel from its own neighbourhood, so the bands are
// independent; a target in another layout is converted band by band. The blur, edge and
// relief neighbourhoods cost enough per pixel to split from the smaller band size: on the
// viewer's photograph four bands take about half the time of one back to back, and no longer
// than one after the pool has idled.
// The kind of work of a loop at a level (the blur's four shapes differ in cost), for the split.
const void* SplitKey(PixelLoop loop, std::int32_t level) {
    return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(loop) + static_cast<std::uint8_t>(level));
}

// The job of a call over `views` that reads `source` (the views' source as staged).
PixelJob JobOf(const KernelViews& views, const StagedSource& source, std::int32_t level) {
    PixelJob job;
    job.width = views.canvasWidth;
    job.height = views.canvasHeight;
    job.source = source.View();
    job.target = views.target;
    job.level = level;
    return job;
}

// Runs `loop` over the rows of `rect` in bands; the target's other rows take `start` where it is
// given (KernelViews::start), the rows of the rectangle in the loop's bands. Given `byChunk`, a
// source that the job has not staged (its source is empty), the bands read it converted chunk
// by chunk, each chunk the rows it writes and one row around them.
void InRowBands(PixelLoop loop, const PixelJob& job, PixelRect rect, FourthByte fourth,
                std::size_t minBandPixels = kCheapBandPixels, const ConstPlane& start = {},
                const ConstPlane& byChunk = {}) {
    const Plane& target = job.target;
    rect = {std::max(rect.x0, target.x), std::min(rect.x1, target.Right()), std::max(rect.y0, target.y),
            std::min(rect.y1, target.Top())};
    if (rect.x0 > rect.x1 || rect.y0 > rect.y1) {
        CopyStart(KernelViews{job.width, job.height, target, {}, FourthByte::Kept, start});
        return;
    }
    // Counted in 64 bits: the rectangle may end at the canvas's largest row.
    CopyStartRows(start, target, target.y, std::int64_t{rect.y0} - 1);
    CopyStartRows(start, target, std::int64_t{rect.y1} + 1, target.Top());
    ReserveStagedChunks(target, fourth);
    const std::int32_t chunkRows = StagedChunkRows(target);
    SourceRows::Reserve(byChunk, chunkRows + 2);
    ForEachBand(rect.y1 - rect.y0 + 1, static_cast<std::size_t>(rect.x1 - rect.x0 + 1), minBandPixels, [&](int first, int last) {
        const std::int32_t bandFirst = rect.y0 + first, bandLast = rect.y0 + (last - 1);
        // Counted in 64 bits: the last row may be the canvas's largest number.
        const std::int64_t step = byChunk.Empty() ? std::int64_t{bandLast} - bandFirst + 1 : chunkRows;
        for (std::int64_t from = bandFirst; from <= bandLast; from += step) {
            const auto to = static_cast<std::int32_t>(std::min<std::int64_t>(from + step - 1, bandLast));
            const SourceRows source(byChunk, from - 1, std::int64_t{to} + 1);
            ForEachStagedChunk(target, static_cast<std::int32_t>(from), to, fourth, [&](const Plane& rows) {
                PixelJob band = job;
                band.target = rows;
                if (!byChunk.Empty()) band.source = source.View();
                loop(band, {rect.x0, rect.x1, rows.y, rows.Top()});
            }, RowCover::Part, start);
        }
    }, SplitKey(loop, job.level));
}

}  // namespace

float SwirlTwist(std::int32_t level) {
    constexpr double pi = std::numbers::pi;
    switch (level) {
        case 1: return static_cast<float>(pi / 2);
        case 2: return static_cast<float>(pi);
        case 4: return static_cast<float>(3 * pi / 2);
        default: return static_cast<float>(2 * pi);
    }
}

std::uint32_t RunPixelKernel(const PixelPaths& paths, const KernelViews& views, const KernelArgs& args,
                             std::uintptr_t Extra) {
    const int w = views.canvasWidth;
    const int h = views.canvasHeight;
    if (w <= 0 || h <= 0 || views.target.Empty() || views.source.Empty()) return 0;
    const auto mode = static_cast<PixelMode>(args.Mode);
    const bool hasInterior = w >= 3 && h >= 3;
    const bool writes = mode == PixelMode::Blur          ? hasInterior && IsBlurLevel(args.Level)
                        : mode == PixelMode::RowWave     ? Extra != 0
                        : mode == PixelMode::Swirl       ? true
                        : mode == PixelMode::EdgeDetect || mode == PixelMode::DiagonalEdge || mode == PixelMode::Relief
                            ? hasInterior
                            : false;
    if (!writes) {
        CopyStart(views);
        return 0;
    }

    // The neighbourhood modes read one row around each row they write: a source that must be
    // converted and shares no byte with the target is converted chunk by chunk inside their
    // bands, instead of whole before them.
    const bool neighbourhood = mode == PixelMode::Blur || mode == PixelMode::EdgeDetect ||
                               mode == PixelMode::DiagonalEdge || mode == PixelMode::Relief;
    const ConstPlane byChunk = neighbourhood && StagedSource::Copies(views.source, views.target) &&
                                       !Overlap(views.source, views.target)
                                   ? views.source
                                   : ConstPlane{};
    const StagedSource source(byChunk.Empty() ? views.source : ConstPlane{}, views.target);
    PixelJob job = JobOf(views, source, args.Level);
    job.tint = ColourValue::FromWord(args.Tint).ToPixel();
    switch (mode) {
        case PixelMode::Blur:
            InRowBands(views.fourth == FourthByte::Written ? paths.blurMixingFourth : paths.blur, job,
                       BlurRect(w, h, job.level), FourthByte::Written, kBandPixels, views.start, byChunk);
            break;
        case PixelMode::EdgeDetect:
            InRowBands(paths.edgeDetect, job, EdgeRect(w, h), FourthByte::Kept, kBandPixels, views.start, byChunk);
            break;
        case PixelMode::DiagonalEdge:
            InRowBands(paths.diagonalEdge, job, InteriorRect(w, h), FourthByte::Kept, kCheapBandPixels, views.start, byChunk);
            break;
        case PixelMode::RowWave:
            job.waveTable = reinterpret_cast<const float*>(Extra);
            job.waveFirstRow = views.target.y;
            InRowBands(paths.rowWave, job, {1, w, 1, h}, FourthByte::Kept, kCheapBandPixels, views.start);
            break;
        case PixelMode::Relief:
            InRowBands(paths.relief, job, InteriorRect(w, h), FourthByte::Kept, kBandPixels, views.start, byChunk);
            break;
        case PixelMode::Swirl: {
            // The swirl writes in tiles about the centre, not in bands of rows: the target takes
            // its start whole first.
            CopyStart(views);
            const StagedTarget target(views.target, FourthByte::Kept);
            job.target = target.View();
            const Plane& t = job.target;
            if (t.x == 1 && t.y == 1 && t.width == w && t.height == h)
                SwirlPixels(job, paths);
            else
                SwirlRect(job, paths);
            target.Store();
            break;
        }
    }
    return 0;
}

void BlurAlphaOn(const PixelPaths& paths, const KernelViews& views, std::int32_t level) {
    const int w = views.canvasWidth;
    const int h = views.canvasHeight;
    if (w < 3 || h < 3 || !IsBlurLevel(level) || views.target.Empty() || views.source.Empty()) return;
    const StagedSource source(views.source, views.target);
    InRowBands(paths.blurMean, JobOf(views, source, level), BlurRect(w, h, level), FourthByte::Written, kBandPixels);
}

std::uint32_t RunPixelKernel(const PixelPaths& paths, const KernelArgs* args, std::uintptr_t Extra) {
    if (args == nullptr || args->Pixels == nullptr || args->Width <= 0 || args->Height <= 0) return 0;
    return RunPixelKernel(paths, StoreViews(*args, 2, 3), *args, Extra);
}

}  // namespace scintara::pixel

namespace scintara {

void BlurAlphaOn(const KernelViews& views, std::int32_t level) {
    pixel::BlurAlphaOn(pixel::ActivePixelPaths(KernelViews{}), views, level);
}

std::uint32_t PixelKernel(const KernelArgs* args, std::uint32_t, std::uint32_t, std::uintptr_t Extra) {
    return pixel::RunPixelKernel(pixel::ActivePixelPaths(args), args, Extra);
}

std::uint32_t PixelKernelOn(const KernelViews& views, const KernelArgs& args, std::uint32_t, std::uint32_t,
                            std::uintptr_t Extra) {
    return pixel::RunPixelKernel(pixel::ActivePixelPaths(views), views, args, Extra);
}

}  // namespace scintara
