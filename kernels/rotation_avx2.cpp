// The AVX2 rotation path: four target pixels per step, source positions in double lanes.
// Only the functions marked with the AVX2 target use those instructions, and they run only on a
// processor that reports AVX2; the bytes are those of the plain path.
#include "kernels/rotation_paths.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cmath>

#define SCINTARA_AVX2 __attribute__((target("avx2")))

namespace scintara {

namespace {

constexpr int kRoundNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
constexpr double kFractionScale = 0x1p23;  // a fraction of a float above 1 is k / 2^23

// The row's constants: the row terms of the source position and the centre.
struct RowTerms {
    __m256d ys, yc, cx, cy;
};

SCINTARA_AVX2 inline RowTerms MakeRowTerms(const RotateFrame& f, int y) {
    const double dy = y - static_cast<double>(f.cy);
    return {_mm256_set1_pd(dy * f.sinT), _mm256_set1_pd(dy * f.cosT),
            _mm256_set1_pd(f.cx), _mm256_set1_pd(f.cy)};
}

// u and v of the target pixels x .. x + 3, with the operations of SourceU and SourceV.
SCINTARA_AVX2 inline void Positions(const RotateFrame& f, const RowTerms& t, int x, __m256d& u,
                                    __m256d& v) {
    u = _mm256_add_pd(_mm256_sub_pd(_mm256_loadu_pd(f.colCos + x - 1), t.ys), t.cx);
    v = _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(f.colSin + x - 1), t.yc), t.cy);
}

// Lanes whose value lies in 1..limit; a lane that is not a number fails.
SCINTARA_AVX2 inline __m256d InRange(__m256d value, double limit) {
    return _mm256_and_pd(_mm256_cmp_pd(value, _mm256_set1_pd(1.0), _CMP_GE_OQ),
                         _mm256_cmp_pd(value, _mm256_set1_pd(limit), _CMP_LE_OQ));
}

// (y - 1) * width + (x - 1) for four lanes that hold whole numbers in range, formed in double
// (exact: the result is below 2^31).
SCINTARA_AVX2 inline __m128i PixelIndex(__m256d x, __m256d y, int width) {
    const __m256d w = _mm256_set1_pd(width);
    const __m256d index = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(y, w), x), _mm256_set1_pd(width + 1.0));
    return _mm256_cvtpd_epi32(index);
}

// The 64-bit lane masks of `inside` as 32-bit lane masks.
SCINTARA_AVX2 inline __m128i NarrowMask(__m256d inside) {
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
        _mm256_castpd_si256(inside), _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
}

// Asks for the source line that row y + kAheadRows will read at this column: consecutive target
// rows reuse most source lines, and the lines they add are fetched before they are needed.
constexpr int kAheadRows = 4;

inline void PrefetchAhead(const std::uint8_t* source, std::size_t copyBytes, std::int32_t index,
                          std::int64_t ahead) {
    const std::uint64_t at = 4 * static_cast<std::uint64_t>(static_cast<std::int64_t>(index) + ahead);
    if (at < copyBytes) _mm_prefetch(reinterpret_cast<const char*>(source + at), _MM_HINT_T0);
}

// Offset in pixels from a source position to the one kAheadRows target rows further up.
inline std::int64_t AheadOffset(const RotateFrame& f) {
    return static_cast<std::int64_t>(std::lround(kAheadRows * static_cast<double>(f.cosT))) * f.width +
           std::lround(-kAheadRows * static_cast<double>(f.sinT));
}

// Writes the colour bytes of four pixel words and keeps the spare bytes of the target.
SCINTARA_AVX2 inline void StoreColours(std::uint8_t* out, __m128i colours) {
    const __m128i spare = _mm_set1_epi32(static_cast<int>(~sampling::kColourBytes));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_or_si128(_mm_and_si128(old, spare), _mm_andnot_si128(spare, colours)));
}

