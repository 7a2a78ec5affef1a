// The palette modes with AVX2, eight pixels per 256-bit vector; chosen at run time.
//
// Only functions marked AVX2 use AVX2 instructions, so this file is built with the project's
// usual flags and nothing here leaks into code that runs before the processor check.
#include <immintrin.h>

#include "kernels/palette.h"
#include "kernels/palette_noise.h"

#define SCINTARA_AVX2 __attribute__((target("avx2")))

namespace scintara {

namespace {

// Applies map to every whole vector of pixels; the plain routine of the same mode takes the
// last count % 8 pixels.
template <class Map>
SCINTARA_AVX2 void MapPixels(PalMode mode, std::uint8_t* pixels, std::size_t count, const PalParams& params,
                             const Map& map) {
    constexpr std::size_t kVector = 8;
    constexpr std::size_t kPrefetchAhead = 2048;  // bytes; the hardware prefetcher alone falls behind
    std::size_t done = 0;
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
    if (done < count) PalPlainTable()[static_cast<std::size_t>(mode)](pixels + 4 * done, count - done, params);
}

// Lane maps of modes 0-9 and 11: one byte operation with a fixed operand.
enum class LaneOp { SaturatingAdd, SaturatingSub, WrappingAdd, WrappingSub, Xor };

template <LaneOp Op>
struct LaneMap {
    __m256i operand;
    SCINTARA_AVX2 __m256i operator()(__m256i v) const {
        if constexpr (Op == LaneOp::SaturatingAdd) return _mm256_adds_epu8(v, operand);
        if constexpr (Op == LaneOp::SaturatingSub) return _mm256_subs_epu8(v, operand);
        if constexpr (Op == LaneOp::WrappingAdd) return _mm256_add_epi8(v, operand);
        if constexpr (Op == LaneOp::WrappingSub) return _mm256_sub_epi8(v, operand);
        if constexpr (Op == LaneOp::Xor) return _mm256_xor_si256(v, operand);
    }
};

template <PalMode Mode, LaneOp Op>
SCINTARA_AVX2 void LaneMode(std::uint8_t* pixels, std::size_t count, const PalParams& params) {
    const LaneMap<Op> op{_mm256_set1_epi32(static_cast<int>(LaneOperand(Mode, params.level)))};
    MapPixels(Mode, pixels, count, params, op);
}

SCINTARA_AVX2 void Invert(std::uint8_t* pixels, std::size_t count, const PalParams& params) {
    MapPixels(PalMode::Invert, pixels, count, params, LaneMap<LaneOp::Xor>{_mm256_set1_epi32(-1)});  // 255 - b
}

// Tone maps of modes 12-19, branch-free on 32-bit pixel lanes. Masks are all ones in a lane
// whose pixel qualifies; kBgr selects blue, green and red of a lane.
constexpr int kBgr = 0x00FFFFFF;

SCINTARA_AVX2 __m256i Bgr() { return _mm256_set1_epi32(kBgr); }
SCINTARA_AVX2 __m256i BlackMask(__m256i v) {
    return _mm256_cmpeq_epi32(_mm256_and_si256(v, Bgr()), _mm256_setzero_si256());
}
SCINTARA_AVX2 __m256i WhiteMask(__m256i v) {
    return _mm256_cmpeq_epi32(_mm256_and_si256(v, Bgr()), Bgr());
}
// Blue, green and red of the masked lanes set to black, or to white.
SCINTARA_AVX2 __m256i SetBlack(__m256i v, __m256i mask) {
    return _mm256_andnot_si256(_mm256_and_si256(mask, Bgr()), v);
}
SCINTARA_AVX2 __m256i SetWhite(__m256i v, __m256i mask) {
    return _mm256_or_si256(v, _mm256_and_si256(mask, Bgr()));
}
SCINTARA_AVX2 __m256i Not(__m256i mask) { return _mm256_xor_si256(mask, _mm256_set1_epi32(-1)); }

struct GreyAverage {
    SCINTARA_AVX2 __m256i operator()(__m256i v) const {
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
struct CrushBlacks {  // all of blue, green, red at most 24
    SCINTARA_AVX2 __m256i operator()(__m256i v) const {
        const __m256i excess = _mm256_subs_epu8(v, _mm256_set1_epi32(static_cast<int>(0xFF181818u)));
        return SetBlack(v, _mm256_cmpeq_epi32(excess, _mm256_setzero_si256()));
    }
};
struct CrushWhites {  // all of blue, green, red at least 249: adding 6 saturates each of them
    SCINTARA_AVX2 __m256i operator()(__m256i v) const {
        const __m256i raised = _mm256_adds_epu8(v, _mm256_set1_epi32(static_cast<int>(0xFF060606u)));
        return SetWhite(v, _mm256_cmpeq_epi32(raised, _mm256_set1_epi32(-1)));
    }
};
struct BlackToWhite {
    SCINTARA_AVX2 __m256i operator()(__m256i v) const { return SetWhite(v, BlackMask(v)); }
};
struct WhiteToBlack {
    SCINTARA_AVX2 __m256i operator()(__m256i v) const { return SetBlack(v, WhiteMask(v)); }
};
struct WhiteOnly {
    SCINTARA_AVX2 __m256i operator()(__m256i v) const { return SetBlack(v, Not(WhiteMask(v))); }
};
struct BlackOnly {
    SCINTARA_AVX2 __m256i operator()(__m256i v) const { return SetWhite(v, Not(BlackMask(v))); }
};
// White when red >= 180, or blue < 180 and green >= 180; black otherwise.
struct TwoTone {
    SCINTARA_AVX2 __m256i operator()(__m256i v) const {
        const __m256i threshold = _mm256_set1_epi8(static_cast<char>(180));
        const __m256i atLeast = _mm256_cmpeq_epi8(_mm256_max_epu8(v, threshold), v);  // per byte
        // Each test moved to the red byte: red, green shifted up one byte, blue two bytes.
        const __m256i white = _mm256_or_si256(atLeast, _mm256_andnot_si256(_mm256_slli_epi32(atLeast, 16),
                                                                            _mm256_slli_epi32(atLeast, 8)));
        const __m256i mask = _mm256_srai_epi32(_mm256_slli_epi32(white, 8), 31);  // red byte's top bit to the lane
        return SetWhite(SetBlack(v, _mm256_set1_epi32(-1)), mask);
    }
};

// Noise replay: eight pixels widened to 16-bit lanes, their offsets added, and packed back with
// unsigned saturation, which is the clamp to 0..255.
SCINTARA_AVX2 void ReplayNoise(std::uint8_t* pixels, std::size_t count, const std::int16_t* offsets,
                               std::size_t period) {
    for (std::size_t start = 0; start < count; start += period) {
        const std::size_t run = count - start < period ? count - start : period;
        std::uint8_t* at = pixels + 4 * start;
        std::size_t q = 0;
        for (; q + 8 <= run; q += 8) {
            const auto* four = reinterpret_cast<const __m128i*>(at + 4 * q);  // four pixels
            const __m256i low = _mm256_cvtepu8_epi16(_mm_loadu_si128(four));
            const __m256i high = _mm256_cvtepu8_epi16(_mm_loadu_si128(four + 1));
            const auto* lane = reinterpret_cast<const __m256i*>(offsets + 4 * q);
            const __m256i packed = _mm256_packus_epi16(_mm256_add_epi16(low, _mm256_loadu_si256(lane)),
                                                       _mm256_add_epi16(high, _mm256_loadu_si256(lane + 1)));
            // packus interleaves the 128-bit halves of its operands; put the pixels back in order.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + 4 * q), _mm256_permute4x64_epi64(packed, 0xD8));
        }
        if (q < run) ReplayNoisePlain(at + 4 * q, run - q, offsets + 4 * q, run - q);
    }
}

SCINTARA_AVX2 void Noise(std::uint8_t* pixels, std::size_t count, const PalParams& params) {
    RunNoise(pixels, count, params, ReplayNoise);
}

template <PalMode Mode, class Map>
SCINTARA_AVX2 void ToneMode(std::uint8_t* pixels, std::size_t count, const PalParams& params) {
    MapPixels(Mode, pixels, count, params, Map{});
}

const PalTable kAvx2Table = {
    &LaneMode<PalMode::AddRed, LaneOp::SaturatingAdd>,     &LaneMode<PalMode::SubRed, LaneOp::SaturatingSub>,
    &LaneMode<PalMode::AddGreen, LaneOp::SaturatingAdd>,   &LaneMode<PalMode::SubGreen, LaneOp::SaturatingSub>,
    &LaneMode<PalMode::AddBlue, LaneOp::SaturatingAdd>,    &LaneMode<PalMode::SubBlue, LaneOp::SaturatingSub>,
    &LaneMode<PalMode::Brighten, LaneOp::SaturatingAdd>,   &LaneMode<PalMode::Darken, LaneOp::SaturatingSub>,
    &LaneMode<PalMode::WrapBrighten, LaneOp::WrappingAdd>, &LaneMode<PalMode::WrapDarken, LaneOp::WrappingSub>,
    &Noise,                                        &Invert,
    &ToneMode<PalMode::GreyAverage, GreyAverage>,  &ToneMode<PalMode::CrushBlacks, CrushBlacks>,
    &ToneMode<PalMode::CrushWhites, CrushWhites>,  &ToneMode<PalMode::BlackToWhite, BlackToWhite>,
    &ToneMode<PalMode::WhiteToBlack, WhiteToBlack>, &ToneMode<PalMode::WhiteOnly, WhiteOnly>,
    &ToneMode<PalMode::BlackOnly, BlackOnly>,      &ToneMode<PalMode::TwoTone, TwoTone>,
};

}  // namespace

const PalTable* PalAvx2Table() { return __builtin_cpu_supports("avx2") ? &kAvx2Table : nullptr; }

}  // namespace scintara
