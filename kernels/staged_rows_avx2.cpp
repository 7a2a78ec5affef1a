// The layout moves with AVX2: eight pixels per step, one byte shuffle within each 128-bit lane;
// the plain loops take the pixels after the last whole step. The bytes are the plain loops'.
#include "kernels/staged_rows_p.h"

#if SCINTARA_X86
#include <immintrin.h>

namespace scintara {

namespace {

constexpr char Z = -128;  // a shuffle index that gives 0

// The same 16-byte shuffle in both lanes.
__m256i BothLanes(char b0, char b1, char b2, char b3, char b4, char b5, char b6, char b7, char b8, char b9, char b10,
                  char b11, char b12, char b13, char b14, char b15) {
    return _mm256_setr_epi8(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15, b0, b1, b2, b3, b4,
                            b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15);
}

__m256i Load8(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
void Store8(std::uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// The fourth byte of each pixel.
__m256i FourthBytes() { return _mm256_set1_epi32(static_cast<int>(0xFF000000u)); }

template <PixelLayout Layout>
void PlainLoad(const std::uint8_t* from, std::uint8_t* to, std::size_t n) {
    PixelMovesFor(CpuPath::Plain).load[static_cast<std::size_t>(Layout)](from, to, n);
}
template <PixelLayout Layout>
void PlainStore(const std::uint8_t* from, std::uint8_t* to, std::size_t n) {
    PixelMovesFor(CpuPath::Plain).store[static_cast<std::size_t>(Layout)](from, to, n);
}

// 3 bytes to 4, the fourth 0: each lane spreads 12 of the 16 bytes it loads, so a step reads
// 28 bytes from its first pixel and runs while those lie in the row.
template <PixelLayout Layout>
void Load3(const std::uint8_t* from, std::uint8_t* to, std::size_t n) {
    const __m256i spread = Layout == PixelLayout::Rgb
                               ? BothLanes(2, 1, 0, Z, 5, 4, 3, Z, 8, 7, 6, Z, 11, 10, 9, Z)
                               : BothLanes(0, 1, 2, Z, 3, 4, 5, Z, 6, 7, 8, Z, 9, 10, 11, Z);
    std::size_t i = 0;
    for (; 3 * i + 28 <= 3 * n; i += 8) {
        const __m256i bytes = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(from + 3 * i + 12),
                                                  reinterpret_cast<const __m128i*>(from + 3 * i));
        Store8(to + 4 * i, _mm256_shuffle_epi8(bytes, spread));
    }
    if (i < n) PlainLoad<Layout>(from + 3 * i, to + 4 * i, n - i);
}

// 4 bytes to 3: each lane packs 12 bytes and stores 16, the second lane's store overwriting the
// first's last 4; the 4 bytes past a step's 24 are written again by the next step or the plain
// tail (a step runs while its 28 bytes lie in the row, so the tail has at least 4).
template <PixelLayout Layout>
void Store3(const std::uint8_t* from, std::uint8_t* to, std::size_t n) {
    const __m256i pack = Layout == PixelLayout::Rgb
                             ? BothLanes(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, Z, Z, Z, Z)
                             : BothLanes(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, Z, Z, Z, Z);
    std::size_t i = 0;
    for (; 3 * i + 28 <= 3 * n; i += 8) {
        const __m256i packed = _mm256_shuffle_epi8(Load8(from + 4 * i), pack);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 3 * i), _mm256_castsi256_si128(packed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 3 * i + 12), _mm256_extracti128_si256(packed, 1));
    }
    if (i < n) PlainStore<Layout>(from + 4 * i, to + 3 * i, n - i);
}

// Red and blue trade places, all four bytes moved (RGBX both ways, RGBA in).
template <PixelLayout Layout>
void Swap4(const std::uint8_t* from, std::uint8_t* to, std::size_t n) {
    const __m256i swap = BothLanes(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) Store8(to + 4 * i, _mm256_shuffle_epi8(Load8(from + 4 * i), swap));
    if (i < n) PlainLoad<Layout>(from + 4 * i, to + 4 * i, n - i);
}

// Blue, green and red into a pixel with alpha, which is kept (red and blue trading places for RGBA).
template <PixelLayout Layout>
void StoreColours(const std::uint8_t* from, std::uint8_t* to, std::size_t n) {
    const __m256i order = Layout == PixelLayout::Rgba ? BothLanes(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15)
                                                      : BothLanes(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        Store8(to + 4 * i, _mm256_blendv_epi8(_mm256_shuffle_epi8(Load8(from + 4 * i), order), Load8(to + 4 * i), FourthBytes()));
    if (i < n) PlainStore<Layout>(from + 4 * i, to + 4 * i, n - i);
}

// Alpha as grey: the fourth byte into all four, and blue back into the fourth.
void LoadGrey(const std::uint8_t* from, std::uint8_t* to, std::size_t n) {
    const __m256i spread = BothLanes(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) Store8(to + 4 * i, _mm256_shuffle_epi8(Load8(from + 4 * i), spread));
    if (i < n) PlainLoad<PixelLayout::AlphaGrey>(from + 4 * i, to + 4 * i, n - i);
}

void StoreGrey(const std::uint8_t* from, std::uint8_t* to, std::size_t n) {
    const __m256i raise = BothLanes(Z, Z, Z, 0, Z, Z, Z, 4, Z, Z, Z, 8, Z, Z, Z, 12);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        Store8(to + 4 * i, _mm256_blendv_epi8(Load8(to + 4 * i), _mm256_shuffle_epi8(Load8(from + 4 * i), raise), FourthBytes()));
    if (i < n) PlainStore<PixelLayout::AlphaGrey>(from + 4 * i, to + 4 * i, n - i);
}

constexpr std::size_t Index(PixelLayout layout) { return static_cast<std::size_t>(layout); }

}  // namespace

void OverridePixelMovesAvx2(PixelMoves& moves) {
    moves.load[Index(PixelLayout::Rgbx)] = &Swap4<PixelLayout::Rgbx>;
    moves.store[Index(PixelLayout::Rgbx)] = &Swap4<PixelLayout::Rgbx>;
    moves.load[Index(PixelLayout::Rgba)] = &Swap4<PixelLayout::Rgba>;
    moves.load[Index(PixelLayout::Bgr)] = &Load3<PixelLayout::Bgr>;
    moves.load[Index(PixelLayout::Rgb)] = &Load3<PixelLayout::Rgb>;
    moves.store[Index(PixelLayout::Bgr)] = &Store3<PixelLayout::Bgr>;
    moves.store[Index(PixelLayout::Rgb)] = &Store3<PixelLayout::Rgb>;
    moves.store[Index(PixelLayout::Bgra)] = &StoreColours<PixelLayout::Bgra>;
    moves.store[Index(PixelLayout::Rgba)] = &StoreColours<PixelLayout::Rgba>;
    moves.load[Index(PixelLayout::AlphaGrey)] = &LoadGrey;
    moves.store[Index(PixelLayout::AlphaGrey)] = &StoreGrey;
}

}  // namespace scintara

#else

namespace scintara {
void OverridePixelMovesAvx2(PixelMoves&) {}
}  // namespace scintara

#endif
