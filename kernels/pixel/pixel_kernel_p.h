// The pixel family: neighbourhood effects that read copy 3 (backup) and write copy 2 (working).
//
// PixelKernel decodes the record and runs one mode through a table of named per-mode loops:
// the plain files fill every entry, the AVX2 files override the entries they have. Every table
// gives the same bytes, and tests run each of them through RunPixelKernel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernels/KernelArgs.h"
#include "kernels/canvas_place_p.h"
#include "kernels/colour_value_p.h"
#include "kernels/cpu_p.h"
#include "kernels/footprints_p.h"
#include "kernels/modes.h"
#include "kernels/picture_view_p.h"

namespace scintara::pixel {

// One call's pictures. Pixel (x, y) is canvas column x and row y, 1-based with y counted from
// the bottom row; both planes are in the kernels' layout (blue, green, red, spare), the source
// covering every pixel the call reads and the target every pixel it writes.
struct PixelJob {
    int width = 0;   // the canvas
    int height = 0;
    ConstPlane source;
    Plane target;
    std::int32_t level = 0;
    PixelWord tint;                      // the record's tint, spare byte 0
    const float* waveTable = nullptr;    // RowWave: the row positions of rows waveFirstRow and up
    std::int32_t waveFirstRow = 1;

    [[gnu::always_inline]] const std::uint8_t* SourceAt(std::int64_t x, std::int64_t y) const { return source.At(x, y); }
    [[gnu::always_inline]] std::uint8_t* TargetAt(std::int64_t x, std::int64_t y) const { return target.At(x, y); }
};

// The written pixels of a mode: columns x0..x1 and rows y0..y1, inclusive.
struct PixelRect {
    int x0, x1, y0, y1;
};

// Swirl geometry fixed for one call: the centre, the size m = max(W, H) and the twist.
struct SwirlGeometry {
    int cx = 0;
    int cy = 0;
    int m = 1;
    float twist = 0.0f;
};

// Where the swirl takes its sources: columns lowX < sx < highX and rows lowY < sy < highY (the
// canvas's inner pixels, and of those only what the source plane holds), and the word index
// (sy − lowestRow)·pitch + (sx − firstColumn) of a source pixel from source.Lowest(). The
// differences come before the product, so the index is exact however far out the plane lies.
struct SwirlSourceBounds {
    std::int64_t lowX, highX, lowY, highY;
    std::int64_t lowestRow, firstColumn, pitch;
};
[[gnu::always_inline]] inline SwirlSourceBounds SwirlBoundsOf(const PixelJob& job) {
    const ConstPlane& s = job.source;
    const std::int64_t left = std::int64_t{s.x} - 1, right = std::int64_t{s.Right()} + 1;
    const std::int64_t bottom = std::int64_t{s.y} - 1, top = std::int64_t{s.Top()} + 1;
    return {left > 1 ? left : 1, right < job.width ? right : job.width, bottom > 1 ? bottom : 1,
            top < job.height ? top : job.height, s.LowestRow(), s.x, s.Pitch()};
}

// A run of target pixels x0..x1 of row y whose sources start at entry `at` of a swirl plan.
struct SwirlSpan {
    int y, x0, x1;
    std::size_t at;
};

// The per-mode loops of one instruction set. Each writes the bytes its mode writes over the
// given rectangle, whose neighbourhood the caller has checked to lie inside the picture.
using PixelLoop = void (*)(const PixelJob&, const PixelRect&);
struct PixelPaths {
    PixelLoop blur;  // job.level is 1, 2, 4 or 8
    // The blur where the fourth byte is alpha: blue, green and red as the blur's, the fourth
    // byte the rounded mean (ties to even) of the neighbours' fourth bytes.
    PixelLoop blurMixingFourth;
    // Every byte the rounded mean (ties to even) of the blur's neighbours' (BlurAlphaOn).
    PixelLoop blurMean;
    PixelLoop edgeDetect;
    PixelLoop diagonalEdge;
    PixelLoop rowWave;  // every pixel; the rectangle is the whole picture
    PixelLoop relief;
    // Swirl angles: for i = 0..count−1, the float32 cos and sin of twist·√((k0 + i)² + ady²)/m.
    void (*swirlAngles)(const SwirlGeometry&, int ady, int k0, int count, float* cosOut, float* sinOut);
    // Swirl sources of columns x0..x1 of row y, all on one side of cx or at it: the source
    // pixel's word index from source.Lowest() (SwirlBoundsOf), or −1 for the tint, also where
    // the source plane does not hold it. The angles of k = |x − cx| are cosT[k − k0] and
    // sinT[k − k0], from swirlAngles.
    void (*swirlSources)(const PixelJob& job, const SwirlGeometry& g, int y, int x0, int x1, int k0,
                         const float* cosT, const float* sinT, std::int64_t* sources);
    // Swirl: blue, green and red of columns x0..x1 of row y from their sources.
    void (*swirlStore)(const PixelJob& job, int y, int x0, int x1, const std::int64_t* sources);
    // Swirl from a plan: blue, green and red of every pixel of the spans from its source, the
    // 32-bit word index sources[span.at + (x − x0)] from source.Lowest(), or −1 for the tint.
    void (*swirlPlanStore)(const PixelJob& job, const SwirlSpan* spans, std::size_t count, const std::int32_t* sources);
};

// How the blur writes copy 2: through the caches, or with streaming stores where the path has them.
enum class PixelStores { Cached, Streamed };

// The table of `path` and `stores`: the plain loops with the overrides the processor allows.
const PixelPaths& PixelPathsFor(CpuPath path, PixelStores stores = PixelStores::Cached);
// The table PixelKernel uses for a record: the best path, streamed for copies larger than the
// caches keep.
const PixelPaths& ActivePixelPaths(const KernelArgs* args);
// The same for a call's target plane.
const PixelPaths& ActivePixelPaths(const KernelViews& views);

// PixelKernel with a chosen table. Pictures narrower or lower than 3 pixels leave copy 2
// unchanged in Blur, EdgeDetect, DiagonalEdge and Relief; an empty record does nothing.
std::uint32_t RunPixelKernel(const PixelPaths& paths, const KernelArgs* args, std::uintptr_t Extra);
// The same over views (PixelKernelOn with a chosen table).
std::uint32_t RunPixelKernel(const PixelPaths& paths, const KernelViews& views, const KernelArgs& args,
                             std::uintptr_t Extra);

// Swirl twist of a Level: 1 gives π/2, 2 gives π, 4 gives 3π/2, any other 2π, as a float32.
float SwirlTwist(std::int32_t level);

// Swirl over copy 2 with the given angle routine (shared by every table).
void SwirlPixels(const PixelJob& job, const PixelPaths& paths);

// Plain loops, also used by the AVX2 loops for the columns left over after the last vector.
void BlurPlain(const PixelJob& job, const PixelRect& rect);
void BlurMixingFourthPlain(const PixelJob& job, const PixelRect& rect);
// The rounded mean of the blur's neighbours, every byte (BlurAlphaOn).
void BlurMeanPlain(const PixelJob& job, const PixelRect& rect);
// BlurAlphaOn with a chosen table.
void BlurAlphaOn(const PixelPaths& paths, const KernelViews& views, std::int32_t level);
void EdgeDetectPlain(const PixelJob& job, const PixelRect& rect);
void DiagonalEdgePlain(const PixelJob& job, const PixelRect& rect);
void RowWavePlain(const PixelJob& job, const PixelRect& rect);
// The source row of row y in RowWave: nearest(WaveTable[y]), kept within 1..H.
int WaveSourceRow(const PixelJob& job, int y);
void ReliefPlain(const PixelJob& job, const PixelRect& rect);
void SwirlAnglesPlain(const SwirlGeometry& g, int ady, int k0, int count, float* cosOut, float* sinOut);
// The plain swirl angle of one distance (adx, ady) from the centre.
void SwirlAnglePlain(const SwirlGeometry& g, int adx, int ady, float& cosOut, float& sinOut);
void SwirlSourcesPlain(const PixelJob& job, const SwirlGeometry& g, int y, int x0, int x1, int k0,
                       const float* cosT, const float* sinT, std::int64_t* sources);
void SwirlStorePlain(const PixelJob& job, int y, int x0, int x1, const std::int64_t* sources);
void SwirlPlanStorePlain(const PixelJob& job, const SwirlSpan* spans, std::size_t count, const std::int32_t* sources);
// Asks for the cache lines of target row y, columns x0..x1, ahead of their writes.
void PrefetchSwirlRow(const PixelJob& job, int y, int x0, int x1);

// Swirl over a target that is any rectangle of the canvas, pixel by pixel, about the canvas's
// centre with its size; sources the source plane does not hold are taken as outside (callers
// give a plane that holds SwirlFootprint). Whole-canvas targets take SwirlPixels instead.
void SwirlRect(const PixelJob& job, const PixelPaths& paths);

// Calls op(s, d) for every pixel of the rectangle, row by row; s and d address the pixel's
// bytes in the source and the target. Counted in 64 bits, as every loop over canvas rows and
// columns: the rectangle's last row or column may be the canvas's largest number.
template <class Op>
void ForEachPixel(const PixelJob& job, const PixelRect& rect, Op op) {
    for (std::int64_t y = rect.y0; y <= rect.y1; ++y) {
        const std::uint8_t* s = job.SourceAt(rect.x0, y);
        std::uint8_t* d = job.TargetAt(rect.x0, y);
        for (std::int64_t x = rect.x0; x <= rect.x1; ++x, s += 4, d += 4) op(s, d);
    }
}

// sum / 2^shift rounded to the nearest whole number, ties to even (shift 1..3).
[[gnu::always_inline]] inline std::uint32_t RoundedShift(std::uint32_t sum, int shift) {
    return (sum + (1u << (shift - 1)) - 1 + (sum >> shift & 1u)) >> shift;
}

// 32-bit pixel words at a byte address.
[[gnu::always_inline]] inline std::uint32_t LoadPixel(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
[[gnu::always_inline]] inline void StorePixel(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace scintara::pixel
