// AVX2 loops of the modes that treat a pixel as one 32-bit word: blur and row wave. Eight
// pixels per step; the columns left after the last full step go through the plain loop.
#include <immintrin.h>

#include "kernels/pixel_avx2.h"

// AVX2 for the code below only: inline functions of the headers above stay baseline code, so
// none of their out-of-line copies can carry AVX2 into the plain path.
#pragma GCC target("avx2")

namespace scintara {

namespace {

__m256i Load8(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
void Store8(std::uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// floor(b / 2^Shift) for every byte of eight neighbour words at p.
template <int Shift>
__m256i Fraction(const std::uint8_t* p) {
    const __m256i keep = _mm256_set1_epi8(static_cast<char>((0xFF << Shift) & 0xFF));
    return _mm256_srli_epi32(_mm256_and_si256(Load8(p), keep), Shift);
}

template <int Level>
__m256i BlurSum(const std::uint8_t* s, std::ptrdiff_t row) {
    if constexpr (Level == 1) {
        return _mm256_add_epi32(Fraction<1>(s - 4), Fraction<1>(s + 4));
    } else if constexpr (Level == 2) {
        return _mm256_add_epi32(Fraction<1>(s - row), Fraction<1>(s + row));
    } else if constexpr (Level == 4) {
        const __m256i below = _mm256_add_epi32(Fraction<2>(s - row - 4), Fraction<2>(s - row + 4));
        const __m256i above = _mm256_add_epi32(Fraction<2>(s + row - 4), Fraction<2>(s + row + 4));
        return _mm256_add_epi32(below, above);
    } else {
        const __m256i middle = _mm256_add_epi32(Fraction<3>(s - 4), Fraction<3>(s + 4));
        const __m256i below = _mm256_add_epi32(
            _mm256_add_epi32(Fraction<3>(s - row - 4), Fraction<3>(s - row)), Fraction<3>(s - row + 4));
        const __m256i above = _mm256_add_epi32(
            _mm256_add_epi32(Fraction<3>(s + row - 4), Fraction<3>(s + row)), Fraction<3>(s + row + 4));
        return _mm256_add_epi32(middle, _mm256_add_epi32(below, above));
    }
}

template <int Level>
void BlurLevel(const PixelJob& job, const PixelRect& rect) {
    const std::ptrdiff_t row = 4 * static_cast<std::ptrdiff_t>(job.width);
    for (int y = rect.y0; y <= rect.y1; ++y) {
        const std::uint8_t* s = job.source + job.Offset(rect.x0, y);
        std::uint8_t* d = job.target + job.Offset(rect.x0, y);
        int x = rect.x0;
        for (; x + 7 <= rect.x1; x += 8, s += 32, d += 32) Store8(d, BlurSum<Level>(s, row));
        if (x <= rect.x1) BlurPlain(job, {x, rect.x1, y, y});
    }
}

}  // namespace

void BlurAvx2(const PixelJob& job, const PixelRect& rect) {
    switch (job.level) {
        case 1: BlurLevel<1>(job, rect); break;
        case 2: BlurLevel<2>(job, rect); break;
        case 4: BlurLevel<4>(job, rect); break;
        default: BlurLevel<8>(job, rect); break;
    }
}

void RowWaveAvx2(const PixelJob& job, const PixelRect& rect) {
    const __m256i spare = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (int y = rect.y0; y <= rect.y1; ++y) {
        const std::uint8_t* s = job.source + job.Offset(rect.x0, WaveSourceRow(job, y));
        std::uint8_t* d = job.target + job.Offset(rect.x0, y);
        int x = rect.x0;
        for (; x + 7 <= rect.x1; x += 8, s += 32, d += 32)
            Store8(d, _mm256_blendv_epi8(Load8(s), Load8(d), spare));
        if (x <= rect.x1) RowWavePlain(job, {x, rect.x1, y, y});
    }
}

}  // namespace scintara
