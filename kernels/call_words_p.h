// The calls an effect makes to its kernel besides the record: how many, and the call words of
// each, by mode. clsASMpic and the buffer effects both make their kernel calls through these,
// so they make the same calls and only schedule them (the engine with its history and
// AutoDraw, the buffer effects with their views and working stores).
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "kernels/KernelArgs.h"
#include "kernels/modes.h"

namespace scintara {

inline constexpr float kBlendStart = 0.9f, kBlendStep = 0.1f;  // PosX, PosY of the blending colour modes
inline constexpr std::int16_t kSpecklesPerAmount = 20;          // speckle calls per Amount

// What a colour mode's calls take, from its row in the colour family's table.
enum class ColourCallWords : std::uint8_t {
    None,         // a number that is no mode: no call at all
    RandomPoint,  // one call per speckle, PosX and PosY fresh random fractions
    Unread,       // one call; the fixed words, which the mode does not read
    Blend,        // one call with kBlendStart and kBlendStep
    Centre,       // one call with the centre in control pixels
};
ColourCallWords ColourCallWordsOf(std::int32_t mode);

// Makes the colour kernel's calls for `mode` through `door`, which supplies what they need and
// is asked only when the mode needs it, in this order: door.Speckles() (the number of speckle
// calls, before any call), door.Random() (a fraction in [0, 1), twice per speckle: x, then y),
// door.Centre() (a std::pair<float, float>), and door.Call(PosX, PosY) for each call.
template <class Door>
void MakeColourCalls(std::int32_t mode, Door& door) {
    switch (ColourCallWordsOf(mode)) {
        case ColourCallWords::None: return;
        case ColourCallWords::RandomPoint: {
            const std::int16_t speckles = door.Speckles();
            for (std::int16_t i = 0; i < speckles; ++i) {
                const float x = door.Random();
                const float y = door.Random();
                door.Call(FloatBits(x), FloatBits(y));
            }
            return;
        }
        case ColourCallWords::Unread: door.Call(kFixedPosX, kFixedPosY); return;
        case ColourCallWords::Blend: door.Call(FloatBits(kBlendStart), FloatBits(kBlendStep)); return;
        case ColourCallWords::Centre: {
            const std::pair<float, float> centre = door.Centre();
            door.Call(FloatBits(centre.first), FloatBits(centre.second));
            return;
        }
    }
}

// The row-wave table of the pixel family: entries 1..n, n = max(W, H), as a vector from index
// 0: float32(i + 2·Amount·sin(i/5)) with the sine and the sum in double precision, then below
// 1 (or not a number) made 1 and above H made H.
std::vector<float> BuildWaveTable(std::int32_t width, std::int32_t height, std::int16_t Amount);

// Entry i of that table: it depends on the height alone (the width only sets how many there are).
float WaveTableEntry(std::int32_t i, std::int32_t height, std::int16_t Amount);
// Entries first .. first + count − 1 of that table into out[0 .. count − 1], from chunks of it
// kept for the canvas's height and Amount (kernels/kept_tiles_p.h): rectangles of one canvas
// work each entry's sine out once.
void WaveTableEntries(std::int32_t first, std::int32_t count, std::int32_t height, std::int16_t Amount, float* out);

// The pixel kernel's Extra for `mode`: the address of the row wave's table, which it builds
// into `table` (which must outlive the call), or kFixedExtra.
std::uintptr_t PixelExtra(std::int32_t mode, std::int32_t width, std::int32_t height, std::int16_t Amount,
                          std::vector<float>& table);

// PosX of an incremental palette call (ASM_IncrementalPalEffects). Each call first resets
// `random` to one fixed state (Next(-1) seeds it from the bits of -1, then Reseed(1) reseeds
// it), so that every call gives the same picture; Noise then seeds itself with the next value
// x 255 as a float32, and the other modes take the fixed word. `random` has the members of the
// runtime's RandomSource: the engine passes its process-wide source, the buffer API a new one.
template <class Random>
std::uint32_t IncrementalPalPosX(std::int32_t mode, Random& random) {
    random.Next(-1.0f);
    random.Reseed(1.0);
    if (mode != static_cast<std::int32_t>(PalMode::Noise)) return kFixedPosX;
    return FloatBits(random.Next() * 255.0f);
}

// The magnifier's Extra for a zoom Factor: the factor in tenths, Factor x 10 in double
// precision rounded to the nearest 32-bit whole number, ties to even (as the runtime's CLng
// rounds); nothing when that is not a number or does not fit 32 bits.
inline std::optional<std::uint32_t> ZoomTenths(float factor) {
    const double tenths = std::nearbyint(static_cast<double>(factor) * 10.0);  // ties to even
    if (!(tenths >= INT32_MIN && tenths <= INT32_MAX)) return std::nullopt;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(tenths));
}

}  // namespace scintara
