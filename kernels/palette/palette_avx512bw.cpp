// The palette modes with AVX-512 (F and BW), sixteen pixels per 512-bit vector, one cache line
// per store; they override the AVX2 entries after the processor check. The lane modes, one byte
// operation per vector and bound by memory, measured no slower than with AVX2 and some faster
// (Brighten): half the loads and stores, each a whole line once the stores are aligned.
#include "kernels/palette/palette_p.h"

#if SCINTARA_X86
#include <immintrin.h>

#include "kernels/palette/palette_lane_modes_p.h"
#include "kernels/palette/palette_noise_p.h"

// GCC 12's AVX-512 headers start some results from a self-initialised "undefined" vector, which
// -Wmaybe-uninitialized reports wherever they are inlined; every lane is written before use.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace scintara::palette {

namespace {

// Applies map to every whole vector of pixels from the first 64-byte boundary on; the plain
// routine of the same mode takes the pixels before it and the last ones.
template <class Map>
void MapPixels(PalMode mode, std::uint8_t* pixels, std::size_t count, const PalParams& params, const Map& map) {
    constexpr std::size_t kVector = 16;
    constexpr std::size_t kPrefetchAhead = 2048;  // bytes, as in the AVX2 loop
    std::size_t done = PixelsBeforeLine(pixels, count);
    if (done > 0) PalPlainMode(mode)(pixels, done, params);
    for (; done + kVector <= count; done += kVector) {
        auto* at = reinterpret_cast<__m512i*>(pixels + 4 * done);
        _mm_prefetch(reinterpret_cast<const char*>(at) + kPrefetchAhead, _MM_HINT_T0);
        _mm512_storeu_si512(at, map(_mm512_loadu_si512(at)));
    }
    if (done < count) PalPlainMode(mode)(pixels + 4 * done, count - done, params);
}

// What the lane modes need of this instruction set (palette_lane_modes_p.h).
struct Avx512 {
    using V = __m512i;
    static V Set1(int pattern) { return _mm512_set1_epi32(pattern); }
    static V AddSaturating(V v, V operand) { return _mm512_adds_epu8(v, operand); }
    static V SubSaturating(V v, V operand) { return _mm512_subs_epu8(v, operand); }
    static V AddWrapping(V v, V operand) { return _mm512_add_epi8(v, operand); }
    static V SubWrapping(V v, V operand) { return _mm512_sub_epi8(v, operand); }
    static V Xor(V v, V operand) { return _mm512_xor_si512(v, operand); }
    template <class PixelMap>
    static void Map(PalMode mode, std::uint8_t* pixels, std::size_t count, const PalParams& params, const PixelMap& map) {
        MapPixels(mode, pixels, count, params, map);
    }
};

// Tone maps of modes 12-19 on 32-bit pixel lanes, with one mask bit per pixel that qualifies.
constexpr int kBgr = 0x00FFFFFF;

__m512i Bgr() { return _mm512_set1_epi32(kBgr); }
__mmask16 BlackMask(__m512i v) { return _mm512_testn_epi32_mask(v, Bgr()); }
__mmask16 WhiteMask(__m512i v) { return _mm512_cmpeq_epi32_mask(_mm512_and_si512(v, Bgr()), Bgr()); }
// Blue, green and red of the masked lanes set to black, or to white.
__m512i SetBlack(__m512i v, __mmask16 mask) { return _mm512_mask_andnot_epi32(v, mask, Bgr(), v); }
__m512i SetWhite(__m512i v, __mmask16 mask) { return _mm512_mask_or_epi32(v, mask, v, Bgr()); }

// The sum of blue, green and red from two multiply-adds, divided by 3 as (sum * 0xAAAB) >> 17
// (exact for sums up to 765, in the low 16 bits of the lane), then copied into all three bytes.
struct GreyAverage {
    __m512i operator()(__m512i v) const {
        const __m512i pairs = _mm512_maddubs_epi16(v, _mm512_set1_epi32(0x00010101));  // blue + green, red
        const __m512i sum = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00010001));
        const __m512i grey = _mm512_srli_epi32(_mm512_mulhi_epu16(sum, _mm512_set1_epi32(0xAAAB)), 1);
        const __m512i lowByteOfEach = _mm512_set4_epi32(static_cast<int>(0x800C0C0Cu), static_cast<int>(0x80080808u),
                                                        static_cast<int>(0x80040404u), static_cast<int>(0x80000000u));
        return _mm512_or_si512(_mm512_andnot_si512(Bgr(), v), _mm512_shuffle_epi8(grey, lowByteOfEach));
    }
};
// A pixel word with `colour` in blue, green and red and 0xFF in the spare byte, which then never
// decides a test: subtracting it leaves 0, adding it saturates.
constexpr int ColourLanes(std::uint8_t colour) { return static_cast<int>(0xFF000000u | colour * 0x010101u); }

