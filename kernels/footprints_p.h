// What a call that computes one rectangle of an effect must know: for a target rectangle of
// the canvas, the source rectangle that each moving family reads, and how far the spreading
// modes, the wave and the glow lens reach. The buffer API's region calls and the engine's
// redraw bound read these; each is its family's own rule, declared here so that no caller
// needs a family's internal headers.
#pragma once

#include <cstdint>

#include "kernels/canvas_place_p.h"

namespace scintara::colour {

// n of Halo and the streaks from L: (L + 2) as an unsigned 32-bit number, halved; 5 becomes 4.
// L below −2 gives a size near 2^31, which no picture holds.
std::int64_t NeighbourhoodSize(std::int32_t level);

// Whether the halo (`halo`) or a streak of size n, with the effect methods' blend start and
// step, can turn a pixel other than C into C, which then spreads C again further on in the
// scan. While every factor a neighbour takes lies above one half and at most 1, each blend
// leaves every channel at least 1 away from C's: the pixels equal to C are then those the
// picture had, and a pixel takes nothing from matches more than n away.
bool BlendsCanMakeC(bool halo, std::int64_t n);

// The glow lens's radius R = 24·L, in wrapping 32-bit arithmetic: the lens paints within R of
// its centre.
inline constexpr std::uint32_t kLensRadiusPerLevel = 24;
constexpr std::int32_t LensRadius(std::int32_t level) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(level) * kLensRadiusPerLevel);
}

}  // namespace scintara::colour

namespace scintara::pixel {

// The source row of a row-wave table entry in a picture `height` rows high: nearest(entry)
// within 1..H.
int WaveRowOf(float entry, int height);

// The canvas rectangle of the pixels the swirl reads for target pixels x0..x1 of rows y0..y1
// (each target pixel's source worked out); empty when it reads none.
CanvasRect SwirlFootprint(std::int32_t canvasWidth, std::int32_t canvasHeight, std::int32_t level,
                          const CanvasRect& wanted);

}  // namespace scintara::pixel

namespace scintara::rotation {

// A canvas rectangle that holds every source pixel that target pixels x0..x1 of rows y0..y1
// read, clipped to the canvas; empty when they read none.
CanvasRect RotateFootprint(std::int32_t canvasWidth, std::int32_t canvasHeight, std::uint32_t PosX,
                           std::uint32_t PosY, std::uintptr_t Extra, const CanvasRect& wanted);

}  // namespace scintara::rotation

namespace scintara::magnifier {

// The canvas rectangle (1-based, inclusive, from the bottom left) of every source pixel that
// target pixels x0..x1 of rows y0..y1 read; x0 > x1 when they read none.
CanvasRect MagnifyFootprint(std::int32_t canvasWidth, std::int32_t canvasHeight, bool smooth, std::uint32_t PosX,
                            std::uint32_t PosY, std::uintptr_t Extra, const CanvasRect& wanted);

}  // namespace scintara::magnifier
