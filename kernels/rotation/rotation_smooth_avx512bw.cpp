// The AVX-512 bilinear span: sixteen target pixels per step, one channel of all sixteen per
// vector. Source positions are formed in double lanes as in the plain path and stored as
// float32; each pixel's two block rows come in as 64-bit pairs (base and right neighbour), by
// plain loads where all sixteen blocks lie inside the source and else by masked gathers, and
// are split into corners and channels. Every channel is blended with the float32 operations of
// the AVX2 bilinear span in the same order (fma(p10 - p00, fx, p00),
// likewise for the upper row, then fma(b - a, fy, a)), so the error bound and the tie margin
// proven in rotation_smooth_fma_avx2.cpp hold here unchanged: a pixel with a channel within
// the margin of a tie is redone by the plain sampler, and every byte equals the plain path's.
// The base-pixel steps in float32 are those of that proof too, for pictures of at most
// kMaxVectorSide columns and rows. A source of 3-byte pixels is gathered as it lies, eight
// bytes from each base pixel's first (see ThreeBytePairs).
#include "kernels/rotation/rotation_paths_p.h"

#if SCINTARA_X86
#include <cstdint>

#include "kernels/rotation/rotation_avx512_p.h"

namespace scintara::rotation::avx512 {

namespace {

using avx2::kMaxVectorSide;
using avx2::kTieMargin;

// Everything a step needs, fixed for one row.
struct SmoothRow {
    RowTerms512 terms;
    double ys, yc;                   // the row terms for the plain sampler
    __m512 widthLimit, heightLimit;  // W - 1 and H - 1, the largest base column and row
    // index = iy * rowStep + ix * columnStep - indexBias: in pixel words (pitch, 1), or in
    // bytes for 3-byte pixels (rowBytes, 3)
    __m512i rowStep, columnStep, indexBias;
    __m512i tint;
    __mmask64 written;
    bool carriesFourth;
    const std::uint8_t* source;
    std::ptrdiff_t rowBytes;  // from a source row to the row above it
    std::size_t copyBytes;
    std::int64_t ahead;
};

inline __m512 Join(__m256 low, __m256 high) {
    return _mm512_castpd_ps(
        _mm512_insertf64x4(_mm512_castps_pd(_mm512_castps256_ps512(low)), _mm256_castps_pd(high), 1));
}

// The float32 source positions of the pixels x .. x + 15 in `lanes`.
inline void FloatPositions(const RotateFrame& f, const SmoothRow& row, int x, __mmask16 lanes, __m512& uf,
                           __m512& vf) {
    __m512d u0, v0, u1, v1;
    Positions8(f, row.terms, x, static_cast<__mmask8>(lanes), u0, v0);
    Positions8(f, row.terms, std::int64_t{x} + 8, static_cast<__mmask8>(lanes >> 8), u1, v1);  // past 2^31 - 1 only with its lanes off
    uf = Join(_mm512_cvtpd_ps(u0), _mm512_cvtpd_ps(u1));
    vf = Join(_mm512_cvtpd_ps(v0), _mm512_cvtpd_ps(v1));
}

// The pixel words at index and index + 1 of the block row at `rowStart`, for the lanes in
// `inside` (others 0): `left` gets the first word of each pair, `right` the second.
inline void LoadPairs(const std::uint8_t* rowStart, __m512i index, __mmask16 inside, __m512i& left, __m512i& right) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i low = _mm512_mask_i32gather_epi64(zero, static_cast<__mmask8>(inside),
                                                    _mm512_castsi512_si256(index), rowStart, 4);
    const __m512i high = _mm512_mask_i32gather_epi64(zero, static_cast<__mmask8>(inside >> 8),
                                                     _mm512_extracti64x4_epi64(index, 1), rowStart, 4);
    const __m512i evens = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odds = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    left = _mm512_permutex2var_epi32(low, evens, high);
    right = _mm512_permutex2var_epi32(low, odds, high);
}

// The four corners of sixteen blocks that all lie inside the source, their base pixels at word
// indices `index` from `source` and their upper rows `rowBytes` further: each block row is read
// as one 64-bit pair, which costs less than the gathers of LoadPairs.
inline void LoadBlocks(const std::uint8_t* source, std::ptrdiff_t rowBytes, __m512i index, __m512i corners[4]) {
    alignas(64) std::int32_t at[16];
    _mm512_store_si512(at, index);
    const auto pair = [&](int lane, std::ptrdiff_t row) {
        std::uint64_t bits;
        __builtin_memcpy(&bits, source + 4 * static_cast<std::ptrdiff_t>(at[lane]) + row, 8);
        return static_cast<long long>(bits);
    };
    const auto rowOf = [&](std::ptrdiff_t row, __m512i& left, __m512i& right) {
        __m512i halves[2];
        for (int h = 0; h < 2; ++h) {
            __m512i lanes = _mm512_castsi128_si512(_mm_set_epi64x(pair(8 * h + 1, row), pair(8 * h, row)));
            lanes = _mm512_inserti32x4(lanes, _mm_set_epi64x(pair(8 * h + 3, row), pair(8 * h + 2, row)), 1);
            lanes = _mm512_inserti32x4(lanes, _mm_set_epi64x(pair(8 * h + 5, row), pair(8 * h + 4, row)), 2);
            halves[h] = _mm512_inserti32x4(lanes, _mm_set_epi64x(pair(8 * h + 7, row), pair(8 * h + 6, row)), 3);
        }
        const __m512i evens = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        const __m512i odds = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
        left = _mm512_permutex2var_epi32(halves[0], evens, halves[1]);
        right = _mm512_permutex2var_epi32(halves[0], odds, halves[1]);
    };
    rowOf(0, corners[0], corners[1]);
    rowOf(rowBytes, corners[2], corners[3]);
}

// The blocks' rows of 3-byte pixels at byte offsets `index` from `rowStart`, which lies
// `rowOffset` bytes past the source's lowest byte, for the lanes in `inside` (others 0), as in
// LoadPairs. Eight bytes are gathered from each base pixel's first (the base, its right
// neighbour and two more); where those would pass the source's end, they are gathered from up
// to two bytes before and shifted down. Only blue, green and red of the words are used.
inline void ThreeBytePairs(const SmoothRow& row, const std::uint8_t* rowStart, std::int64_t rowOffset, __m512i index,
                           __mmask16 inside, __m512i& left, __m512i& right) {
    const std::int64_t last = static_cast<std::int64_t>(row.copyBytes) - 8 - rowOffset;
    // (Written out: std::min would be emitted as a shared copy that the plain files also use.)
    const __m512i from = _mm512_min_epi32(index, _mm512_set1_epi32(static_cast<int>(last < 0x7FFFFFFF ? last : 0x7FFFFFFF)));
    const __m512i shift = _mm512_slli_epi32(_mm512_sub_epi32(index, from), 3);
    const __m512i zero = _mm512_setzero_si512();
    __m512i low = _mm512_mask_i32gather_epi64(zero, static_cast<__mmask8>(inside), _mm512_castsi512_si256(from), rowStart, 1);
    __m512i high = _mm512_mask_i32gather_epi64(zero, static_cast<__mmask8>(inside >> 8), _mm512_extracti64x4_epi64(from, 1),
                                               rowStart, 1);
    low = _mm512_srlv_epi64(low, _mm512_cvtepu32_epi64(_mm512_castsi512_si256(shift)));
    high = _mm512_srlv_epi64(high, _mm512_cvtepu32_epi64(_mm512_extracti64x4_epi64(shift, 1)));
    const auto join = [](__m256i a, __m256i b) { return _mm512_inserti64x4(_mm512_castsi256_si512(a), b, 1); };
    left = join(_mm512_cvtepi64_epi32(low), _mm512_cvtepi64_epi32(high));
    right = join(_mm512_cvtepi64_epi32(_mm512_srli_epi64(low, 24)), _mm512_cvtepi64_epi32(_mm512_srli_epi64(high, 24)));
}

// Channel c (0 blue, 1 green, 2 red) of 16 pixel words as float32.
inline __m512 ChannelOf(__m512i words, int c) {
    return _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(words, static_cast<unsigned>(8 * c)),
                                               _mm512_set1_epi32(0xFF)));
}

