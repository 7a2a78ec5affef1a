// The AVX2 rotation path: the nearest-pixel span, four target pixels per step with source
// positions in double lanes, and the path's table. The bilinear span is in
// rotation_smooth_fma_avx2.cpp. The bytes are those of the plain path.
#include "kernels/rotation/rotation_paths_p.h"

#if SCINTARA_X86
#include "kernels/rotation/rotation_avx2_p.h"

namespace scintara::rotation {

namespace avx2 {

namespace {

// Lanes whose value lies in 1..limit; a lane that is not a number fails.
inline __m256d InRange(__m256d value, double limit) {
    return _mm256_and_pd(_mm256_cmp_pd(value, _mm256_set1_pd(1.0), _CMP_GE_OQ),
                         _mm256_cmp_pd(value, _mm256_set1_pd(limit), _CMP_LE_OQ));
}

// (y - lowestRow) * pitch + (x - sourceX) for four lanes that hold whole numbers in range,
// formed in double (exact: the differences come first, and the result lies in 0..2^31 - 1 for
// lanes inside, which FitsVectorIndex checks, wherever in the canvas the source plane lies).
inline __m128i PixelIndex(const RotateFrame& f, __m256d x, __m256d y) {
    const __m256d pitch = _mm256_set1_pd(static_cast<double>(f.pitch));
    const __m256d rows = _mm256_sub_pd(y, _mm256_set1_pd(f.lowestRow));
    const __m256d columns = _mm256_sub_pd(x, _mm256_set1_pd(f.sourceX));
    return _mm256_cvtpd_epi32(_mm256_add_pd(_mm256_mul_pd(rows, pitch), columns));
}

// The 64-bit lane masks of `inside` as 32-bit lane masks.
inline __m128i NarrowMask(__m256d inside) {
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
        _mm256_castpd_si256(inside), _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
}

struct NearestRow {
    RowTerms terms;
    __m128i tint;
    __m128i written;  // the bytes of a pixel that are written
    const int* source;
    std::size_t copyBytes;
    std::int64_t ahead;
};

// Target pixels x .. x + 3 of the row.
inline void NearestGroup(const RotateFrame& f, const NearestRow& row, int x,
                                       std::uint8_t* out) {
    __m256d u, v;
    Positions(f, row.terms, x, u, v);
    const __m256d sx = _mm256_round_pd(u, kRoundNearest);
    const __m256d sy = _mm256_round_pd(v, kRoundNearest);
    const __m256d inside = _mm256_and_pd(InRange(sx, f.width), InRange(sy, f.height));
    // Lanes outside are masked off, so the gather never reads at their indices.
    const __m128i index = PixelIndex(f, sx, sy);
    PrefetchAhead(reinterpret_cast<const std::uint8_t*>(row.source), row.copyBytes,
                  _mm_cvtsi128_si32(index), row.ahead);
    scintara::avx2::WriteBytes(out, _mm_mask_i32gather_epi32(row.tint, row.source, index, NarrowMask(inside), 4), row.written);
}

}  // namespace

void NearestSpan(const RotateFrame& f, int y, int first, int last) {
    const NearestRow row{MakeRowTerms(f, y), _mm_set1_epi32(static_cast<int>(f.tint)),
                         _mm_set1_epi32(static_cast<int>(WrittenBits(f))), reinterpret_cast<const int*>(f.source),
                         f.sourceBytes, AheadOffset(f)};
    std::int64_t x = first;  // 64 bits: one past the last column may be 2^31
    // Sources beyond 32-bit gather indices go through the plain sampler.
    if (f.FitsVectorIndex()) {
        for (; x + 3 <= last; x += 4) NearestGroup(f, row, static_cast<int>(x), f.TargetPixel(x, y));
        if (const int start = OverlapGroupStart(x, first, last, 4)) {
            NearestGroup(f, row, start, f.TargetPixel(start, y));
            x = std::int64_t{last} + 1;
        }
    }
    for (; x <= last; ++x)
        f.Write(f.TargetPixel(x, y), NearestSample(f, SourceU(f, x, row.terms.Ys()), SourceV(f, x, row.terms.Yc())));
}

}  // namespace avx2

// The AVX2 span reads Bgrx words only: a 3-byte source is converted for it.
void OverrideRotationAvx2(RotatePaths& paths) {
    paths.nearest = &avx2::NearestSpan;
    paths.nearestThreeBytes = nullptr;
}

}  // namespace scintara::rotation

#else

namespace scintara::rotation {
void OverrideRotationAvx2(RotatePaths&) {}
}  // namespace scintara::rotation

#endif
