// Sampling of a 32-bit pixel copy at a source position: nearest pixel and bilinear blend.
// Pixels are bytes blue, green, red, spare; blue, green and red are produced, the spare byte
// only when asked for.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "kernels/channel_p.h"

namespace scintara::rotation {

// Round to the nearest integer, ties to even (the default floating-point rounding mode).
[[gnu::always_inline]] inline double Nearest(double value) { return std::nearbyint(value); }

// A double stored as float32, rounded to nearest; beyond the float range it becomes an
// infinity, as the hardware conversion does (written out because the language leaves it open).
[[gnu::always_inline]] inline float ToFloat32(double value) {
    constexpr double kFirstInfinite = 0x1.ffffffp127;  // halfway between FLT_MAX and 2^128
    if (std::fabs(value) >= kFirstInfinite) return value > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(value);
}

// One channel of the bilinear blend of p00 (base), p10 (right), p01 (above), p11 (above right)
// with fractions fx, fy in [0, 1]: the blend along x on both rows, then along y, in double
// precision, rounded and clamped to 0..255.
[[gnu::always_inline]] inline std::uint32_t BlendChannel(int p00, int p10, int p01, int p11, float fx, float fy) {
    const double a = p00 + (p10 - p00) * static_cast<double>(fx);
    const double b = p01 + (p11 - p01) * static_cast<double>(fx);
    return RoundToByte(a + (b - a) * static_cast<double>(fy));
}

// The blended bytes of the 2 x 2 block whose lower row starts at `low` and upper row at `high`
// (each two pixels of `step` bytes: the base and its right neighbour): the first `channels`
// bytes of a pixel, 3 for blue, green and red, 4 with the fourth; the others 0. A red-first
// pixel (3 channels) gives its channels in blue, green, red order.
[[gnu::always_inline]] inline std::uint32_t BlendPixel(const std::uint8_t* low, const std::uint8_t* high, float fx,
                                float fy, int channels = 3, int step = 4, bool redFirst = false) {
    std::uint32_t colour = 0;
    for (int c = 0; c < channels; ++c) {
        const int b = redFirst ? 2 - c : c;
        colour |= BlendChannel(low[b], low[step + b], high[b], high[step + b], fx, fy) << (8 * c);
    }
    return colour;
}

}  // namespace scintara::rotation
