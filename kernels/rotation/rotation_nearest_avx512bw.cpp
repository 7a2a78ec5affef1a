// The AVX-512 nearest-pixel span: sixteen target pixels per step, source positions in two sets
// of eight double lanes formed as in the plain path, one masked gather, and a byte-masked store
// that keeps the spare bytes (or writes the whole words when the fourth byte is carried). Bounds
// and indices are worked in 32-bit integer lanes from the rounded positions. A row's last group
// is masked instead of overlapping the one before, so rows narrower than a group need no
// per-pixel loop. A source of 3-byte pixels is gathered as it lies, four bytes from each pixel's
// first (see ThreeByteWords).

#include "kernels/rotation/rotation_paths_p.h"

#if SCINTARA_X86
#include <cstdint>

#include "kernels/rotation/rotation_avx512_p.h"

namespace scintara::rotation::avx512 {

namespace {

struct NearestRow {
    RowTerms512 terms;
    __m512i widthLimit, heightLimit;  // W and H, the largest source column and row
    // index = sy * rowStep + sx * columnStep - indexBias, modulo 2^32: in pixel words (pitch and
    // 1), or in bytes for 3-byte pixels (rowBytes and 3)
    __m512i rowStep, indexBias;
    __m512i lastWord;  // for 3-byte pixels, the byte offset of the source's last four bytes
    __m512i tint;
    __mmask64 written;
    const int* source;
    std::size_t copyBytes;
    std::int64_t ahead;
};

// The nearest whole numbers of eight double lanes as 32-bit integers, rounded to nearest with ties
// to even whatever the rounding mode; a lane that is not a number or lies beyond the 32-bit
// range gives 0x80000000.
inline __m256i NearestInt32(__m512d values) {
    return _mm512_cvt_roundpd_epi32(values, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

inline __m512i Join(__m256i low, __m256i high) { return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1); }

// The lanes among `lanes` of the sixteen target pixels from x whose nearest source pixel lies in
// 1..W x 1..H, and in `index` the pixel index of those lanes; other lanes' indices are junk.
// sx - 1 < W and sy - 1 < H as unsigned numbers hold for 1..W and 1..H alone: 0x80000000 (a
// position out of range or not a number) fails them, as W and H are below 2^31. The index is
// exact modulo 2^32, and the source plane has fewer than 2^31 pixels (bytes, for 3-byte pixels).
template <int PixelBytes>
inline __mmask16 NearestIndex(const RotateFrame& f, const NearestRow& row, std::int64_t x, __mmask16 lanes,
                              __m512i& index) {
    __m512d u0, v0, u1, v1;
    Positions8(f, row.terms, x, static_cast<__mmask8>(lanes), u0, v0);
    // The upper half's first column may lie past the largest column number when its lanes are off.
    Positions8(f, row.terms, x + 8, static_cast<__mmask8>(lanes >> 8), u1, v1);
    const __m512i sx = Join(NearestInt32(u0), NearestInt32(u1));
    const __m512i sy = Join(NearestInt32(v0), NearestInt32(v1));
    const __m512i one = _mm512_set1_epi32(1);
    __mmask16 inside = _mm512_mask_cmplt_epu32_mask(lanes, _mm512_sub_epi32(sx, one), row.widthLimit);
    inside = _mm512_mask_cmplt_epu32_mask(inside, _mm512_sub_epi32(sy, one), row.heightLimit);
    const __m512i columns = PixelBytes == 3 ? _mm512_mullo_epi32(sx, _mm512_set1_epi32(3)) : sx;
    index = _mm512_sub_epi32(_mm512_add_epi32(_mm512_mullo_epi32(sy, row.rowStep), columns), row.indexBias);
    return inside;
}

// The pixel words of the 3-byte pixels at byte offsets `index` (lanes in `inside`; the others
// keep `words`): four bytes are gathered from each pixel's first, except that the source's last
// pixel is gathered from one byte before it and shifted down, so that no lane reads past the
// source. A red-first pixel's red and blue then trade places; the fourth byte is not written.
inline __m512i ThreeByteWords(const NearestRow& row, const std::uint8_t* source, __m512i index, __mmask16 inside,
                              __m512i words, bool redFirst) {
    const __m512i from = _mm512_min_epi32(index, row.lastWord);
    words = _mm512_mask_i32gather_epi32(words, inside, from, source, 1);
    words = _mm512_mask_srlv_epi32(words, inside, words, _mm512_slli_epi32(_mm512_sub_epi32(index, from), 3));
    if (!redFirst) return words;
    const __m512i swap = _mm512_broadcast_i32x4(_mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15));
    return _mm512_mask_blend_epi32(inside, words, _mm512_shuffle_epi8(words, swap));
}

// Target pixels x .. x + count - 1 (count 1..16) of the row, written at `out`.
template <int PixelBytes>
inline void NearestGroup(const RotateFrame& f, const NearestRow& row, int x, int count, std::uint8_t* out) {
    __m512i index;
    // Lanes outside are masked off, so the gather never reads at their indices.
    const __mmask16 inside = NearestIndex<PixelBytes>(f, row, x, FirstLanes(count), index);
    const auto* source = reinterpret_cast<const std::uint8_t*>(row.source);
    if constexpr (PixelBytes == 3) {
        PrefetchGroup(source, row.copyBytes, _mm512_maskz_mov_epi32(inside, index), row.ahead, 1);
        WriteSamples16(out, count, ThreeByteWords(row, source, index, inside, row.tint, f.redFirst), row.written);
    } else {
        PrefetchGroup(source, row.copyBytes, _mm512_maskz_mov_epi32(inside, index), row.ahead);
        WriteSamples16(out, count, _mm512_mask_i32gather_epi32(row.tint, inside, index, row.source, 4), row.written);
    }
}

}  // namespace

// A 3-byte source of fewer than four bytes (one pixel) has no four bytes to gather.
template <int PixelBytes>
void NearestSpan(const RotateFrame& f, int y, int first, int last) {
    if (!FitsVectorIndex(f) || (PixelBytes == 3 && f.sourceBytes < 4)) {
        for (std::int64_t x = first; x <= last; ++x)  // 64 bits: last may be the largest column
            f.Write(f.TargetPixel(x, y), NearestSample(f, SourceU(f, x, Ys(f, y)), SourceV(f, x, Yc(f, y))));
        return;
    }
    const NearestRow row{MakeRowTerms512(f, y),
                         _mm512_set1_epi32(f.width),
                         _mm512_set1_epi32(f.height),
                         _mm512_set1_epi32(static_cast<int>(PixelBytes == 3 ? f.rowBytes : f.pitch)),
                         _mm512_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(
                             PixelBytes == 3 ? f.lowestRow * f.rowBytes + 3 * std::int64_t{f.sourceX} : f.firstIndex))),
                         _mm512_set1_epi32(static_cast<int>(f.sourceBytes - 4)),
                         _mm512_set1_epi32(static_cast<int>(f.tint)),
                         WrittenBytes16(f),
                         reinterpret_cast<const int*>(f.source),
                         f.sourceBytes,
                         PixelBytes == 3 ? AheadBytes(f) : AheadOffset(f)};
    for (std::int64_t x = first; x <= last; x += 16)
        NearestGroup<PixelBytes>(f, row, static_cast<int>(x), GroupPixels(static_cast<int>(x), last), f.TargetPixel(x, y));
}

}  // namespace scintara::rotation::avx512

namespace scintara::rotation {
void OverrideRotationNearestAvx512Bw(RotatePaths& paths) {
    paths.nearest = &avx512::NearestSpan<4>;
    paths.nearestThreeBytes = &avx512::NearestSpan<3>;
}
}  // namespace scintara::rotation

#else

namespace scintara::rotation {
void OverrideRotationNearestAvx512Bw(RotatePaths&) {}
}  // namespace scintara::rotation

#endif
