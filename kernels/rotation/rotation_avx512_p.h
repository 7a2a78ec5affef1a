// Pieces shared by the AVX-512 rotation spans: source positions in eight double lanes, lane
// masks for a row's last, partial group, and stores that keep the spare bytes unless carried. Only included by
// the files built for AVX-512 F and BW by their name (name_avx512bw.cpp); their code runs only
// after the processor check.
#pragma once

// GCC 12 takes the undefined pass-through operand inside its own AVX-512 intrinsics for an
// uninitialised value; the warning says nothing about this code.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "kernels/rotation/rotation_avx2_p.h"

namespace scintara::rotation::avx512 {

using avx2::AheadBytes;
using avx2::AheadOffset;
using avx2::PrefetchAhead;

// True when every pixel index of the source fits a 32-bit gather index.
inline bool FitsVectorIndex(const RotateFrame& f) { return f.FitsVectorIndex(); }

// The row terms ys = (y - cy) sin and yc = (y - cy) cos of the plain path.
inline double Ys(const RotateFrame& f, int y) { return (y - static_cast<double>(f.cy)) * f.sinT; }
inline double Yc(const RotateFrame& f, int y) { return (y - static_cast<double>(f.cy)) * f.cosT; }

// The row's constants in eight double lanes: the row terms of the source position and the
// centre, formed as in MakeRowTerms.
struct RowTerms512 {
    __m512d ys, yc, cx, cy;
};

inline RowTerms512 MakeRowTerms512(const RotateFrame& f, int y) {
    return {_mm512_set1_pd(Ys(f, y)), _mm512_set1_pd(Yc(f, y)), _mm512_set1_pd(f.cx), _mm512_set1_pd(f.cy)};
}

// u and v of the target pixels x .. x + 7 whose lanes are in `lanes`, with the operations of
// SourceU and SourceV; the column terms of other lanes are not read (they may lie past the row).
inline void Positions8(const RotateFrame& f, const RowTerms512& t, std::int64_t x, __mmask8 lanes, __m512d& u,
                       __m512d& v) {
    u = _mm512_add_pd(_mm512_sub_pd(_mm512_maskz_loadu_pd(lanes, f.colCos + (x - f.colFirst)), t.ys), t.cx);
    v = _mm512_add_pd(_mm512_add_pd(_mm512_maskz_loadu_pd(lanes, f.colSin + (x - f.colFirst)), t.yc), t.cy);
}

// The pixels of the group that starts at x in a row that ends at `last`: 16, fewer at the end.
// (Written out: std::min would be emitted as a shared copy that the plain files also use.)
inline int GroupPixels(int x, int last) { return last - x + 1 < 16 ? last - x + 1 : 16; }

// The first `count` of 16 lanes (count 1..16).
inline __mmask16 FirstLanes(int count) { return static_cast<__mmask16>((1u << count) - 1u); }

// Past this many source bytes (twice a core's second-level cache), the lines a group reads
// kAheadRows target rows further up are asked for at every second lane: a group of 16 spans up
// to 16 source rows, and on large pictures each new line is a trip to memory. Below it, the
// source stays in the caches and one line per group is enough.
constexpr std::size_t kFarSourceBytes = std::size_t{4} << 20;

// Asks for the source lines that the target row kAheadRows further up reads at the lanes of
// `index` (pixel indices; lanes outside the source hold 0): every second lane when the copy is
// larger than kFarSourceBytes, else the first lane only.
// `index` and `ahead` count `scale` bytes, as in PrefetchAhead; on a large copy the eight offsets
// are formed in 64-bit lanes, and one that falls outside the copy asks for its first line instead.
inline void PrefetchGroup(const std::uint8_t* source, std::size_t copyBytes, __m512i index, std::int64_t ahead,
                          int scale = 4) {
    if (copyBytes <= kFarSourceBytes) {
        PrefetchAhead(source, copyBytes, _mm_cvtsi128_si32(_mm512_castsi512_si128(index)), ahead, scale);
        return;
    }
    // The even lanes, widened with their sign; counted modulo 2^64 as PrefetchAhead counts.
    __m512i at = _mm512_add_epi64(_mm512_cvtepi32_epi64(_mm512_cvtepi64_epi32(index)), _mm512_set1_epi64(ahead));
    if (scale == 4) at = _mm512_slli_epi64(at, 2);
    at = _mm512_maskz_mov_epi64(_mm512_cmplt_epu64_mask(at, _mm512_set1_epi64(static_cast<long long>(copyBytes))), at);
    alignas(64) std::uint64_t offsets[8];
    _mm512_store_si512(offsets, at);
    for (const std::uint64_t offset : offsets) _mm_prefetch(reinterpret_cast<const char*>(source + offset), _MM_HINT_T0);
}

// The bytes of sixteen pixels that the frame writes: blue, green and red, and the fourth when
// carried.
inline __mmask64 WrittenBytes16(const RotateFrame& f) {
    return f.CarriesFourth() ? ~0ull : 0x7777777777777777ull;
}

// Writes the bytes that `written` (WrittenBytes16) selects of the first `count` (1..16) pixel
// words of `samples` to the pixels at `pixels`; the other bytes and the pixels past them are
// left alone (not even read).
inline void WriteSamples16(std::uint8_t* pixels, int count, __m512i samples, __mmask64 written) {
    _mm512_mask_storeu_epi8(pixels, written >> (64 - 4 * count), samples);
}

}  // namespace scintara::rotation::avx512
