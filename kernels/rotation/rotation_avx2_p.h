// Pieces shared by the AVX2 rotation spans: source positions in double lanes, bounds, pixel
// indices, prefetching and stores that keep the spare bytes. Only included by the AVX2 files,
// which are built for AVX2 by their name; their code runs only after the processor check.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "kernels/colour_value_avx2_p.h"
#include "kernels/rotation/rotation_paths_p.h"

namespace scintara::rotation::avx2 {

constexpr int kRoundNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;

// The bounds of the bilinear spans' float32 arithmetic, proven in rotation_smooth_fma_avx2.cpp:
// pictures of at most kMaxVectorSide columns and rows, and a blend within kTieMargin of a
// rounding tie is redone by the plain sampler.
constexpr int kMaxVectorSide = 1 << 22;
constexpr float kTieMargin = 0x1p-13f;

// The row's constants: the row terms of the source position and the centre.
struct RowTerms {
    __m256d ys, yc, cx, cy;
    double Ys() const { return _mm256_cvtsd_f64(ys); }
    double Yc() const { return _mm256_cvtsd_f64(yc); }
};

inline RowTerms MakeRowTerms(const RotateFrame& f, int y) {
    const double dy = y - static_cast<double>(f.cy);
    return {_mm256_set1_pd(dy * f.sinT), _mm256_set1_pd(dy * f.cosT),
            _mm256_set1_pd(f.cx), _mm256_set1_pd(f.cy)};
}

// u and v of the target pixels x .. x + 3, with the operations of SourceU and SourceV.
inline void Positions(const RotateFrame& f, const RowTerms& t, int x, __m256d& u,
                                    __m256d& v) {
    u = _mm256_add_pd(_mm256_sub_pd(_mm256_loadu_pd(f.colCos + (x - f.colFirst)), t.ys), t.cx);
    v = _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(f.colSin + (x - f.colFirst)), t.yc), t.cy);
}

// The bits of a pixel word that the frame writes: the colour bytes, and the fourth when carried.
inline std::uint32_t WrittenBits(const RotateFrame& f) { return f.CarriesFourth() ? ~0u : PixelWord::kColourBits; }

// Asks for the source line that row y + kAheadRows will read at this column: consecutive target
// rows reuse most source lines, and the lines they add are fetched before they are needed.
constexpr int kAheadRows = 4;

// `index` and `ahead` count `scale` bytes: pixel words (4), or bytes of 3-byte pixels (1).
inline void PrefetchAhead(const std::uint8_t* source, std::size_t copyBytes, std::int32_t index,
                          std::int64_t ahead, int scale = 4) {
    // Counted modulo 2^64: a wrapped sum only fails the bound below or prefetches a harmless line.
    const std::uint64_t at =
        static_cast<std::uint64_t>(scale) * (static_cast<std::uint64_t>(static_cast<std::int64_t>(index)) + static_cast<std::uint64_t>(ahead));
    if (at < copyBytes) _mm_prefetch(reinterpret_cast<const char*>(source + at), _MM_HINT_T0);
}

// Offset in bytes, for a source read from 3-byte pixels, from a source position to the one
// kAheadRows target rows further up.
// Both offsets are counted modulo 2^64, since a plane of one row may have any row step; they only
// steer prefetches, which PrefetchAhead bounds.
inline std::int64_t AheadBytes(const RotateFrame& f) {
    return static_cast<std::int64_t>(
        static_cast<std::uint64_t>(std::lround(kAheadRows * static_cast<double>(f.cosT))) * static_cast<std::uint64_t>(f.rowBytes) +
        3 * static_cast<std::uint64_t>(std::lround(-kAheadRows * static_cast<double>(f.sinT))));
}

// Offset in pixels from a source position to the one kAheadRows target rows further up.
inline std::int64_t AheadOffset(const RotateFrame& f) {
    return static_cast<std::int64_t>(
        static_cast<std::uint64_t>(std::lround(kAheadRows * static_cast<double>(f.cosT))) * static_cast<std::uint64_t>(f.pitch) +
        static_cast<std::uint64_t>(std::lround(-kAheadRows * static_cast<double>(f.sinT))));
}

// After groups of `group` pixels ran from `first` up to x - 1, the start of one more group
// that ends at `last` and overlaps pixels already written, or 0 when nothing is left or no such
// group fits in the span (a span narrower than a group, which may be a rectangle's whole row,
// is not written beside). Every pixel's bytes depend only on its position, so writing one
// twice is harmless.
constexpr int OverlapGroupStart(std::int64_t x, int first, int last, int group) {
    return x <= last && last - group + 1 >= first ? last - group + 1 : 0;
}

void NearestSpan(const RotateFrame& f, int y, int first, int last);
void SmoothSpan(const RotateFrame& f, int y, int first, int last);

}  // namespace scintara::rotation::avx2