SCINTARA_AVX2 void NearestSpan(const RotateFrame& f, int y, int first, int last) {
    const RowTerms t = MakeRowTerms(f, y);
    const __m128i tint = _mm_set1_epi32(static_cast<int>(f.tint));
    const int* source = reinterpret_cast<const int*>(f.source);
    const std::size_t copyBytes = 4 * static_cast<std::size_t>(f.width) * f.height;
    const std::int64_t ahead = AheadOffset(f);
    std::uint8_t* out = f.TargetPixel(first, y);
    int x = first;
    for (; x + 3 <= last; x += 4, out += 16) {
        __m256d u, v;
        Positions(f, t, x, u, v);
        const __m256d sx = _mm256_round_pd(u, kRoundNearest);
        const __m256d sy = _mm256_round_pd(v, kRoundNearest);
        const __m256d inside = _mm256_and_pd(InRange(sx, f.width), InRange(sy, f.height));
        // Lanes outside are masked off, so the gather never reads at their indices.
        const __m128i index = PixelIndex(sx, sy, f.width);
        PrefetchAhead(f.source, copyBytes, _mm_cvtsi128_si32(index), ahead);
        StoreColours(out, _mm_mask_i32gather_epi32(tint, source, index, NarrowMask(inside), 4));
    }
    const double ys = _mm256_cvtsd_f64(t.ys);
    const double yc = _mm256_cvtsd_f64(t.yc);
    for (; x <= last; ++x, out += 4)
        sampling::StoreColour(out, NearestSample(f, SourceU(f, x, ys), SourceV(f, x, yc)));
}

// The bilinear blend of the 2 x 2 block at `low` (and one row up), channels as lanes, before
// its final rounding. With fx = mx / 2^23 the blends along x are exact in 32-bit integers
// scaled by 2^23; the blend along y then runs in double on the scaled values, which scales
// each rounding by the same power of two. Adding 1.5 * 2^75 rounds the scaled result to a
// multiple of 2^23 (ties to even), which leaves the channel value in the low 32 bits of each lane.
SCINTARA_AVX2 inline __m256i BlendRounded(const std::uint8_t* low, std::size_t rowBytes, int mx,
                                          double fy) {
    const __m128i lower = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(low));
    const __m128i upper = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(low + rowBytes));
    const __m128i block = _mm_unpacklo_epi32(lower, upper);                // p00 p01 p10 p11
    const __m256i left = _mm256_cvtepu8_epi32(block);                      // p00 | p01
    const __m256i right = _mm256_cvtepu8_epi32(_mm_srli_si128(block, 8));  // p10 | p11
    const __m256i ab = _mm256_add_epi32(
        _mm256_slli_epi32(left, 23),
        _mm256_mullo_epi32(_mm256_sub_epi32(right, left), _mm256_set1_epi32(mx)));
    const __m128i a = _mm256_castsi256_si128(ab);
    const __m128i ba = _mm_sub_epi32(_mm256_extracti128_si256(ab, 1), a);  // exact: below 2^31
    const __m256d blend = _mm256_add_pd(_mm256_cvtepi32_pd(a),
                                        _mm256_mul_pd(_mm256_cvtepi32_pd(ba), _mm256_set1_pd(fy)));
    return _mm256_castpd_si256(_mm256_add_pd(blend, _mm256_set1_pd(0x1.8p75)));
}

// Four results of BlendRounded as four pixel words; channel values outside 0..255 saturate.
SCINTARA_AVX2 inline __m128i PackPixels(__m256i p0, __m256i p1, __m256i p2, __m256i p3) {
    // Per channel c: p0c p1c from the first pair, p2c p3c from the second.
    const __m256i pair01 = _mm256_blend_epi32(p0, _mm256_slli_epi64(p1, 32), 0xAA);
    const __m256i pair23 = _mm256_blend_epi32(p2, _mm256_slli_epi64(p3, 32), 0xAA);
    // 16-bit, then 8-bit with saturation: lane 0 b0 b1 g0 g1 b2 b3 g2 g3, lane 1 the same for r, s.
    const __m256i words = _mm256_packus_epi32(pair01, pair23);
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
    const __m128i order = _mm_setr_epi8(0, 2, 8, 10, 1, 3, 9, 11, 4, 6, 12, 14, 5, 7, 13, 15);
    return _mm_shuffle_epi8(_mm256_castsi256_si128(bytes), order);
}

