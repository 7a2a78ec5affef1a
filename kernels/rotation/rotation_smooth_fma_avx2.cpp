// The AVX2 bilinear span: eight target pixels per step. Source positions are formed in double
// lanes exactly as in the plain path and stored as float32; the blend runs in float32 with a
// proven error bound, and a channel whose float32 result lies too near a rounding tie is redone
// per pixel by the plain sampler, so every byte equals the plain path's.
//
// Why float32 is enough away from ties. With whole channel values p in 0..255 and exact
// fractions fx, fy in [0, 1], let E = a + (b - a) fy with a, b the exact blends along x; the
// plain path's double result S differs from E by less than 2^-43. Here, with u = 2^-24:
//   a' = fma(p10 - p00, fx, p00) and b' likewise: |a' - a|, |b' - b| <= 255u;
//   g' = b' - a' (rounded):                        |g' - (b - a)| <= 766u;
//   r' = fma(g', fy, a'):                          |r' - E| <= 766u + 255u + 256u < 1300u.
// 1300u < 2^-13. If k = nearest(r') and |r' - k| <= 0.5 - 2^-13, then E and S lie within 0.5 of
// k on the same side of every tie, so nearest(S) = k, and k is in 0..255 as no clamping is
// needed. |r' - k| itself is exact in float32 (r' and k are within a factor of two).
//
// Why the position steps may run in float32. For a float32 uf below 2^23, uf - 0.5 is exact in
// float32 when uf >= 0.5 and negative when uf < 0.5, so nearest(uf - 0.5) and the bounds test
// are those of the double steps; a larger uf gives a base beyond 2^23 - 2, outside any picture
// of at most kMaxVectorSide columns and rows. Inside, fx = uf - ix is exact (ix <= uf <= 2 ix).
#include "kernels/rotation/rotation_paths_p.h"

#if SCINTARA_X86
#include "kernels/rotation/rotation_avx2_p.h"

namespace scintara::rotation::avx2 {

namespace {

// Everything a step needs, fixed for one row.
struct SmoothRow {
    RowTerms terms;
    __m256 widthLimit, heightLimit;  // W - 1 and H - 1, the largest base column and row
    __m256i tint;
    __m256i written;  // the bytes of a pixel that are written
    int blended;      // the channel lanes of one pixel that are written: 0x7, or 0xF with the fourth
    const std::uint8_t* source;
    std::ptrdiff_t rowBytes;  // from a source row to the row above it
    std::size_t copyBytes;
    std::int64_t ahead;
    __m256i safeIndex;  // the source's bottom-left pixel, whose 2 x 2 block lies inside it
};

// The float32 source positions of target pixels x .. x + 7.
inline void FloatPositions(const RotateFrame& f, const SmoothRow& row, int x,
                                         __m256& uf, __m256& vf) {
    __m256d u0, v0, u1, v1;
    Positions(f, row.terms, x, u0, v0);
    Positions(f, row.terms, x + 4, u1, v1);
    uf = _mm256_set_m128(_mm256_cvtpd_ps(u1), _mm256_cvtpd_ps(u0));
    vf = _mm256_set_m128(_mm256_cvtpd_ps(v1), _mm256_cvtpd_ps(v0));
}

// The 2 x 2 block of pixel `k` in the low half and of pixel `k + 4` in the high half, each as
// p00 p01 p10 p11 (base, above, right, above right).
inline __m256i LoadBlocks(const SmoothRow& row, const std::int32_t* index, int k) {
    const auto block = [&](std::int32_t at) {
        const std::uint8_t* low = row.source + 4 * static_cast<std::size_t>(at);
        return _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(low)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(low + row.rowBytes)));
    };
    return _mm256_set_m128i(block(index[k + 4]), block(index[k]));
}

