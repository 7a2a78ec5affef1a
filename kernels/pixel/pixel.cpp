// PixelKernel: decodes the record, picks the mode and its written rectangle, and runs the
// matching loop of the active instruction-set table.
#include <numbers>

#include "kernels/bands.h"
#include "kernels/pixel/pixel_kernel.h"

namespace scintara {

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

// The kind of work of a loop at a level (the blur's four shapes differ in cost), for the split.
const void* SplitKey(PixelLoop loop, std::int32_t level) {
    return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(loop) + static_cast<std::uint8_t>(level));
}

// Runs `loop` over bands of the rectangle's rows. These modes read copy 3 and write copy 2
// only, each pixel from its own neighbourhood, so the bands are independent. The blur, edge and
// relief neighbourhoods cost enough per pixel to split from the smaller band size: on the
// viewer's photograph four bands take about half the time of one back to back, and no longer
// than one after the pool has idled.
void InRowBands(PixelLoop loop, const PixelJob& job, const PixelRect& rect, std::size_t minBandPixels = kCheapBandPixels) {
    ForEachBand(rect.y1 - rect.y0 + 1, static_cast<std::size_t>(rect.x1 - rect.x0 + 1), minBandPixels,
                [&](int first, int last) { loop(job, {rect.x0, rect.x1, rect.y0 + first, rect.y0 + last - 1}); },
                SplitKey(loop, job.level));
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

std::uint32_t RunPixelKernel(const PixelPaths& paths, const KernelArgs* args, std::uintptr_t Extra) {
    if (args == nullptr || args->Pixels == nullptr || args->Width <= 0 || args->Height <= 0) return 0;
    const int w = args->Width;
    const int h = args->Height;
    const std::size_t copyBytes = 4 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    PixelJob job;
    job.width = w;
    job.height = h;
    job.source = args->Pixels + 2 * copyBytes;
    job.target = args->Pixels + copyBytes;
    job.level = args->Level;
    job.tint = ColourValue::FromWord(args->Tint).ToPixel();

    const bool hasInterior = w >= 3 && h >= 3;
    switch (static_cast<PixelMode>(args->Mode)) {
        case PixelMode::Blur:
            if (hasInterior && IsBlurLevel(job.level)) InRowBands(paths.blur, job, BlurRect(w, h, job.level), kBandPixels);
            break;
        case PixelMode::EdgeDetect:
            if (hasInterior) InRowBands(paths.edgeDetect, job, EdgeRect(w, h), kBandPixels);
            break;
        case PixelMode::DiagonalEdge:
            if (hasInterior) InRowBands(paths.diagonalEdge, job, InteriorRect(w, h));
            break;
        case PixelMode::RowWave:
            job.waveTable = reinterpret_cast<const float*>(Extra);
            if (job.waveTable != nullptr) InRowBands(paths.rowWave, job, {1, w, 1, h});
            break;
        case PixelMode::Relief:
            if (hasInterior) InRowBands(paths.relief, job, InteriorRect(w, h), kBandPixels);
            break;
        case PixelMode::Swirl:
            SwirlPixels(job, paths);
            break;
    }
    return 0;
}

std::uint32_t PixelKernel(const KernelArgs* args, std::uint32_t, std::uint32_t, std::uintptr_t Extra) {
    return RunPixelKernel(ActivePixelPaths(args), args, Extra);
}

}  // namespace scintara
