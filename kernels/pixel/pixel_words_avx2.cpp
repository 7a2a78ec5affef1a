// AVX2 loops of the modes that treat a pixel as one 32-bit word: blur (with its fourth byte
// mixed as alpha, too, and the rounded mean of every byte for an alpha plane) and row wave, eight pixels per step (pixel_steps_avx2_p.h). The blur
// writes whole words and can stream them; the
// row wave keeps the spare bytes of copy 2, reads it anyway and stays cached.
#include "kernels/pixel/pixel_avx2_p.h"

#if SCINTARA_X86
#include <immintrin.h>

#include "kernels/pixel/pixel_steps_avx2_p.h"

namespace scintara::pixel {

namespace {

using avx2::Load8;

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

// The fourth bytes of eight neighbour words at p, as 32-bit lanes.
inline __m256i Fourth(const std::uint8_t* p) { return _mm256_srli_epi32(Load8(p), 24); }

// The rounded mean, ties to even, of the fourth bytes of the blur's neighbours, as 32-bit lanes.
template <int Level>
__m256i FourthMean(const std::uint8_t* s, std::ptrdiff_t row) {
    __m256i sum;
    int shift = 1;
    if constexpr (Level == 1) {
        sum = _mm256_add_epi32(Fourth(s - 4), Fourth(s + 4));
    } else if constexpr (Level == 2) {
        sum = _mm256_add_epi32(Fourth(s - row), Fourth(s + row));
    } else if constexpr (Level == 4) {
        sum = _mm256_add_epi32(_mm256_add_epi32(Fourth(s - row - 4), Fourth(s - row + 4)),
                               _mm256_add_epi32(Fourth(s + row - 4), Fourth(s + row + 4)));
        shift = 2;
    } else {
        const __m256i middle = _mm256_add_epi32(Fourth(s - 4), Fourth(s + 4));
        const __m256i below = _mm256_add_epi32(_mm256_add_epi32(Fourth(s - row - 4), Fourth(s - row)), Fourth(s - row + 4));
        const __m256i above = _mm256_add_epi32(_mm256_add_epi32(Fourth(s + row - 4), Fourth(s + row)), Fourth(s + row + 4));
        sum = _mm256_add_epi32(middle, _mm256_add_epi32(below, above));
        shift = 3;
    }
    // As RoundedShift: (sum + 2^(shift-1) - 1 + (sum >> shift & 1)) >> shift.
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m256i odd = _mm256_and_si256(_mm256_srl_epi32(sum, count), _mm256_set1_epi32(1));
    const __m256i bias = _mm256_set1_epi32((1 << (shift - 1)) - 1);
    return _mm256_srl_epi32(_mm256_add_epi32(_mm256_add_epi32(sum, bias), odd), count);
}

template <bool Stream, bool MixFourth, int Level>
void BlurLevel(const PixelJob& job, const PixelRect& rect) {
    const std::ptrdiff_t row = job.source.rowStep;
    if constexpr (MixFourth) {
        const __m256i colours = _mm256_set1_epi32(static_cast<int>(PixelWord::kColourBits));
        avx2::ForEachStep<Stream>(job, rect, &BlurMixingFourthPlain, [row, colours](const std::uint8_t* s, std::uint8_t*) {
            return _mm256_or_si256(_mm256_and_si256(BlurSum<Level>(s, row), colours),
                                   _mm256_slli_epi32(FourthMean<Level>(s, row), 24));
        });
    } else {
        avx2::ForEachStep<Stream>(job, rect, &BlurPlain,
                                  [row](const std::uint8_t* s, std::uint8_t*) { return BlurSum<Level>(s, row); });
    }
}

// The rounded mean, ties to even, of every byte of the blur's neighbours: each neighbour's
// bytes widened to 16 bits (at most eight of 255 sum to 2040), the sums rounded as RoundedShift
// does, and narrowed back in place.
template <int Level>
__m256i ByteMeans(const std::uint8_t* s, std::ptrdiff_t row) {
    constexpr int shift = Level == 8 ? 3 : Level == 4 ? 2 : 1;
    const std::ptrdiff_t level1[] = {-4, 4};
    const std::ptrdiff_t level2[] = {-row, row};
    const std::ptrdiff_t level4[] = {-row - 4, -row + 4, row - 4, row + 4};
    const std::ptrdiff_t level8[] = {-4, 4, -row - 4, -row, -row + 4, row - 4, row, row + 4};
    const std::ptrdiff_t* at = Level == 1 ? level1 : Level == 2 ? level2 : Level == 4 ? level4 : level8;
    constexpr int count = 1 << shift;
    const __m256i zero = _mm256_setzero_si256();
    __m256i low = zero, high = zero;
    for (int i = 0; i < count; ++i) {
        const __m256i bytes = Load8(s + at[i]);
        low = _mm256_add_epi16(low, _mm256_unpacklo_epi8(bytes, zero));
        high = _mm256_add_epi16(high, _mm256_unpackhi_epi8(bytes, zero));
    }
    const __m256i one = _mm256_set1_epi16(1), bias = _mm256_set1_epi16((1 << (shift - 1)) - 1);
    const auto round = [&](__m256i sum) {
        const __m256i odd = _mm256_and_si256(_mm256_srli_epi16(sum, shift), one);
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(sum, bias), odd), shift);
    };
    return _mm256_packus_epi16(round(low), round(high));
}

