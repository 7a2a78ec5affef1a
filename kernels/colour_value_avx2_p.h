// Pixel words in AVX2 lanes; only for the AVX2 files (built for AVX2 by their name).
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "kernels/colour_value_p.h"

namespace scintara::avx2 {

// Blue, green and red of `colours` with the fourth bytes of `old`, lane by lane.
inline __m256i WithColours(__m256i old, __m256i colours) {
    return _mm256_blendv_epi8(old, colours, _mm256_set1_epi32(static_cast<int>(PixelWord::kColourBits)));
}
inline __m128i WithColours(__m128i old, __m128i colours) {
    return _mm_blendv_epi8(old, colours, _mm_set1_epi32(static_cast<int>(PixelWord::kColourBits)));
}

// Writes blue, green and red of eight (four) pixel words to the pixels at `pixels` and keeps
// their fourth bytes.
inline void WriteColours(std::uint8_t* pixels, __m256i colours) {
    auto* at = reinterpret_cast<__m256i*>(pixels);
    _mm256_storeu_si256(at, WithColours(_mm256_loadu_si256(at), colours));
}
inline void WriteColours(std::uint8_t* pixels, __m128i colours) {
    auto* at = reinterpret_cast<__m128i*>(pixels);
    _mm_storeu_si128(at, WithColours(_mm_loadu_si128(at), colours));
}

// Writes the bytes of eight (four) pixel words that `written` selects (whole bytes, 0xFF or 0)
// and keeps the others.
inline void WriteBytes(std::uint8_t* pixels, __m256i words, __m256i written) {
    auto* at = reinterpret_cast<__m256i*>(pixels);
    _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at), words, written));
}
inline void WriteBytes(std::uint8_t* pixels, __m128i words, __m128i written) {
    auto* at = reinterpret_cast<__m128i*>(pixels);
    _mm_storeu_si128(at, _mm_blendv_epi8(_mm_loadu_si128(at), words, written));
}

}  // namespace scintara::avx2