// One corner of both blocks as float32 channels: `corner` 0..3 for p00, p01, p10, p11.
inline __m256 Corner(__m256i blocks, int corner) {
    const char z = -128, c = static_cast<char>(4 * corner);
    const __m256i spread = _mm256_setr_epi8(c, z, z, z, c + 1, z, z, z, c + 2, z, z, z, c + 3, z, z, z,
                                            c, z, z, z, c + 1, z, z, z, c + 2, z, z, z, c + 3, z, z, z);
    return _mm256_cvtepi32_ps(_mm256_shuffle_epi8(blocks, spread));
}

// The rounded channels of pixels k and k + 4 (int32 lanes, spare channel included) and, in
// `nearTie`, bit 0 for pixel k and bit 1 for pixel k + 4 when a written channel (`blended`)
// needs the plain sampler.
inline __m256i BlendPair(__m256i blocks, __m256 fx, __m256 fy, int k, int blended, int& nearTie) {
    const __m256i lane = _mm256_set1_epi32(k);
    const __m256 wx = _mm256_permutevar_ps(fx, lane);
    const __m256 wy = _mm256_permutevar_ps(fy, lane);
    const __m256 p00 = Corner(blocks, 0), p01 = Corner(blocks, 1);
    const __m256 p10 = Corner(blocks, 2), p11 = Corner(blocks, 3);
    const __m256 a = _mm256_fmadd_ps(_mm256_sub_ps(p10, p00), wx, p00);
    const __m256 b = _mm256_fmadd_ps(_mm256_sub_ps(p11, p01), wx, p01);
    const __m256 r = _mm256_fmadd_ps(_mm256_sub_ps(b, a), wy, a);
    const __m256 rounded = _mm256_round_ps(r, kRoundNearest);
    const __m256 distance = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_sub_ps(r, rounded));
    const int far = _mm256_movemask_ps(_mm256_cmp_ps(distance, _mm256_set1_ps(0.5f - kTieMargin), _CMP_LE_OQ));
    nearTie = ((far & blended) != blended ? 1 : 0) | ((far >> 4 & blended) != blended ? 2 : 0);
    return _mm256_cvtps_epi32(rounded);
}

// Target pixels x .. x + 7 of row y, written at `out`.
void SmoothGroup(const RotateFrame& f, const SmoothRow& row, int x, int y) {
    std::uint8_t* out = f.TargetPixel(x, y);
    __m256 uf, vf;
    FloatPositions(f, row, x, uf, vf);
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 ix = _mm256_round_ps(_mm256_sub_ps(uf, half), kRoundNearest);
    const __m256 iy = _mm256_round_ps(_mm256_sub_ps(vf, half), kRoundNearest);
    const __m256 inside = _mm256_and_ps(
        _mm256_and_ps(_mm256_cmp_ps(ix, one, _CMP_GE_OQ), _mm256_cmp_ps(ix, row.widthLimit, _CMP_LE_OQ)),
        _mm256_and_ps(_mm256_cmp_ps(iy, one, _CMP_GE_OQ), _mm256_cmp_ps(iy, row.heightLimit, _CMP_LE_OQ)));
    const int insideBits = _mm256_movemask_ps(inside);
    if (insideBits == 0) {
        scintara::avx2::WriteBytes(out, row.tint, row.written);
        return;
    }
    // Lanes outside blend the bottom-left block with fractions 0 and are then given the tint.
    const __m256 fx = _mm256_and_ps(_mm256_sub_ps(uf, ix), inside);
    const __m256 fy = _mm256_and_ps(_mm256_sub_ps(vf, iy), inside);
    const __m256i base = _mm256_add_epi32(
        _mm256_mullo_epi32(_mm256_cvtps_epi32(iy), _mm256_set1_epi32(static_cast<int>(f.pitch))), _mm256_cvtps_epi32(ix));
    alignas(32) std::int32_t index[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(index),
                       _mm256_blendv_epi8(row.safeIndex, _mm256_sub_epi32(base, _mm256_set1_epi32(static_cast<int>(f.firstIndex))),
                                          _mm256_castps_si256(inside)));
    PrefetchAhead(row.source, row.copyBytes, index[0], row.ahead);
    PrefetchAhead(row.source, row.copyBytes, index[7], row.ahead);
    int tie[4];
    const __m256i r0 = BlendPair(LoadBlocks(row, index, 0), fx, fy, 0, row.blended, tie[0]);
    const __m256i r1 = BlendPair(LoadBlocks(row, index, 1), fx, fy, 1, row.blended, tie[1]);
    const __m256i r2 = BlendPair(LoadBlocks(row, index, 2), fx, fy, 2, row.blended, tie[2]);
    const __m256i r3 = BlendPair(LoadBlocks(row, index, 3), fx, fy, 3, row.blended, tie[3]);
    // Per half: pixels k, k + 1 from r0 r1 and k + 2, k + 3 from r2 r3, so the bytes come out
    // in pixel order 0..3 | 4..7.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(r0, r1), _mm256_packs_epi32(r2, r3));
    scintara::avx2::WriteBytes(out, _mm256_blendv_epi8(row.tint, bytes, _mm256_castps_si256(inside)), row.written);
    const int nearTie = ((tie[0] & 1) | (tie[1] & 1) << 1 | (tie[2] & 1) << 2 | (tie[3] & 1) << 3 |
                         (tie[0] & 2) << 3 | (tie[1] & 2) << 4 | (tie[2] & 2) << 5 | (tie[3] & 2) << 6) &
                        insideBits;
    if (nearTie == 0) return;
    for (int i = 0; i < 8; ++i)
        if ((nearTie >> i & 1) != 0)
            f.Write(out + 4 * i, SmoothSample(f, SourceU(f, x + i, row.terms.Ys()), SourceV(f, x + i, row.terms.Yc())));
}

}  // namespace

