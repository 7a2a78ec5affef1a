// AVX2 swirl: the row mapping four pixels at a time, a plan's pixels eight at a time, and the
// angles four at a time with the same square root, product and quotient as the plain loop, and
// sine and cosine from a polynomial after reduction by π/2.
//
// The polynomial is not libm, so its result is only used when it provably rounds to the same
// float32: if a − e and a + e (e well above the polynomial's and libm's error together) round
// to the same float, every value between them does, libm's included. Otherwise, and for
// angles outside the reduction's range or too close to a multiple of π/2, the lane takes the
// plain loop's std::cos and std::sin. About one lane in a million falls back.
#include "kernels/pixel/pixel_avx2_p.h"

#if SCINTARA_X86
#include <immintrin.h>

#include <cmath>
#include <cstddef>

#include "kernels/colour_value_avx2_p.h"

// Built for AVX2 without FMA, so every product and sum is rounded as in the plain loop.

namespace scintara::pixel {

namespace {

// π/2 in two parts: the first has 33 significant bits, so n·kPio2High is exact for n < 2^20
// and θ − n·kPio2High is exact (the two are within a factor of two).
constexpr double kPio2High = 1.57079632673412561417e+00;
constexpr double kPio2Low = 6.07710050650619224932e-11;
constexpr double kTwoOverPi = 0.636619772367581343076;
constexpr double kMaxAngle = 11.0;       // quadrant numbers up to 7
constexpr double kMinReduced = 1e-6;     // below this, the reduction's own error could matter
constexpr double kCheckWidth = 0x1p-46;  // relative; polynomial and libm err by about 0x1p-51

// Minimax coefficients of sin and cos on [−π/4, π/4].
constexpr double kS[] = {-1.66666666666666324348e-01, 8.33333333332248946124e-03,
                         -1.98412698298579493134e-04, 2.75573137070700676789e-06,
                         -2.50507602534068634195e-08, 1.58969099521155010221e-10};
constexpr double kC[] = {4.16666666666666019037e-02,  -1.38888888888741095749e-03,
                         2.48015872894767294178e-05,  -2.75573143513906633035e-07,
                         2.08757232129817482790e-09,  -1.13596475577881948265e-11};

__m256d Set(double v) { return _mm256_set1_pd(v); }
__m256d Mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
__m256d Add(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
__m256d Sub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
__m256d Abs(__m256d a) { return _mm256_andnot_pd(Set(-0.0), a); }

// Horner's rule with the coefficients c[0..5]: c0 + z·(c1 + z·(... + z·c5)).
__m256d Poly(__m256d z, const double* c) {
    __m256d p = Set(c[5]);
    for (int i = 4; i >= 0; --i) p = Add(Set(c[i]), Mul(z, p));
    return p;
}

// Lanes where every value within a·(1 ± kCheckWidth) rounds to the same float32 as a.
__m256d RoundsSafely(__m256d a) {
    const __m256d e = Mul(Abs(a), Set(kCheckWidth));
    const __m128 low = _mm256_cvtpd_ps(Sub(a, e));
    const __m128 high = _mm256_cvtpd_ps(Add(a, e));
    const __m128 same = _mm_cmpeq_ps(low, high);
    return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_castps_si128(same)));
}

// cos and sin of four angles as doubles; ok marks the lanes to keep.
void SinCos(__m256d theta, __m256d& cosOut, __m256d& sinOut, __m256d& ok) {
    const __m256d n = _mm256_round_pd(Mul(theta, Set(kTwoOverPi)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d y = Sub(Sub(theta, Mul(n, Set(kPio2High))), Mul(n, Set(kPio2Low)));
    const __m256d z = Mul(y, y);
    const __m256d sinY = Add(y, Mul(Mul(y, z), Poly(z, kS)));
    const __m256d cosY = Add(Sub(Set(1.0), Mul(Set(0.5), z)), Mul(Mul(z, z), Poly(z, kC)));
    // Quadrant q = n mod 4: q odd swaps sine and cosine; q 1, 2 negate cos, q 2, 3 negate sin.
    const __m256i q = _mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(_mm256_min_pd(n, Set(8.0))));
    const __m256i bit0 = _mm256_set1_epi64x(1);
    const __m256i bit1 = _mm256_set1_epi64x(2);
    const __m256d odd = _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_and_si256(q, bit0), bit0));
    const __m256i q1 = _mm256_add_epi64(q, bit0);
    const __m256d negCos = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(q1, bit1), 62));
    const __m256d negSin = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(q, bit1), 62));
    cosOut = _mm256_xor_pd(_mm256_blendv_pd(cosY, sinY, odd), negCos);
    sinOut = _mm256_xor_pd(_mm256_blendv_pd(sinY, cosY, odd), negSin);
    const __m256d inRange = _mm256_cmp_pd(theta, Set(kMaxAngle), _CMP_LE_OQ);
    const __m256d awayFromAxis = _mm256_cmp_pd(Abs(y), Set(kMinReduced), _CMP_GE_OQ);
    ok = _mm256_and_pd(_mm256_and_pd(inRange, awayFromAxis), _mm256_and_pd(RoundsSafely(cosOut), RoundsSafely(sinOut)));
}