template <int Level>
void BlurMeanLevel(const PixelJob& job, const PixelRect& rect) {
    const std::ptrdiff_t row = job.source.rowStep;
    avx2::ForEachStep<false>(job, rect, &BlurMeanPlain,
                             [row](const std::uint8_t* s, std::uint8_t*) { return ByteMeans<Level>(s, row); });
}

void BlurMeanAvx2(const PixelJob& job, const PixelRect& rect) {
    switch (job.level) {
        case 1: BlurMeanLevel<1>(job, rect); break;
        case 2: BlurMeanLevel<2>(job, rect); break;
        case 4: BlurMeanLevel<4>(job, rect); break;
        default: BlurMeanLevel<8>(job, rect); break;
    }
}

template <bool Stream, bool MixFourth>
void BlurAvx2(const PixelJob& job, const PixelRect& rect) {
    // Streamed rows reach a 32-byte boundary in whole pixels only when every target row is
    // 4-byte aligned.
    if (Stream && (reinterpret_cast<std::uintptr_t>(job.target.origin) % 4 != 0 || job.target.rowStep % 4 != 0))
        return BlurAvx2<false, MixFourth>(job, rect);
    switch (job.level) {
        case 1: BlurLevel<Stream, MixFourth, 1>(job, rect); break;
        case 2: BlurLevel<Stream, MixFourth, 2>(job, rect); break;
        case 4: BlurLevel<Stream, MixFourth, 4>(job, rect); break;
        default: BlurLevel<Stream, MixFourth, 8>(job, rect); break;
    }
}

void RowWaveAvx2(const PixelJob& job, const PixelRect& rect) {
    avx2::ForEachStep<false>(
        job, rect, &RowWavePlain, [&job](int y) { return WaveSourceRow(job, y); },
        [&](const std::uint8_t* s, std::uint8_t* d) { return scintara::avx2::WithColours(Load8(d), Load8(s)); });
}

}  // namespace

void OverridePixelWordsAvx2(PixelPaths& paths, PixelStores stores) {
    const bool streamed = stores == PixelStores::Streamed;
    paths.blur = streamed ? &BlurAvx2<true, false> : &BlurAvx2<false, false>;
    paths.blurMixingFourth = streamed ? &BlurAvx2<true, true> : &BlurAvx2<false, true>;
    paths.blurMean = &BlurMeanAvx2;
    paths.rowWave = &RowWaveAvx2;
}

}  // namespace scintara::pixel

#else

namespace scintara::pixel {
void OverridePixelWordsAvx2(PixelPaths&, PixelStores) {}
}  // namespace scintara::pixel

#endif