struct CrushBlacks {  // all of blue, green, red at most kCrushBlackMax: nothing is left above it
    __m512i operator()(__m512i v) const {
        const __m512i excess = _mm512_subs_epu8(v, _mm512_set1_epi32(ColourLanes(kCrushBlackMax)));
        return SetBlack(v, _mm512_testn_epi32_mask(excess, excess));
    }
};
struct CrushWhites {  // all of blue, green, red at least kCrushWhiteMin: adding 255 - it saturates each
    __m512i operator()(__m512i v) const {
        const __m512i raised = _mm512_adds_epu8(v, _mm512_set1_epi32(ColourLanes(255 - kCrushWhiteMin)));
        return SetWhite(v, _mm512_cmpeq_epi32_mask(raised, _mm512_set1_epi32(-1)));
    }
};
struct BlackToWhite {
    __m512i operator()(__m512i v) const { return SetWhite(v, BlackMask(v)); }
};
struct WhiteToBlack {
    __m512i operator()(__m512i v) const { return SetBlack(v, WhiteMask(v)); }
};
struct WhiteOnly {
    __m512i operator()(__m512i v) const { return SetBlack(v, static_cast<__mmask16>(~WhiteMask(v))); }
};
struct BlackOnly {
    __m512i operator()(__m512i v) const { return SetWhite(v, static_cast<__mmask16>(~BlackMask(v))); }
};
// White when red >= kTwoToneThreshold, or blue below it and green at least it; black otherwise.
// A byte b is at least the threshold T exactly when b - (T - 128), saturating at 0, is 128 or
// more, so that subtraction leaves each test in bit 7 of its byte. Shifted left one byte, red's
// test is in bit 31 of the pixel's lane, and one and two bytes further green's and blue's are;
// one ternary operation decides in bit 31, and the arithmetic shift spreads it over the lane.
struct TwoTone {
    __m512i operator()(__m512i v) const {
        const __m512i red = _mm512_slli_epi32(_mm512_subs_epu8(v, _mm512_set1_epi8(static_cast<char>(kTwoToneThreshold - 128))), 8);
        const __m512i green = _mm512_slli_epi32(red, 8), blue = _mm512_slli_epi32(red, 16);
        constexpr int kRedOrGreenNotBlue = 0xF4;  // A | (B & ~C) over A = 0xF0, B = 0xCC, C = 0xAA
        const __m512i white = _mm512_srai_epi32(_mm512_ternarylogic_epi32(red, green, blue, kRedOrGreenNotBlue), 31);
        constexpr int kBgrFromWhite = 0xE4;  // C ? A : B over A = white, B = v, C = Bgr()
        return _mm512_ternarylogic_epi32(white, v, Bgr(), kBgrFromWhite);
    }
};

// Noise replay, sixteen pixels per vector: each pixel's sign bits (byte 3 of its code) copied to
// all four bytes and tested against blue's, green's and red's bit give the channels that move
// down; the others of blue, green and red move up. The sizes (bytes 0-2) are added or subtracted
// with saturation, which is the clamp to 0..255; the spare byte is in neither mask.
struct NoiseStep {
    const __m512i signsOfEach = _mm512_set4_epi32(0x0F0F0F0F, 0x0B0B0B0B, 0x07070707, 0x03030303);
    const __m512i signBit = _mm512_set1_epi32(0x00040201);
    const __mmask64 bgr = _cvtu64_mask64(0x7777777777777777u);

    // The pixels of `pixels` in the lanes of `lanes` (one bit per pixel); the others are not
    // read or written.
    void operator()(std::uint8_t* pixels, const NoiseCode* codes, __mmask16 lanes) const {
        const __m512i code = _mm512_maskz_loadu_epi32(lanes, codes);
        const __mmask64 down = _mm512_test_epi8_mask(_mm512_shuffle_epi8(code, signsOfEach), signBit);
        const __m512i v = _mm512_maskz_loadu_epi32(lanes, pixels);
        const __m512i raised = _mm512_mask_adds_epu8(v, _kandn_mask64(down, bgr), v, code);
        _mm512_mask_storeu_epi32(pixels, lanes, _mm512_mask_subs_epu8(raised, down, raised, code));
    }
};

// The stores start on a 64-byte boundary: the pixels before it, and the last ones, go through
// masked lanes.
void ReplayNoise(std::uint8_t* pixels, std::size_t count, const NoiseCode* codes, std::size_t period) {
    const NoiseStep step;
    const auto first = [](std::size_t n) { return static_cast<__mmask16>((1u << n) - 1); };
    for (std::size_t start = 0; start < count; start += period) {
        const std::size_t run = count - start < period ? count - start : period;
        std::uint8_t* at = pixels + 4 * start;
        std::size_t q = PixelsBeforeLine(at, run);
        if (q > 0) step(at, codes, first(q));
        for (; q + 16 <= run; q += 16) step(at + 4 * q, codes + q, 0xFFFF);
        if (q < run) step(at + 4 * q, codes + q, first(run - q));
    }
}

void Noise(std::uint8_t* pixels, std::size_t count, const PalParams& params) {
    RunNoise(pixels, count, params, ReplayNoise);
}

template <PalMode Mode, class Map>
void ToneMode(std::uint8_t* pixels, std::size_t count, const PalParams& params) {
    MapPixels(Mode, pixels, count, params, Map{});
}

}  // namespace

void OverridePalAvx512(PalModeFn* modes) {
    OverrideLaneModes<Avx512>(modes);
    const auto set = [modes](PalMode mode, PalModeFn run) { modes[static_cast<std::size_t>(mode)] = run; };
    set(PalMode::GreyAverage, &ToneMode<PalMode::GreyAverage, GreyAverage>);
    set(PalMode::CrushBlacks, &ToneMode<PalMode::CrushBlacks, CrushBlacks>);
    set(PalMode::CrushWhites, &ToneMode<PalMode::CrushWhites, CrushWhites>);
    set(PalMode::BlackToWhite, &ToneMode<PalMode::BlackToWhite, BlackToWhite>);
    set(PalMode::WhiteToBlack, &ToneMode<PalMode::WhiteToBlack, WhiteToBlack>);
    set(PalMode::WhiteOnly, &ToneMode<PalMode::WhiteOnly, WhiteOnly>);
    set(PalMode::BlackOnly, &ToneMode<PalMode::BlackOnly, BlackOnly>);
    set(PalMode::TwoTone, &ToneMode<PalMode::TwoTone, TwoTone>);
    set(PalMode::Noise, &Noise);
}

}  // namespace scintara::palette

#else

namespace scintara::palette {
void OverridePalAvx512(PalModeFn*) {}
}  // namespace scintara::palette

#endif
