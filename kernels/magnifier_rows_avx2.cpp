// The magnifier's row routines with AVX2 (no FMA: every product is rounded before its sum, as
// in the plain routines). Each function carries the target attribute, so this file needs no
// special flags and nothing here runs unless the dispatcher has seen AVX2.
#include <immintrin.h>

#include "kernels/magnifier_rows.h"

#define SCINTARA_AVX2 __attribute__((target("avx2")))

namespace scintara::zoom {

namespace {

// Stores `colours` over 8 pixels, keeping each pixel's spare byte.
SCINTARA_AVX2 void StoreColours8(std::uint8_t* dest, __m256i colours) {
    auto* p = reinterpret_cast<__m256i*>(dest);
    const __m256i kept = _mm256_loadu_si256(p);
    _mm256_storeu_si256(p, _mm256_blendv_epi8(kept, colours, _mm256_set1_epi32(0x00FFFFFF)));
}

SCINTARA_AVX2 void StoreColours4(std::uint8_t* dest, __m128i colours) {
    auto* p = reinterpret_cast<__m128i*>(dest);
    const __m128i kept = _mm_loadu_si128(p);
    _mm_storeu_si128(p, _mm_blendv_epi8(kept, colours, _mm_set1_epi32(0x00FFFFFF)));
}

SCINTARA_AVX2 void FillBackground(std::uint8_t* dest, std::int32_t count, std::uint32_t background) {
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(background));
    std::int32_t i = 0;
    for (; i + 8 <= count; i += 8) StoreColours8(dest + 4 * i, colour);
    for (; i < count; ++i) WriteBackgroundPixel(dest + 4 * i, background);
}

// A group whose sources lie in one window of 8 adjacent pixels is a permutation of one load;
// any other group is gathered, with the background in the lanes that have no source.
SCINTARA_AVX2 void NearestRow(const NearestColumns& columns, const std::uint8_t* sourceRow,
                              std::uint8_t* dest, std::uint32_t background) {
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(background));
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
        StoreColours8(dest + 4 * g * kGroupColumns, pixels);
    }
    for (std::int32_t i = groups * kGroupColumns; i < columns.count; ++i)
        NearestPixel(columns, i, sourceRow, dest, background);
}

// One column per step: its two source pixels widen to 4 + 4 doubles.
SCINTARA_AVX2 void BlendColumns(const SmoothColumns& columns, const std::uint8_t* sourceRow, double* out) {
    for (std::int32_t i = 0; i < columns.count; ++i) {
        double* lanes = out + kLanes * i;
        const std::int32_t index = columns.index[i];
        if (index < 0) {
            _mm256_storeu_pd(lanes, _mm256_setzero_pd());
            continue;
        }
        const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(sourceRow + 4 * index));
        const __m256i wide = _mm256_cvtepu8_epi32(pair);
        const __m256d p0 = _mm256_cvtepi32_pd(_mm256_castsi256_si128(wide));
        const __m256d p1 = _mm256_cvtepi32_pd(_mm256_extracti128_si256(wide, 1));
        const __m256d weight = _mm256_set1_pd(static_cast<double>(columns.weight[i]));
        _mm256_storeu_pd(lanes, _mm256_add_pd(p0, _mm256_mul_pd(_mm256_sub_pd(p1, p0), weight)));
    }
}

SCINTARA_AVX2 void SubtractRows(const double* lower, const double* upper, double* out, std::int32_t count) {
    for (std::int32_t i = 0; i < kLanes * count; i += 4)
        _mm256_storeu_pd(out + i, _mm256_sub_pd(_mm256_loadu_pd(upper + i), _mm256_loadu_pd(lower + i)));
}

// The rounded lanes of one column as 4 int32.
SCINTARA_AVX2 __m128i BlendColumnLanes(const double* lower, const double* difference, __m256d weight) {
    const __m256d value =
        _mm256_add_pd(_mm256_loadu_pd(lower), _mm256_mul_pd(_mm256_loadu_pd(difference), weight));
    return _mm256_cvttpd_epi32(_mm256_round_pd(value, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

// Four columns per step; the saturating packs clamp to 0..255.
SCINTARA_AVX2 void BlendRows(const SmoothColumns& columns, const double* lower, const double* difference,
                             float weight, std::uint8_t* dest, std::uint32_t background) {
    const __m256d w = _mm256_set1_pd(static_cast<double>(weight));
    const __m128i colour = _mm_set1_epi32(static_cast<int>(background));
    std::int32_t i = 0;
    for (; i + 4 <= columns.count; i += 4) {
        const double* lo = lower + kLanes * i;
        const double* diff = difference + kLanes * i;
        const __m128i c0 = BlendColumnLanes(lo, diff, w);
        const __m128i c1 = BlendColumnLanes(lo + kLanes, diff + kLanes, w);
        const __m128i c2 = BlendColumnLanes(lo + 2 * kLanes, diff + 2 * kLanes, w);
        const __m128i c3 = BlendColumnLanes(lo + 3 * kLanes, diff + 3 * kLanes, w);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c3));
        const __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns.index + i));
        const __m128i outside = _mm_cmplt_epi32(index, _mm_setzero_si128());
        StoreColours4(dest + 4 * i, _mm_blendv_epi8(bytes, colour, outside));
    }
    for (; i < columns.count; ++i) BlendRowsPixel(columns, i, lower, difference, weight, dest, background);
}

constexpr ZoomRows kAvx2Rows{FillBackground, NearestRow, BlendColumns, SubtractRows, BlendRows};

}  // namespace

const ZoomRows& Avx2ZoomRows() { return kAvx2Rows; }

}  // namespace scintara::zoom
