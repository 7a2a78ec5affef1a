// The glow lens in layers with AVX2: a chunk's 16 pixels as two vectors of 8, their blue,
// green and red in 32-bit lanes, every hit the exact integer product and rounding of the
// AVX-512 path.
#include "kernels/colour/colour_lens_layers_p.h"

#if SCINTARA_X86
#include <immintrin.h>

namespace scintara::colour::avx2 {

namespace {

// One hit on 8 channels v <= 255 with multipliers m < 2^24: v·m / 2^23 rounded to the nearest
// whole number, ties to even, and c where that is above 255 (the quotient stays below 512, so
// a signed compare serves).
__m256i Hit(__m256i v, __m256i m, __m256i c) {
    const __m256i product = _mm256_mullo_epi32(v, m);
    const __m256i odd = _mm256_and_si256(_mm256_srli_epi32(product, 23), _mm256_set1_epi32(1));
    const __m256i biased = _mm256_add_epi32(_mm256_add_epi32(product, _mm256_set1_epi32(0x3FFFFF)), odd);
    const __m256i rounded = _mm256_srli_epi32(biased, 23);
    return _mm256_blendv_epi8(rounded, c, _mm256_cmpgt_epi32(rounded, _mm256_set1_epi32(255)));
}

struct Tint {
    __m256i blue, green, red;
};

// Lanes first .. end − 1 of the 8 pixels at `pixels` (outside 0..7 they are left out); the
// spare bytes stay as they are.
void PaintHalf(std::uint8_t* pixels, int first, int end, const std::uint32_t* multipliers, int layers,
               const Tint& tint) {
    const __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i lanes = _mm256_and_si256(_mm256_cmpgt_epi32(index, _mm256_set1_epi32(first - 1)),
                                           _mm256_cmpgt_epi32(_mm256_set1_epi32(end), index));
    auto* at = reinterpret_cast<int*>(pixels);
    const __m256i word = _mm256_maskload_epi32(at, lanes);
    const __m256i byte = _mm256_set1_epi32(0xFF);
    __m256i blue = _mm256_and_si256(word, byte);
    __m256i green = _mm256_and_si256(_mm256_srli_epi32(word, 8), byte);
    __m256i red = _mm256_and_si256(_mm256_srli_epi32(word, 16), byte);
    for (int k = 0; k < layers; ++k) {
        const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(multipliers + kLensChunkPixels * k));
        blue = Hit(blue, m, tint.blue);
        green = Hit(green, m, tint.green);
        red = Hit(red, m, tint.red);
    }
    const __m256i spare = _mm256_and_si256(word, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m256i bgr = _mm256_or_si256(_mm256_or_si256(blue, _mm256_slli_epi32(green, 8)), _mm256_slli_epi32(red, 16));
    _mm256_maskstore_epi32(at, lanes, _mm256_or_si256(spare, bgr));
}

}  // namespace

void PaintLensLayers(const LensLayerSpan& layers, const WorkingCopy& copy, std::int64_t centreX,
                     std::int64_t centreY, const PaintColour& tint) {
    const Tint channels{_mm256_set1_epi32(tint.blue), _mm256_set1_epi32(tint.green), _mm256_set1_epi32(tint.red)};
    constexpr int kHalf = kLensChunkPixels / 2;
    ForEachLensChunk(layers, copy, centreX, centreY,
                     [&](std::uint8_t* pixels, int first, int end, const std::uint32_t* multipliers, int count) {
                         if (first < kHalf) PaintHalf(pixels, first, end, multipliers, count, channels);
                         if (end > kHalf)
                             PaintHalf(pixels + 4 * kHalf, first - kHalf, end - kHalf, multipliers + kHalf, count, channels);
                     });
}

}  // namespace scintara::colour::avx2

#else

namespace scintara::colour::avx2 {
// Never called: no processor without x86 has the path.
void PaintLensLayers(const LensLayerSpan&, const WorkingCopy&, std::int64_t, std::int64_t, const PaintColour&) {}
}  // namespace scintara::colour::avx2

#endif
