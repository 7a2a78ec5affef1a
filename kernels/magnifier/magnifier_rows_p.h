// The magnifier's row routines: a table of named entries that the plain file fills and the AVX2
// file overrides, every path giving the same bytes.
// Pixels are 4 bytes blue, green, red, spare; every routine writes blue, green and red, and the
// fourth byte too when told (FourthByte::Written: the source's, sampled as a fourth channel, 0
// for the tint).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "kernels/channel_p.h"
#include "kernels/colour_value_p.h"
#include "kernels/cpu_p.h"
#include "kernels/magnifier/magnifier_plan_p.h"
#include "kernels/picture_view_p.h"

namespace scintara::magnifier {

// A destination row of the smooth mode and the float32 weight of its upper source row, widened.
struct BlendTarget {
    double weight;
    std::uint8_t* dest;
};
// Destination rows that share one pair of source rows are blended in one sweep, up to this many
// (a zoom of z shares each pair among about z rows).
inline constexpr int kMaxBlendTargets = 4;

struct ZoomRows {
    // Writes the tint's blue, green and red (bytes 0-2 of `tint`) to count pixels.
    void (*fillTint)(std::uint8_t* dest, std::int32_t count, std::uint32_t tint, FourthByte fourth);
    // Copies each column's nearest source pixel of `sourceRow`, or the tint where its
    // index is -1.
    void (*nearestRow)(const NearestColumns& columns, const std::uint8_t* sourceRow,
                       std::uint8_t* dest, std::uint32_t tint, FourthByte fourth);
    // out[column][lane] = p0 + (p1 - p0) * weight in double, p0 and p1 being the column's lower
    // and upper source pixels of `sourceRow`; columns with index -1 get 0.
    void (*blendColumns)(const SmoothColumns& columns, const std::uint8_t* sourceRow, double* out);
    // For each target (1..kMaxBlendTargets) and column: lower + (upper - lower) * weight in
    // double, rounded and clamped to 0..255, or the tint where the column's index is -1.
    void (*blendRows)(const SmoothColumns& columns, const double* lower, const double* upper,
                      const BlendTarget* targets, int targetCount, std::uint32_t tint, FourthByte fourth);
};

// The bits of a pixel word that the routines write.
[[gnu::always_inline]] inline std::uint32_t WrittenBits(FourthByte fourth) {
    return fourth == FourthByte::Written ? ~0u : PixelWord::kColourBits;
}

// Writes a pixel word's colour bytes, and its fourth byte when `fourth` says so.
[[gnu::always_inline]] inline void WriteWord(std::uint8_t* dest, std::uint32_t word, FourthByte fourth) {
    if (fourth == FourthByte::Written)
        std::memcpy(dest, &word, 4);
    else
        WriteColour(dest, PixelWord{word});
}

// Single-pixel steps, shared by the plain loops and the tails of the vector loops.
[[gnu::always_inline]] inline void NearestPixel(const NearestColumns& columns, std::int32_t i,
                         const std::uint8_t* sourceRow, std::uint8_t* dest, std::uint32_t tint, FourthByte fourth) {
    const std::int32_t index = columns.index[i];
    if (index < 0)
        WriteWord(dest + 4 * i, tint, fourth);
    else
        std::memcpy(dest + 4 * i, sourceRow + 4 * index, fourth == FourthByte::Written ? 4 : 3);
}

[[gnu::always_inline]] inline void BlendRowsPixel(const SmoothColumns& columns, std::int32_t i, const double* lower,
                           const double* upper, const BlendTarget& target, std::uint32_t tint, FourthByte fourth) {
    std::uint8_t* pixel = target.dest + 4 * i;
    if (columns.index[i] < 0) {
        WriteWord(pixel, tint, fourth);
        return;
    }
    const int channels = fourth == FourthByte::Written ? 4 : 3;
    for (int c = 0; c < channels; ++c) {
        const double a = lower[kLanes * i + c];
        pixel[c] = RoundToByte(a + (upper[kLanes * i + c] - a) * target.weight);
    }
}

const ZoomRows& PlainZoomRows();
// Sets the entries that have AVX2 routines; call only where HasAvx2().
void OverrideZoomRowsAvx2(ZoomRows& rows);
// Sets the smooth mode's blends to AVX-512 routines; call only where HasAvx512Bw().
void OverrideZoomRowsAvx512Bw(ZoomRows& rows);

}  // namespace scintara::magnifier
