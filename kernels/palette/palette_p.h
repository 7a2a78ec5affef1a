// The palette family: twenty per-pixel effects that work in place on copy 2 of the store.
//
// Each mode is one routine over a run of pixels (bytes blue, green, red, spare), found in a
// table indexed by mode: palette_plain.cpp fills every entry, palette_avx2.cpp overrides the
// entries it has, and palette_avx512bw.cpp those of the AVX2 table it has. Every table gives the
// same bytes; PalKernel runs the best one the processor supports.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kernels/KernelArgs.h"
#include "kernels/colour_value_p.h"
#include "kernels/cpu_p.h"
#include "kernels/modes.h"
#include "kernels/picture_view_p.h"

namespace scintara::palette {

// The modes are PalMode (kernels/modes.h); palette_plain.cpp checks that it has one routine for
// each, in number order.
constexpr int kPalModeCount = static_cast<int>(kPaletteModeInfo.size());

// The thresholds of the tone modes, on blue, green and red alike.
inline constexpr std::uint8_t kCrushBlackMax = 24;   // CrushBlacks: all three at most this become black
inline constexpr std::uint8_t kCrushWhiteMin = 249;  // CrushWhites: all three at least this become white
inline constexpr std::uint8_t kTwoToneThreshold = 180;  // TwoTone: at least this counts as bright

// What a mode routine needs besides its pixels.
struct PalParams {
    std::int32_t level = 0;       // the record's Level
    std::uint32_t noiseSeed = 0;  // the bits of PosX; read by Noise only
    // Noise only: the canvas and target to run over instead of the routine's pixels and count.
    const KernelViews* views = nullptr;
};

// One mode over `count` pixels at `pixels` (4 bytes each), in memory order, in place.
using PalModeFn = void (*)(std::uint8_t* pixels, std::size_t count, const PalParams& params);
using PalTable = std::array<PalModeFn, kPalModeCount>;

// The four operand bytes of modes 0-9, packed as a pixel word (blue in the low byte), built from
// the bytes L0..L3 of level. Outside 0..255 the higher bytes of level reach the neighbouring
// lanes, the spare byte included. Zero for the other modes.
std::uint32_t LaneOperand(PalMode mode, std::int32_t level);

// The byte-loop routines; they run on any processor.
const PalTable& PalPlainTable();
// The byte-loop routine of one mode, which finishes a vector routine's last pixels.
PalModeFn PalPlainMode(PalMode mode);
// Sets the entries of `modes` (a table's entries, by mode number) that have AVX2 routines; call
// only where HasAvx2().
void OverridePalAvx2(PalModeFn* modes);
// The table of `path`: the plain routines with the overrides the processor allows.
const PalTable& PalTableFor(CpuPath path);
// Sets the entries of `modes` (every mode) that have AVX-512 routines; call only where
// HasAvx512Bw().
void OverridePalAvx512(PalModeFn* modes);

// Pixels from `pixels` up to the first 64-byte boundary, at most count; 0 when the address is
// not a whole number of pixels past one. The vector routines start their stores there.
std::size_t PixelsBeforeLine(const std::uint8_t* pixels, std::size_t count);

// Runs the record's Mode from `table` over the target of `views`, in place, with the record's
// Level and the noise seed posX (the record's Width, Height and Pixels are not read). A mode
// outside the table, or an empty target, changes nothing.
void RunPalMode(const PalTable& table, const KernelViews& views, const KernelArgs& args, std::uint32_t posX);
// The same over copy 2 of the record's store.
void RunPalMode(const PalTable& table, const KernelArgs& args, std::uint32_t posX);

}  // namespace scintara::palette