SCINTARA_AVX2 void SmoothSpan(const RotateFrame& f, int y, int first, int last) {
    const RowTerms t = MakeRowTerms(f, y);
    const int width = f.width;
    const std::uint8_t* source = f.source;
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
    const std::size_t copyBytes = rowBytes * f.height;
    const std::int64_t ahead = AheadOffset(f);
    const __m256d widthLimit = _mm256_set1_pd(width - 1.0);
    const __m256d heightLimit = _mm256_set1_pd(f.height - 1.0);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m128i tint = _mm_set1_epi32(static_cast<int>(f.tint));
    std::uint8_t* out = f.TargetPixel(first, y);
    int x = first;
    // Lanes outside read the block at (1, 1) and are then replaced by the tint; a picture
    // without such a block (one row or column) goes through the per-pixel loop below.
    const int vectorLast = width >= 2 && f.height >= 2 ? last : first - 1;
    for (; x + 3 <= vectorLast; x += 4, out += 16) {
        __m256d u, v;
        Positions(f, t, x, u, v);
        const __m256d uf = _mm256_cvtps_pd(_mm256_cvtpd_ps(u));
        const __m256d vf = _mm256_cvtps_pd(_mm256_cvtpd_ps(v));
        const __m256d half = _mm256_set1_pd(0.5);
        const __m256d ix = _mm256_round_pd(_mm256_sub_pd(uf, half), kRoundNearest);
        const __m256d iy = _mm256_round_pd(_mm256_sub_pd(vf, half), kRoundNearest);
        const __m256d inside = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(ix, one, _CMP_GE_OQ), _mm256_cmp_pd(ix, widthLimit, _CMP_LE_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(iy, one, _CMP_GE_OQ), _mm256_cmp_pd(iy, heightLimit, _CMP_LE_OQ)));
        if (_mm256_movemask_pd(inside) == 0) {
            StoreColours(out, tint);
            continue;
        }
        // Inside, u > 1, so u - ix is a multiple of 2^-23 in [0, 1] and exact.
        alignas(16) std::int32_t index[4], mx[4];
        alignas(32) double fy[4];
        const __m256d fx = _mm256_and_pd(_mm256_sub_pd(uf, ix), inside);
        _mm_store_si128(reinterpret_cast<__m128i*>(mx),
                        _mm256_cvtpd_epi32(_mm256_mul_pd(fx, _mm256_set1_pd(kFractionScale))));
        _mm_store_si128(reinterpret_cast<__m128i*>(index),
                        PixelIndex(_mm256_blendv_pd(one, ix, inside), _mm256_blendv_pd(one, iy, inside), width));
        _mm256_store_pd(fy, _mm256_and_pd(_mm256_sub_pd(vf, iy), inside));
        PrefetchAhead(source, copyBytes, index[0], ahead);
        const __m128i colours = PackPixels(
            BlendRounded(source + 4 * static_cast<std::size_t>(index[0]), rowBytes, mx[0], fy[0]),
            BlendRounded(source + 4 * static_cast<std::size_t>(index[1]), rowBytes, mx[1], fy[1]),
            BlendRounded(source + 4 * static_cast<std::size_t>(index[2]), rowBytes, mx[2], fy[2]),
            BlendRounded(source + 4 * static_cast<std::size_t>(index[3]), rowBytes, mx[3], fy[3]));
        StoreColours(out, _mm_blendv_epi8(tint, colours, NarrowMask(inside)));
    }
    const double ys = _mm256_cvtsd_f64(t.ys);
    const double yc = _mm256_cvtsd_f64(t.yc);
    for (; x <= last; ++x, out += 4)
        sampling::StoreColour(out, SmoothSample(f, SourceU(f, x, ys), SourceV(f, x, yc)));
}

constexpr RotatePaths kAvx2{"avx2", &NearestSpan, &SmoothSpan};

}  // namespace

const RotatePaths* Avx2RotatePaths() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported ? &kAvx2 : nullptr;
}

}  // namespace scintara

#else

namespace scintara {
const RotatePaths* Avx2RotatePaths() { return nullptr; }
}  // namespace scintara

#endif