// The angles of columns x..x+3, all on one side of cx or at it: |x − cx| rises to the right of
// the centre and falls to its left. Entry k − k0 holds the angle of |x − cx| = k.
__m128 AnglesOf(const float* table, int k0, std::int64_t x, int cx) {
    if (x >= cx) return _mm_loadu_ps(table + (x - cx - k0));
    const __m128 v = _mm_loadu_ps(table + (cx - x - 3 - k0));
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}

void SwirlSourcesAvx2(const PixelJob& job, const SwirlGeometry& g, int y, int x0, int x1, int k0,
                      const float* cosT, const float* sinT, std::int64_t* sources) {
    const __m256d dy = Set(y - g.cy);
    const __m256d cx = Set(g.cx);
    const __m256d cy = Set(g.cy);
    const SwirlSourceBounds b = SwirlBoundsOf(job);
    const __m256d lowX = Set(static_cast<double>(b.lowX)), highX = Set(static_cast<double>(b.highX));
    const __m256d lowY = Set(static_cast<double>(b.lowY)), highY = Set(static_cast<double>(b.highY));
    const __m256d lowestRow = Set(static_cast<double>(b.lowestRow));
    const __m256d firstColumn = Set(static_cast<double>(b.firstColumn));
    const __m256d pitch = Set(static_cast<double>(b.pitch));
    // 2^52: for 0 <= v < 2^51 the low bits of v + 2^52 are v as an integer.
    const __m256d magic = Set(0x1p52);
    const __m256i tint = _mm256_set1_epi64x(-1);
    const std::uintptr_t source = reinterpret_cast<std::uintptr_t>(job.source.Lowest());
    const int rounding = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    std::int64_t x = x0;  // 64 bits: one past the last column may be 2^31
    for (; x + 3 <= x1; x += 4, sources += 4) {
        const __m256d dx = Sub(_mm256_add_pd(Set(static_cast<double>(x)), _mm256_set_pd(3, 2, 1, 0)), cx);
        const __m256d c = _mm256_cvtps_pd(AnglesOf(cosT, k0, x, g.cx));
        const __m256d s = _mm256_cvtps_pd(AnglesOf(sinT, k0, x, g.cx));
        const __m256d sx = _mm256_round_pd(Add(Sub(Mul(dx, c), Mul(dy, s)), cx), rounding);
        const __m256d sy = _mm256_round_pd(Add(Add(Mul(dx, s), Mul(dy, c)), cy), rounding);
        const __m256d inside = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(sx, lowX, _CMP_GT_OQ), _mm256_cmp_pd(sx, highX, _CMP_LT_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(sy, lowY, _CMP_GT_OQ), _mm256_cmp_pd(sy, highY, _CMP_LT_OQ)));
        // (sy − lowestRow)·pitch + (sx − firstColumn), exact in double for inside lanes (0 up
        // to the plane's words).
        const __m256d index = Add(Mul(Sub(sy, lowestRow), pitch), Sub(sx, firstColumn));
        const __m256i bits = _mm256_sub_epi64(_mm256_castpd_si256(Add(index, magic)), _mm256_castpd_si256(magic));
        const __m256i lanes = _mm256_blendv_epi8(tint, bits, _mm256_castpd_si256(inside));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sources), lanes);
        // Neighbouring targets mostly share source lines: ask for the first and last lane's.
        _mm_prefetch(reinterpret_cast<const char*>(source + 4 * static_cast<std::uintptr_t>(sources[0])), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(source + 4 * static_cast<std::uintptr_t>(sources[3])), _MM_HINT_T0);
    }
    if (x <= x1) SwirlSourcesPlain(job, g, y, static_cast<int>(x), x1, k0, cosT, sinT, sources);
}

void SwirlStoreAvx2(const PixelJob& job, int y, int x0, int x1, const std::int64_t* sources) {
    const __m128i tint = _mm_set1_epi32(static_cast<int>(job.tint.bits));
    const __m256i none = _mm256_set1_epi64x(-1);
    const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    const int* source = reinterpret_cast<const int*>(job.source.Lowest());
    std::uint8_t* d = job.TargetAt(x0, y);
    std::int64_t x = x0;
    for (; x + 3 <= x1; x += 4, sources += 4, d += 16) {
        const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sources));
        const __m256i inside = _mm256_cmpgt_epi64(index, none);
        const __m128i mask = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(inside, lowHalves));
        // Lanes outside keep the tint and read nothing.
        const __m128i pixels = _mm256_mask_i64gather_epi32(tint, source, index, mask, 4);
        scintara::avx2::WriteColours(d, pixels);
    }
    if (x <= x1) SwirlStorePlain(job, y, static_cast<int>(x), x1, sources);
}

// The stores ask for the source lines kSourceAhead plan entries ahead (the first and last lane
// of each group of eight) and for the target row kRowAhead spans ahead: a tile's sources are
// new lines of copy 3, and each span writes another row of copy 2. On one thread this took a
// 4000 x 3000 picture from 2.6 to 1.2 ns a pixel and the viewer's photograph, whose copies
// stay in the shared cache, from 0.41 to 0.37.
constexpr std::ptrdiff_t kSourceAhead = 2048;
constexpr std::size_t kRowAhead = 8;

