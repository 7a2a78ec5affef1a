// Mode 10: random noise from a generator seeded by the call word PosX.
#include <algorithm>
#include <array>
#include <cmath>

#include "kernels/palette.h"

namespace scintara {

namespace {

// One step: multiply by 0x11813 modulo 2^32, add 0xAB209 keeping the carry as a 33rd bit, and
// shift that sum right by one. The draw is the low byte of the new state.
std::uint32_t NextNoiseState(std::uint32_t state) {
    const std::uint64_t sum = static_cast<std::uint64_t>(state * 0x11813u) + 0xAB209u;
    return static_cast<std::uint32_t>(sum >> 1);
}

// The channel value is c - A + r * S / 255 rounded, S = 2A + 1, worked out as r / 255 * S - A + c
// in double precision. c - A is an integer and the fraction of r * S / 255 is a multiple of 1/255,
// so the value is never within 1/510 of halfway, far beyond double's error here: rounding before
// adding c gives the same integer; the table holds that rounded offset for every draw, limited to -255..255, which
// leaves every clamped result unchanged.
std::array<std::int16_t, 256> NoiseOffsets(std::int32_t level) {
    const auto a = static_cast<std::int32_t>(static_cast<std::uint32_t>(level) * 20u);  // wraps like the 32-bit multiply
    const auto s = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * 2u + 1u);
    std::array<std::int16_t, 256> offsets{};
    for (int r = 0; r < 256; ++r) {
        const double offset = std::nearbyint(r / 255.0 * s - a);
        offsets[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(std::clamp(offset, -255.0, 255.0));
    }
    return offsets;
}

}  // namespace

void PalNoise(std::uint8_t* pixels, std::size_t count, const PalParams& params) {
    const std::array<std::int16_t, 256> offsets = NoiseOffsets(params.level);
    std::uint32_t state = params.noiseSeed;
    for (std::uint8_t* pixel = pixels; pixel != pixels + 4 * count; pixel += 4) {
        for (int k = 0; k < 3; ++k) {  // blue, green, red
            state = NextNoiseState(state);
            const int value = pixel[k] + offsets[state & 0xFFu];
            pixel[k] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
        }
    }
}

}  // namespace scintara
