// ASM_PixelEffects: the neighbourhood effects, from copy 3 into copy 2.
#include "engine/clsASMpic.h"
#include "kernels/call_words_p.h"
#include "kernels/modes.h"

namespace scintara {

void clsASMpic::ASM_PixelEffects(const std::int32_t& OpCode, std::int16_t Amount, std::int32_t colorX) {
    RunEffect([&] {
        kernelArgs_.Level = Amount;
        kernelArgs_.Tint = ColourOrBackground(colorX);
        kernelArgs_.Mode = OpCode;
        // The cast turns a negative OpCode into a large number, -1 into 4294967295, so one
        // comparison rejects both ends before the kernel runs.
        if (static_cast<std::uint32_t>(OpCode) >= kPixelModeInfo.size()) return;
        // Declared out here so that it lives until CallKernel returns, whatever extra refers to.
        std::vector<float> waveTable;
        const std::uintptr_t extra = PixelExtra(OpCode, PicWidth, PicHeight, Amount, waveTable);
        CallKernel(PixelCode, kFixedPosX, kFixedPosY, extra);
    });
}

}  // namespace scintara
