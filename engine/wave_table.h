// The row-wave table of ASM_PixelEffects.
#pragma once

#include <cstdint>
#include <vector>

namespace scintara {

// Entries 1..n, n = max(W, H), as a vector from index 0: float32(i + 2·Amount·sin(i/5)) with
// the sine and the sum in double precision, then below 1 (or not a number) made 1 and above H
// made H.
std::vector<float> BuildWaveTable(std::int32_t width, std::int32_t height, std::int16_t Amount);

// Entry i of that table: it depends on the height alone (the width only sets how many there are).
float WaveTableEntry(std::int32_t i, std::int32_t height, std::int16_t Amount);

}  // namespace scintara
