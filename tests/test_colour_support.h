// Helpers shared by the colour tests: one kernel call on a TestStore, a varied test picture,
// and a lens written straight from its description as the oracle.
#pragma once

#include <cmath>
#include <numbers>

#include "kernels/KernelArgs.h"
#include "fixtures.h"

namespace scintara::testing {

// Runs the colour kernel once with the given record words and call words.
inline void RunColourKernel(TestStore& store, std::int32_t mode, std::int32_t level,
                            std::int32_t tint, float posX, float posY) {
    store.args.Mode = mode;
    store.args.Level = level;
    store.args.Tint = tint;
    ColorXKernel(&store.args, FloatBits(posX), FloatBits(posY), 99);
}

// Copy n of a store filled with channel values that differ from pixel to pixel and copy to
// copy, with a spare byte of 0x5A so that writes to it show.
inline void FillVaried(TestStore& store, std::uint32_t seed = 1) {
    for (int copy = 1; copy <= 3; ++copy) {
        store.FillWith(copy, [&](int x, int y) {
            const std::uint32_t h = (static_cast<std::uint32_t>(x) * 73856093u) ^
                                    (static_cast<std::uint32_t>(y) * 19349663u) ^
                                    (seed * 83492791u) ^ (static_cast<std::uint32_t>(copy) * 2654435761u);
            return Bgrs{static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8),
                        static_cast<std::uint8_t>(h >> 16), 0x5A};
        });
    }
}

// The lens sample by sample, exactly as described: rings 1..24·L (ring 1 always), angles
// k = 359..1 with sin and cos computed per sample, factor 2 − r/R as a float, overflow and
// non-finite products replaced by C's channel, samples outside skipped. No shortcuts.
inline void ReferenceLens(TestStore& store, std::int32_t level, std::int32_t tint, float posX,
                          float posY) {
    const float rad = static_cast<float>(std::numbers::pi / 180.0);
    const std::int32_t radius = 24 * level;
    const std::int32_t rings = radius < 1 ? 1 : radius;
    const int w = store.Width(), h = store.Height();
    const std::uint8_t tintBytes[3] = {static_cast<std::uint8_t>(tint >> 16),
                                       static_cast<std::uint8_t>(tint >> 8),
                                       static_cast<std::uint8_t>(tint)};
    for (std::int32_t r = 1; r <= rings; ++r) {
        const double ratio = static_cast<double>(r) / radius;  // ±inf when R = 0
        const float factor = static_cast<float>(2.0 - ratio);
        for (int k = 359; k >= 1; --k) {
            const double theta = k * static_cast<double>(rad);
            const double x = std::nearbyint(posX + r * std::sin(theta));
            const double y = std::nearbyint((h - static_cast<double>(posY)) + r * std::cos(theta));
            if (x < 1 || x > w || y < 1 || y > h) continue;
            std::uint8_t* pixel = store.At(2, static_cast<int>(x), static_cast<int>(y));
            for (int c = 0; c < 3; ++c) {
                const double p = pixel[c] * static_cast<double>(factor);
                pixel[c] = (!std::isfinite(p) || std::nearbyint(p) > 255)
                               ? tintBytes[c]
                               : static_cast<std::uint8_t>(std::nearbyint(p));
            }
        }
    }
}

}  // namespace scintara::testing
