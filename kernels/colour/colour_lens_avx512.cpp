// The glow lens in layers with AVX-512 F: 16 pixels of a lens row per vector, their blue, green
// and red in 32-bit lanes, every hit one exact integer product and rounding.
#include "kernels/colour/colour_lens_layers_p.h"

#if SCINTARA_X86
#include <immintrin.h>

// GCC 12's AVX-512 headers start some results from a self-initialised "undefined" vector, which
// -Wmaybe-uninitialized reports wherever they are inlined; every lane is written before use.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace scintara::colour::avx512 {

namespace {

// One hit on 16 channels v <= 255 with multipliers m < 2^24: v·m / 2^23 rounded to the nearest
// whole number, ties to even (add just under a half, and the last bit of the truncated
// quotient, before truncating; v·m + 2^22 stays below 2^32), and c where that is above 255.
__m512i Hit(__m512i v, __m512i m, __m512i c) {
    const __m512i product = _mm512_mullo_epi32(v, m);
    const __m512i odd = _mm512_and_si512(_mm512_srli_epi32(product, 23), _mm512_set1_epi32(1));
    const __m512i biased = _mm512_add_epi32(_mm512_add_epi32(product, _mm512_set1_epi32(0x3FFFFF)), odd);
    const __m512i rounded = _mm512_srli_epi32(biased, 23);
    return _mm512_mask_mov_epi32(rounded, _mm512_cmpgt_epu32_mask(rounded, _mm512_set1_epi32(255)), c);
}

struct Tint {
    __m512i blue, green, red;
};

// The chunk's layers on the masked pixels at `pixels`; the spare bytes stay as they are.
void PaintChunk(std::uint8_t* pixels, __mmask16 lanes, const std::uint32_t* multipliers, int layers,
                const Tint& tint) {
    const __m512i word = _mm512_maskz_loadu_epi32(lanes, pixels);
    const __m512i byte = _mm512_set1_epi32(0xFF);
    __m512i blue = _mm512_and_si512(word, byte);
    __m512i green = _mm512_and_si512(_mm512_srli_epi32(word, 8), byte);
    __m512i red = _mm512_and_si512(_mm512_srli_epi32(word, 16), byte);
    for (int k = 0; k < layers; ++k) {
        const __m512i m = _mm512_loadu_si512(multipliers + kLensChunkPixels * k);
        blue = Hit(blue, m, tint.blue);
        green = Hit(green, m, tint.green);
        red = Hit(red, m, tint.red);
    }
    const __m512i spare = _mm512_and_si512(word, _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m512i bgr = _mm512_or_si512(_mm512_or_si512(blue, _mm512_slli_epi32(green, 8)),
                                        _mm512_slli_epi32(red, 16));
    _mm512_mask_storeu_epi32(pixels, lanes, _mm512_or_si512(spare, bgr));
}

}  // namespace

void PaintLensLayers(const LensLayerSpan& layers, const WorkingCopy& copy, std::int64_t centreX,
                     std::int64_t centreY, const PaintColour& tint) {
    const Tint channels{_mm512_set1_epi32(tint.blue), _mm512_set1_epi32(tint.green), _mm512_set1_epi32(tint.red)};
    ForEachLensChunk(layers, copy, centreX, centreY,
                     [&](std::uint8_t* pixels, int first, int end, const std::uint32_t* multipliers, int count) {
                         const auto lanes = static_cast<__mmask16>(((1u << end) - 1) & ~((1u << first) - 1));
                         PaintChunk(pixels, lanes, multipliers, count, channels);
                     });
}

}  // namespace scintara::colour::avx512

#else

namespace scintara::colour::avx512 {
// Never called: no processor without x86 has the path.
void PaintLensLayers(const LensLayerSpan&, const WorkingCopy&, std::int64_t, std::int64_t, const PaintColour&) {}
}  // namespace scintara::colour::avx512

#endif