// The rounded blend of channel c of the four corners, and in `nearTie` the lanes whose blend
// lies within the margin of a tie.
inline __m512i BlendChannel(const __m512i corners[4], int c, __m512 fx, __m512 fy, __mmask16& nearTie) {
    const __m512 p00 = ChannelOf(corners[0], c), p10 = ChannelOf(corners[1], c);
    const __m512 p01 = ChannelOf(corners[2], c), p11 = ChannelOf(corners[3], c);
    const __m512 a = _mm512_fmadd_ps(_mm512_sub_ps(p10, p00), fx, p00);
    const __m512 b = _mm512_fmadd_ps(_mm512_sub_ps(p11, p01), fx, p01);
    const __m512 r = _mm512_fmadd_ps(_mm512_sub_ps(b, a), fy, a);
    const __m512 rounded = _mm512_roundscale_ps(r, avx2::kRoundNearest);
    const __m512 distance = _mm512_abs_ps(_mm512_sub_ps(r, rounded));
    nearTie |= _mm512_cmp_ps_mask(distance, _mm512_set1_ps(0.5f - kTieMargin), _CMP_NLE_UQ);
    return _mm512_cvtps_epi32(rounded);
}

// Target pixels x .. x + count - 1 (count 1..16) of row y.
template <int PixelBytes>
void SmoothGroup(const RotateFrame& f, const SmoothRow& row, int x, int y, int count) {
    std::uint8_t* out = f.TargetPixel(x, y);
    const __mmask16 lanes = FirstLanes(count);
    __m512 uf, vf;
    FloatPositions(f, row, x, lanes, uf, vf);
    const __m512 half = _mm512_set1_ps(0.5f);
    const __m512 one = _mm512_set1_ps(1.0f);
    const __m512 ix = _mm512_roundscale_ps(_mm512_sub_ps(uf, half), avx2::kRoundNearest);
    const __m512 iy = _mm512_roundscale_ps(_mm512_sub_ps(vf, half), avx2::kRoundNearest);
    __mmask16 inside = _mm512_mask_cmp_ps_mask(lanes, ix, one, _CMP_GE_OQ);
    inside = _mm512_mask_cmp_ps_mask(inside, ix, row.widthLimit, _CMP_LE_OQ);
    inside = _mm512_mask_cmp_ps_mask(inside, iy, one, _CMP_GE_OQ);
    inside = _mm512_mask_cmp_ps_mask(inside, iy, row.heightLimit, _CMP_LE_OQ);
    if (inside == 0) {
        WriteSamples16(out, count, row.tint, row.written);
        return;
    }
    // Lanes outside blend zero words with fractions 0 and are then given the tint.
    const __m512 fx = _mm512_maskz_sub_ps(inside, uf, ix);
    const __m512 fy = _mm512_maskz_sub_ps(inside, vf, iy);
    __m512i columns = _mm512_cvtps_epi32(ix);
    if constexpr (PixelBytes == 3) columns = _mm512_mullo_epi32(columns, row.columnStep);
    const __m512i index = _mm512_sub_epi32(
        _mm512_add_epi32(_mm512_mullo_epi32(_mm512_cvtps_epi32(iy), row.rowStep), columns), row.indexBias);
    __m512i corners[4];  // p00, p10, p01, p11
    // The bytes of blue and red in a pixel word.
    int blueByte = 0, redByte = 2;
    if constexpr (PixelBytes == 3) {
        PrefetchGroup(row.source, row.copyBytes, _mm512_maskz_mov_epi32(inside, index), row.ahead, 1);
        ThreeBytePairs(row, row.source, 0, index, inside, corners[0], corners[1]);
        ThreeBytePairs(row, row.source + row.rowBytes, row.rowBytes, index, inside, corners[2], corners[3]);
        if (f.redFirst) blueByte = 2, redByte = 0;
    } else {
        PrefetchGroup(row.source, row.copyBytes, _mm512_maskz_mov_epi32(inside, index), row.ahead);
        if (inside == 0xFFFF) {
            LoadBlocks(row.source, row.rowBytes, index, corners);
        } else {
            LoadPairs(row.source, index, inside, corners[0], corners[1]);
            LoadPairs(row.source + row.rowBytes, index, inside, corners[2], corners[3]);
        }
    }
    __mmask16 nearTie = 0;
    const __m512i blue = BlendChannel(corners, blueByte, fx, fy, nearTie);
    const __m512i green = BlendChannel(corners, 1, fx, fy, nearTie);
    const __m512i red = BlendChannel(corners, redByte, fx, fy, nearTie);
    // Away from ties every channel is 0..255, so the three (four) can be or-ed into place.
    __m512i colours = _mm512_ternarylogic_epi32(blue, _mm512_slli_epi32(green, 8), _mm512_slli_epi32(red, 16), 0xFE);
    if (row.carriesFourth)
        colours = _mm512_or_si512(colours, _mm512_slli_epi32(BlendChannel(corners, 3, fx, fy, nearTie), 24));
    WriteSamples16(out, count, _mm512_mask_blend_epi32(inside, row.tint, colours), row.written);
    for (unsigned redo = nearTie & inside; redo != 0; redo &= redo - 1) {
        const int i = __builtin_ctz(redo);
        f.Write(out + 4 * i, SmoothSample(f, SourceU(f, x + i, row.ys), SourceV(f, x + i, row.yc)));
    }
}

}  // namespace

