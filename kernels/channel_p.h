// Settling one colour channel computed in double precision.
#pragma once

#include <cmath>
#include <cstdint>

namespace scintara {

// Rounded to the nearest integer (ties to even, the default rounding mode) and clamped to
// 0..255; a value that is not a number gives 0.
[[gnu::always_inline]] inline std::uint8_t RoundToByte(double value) {
    const double rounded = std::nearbyint(value);
    if (rounded > 255.0) return 255;
    if (!(rounded >= 0.0)) return 0;
    return static_cast<std::uint8_t>(rounded);
}

}  // namespace scintara
