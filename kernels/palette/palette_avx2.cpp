// The palette modes with AVX2, eight pixels per 256-bit vector; they override the plain
// entries after the processor check.
#include "kernels/palette/palette_p.h"

#if SCINTARA_X86
#include <immintrin.h>

#include "kernels/palette/palette_lane_modes_p.h"
#include "kernels/palette/palette_noise_p.h"

namespace scintara::palette {

namespace {

// Applies map to every whole vector of pixels from the first 64-byte boundary on, a cache line
// per step; the plain routine of the same mode takes the pixels before it and the last ones.
template <class Map>
void MapPixels(PalMode mode, std::uint8_t* pixels, std::size_t count, const PalParams& params,
                             const Map& map) {
    constexpr std::size_t kVector = 8;
    constexpr std::size_t kPrefetchAhead = 2048;  // bytes; the hardware prefetcher alone falls behind
    std::size_t done = PixelsBeforeLine(pixels, count);
    if (done > 0) PalPlainMode(mode)(pixels, done, params);
    for (; done + 2 * kVector <= count; done += 2 * kVector) {
        auto* at = reinterpret_cast<__m256i*>(pixels + 4 * done);
        _mm_prefetch(reinterpret_cast<const char*>(at) + kPrefetchAhead, _MM_HINT_T0);
        const __m256i first = _mm256_loadu_si256(at);
        const __m256i second = _mm256_loadu_si256(at + 1);
        _mm256_storeu_si256(at, map(first));
        _mm256_storeu_si256(at + 1, map(second));
    }
    if (done + kVector <= count) {
        auto* at = reinterpret_cast<__m256i*>(pixels + 4 * done);
        _mm256_storeu_si256(at, map(_mm256_loadu_si256(at)));
        done += kVector;
    }
    if (done < count) PalPlainMode(mode)(pixels + 4 * done, count - done, params);
}

// What the lane modes need of this instruction set (palette_lane_modes_p.h).
struct Avx2 {
    using V = __m256i;
    static V Set1(int pattern) { return _mm256_set1_epi32(pattern); }
    static V AddSaturating(V v, V operand) { return _mm256_adds_epu8(v, operand); }
    static V SubSaturating(V v, V operand) { return _mm256_subs_epu8(v, operand); }
    static V AddWrapping(V v, V operand) { return _mm256_add_epi8(v, operand); }
    static V SubWrapping(V v, V operand) { return _mm256_sub_epi8(v, operand); }
    static V Xor(V v, V operand) { return _mm256_xor_si256(v, operand); }
    template <class PixelMap>
    static void Map(PalMode mode, std::uint8_t* pixels, std::size_t count, const PalParams& params, const PixelMap& map) {
        MapPixels(mode, pixels, count, params, map);
    }
};

// Tone maps of modes 12-19, branch-free on 32-bit pixel lanes. Masks are all ones in a lane
// whose pixel qualifies; kBgr selects blue, green and red of a lane.
constexpr int kBgr = 0x00FFFFFF;

__m256i Bgr() { return _mm256_set1_epi32(kBgr); }
__m256i BlackMask(__m256i v) {
    return _mm256_cmpeq_epi32(_mm256_and_si256(v, Bgr()), _mm256_setzero_si256());
}
__m256i WhiteMask(__m256i v) {
    return _mm256_cmpeq_epi32(_mm256_and_si256(v, Bgr()), Bgr());
}
// Blue, green and red of the masked lanes set to black, or to white.
__m256i SetBlack(__m256i v, __m256i mask) {
    return _mm256_andnot_si256(_mm256_and_si256(mask, Bgr()), v);
}
__m256i SetWhite(__m256i v, __m256i mask) {
    return _mm256_or_si256(v, _mm256_and_si256(mask, Bgr()));
}
__m256i Not(__m256i mask) { return _mm256_xor_si256(mask, _mm256_set1_epi32(-1)); }

struct GreyAverage {
    __m256i operator()(__m256i v) const {
        const __m256i byte = _mm256_set1_epi32(0xFF);
        const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(_mm256_and_si256(v, byte),
                                                              _mm256_and_si256(_mm256_srli_epi32(v, 8), byte)),
                                             _mm256_and_si256(_mm256_srli_epi32(v, 16), byte));
        // sum / 3 for sum <= 765: (sum * 0xAAAB) >> 17, a 16-bit product's high half shifted once.
        const __m256i grey = _mm256_srli_epi32(_mm256_mulhi_epu16(sum, _mm256_set1_epi32(0xAAAB)), 1);
        const __m256i spread = _mm256_mullo_epi32(grey, _mm256_set1_epi32(0x010101));
        return _mm256_or_si256(_mm256_andnot_si256(Bgr(), v), spread);
    }
};
// A pixel word with `colour` in blue, green and red and 0xFF in the spare byte, which then never
// decides a test: subtracting it leaves 0, adding it saturates.
constexpr int ColourLanes(std::uint8_t colour) { return static_cast<int>(0xFF000000u | colour * 0x010101u); }

struct CrushBlacks {  // all of blue, green, red at most kCrushBlackMax: nothing is left above it
    __m256i operator()(__m256i v) const {
        const __m256i excess = _mm256_subs_epu8(v, _mm256_set1_epi32(ColourLanes(kCrushBlackMax)));
        return SetBlack(v, _mm256_cmpeq_epi32(excess, _mm256_setzero_si256()));
    }
};
struct CrushWhites {  // all of blue, green, red at least kCrushWhiteMin: adding 255 - it saturates each
    __m256i operator()(__m256i v) const {
        const __m256i raised = _mm256_adds_epu8(v, _mm256_set1_epi32(ColourLanes(255 - kCrushWhiteMin)));
        return SetWhite(v, _mm256_cmpeq_epi32(raised, _mm256_set1_epi32(-1)));
    }
};
struct BlackToWhite {
    __m256i operator()(__m256i v) const { return SetWhite(v, BlackMask(v)); }
};
struct WhiteToBlack {
    __m256i operator()(__m256i v) const { return SetBlack(v, WhiteMask(v)); }
};
struct WhiteOnly {
    __m256i operator()(__m256i v) const { return SetBlack(v, Not(WhiteMask(v))); }
};
struct BlackOnly {
    __m256i operator()(__m256i v) const { return SetWhite(v, Not(BlackMask(v))); }
};
// White when red >= kTwoToneThreshold, or blue below it and green at least it; black otherwise.
// A byte b is at least the threshold T exactly when b - (T - 128), saturating at 0, is 128 or
// more: the subtraction leaves each test in bit 7 of its byte. Shifted up one byte green's test
// lies under red's, two bytes blue's, and red's byte decides; that byte is copied to blue, green
// and red, and the blend takes 255 where its bit 7 is set.
struct TwoTone {
    __m256i operator()(__m256i v) const {
        const __m256i tests = _mm256_subs_epu8(v, _mm256_set1_epi8(static_cast<char>(kTwoToneThreshold - 128)));
        const __m256i greenNotBlue = _mm256_andnot_si256(_mm256_slli_epi32(tests, 16), _mm256_slli_epi32(tests, 8));
        const __m256i white = _mm256_or_si256(tests, greenNotBlue);
        // Each pixel's red byte (byte 4k + 2 of a 128-bit half) copied to its blue, green and
        // red; the spare byte gets 0, so the blend keeps it.
        const __m256i redOfEach = _mm256_setr_epi32(
            static_cast<int>(0x80020202u), static_cast<int>(0x80060606u), static_cast<int>(0x800A0A0Au),
            static_cast<int>(0x800E0E0Eu), static_cast<int>(0x80020202u), static_cast<int>(0x80060606u),
            static_cast<int>(0x800A0A0Au), static_cast<int>(0x800E0E0Eu));
        return _mm256_blendv_epi8(_mm256_andnot_si256(Bgr(), v), _mm256_set1_epi32(-1), _mm256_shuffle_epi8(white, redOfEach));
    }
};

// Noise replay, eight pixels per vector: each pixel's sign bits (byte 3 of its code) copied to
// all four bytes pick the channels that move down; the sizes (bytes 0-2) are added to the
// others and subtracted from those, saturating, which is the clamp to 0..255.
void ReplayNoise(std::uint8_t* pixels, std::size_t count, const NoiseCode* codes, std::size_t period) {
    const __m256i signsOfEach = _mm256_setr_epi32(0x03030303, 0x07070707, 0x0B0B0B0B, 0x0F0F0F0F, 0x03030303,
                                                  0x07070707, 0x0B0B0B0B, 0x0F0F0F0F);
    // Blue's, green's and red's sign bits; the spare byte's 0x80 is never set, so it never moves.
    const __m256i signBit = _mm256_set1_epi32(static_cast<int>(0x80040201u));
    for (std::size_t start = 0; start < count; start += period) {
        const std::size_t run = count - start < period ? count - start : period;
        std::uint8_t* at = pixels + 4 * start;
        std::size_t q = 0;
        for (; q + 8 <= run; q += 8) {
            auto* eight = reinterpret_cast<__m256i*>(at + 4 * q);
            const __m256i code = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes + q));
            const __m256i signs = _mm256_and_si256(_mm256_shuffle_epi8(code, signsOfEach), signBit);
            const __m256i down = _mm256_cmpeq_epi8(signs, signBit);
            const __m256i sizes = _mm256_and_si256(code, Bgr());
            const __m256i raised = _mm256_adds_epu8(_mm256_loadu_si256(eight), _mm256_andnot_si256(down, sizes));
            _mm256_storeu_si256(eight, _mm256_subs_epu8(raised, _mm256_and_si256(down, sizes)));
        }
        if (q < run) ReplayNoisePlain(at + 4 * q, run - q, codes + q, run - q);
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

void OverridePalAvx2(PalModeFn* modes) {
    OverrideLaneModes<Avx2>(modes);
    const auto set = [modes](PalMode mode, PalModeFn run) { modes[static_cast<std::size_t>(mode)] = run; };
    set(PalMode::Noise, &Noise);
    set(PalMode::GreyAverage, &ToneMode<PalMode::GreyAverage, GreyAverage>);
    set(PalMode::CrushBlacks, &ToneMode<PalMode::CrushBlacks, CrushBlacks>);
    set(PalMode::CrushWhites, &ToneMode<PalMode::CrushWhites, CrushWhites>);
    set(PalMode::BlackToWhite, &ToneMode<PalMode::BlackToWhite, BlackToWhite>);
    set(PalMode::WhiteToBlack, &ToneMode<PalMode::WhiteToBlack, WhiteToBlack>);
    set(PalMode::WhiteOnly, &ToneMode<PalMode::WhiteOnly, WhiteOnly>);
    set(PalMode::BlackOnly, &ToneMode<PalMode::BlackOnly, BlackOnly>);
    set(PalMode::TwoTone, &ToneMode<PalMode::TwoTone, TwoTone>);
}

}  // namespace scintara::palette

#else

namespace scintara::palette {
void OverridePalAvx2(PalModeFn*) {}
}  // namespace scintara::palette

#endif
