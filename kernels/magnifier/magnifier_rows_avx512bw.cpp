// The smooth zoom's two blends with AVX-512: two columns' four lanes in one vector of eight
// doubles, sixteen destination pixels per store. Every product is rounded before its sum and the
// conversion rounds in the current mode, as in the plain routines, so the bytes are theirs.
// They override the AVX2 entries after the processor check.
#include "kernels/magnifier/magnifier_rows_p.h"

#if SCINTARA_X86
// GCC 12 takes the undefined pass-through operand inside its own AVX-512 intrinsics for an
// uninitialised value; the warning says nothing about this code.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

namespace scintara::magnifier {

namespace {

// The bytes of a pixel that the zoom writes: blue, green and red of each of sixteen pixels (all
// four when the fourth is carried).
constexpr __mmask64 kColourBytes = 0x7777777777777777ull;

// Column k alone, as the plain routine does it.
void BlendColumn(const SmoothColumns& columns, const std::uint8_t* sourceRow, double* out, std::int32_t k) {
    double* lanes = out + kLanes * k;
    const std::int32_t index = columns.index[k];
    for (int c = 0; c < kLanes; ++c) {
        if (index < 0) {
            lanes[c] = 0.0;
            continue;
        }
        const double low = sourceRow[4 * index + c];
        lanes[c] = low + (static_cast<double>(sourceRow[4 * index + 4 + c]) - low) * columns.weight[k];
    }
}

// out[column][lane] for columns i and i + 1: p0 + (p1 - p0) * weight, p0 and p1 the column's
// two source pixels, widened; a column without a source gets 0. Eight columns per step, whose
// indices are looked at together; a step with a column without a source goes column by column.
void BlendColumns(const SmoothColumns& columns, const std::uint8_t* sourceRow, double* out) {
    const std::int32_t* indices = columns.index;
    const double* weights = columns.weight;
    // Lanes 0-3 and 8-11 of the widened pairs are the lower pixels, 4-7 and 12-15 the upper.
    const __m512i lowerFirst = _mm512_setr_epi32(0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15);
    std::int32_t i = 0;
    for (; i + 8 <= columns.count; i += 8) {
        if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(indices + i)))) != 0) {
            for (std::int32_t k = i; k < i + 8; ++k) BlendColumn(columns, sourceRow, out, k);
            continue;
        }
        const __m512d weight8 = _mm512_loadu_pd(weights + i);
        for (int j = 0; j < 8; j += 2) {
            std::uint64_t pairA, pairB;
            __builtin_memcpy(&pairA, sourceRow + 4 * indices[i + j], 8);
            __builtin_memcpy(&pairB, sourceRow + 4 * indices[i + j + 1], 8);
            const __m512i wide = _mm512_permutexvar_epi32(
                lowerFirst, _mm512_cvtepu8_epi32(_mm_set_epi64x(static_cast<long long>(pairB), static_cast<long long>(pairA))));
            const __m512d p0 = _mm512_cvtepi32_pd(_mm512_castsi512_si256(wide));
            const __m512d step = _mm512_sub_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(wide, 1)), p0);
            // Column i + j's weight in the lower four lanes, column i + j + 1's in the upper.
            const __m512d weight = _mm512_permutexvar_pd(_mm512_set_epi64(j + 1, j + 1, j + 1, j + 1, j, j, j, j), weight8);
            _mm512_storeu_pd(out + kLanes * (i + j), _mm512_add_pd(p0, _mm512_mul_pd(step, weight)));
        }
    }
    for (; i < columns.count; ++i) BlendColumn(columns, sourceRow, out, i);
}

// Sixteen columns per step: their lower rows and differences are loaded once for all targets;
// the conversion rounds in the current mode, as RoundToByte does, and the saturating narrowings
// clamp to 0..255 as it does.
void BlendRows(const SmoothColumns& columns, const double* lower, const double* upper,
               const BlendTarget* targets, int targetCount, std::uint32_t tint, FourthByte fourth) {
    const __m512i colour = _mm512_set1_epi32(static_cast<int>(tint));
    const __mmask64 written = fourth == FourthByte::Written ? ~0ull : kColourBytes;
    const __m512i zero = _mm512_setzero_si512();
    const __m512i byteMax = _mm512_set1_epi16(255);
    const __m512i pixelOrder = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    std::int32_t i = 0;
    for (; i + 16 <= columns.count; i += 16) {
        __m512d low[8], step[8];
        for (int k = 0; k < 8; ++k) {
            low[k] = _mm512_loadu_pd(lower + kLanes * (i + 2 * k));
            step[k] = _mm512_sub_pd(_mm512_loadu_pd(upper + kLanes * (i + 2 * k)), low[k]);
        }
        const __m512i index = _mm512_loadu_si512(columns.index + i);
        const __mmask16 outside = _mm512_cmplt_epi32_mask(index, zero);
        for (int t = 0; t < targetCount; ++t) {
            const __m512d w = _mm512_set1_pd(targets[t].weight);
            __m512i lanes[4];  // pixels 4q .. 4q + 3, one per 128-bit lane
            for (int q = 0; q < 4; ++q) {
                const __m256i first = _mm512_cvtpd_epi32(_mm512_add_pd(low[2 * q], _mm512_mul_pd(step[2 * q], w)));
                const __m256i second =
                    _mm512_cvtpd_epi32(_mm512_add_pd(low[2 * q + 1], _mm512_mul_pd(step[2 * q + 1], w)));
                lanes[q] = _mm512_inserti64x4(_mm512_castsi256_si512(first), second, 1);
            }
            // Narrowed to 0..65535, then to 0..255 (the minimum keeps the signed second narrowing
            // from taking large words for negative ones): 128-bit lane p then holds pixels p, 4 + p,
            // 8 + p and 12 + p, which the permutation puts in order.
            const __m512i words01 = _mm512_min_epu16(_mm512_packus_epi32(lanes[0], lanes[1]), byteMax);
            const __m512i words23 = _mm512_min_epu16(_mm512_packus_epi32(lanes[2], lanes[3]), byteMax);
            const __m512i pixels = _mm512_permutexvar_epi32(pixelOrder, _mm512_packus_epi16(words01, words23));
            _mm512_mask_storeu_epi8(targets[t].dest + 4 * i, written, _mm512_mask_mov_epi32(pixels, outside, colour));
        }
    }
    for (; i < columns.count; ++i)
        for (int t = 0; t < targetCount; ++t) BlendRowsPixel(columns, i, lower, upper, targets[t], tint, fourth);
}

}  // namespace

void OverrideZoomRowsAvx512Bw(ZoomRows& rows) {
    rows.blendColumns = BlendColumns;
    rows.blendRows = BlendRows;
}

}  // namespace scintara::magnifier

#else

namespace scintara::magnifier {
void OverrideZoomRowsAvx512Bw(ZoomRows&) {}
}  // namespace scintara::magnifier

#endif