void SmoothSpan(const RotateFrame& f, int y, int first, int last) {
    std::int64_t x = first;  // 64 bits: one past the last column may be 2^31
    // The vector steps need a 2 x 2 block at (1, 1) for the lanes outside and the bound above
    // for their float32 positions; other pictures go through the per-pixel loop.
    if (f.width >= 2 && f.height >= 2 && f.width <= kMaxVectorSide && f.height <= kMaxVectorSide &&
        f.FitsVectorIndex()) {
        const SmoothRow row{MakeRowTerms(f, y),
                            _mm256_set1_ps(static_cast<float>(f.width - 1)),
                            _mm256_set1_ps(static_cast<float>(f.height - 1)),
                            _mm256_set1_epi32(static_cast<int>(f.tint)),
                            _mm256_set1_epi32(static_cast<int>(WrittenBits(f))),
                            f.CarriesFourth() ? 0xF : 0x7,
                            f.source,
                            4 * static_cast<std::ptrdiff_t>(f.pitch),
                            f.sourceBytes,
                            AheadOffset(f),
                            _mm256_set1_epi32(static_cast<int>(f.SourceIndex(f.sourceX, f.sourceY)))};
        for (; x + 7 <= last; x += 8) SmoothGroup(f, row, static_cast<int>(x), y);
        if (const int start = OverlapGroupStart(x, first, last, 8)) {
            SmoothGroup(f, row, start, y);
            x = std::int64_t{last} + 1;
        }
    }
    const double dy = y - static_cast<double>(f.cy);
    for (; x <= last; ++x)
        f.Write(f.TargetPixel(x, y), SmoothSample(f, SourceU(f, x, dy * f.sinT), SourceV(f, x, dy * f.cosT)));
}

}  // namespace scintara::rotation::avx2

namespace scintara::rotation {
// The AVX2 span reads Bgrx words only: a 3-byte source is converted for it.
void OverrideRotationSmoothFmaAvx2(RotatePaths& paths) {
    paths.smooth = &avx2::SmoothSpan;
    paths.smoothThreeBytes = nullptr;
}
}  // namespace scintara::rotation

#else

namespace scintara::rotation {
void OverrideRotationSmoothFmaAvx2(RotatePaths&) {}
}  // namespace scintara::rotation

#endif
