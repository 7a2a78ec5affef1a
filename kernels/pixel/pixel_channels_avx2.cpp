// AVX2 loops of the modes that compute blue, green and red in 16-bit lanes: edge detection,
// diagonal edge and relief. Eight pixels per step: the 32 bytes are split into two halves of
// 16-bit lanes (unpacklo/unpackhi), weighted pairs of neighbours are summed with one
// multiply-add of byte pairs, and packus brings the halves back with the clamp to 0..255.
// The spare byte of copy 2 is kept, so copy 2 is read anyway and its rows stay cached.
#include "kernels/pixel/pixel_avx2_p.h"

#if SCINTARA_X86
#include <immintrin.h>

#include "kernels/pixel/pixel_steps_avx2_p.h"

namespace scintara::pixel {

namespace {

using avx2::Load8;

// Two halves of 16-bit lanes; lo holds pixels 0, 1, 4, 5 and hi pixels 2, 3, 6, 7.
struct Halves {
    __m256i lo, hi;
};

Halves Add(Halves a, Halves b) { return {_mm256_add_epi16(a.lo, b.lo), _mm256_add_epi16(a.hi, b.hi)}; }
Halves Sub(Halves a, Halves b) { return {_mm256_sub_epi16(a.lo, b.lo), _mm256_sub_epi16(a.hi, b.hi)}; }

// wa·a + wb·b per byte lane, as 16-bit lanes: wa and wb are signed byte weights.
Halves Weighted(__m256i a, __m256i b, __m256i weights) {
    return {_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), weights),
            _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), weights)};
}
__m256i Weights(int wa, int wb) {
    return _mm256_set1_epi16(static_cast<short>((wa & 0xFF) | (wb & 0xFF) << 8));
}

// The tint's channels as 16-bit lanes blue, green, red, 0 of each pixel.
__m256i Tint16(PixelWord tint) {
    const __m256i bytes = _mm256_set1_epi32(static_cast<int>(tint.bits & PixelWord::kColourBits));
    return _mm256_unpacklo_epi8(bytes, _mm256_setzero_si256());
}

// Packs to bytes with the clamp to 0..255 and puts blue, green and red over the target's words.
__m256i Channels(const std::uint8_t* d, Halves v) { return scintara::avx2::WithColours(Load8(d), _mm256_packus_epi16(v.lo, v.hi)); }

void EdgeDetectAvx2(const PixelJob& job, const PixelRect& rect) {
    const std::ptrdiff_t row = job.source.rowStep;
    const __m256i tint = Tint16(job.tint);
    const __m256i centreLeft = Weights(8, -1);
    const __m256i pair = Weights(-1, -1);
    const __m256i single = Weights(-1, 0);
    const __m256i zero = _mm256_setzero_si256();
    avx2::ForEachStep<false>(job, rect, &EdgeDetectPlain, [&](const std::uint8_t* s, std::uint8_t* d) {
        Halves v = Weighted(Load8(s), Load8(s - 4), centreLeft);
        v = Add(v, Weighted(Load8(s + 4), Load8(s - row), pair));
        v = Add(v, Weighted(Load8(s - row - 4), Load8(s - row + 4), pair));
        v = Add(v, Weighted(Load8(s + row), Load8(s + row - 4), pair));
        v = Add(v, Weighted(Load8(s + row + 4), zero, single));
        return Channels(d, Add(v, {tint, tint}));
    });
}

void DiagonalEdgeAvx2(const PixelJob& job, const PixelRect& rect) {
    const std::ptrdiff_t upRight = job.source.rowStep + 4;
    const __m256i tint = Tint16(job.tint);
    const __m256i difference = Weights(1, -1);
    avx2::ForEachStep<false>(job, rect, &DiagonalEdgePlain, [&](const std::uint8_t* s, std::uint8_t* d) {
        const Halves v = Sub(Weighted(Load8(s), Load8(s + upRight), difference), {tint, tint});
        return Channels(d, {_mm256_abs_epi16(v.lo), _mm256_abs_epi16(v.hi)});
    });
}

void ReliefAvx2(const PixelJob& job, const PixelRect& rect) {
    const std::ptrdiff_t row = job.source.rowStep;
    const __m256i tint = Tint16(job.tint);
    const __m256i plus50 = _mm256_set1_epi16(50);
    const __m256i max255 = _mm256_set1_epi16(255);
    const __m256i ones = Weights(1, 1);
    const __m256i twoMinusOne = Weights(2, -1);
    const __m256i oneMinusTwo = Weights(1, -2);
    const __m256i minusOne = Weights(-1, 0);
    const __m256i zero = _mm256_setzero_si256();
    // Above 255 takes the tint's channel; below 0 is left to the packing clamp.
    const auto settle = [&](__m256i sum) {
        const __m256i v = _mm256_add_epi16(_mm256_srai_epi16(sum, 1), plus50);
        return _mm256_blendv_epi8(v, tint, _mm256_cmpgt_epi16(v, max255));
    };
    avx2::ForEachStep<false>(job, rect, &ReliefPlain, [&](const std::uint8_t* s, std::uint8_t* d) {
        Halves v = Weighted(Load8(s), Load8(s + row), ones);
        v = Add(v, Weighted(Load8(s + row + 4), Load8(s - 4), twoMinusOne));
        v = Add(v, Weighted(Load8(s + 4), Load8(s - row - 4), oneMinusTwo));
        v = Add(v, Weighted(Load8(s - row), zero, minusOne));
        return Channels(d, {settle(v.lo), settle(v.hi)});
    });
}


}  // namespace

void OverridePixelChannelsAvx2(PixelPaths& paths) {
    paths.edgeDetect = &EdgeDetectAvx2;
    paths.diagonalEdge = &DiagonalEdgeAvx2;
    paths.relief = &ReliefAvx2;
}

}  // namespace scintara::pixel

#else

namespace scintara::pixel {
void OverridePixelChannelsAvx2(PixelPaths&) {}
}  // namespace scintara::pixel

#endif
