// The pointer positions of a mouse sweep for the lens benchmarks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kernels/colour/colour_modes_p.h"
#include "memcpy_baseline.h"

namespace scintara::bench {

// The lens the sweeps paint: the colour family's glow lens at Amount 5.
constexpr std::int16_t kSweepAmount = 5;
constexpr auto kSweepLensMode = static_cast<std::int32_t>(colour::ColourMode::GlowLens);

// Pointer positions a mouse sweep passes through, inside the smaller picture.
inline std::array<std::array<float, 2>, 16> SweepPositions() {
    std::array<std::array<float, 2>, 16> out{};
    for (int i = 0; i < 16; ++i) out[i] = {20.0f + 29.0f * i, 30.0f + 37.0f * i};
    return out;
}

// Runs paint(x, y) once per iteration with the pointer moving through the sweep.
template <class Paint>
void RunSweep(benchmark::State& state, Paint&& paint) {
    const auto positions = SweepPositions();
    std::size_t next = 0;
    RunAgainstMemcpy(state, SizeOf(state), [&] {
        const auto& p = positions[next++ % positions.size()];
        paint(p[0], p[1]);
    });
}

}  // namespace scintara::bench