// Pixels x0..x1 of one span, its sources from `from` on (the band's end at `end`): eight at a
// time from an 8-wide gather of 32-bit indices, then four, then one by one.
void SwirlSpanGather(const PixelJob& job, const int* source, const SwirlSpan& span, const std::int32_t* from,
                     const std::int32_t* end) {
    const __m256i tint = _mm256_set1_epi32(static_cast<int>(job.tint.bits));
    const __m256i none = _mm256_set1_epi32(-1);
    std::uint8_t* d = job.TargetAt(span.x0, span.y);
    int x = span.x0;
    for (; x + 7 <= span.x1; x += 8, from += 8, d += 32) {
        if (end - from >= kSourceAhead + 8) {
            const std::int32_t* ahead = from + kSourceAhead;
            if (ahead[0] >= 0) _mm_prefetch(reinterpret_cast<const char*>(source + ahead[0]), _MM_HINT_T0);
            if (ahead[7] >= 0) _mm_prefetch(reinterpret_cast<const char*>(source + ahead[7]), _MM_HINT_T0);
        }
        const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        // Lanes outside keep the tint and read nothing.
        const __m256i pixels = _mm256_mask_i32gather_epi32(tint, source, index, _mm256_cmpgt_epi32(index, none), 4);
        scintara::avx2::WriteColours(d, pixels);
    }
    if (x + 3 <= span.x1) {
        const __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i pixels = _mm_mask_i32gather_epi32(_mm256_castsi256_si128(tint), source, index,
                                                        _mm_cmpgt_epi32(index, _mm256_castsi256_si128(none)), 4);
        scintara::avx2::WriteColours(d, pixels);
        x += 4, from += 4, d += 16;
    }
    for (; x <= span.x1; ++x, ++from, d += 4)
        WriteColour(d, *from < 0 ? job.tint : PixelWord{static_cast<std::uint32_t>(source[*from])});
}

// The pixels of a plan's spans. An 8-wide gather beat both four 64-bit lanes and one scalar
// load per pixel here, and a 16-wide AVX-512 gather with byte-masked stores was slower still.
void SwirlPlanStoreAvx2(const PixelJob& job, const SwirlSpan* spans, std::size_t count, const std::int32_t* sources) {
    if (count == 0) return;
    const int* source = reinterpret_cast<const int*>(job.source.Lowest());
    const SwirlSpan& last = spans[count - 1];
    const std::int32_t* end = sources + last.at + static_cast<std::size_t>(last.x1 - last.x0 + 1);
    for (std::size_t i = 0; i < count; ++i) {
        // No std::min here: a debug build would emit a copy of it that plain code may share.
        const SwirlSpan& ahead = spans[i + kRowAhead < count ? i + kRowAhead : count - 1];
        PrefetchSwirlRow(job, ahead.y, ahead.x0, ahead.x1);
        SwirlSpanGather(job, source, spans[i], sources + spans[i].at, end);
    }
}

void SwirlAnglesAvx2(const SwirlGeometry& g, int ady, int k0, int count, float* cosOut, float* sinOut) {
    const __m256d twist = Set(static_cast<double>(g.twist));
    const __m256d m = Set(g.m);
    const __m256d dy2 = Set(static_cast<double>(ady) * ady);
    for (int i = 0; i < count; i += 4) {
        const __m256d dx = _mm256_add_pd(Set(k0 + i), _mm256_set_pd(3, 2, 1, 0));
        const __m256d theta = _mm256_div_pd(Mul(twist, _mm256_sqrt_pd(Add(Mul(dx, dx), dy2))), m);
        __m256d c, s, ok;
        SinCos(theta, c, s, ok);
        alignas(16) float cosLanes[4], sinLanes[4];
        _mm_store_ps(cosLanes, _mm256_cvtpd_ps(c));
        _mm_store_ps(sinLanes, _mm256_cvtpd_ps(s));
        const int good = _mm256_movemask_pd(ok);
        // The last step may reach past count; its extra lanes are computed and dropped.
        for (int lane = 0; lane < 4 && i + lane < count; ++lane) {
            if ((good >> lane & 1) != 0) {
                cosOut[i + lane] = cosLanes[lane];
                sinOut[i + lane] = sinLanes[lane];
            } else {
                SwirlAnglePlain(g, k0 + i + lane, ady, cosOut[i + lane], sinOut[i + lane]);
            }
        }
    }
}

}  // namespace

void OverridePixelSwirlAvx2(PixelPaths& paths) {
    paths.swirlAngles = &SwirlAnglesAvx2;
    paths.swirlSources = &SwirlSourcesAvx2;
    paths.swirlStore = &SwirlStoreAvx2;
    paths.swirlPlanStore = &SwirlPlanStoreAvx2;
}

}  // namespace scintara::pixel

#else

namespace scintara::pixel {
void OverridePixelSwirlAvx2(PixelPaths&) {}
}  // namespace scintara::pixel

#endif
