// ASM_PixelEffects: the neighbourhood effects, from copy 3 into copy 2, and the row-wave table.
#include <cmath>

#include "engine/clsASMpic.h"
#include "engine/wave_table.h"
#include "kernels/pixel/pixel_kernel.h"

namespace scintara {

float WaveTableEntry(std::int32_t i, std::int32_t height, std::int16_t Amount) {
    float v = static_cast<float>(i + 2.0 * Amount * std::sin(i / 5.0));
    if (!(v >= 1.0f)) v = 1.0f;
    if (static_cast<double>(v) > height) v = static_cast<float>(height);
    return v;
}

std::vector<float> BuildWaveTable(std::int32_t width, std::int32_t height, std::int16_t Amount) {
    const std::int32_t n = width > height ? width : height;
    std::vector<float> table(n > 0 ? static_cast<std::size_t>(n) : 0);
    for (std::int32_t i = 1; i <= n; ++i) table[static_cast<std::size_t>(i) - 1] = WaveTableEntry(i, height, Amount);
    return table;
}

void clsASMpic::ASM_PixelEffects(const std::int32_t& OpCode, std::int16_t Amount, std::int32_t colorX) {
    RunEffect([&] {
        kernelArgs_.Level = Amount;
        kernelArgs_.Tint = ColourOrBackground(colorX);
        kernelArgs_.Mode = OpCode;
        if (static_cast<std::uint32_t>(OpCode) >= kPixelModeInfo.size()) return;
        std::vector<float> waveTable;
        std::uintptr_t extra = kFixedExtra;
        if (OpCode == static_cast<std::int32_t>(PixelMode::RowWave)) {
            waveTable = BuildWaveTable(PicWidth, PicHeight, Amount);
            extra = reinterpret_cast<std::uintptr_t>(waveTable.data());
        }
        CallKernel(PixelCode, kFixedPosX, kFixedPosY, extra);
    });
}

}  // namespace scintara
