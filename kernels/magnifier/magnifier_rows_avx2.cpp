// The magnifier's row routines with AVX2 (no FMA: every product is rounded before its sum, as
// in the plain routines); they override the plain entries after the processor check.
#include "kernels/magnifier/magnifier_rows_p.h"

#if SCINTARA_X86
#include <immintrin.h>

#include "kernels/colour_value_avx2_p.h"

namespace scintara::magnifier {

namespace {

void FillTint(std::uint8_t* dest, std::int32_t count, std::uint32_t tint, FourthByte fourth) {
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(tint));
    const __m256i written = _mm256_set1_epi32(static_cast<int>(WrittenBits(fourth)));
    std::int32_t i = 0;
    for (; i + 8 <= count; i += 8) scintara::avx2::WriteBytes(dest + 4 * i, colour, written);
    for (; i < count; ++i) WriteWord(dest + 4 * i, tint, fourth);
}

// A group whose sources lie in one window of 8 adjacent pixels is a permutation of one load;
// any other group is gathered, with the tint in the lanes that have no source.
void NearestRow(const NearestColumns& columns, const std::uint8_t* sourceRow,
                              std::uint8_t* dest, std::uint32_t tint, FourthByte fourth) {
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(tint));
    const __m256i written = _mm256_set1_epi32(static_cast<int>(WrittenBits(fourth)));
    const std::int32_t groups = columns.count / kGroupColumns;
    for (std::int32_t g = 0; g < groups; ++g) {
        const __m256i index =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.index + g * kGroupColumns));
        const std::int32_t window = columns.window[g];
        __m256i pixels;
        if (window >= 0) {
            const __m256i near =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sourceRow + 4 * window));
            pixels = _mm256_permutevar8x32_epi32(near, _mm256_sub_epi32(index, _mm256_set1_epi32(window)));
        } else {
            const __m256i inside = _mm256_cmpgt_epi32(index, _mm256_set1_epi32(-1));
            pixels = _mm256_mask_i32gather_epi32(colour, reinterpret_cast<const int*>(sourceRow),
                                                 index, inside, 4);
        }
        scintara::avx2::WriteBytes(dest + 4 * g * kGroupColumns, pixels, written);
    }
    for (std::int32_t i = groups * kGroupColumns; i < columns.count; ++i)
        NearestPixel(columns, i, sourceRow, dest, tint, fourth);
}

// One column per step: its two source pixels widen to 4 + 4 doubles. Neighbouring columns
// that share their source pair (any zoom above 1) reuse the widened pair.
void BlendColumns(const SmoothColumns& columns, const std::uint8_t* sourceRow, double* out) {
    const std::int32_t* indices = columns.index;
    const double* weights = columns.weight;
    std::int32_t widened = -1;
    __m256d p0 = _mm256_setzero_pd(), step = _mm256_setzero_pd();
    for (std::int32_t i = 0; i < columns.count; ++i) {
        double* lanes = out + kLanes * i;
        const std::int32_t index = indices[i];
        if (index < 0) {
            _mm256_storeu_pd(lanes, _mm256_setzero_pd());
            continue;
        }
        if (index != widened) {
            const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(sourceRow + 4 * index));
            const __m256i wide = _mm256_cvtepu8_epi32(pair);
            p0 = _mm256_cvtepi32_pd(_mm256_castsi256_si128(wide));
            step = _mm256_sub_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(wide, 1)), p0);
            widened = index;
        }
        _mm256_storeu_pd(lanes, _mm256_add_pd(p0, _mm256_mul_pd(step, _mm256_broadcast_sd(weights + i))));
    }
}

// Four columns per step: their lower rows and differences are loaded once for all targets; the
// conversion rounds in the current mode, as RoundToByte does, and the saturating packs clamp.
void BlendRows(const SmoothColumns& columns, const double* lower, const double* upper,
                             const BlendTarget* targets, int targetCount, std::uint32_t tint, FourthByte fourth) {
    const __m128i colour = _mm_set1_epi32(static_cast<int>(tint));
    const __m128i written = _mm_set1_epi32(static_cast<int>(WrittenBits(fourth)));
    std::int32_t i = 0;
    for (; i + 4 <= columns.count; i += 4) {
        __m256d low[4], step[4];
        for (int k = 0; k < 4; ++k) {
            low[k] = _mm256_loadu_pd(lower + kLanes * (i + k));
            step[k] = _mm256_sub_pd(_mm256_loadu_pd(upper + kLanes * (i + k)), low[k]);
        }
        const __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns.index + i));
        const __m128i outside = _mm_cmplt_epi32(index, _mm_setzero_si128());
        for (int t = 0; t < targetCount; ++t) {
            const __m256d w = _mm256_set1_pd(targets[t].weight);
            __m128i lanes[4];
            for (int k = 0; k < 4; ++k)
                lanes[k] = _mm256_cvtpd_epi32(_mm256_add_pd(low[k], _mm256_mul_pd(step[k], w)));
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(lanes[0], lanes[1]),
                                                   _mm_packs_epi32(lanes[2], lanes[3]));
            scintara::avx2::WriteBytes(targets[t].dest + 4 * i, _mm_blendv_epi8(bytes, colour, outside), written);
        }
    }
    for (; i < columns.count; ++i)
        for (int t = 0; t < targetCount; ++t) BlendRowsPixel(columns, i, lower, upper, targets[t], tint, fourth);
}

}  // namespace

void OverrideZoomRowsAvx2(ZoomRows& rows) {
    rows.fillTint = FillTint;
    rows.nearestRow = NearestRow;
    rows.blendColumns = BlendColumns;
    rows.blendRows = BlendRows;
}

}  // namespace scintara::magnifier

#else

namespace scintara::magnifier {
void OverrideZoomRowsAvx2(ZoomRows&) {}
}  // namespace scintara::magnifier

#endif