template <int PixelBytes>
void SmoothSpan(const RotateFrame& f, int y, int first, int last) {
    // The vector steps need the bound above for their float32 positions and 32-bit indices;
    // other pictures, and those without a 2 x 2 block, go through the per-pixel loop.
    if (f.width < 2 || f.height < 2 || f.width > kMaxVectorSide || f.height > kMaxVectorSide || !FitsVectorIndex(f)) {
        for (std::int64_t x = first; x <= last; ++x)  // 64 bits: last may be the largest column
            f.Write(f.TargetPixel(x, y), SmoothSample(f, SourceU(f, x, Ys(f, y)), SourceV(f, x, Yc(f, y))));
        return;
    }
    const SmoothRow row{MakeRowTerms512(f, y),
                        Ys(f, y),
                        Yc(f, y),
                        _mm512_set1_ps(static_cast<float>(f.width - 1)),
                        _mm512_set1_ps(static_cast<float>(f.height - 1)),
                        _mm512_set1_epi32(static_cast<int>(PixelBytes == 3 ? f.rowBytes : f.pitch)),
                        _mm512_set1_epi32(PixelBytes),
                        _mm512_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(
                            PixelBytes == 3 ? f.lowestRow * f.rowBytes + 3 * std::int64_t{f.sourceX} : f.firstIndex))),
                        _mm512_set1_epi32(static_cast<int>(f.tint)),
                        WrittenBytes16(f),
                        f.CarriesFourth(),
                        f.source,
                        static_cast<std::ptrdiff_t>(f.rowBytes),
                        f.sourceBytes,
                        PixelBytes == 3 ? AheadBytes(f) : AheadOffset(f)};
    for (std::int64_t x = first; x <= last; x += 16) SmoothGroup<PixelBytes>(f, row, static_cast<int>(x), y, GroupPixels(static_cast<int>(x), last));
}

}  // namespace scintara::rotation::avx512

namespace scintara::rotation {
void OverrideRotationSmoothAvx512Bw(RotatePaths& paths) {
    paths.smooth = &avx512::SmoothSpan<4>;
    paths.smoothThreeBytes = &avx512::SmoothSpan<3>;
}
}  // namespace scintara::rotation

#else

namespace scintara::rotation {
void OverrideRotationSmoothAvx512Bw(RotatePaths&) {}
}  // namespace scintara::rotation

#endif
