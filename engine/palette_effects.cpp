// The palette effects: both methods run PalCode in place on copy 2.
#include "engine/clsASMpic.h"
#include "kernels/call_words_p.h"
#include "runtime/random_p.h"

namespace scintara {

// OpCode 0-19 selects the effect (any other value changes nothing); Amount is the level.
// colorX (negative: the control's background) goes to Tint, which no palette mode reads.
void clsASMpic::ASM_PalEffects(std::int32_t OpCode, std::int16_t Amount, std::int32_t colorX) {
    RunEffect([&] {
        kernelArgs_.Level = Amount;
        kernelArgs_.Tint = ColourOrBackground(colorX);
        kernelArgs_.Mode = OpCode;
        CallKernel(PalCode, kFixedPosX, kFixedPosY, kFixedExtra);
    });
}

// As ASM_PalEffects with the control's background as Tint. Every call first resets the shared
// random source; mode 10 then seeds its noise with the next draw x 255 (a float's bits), so the
// noise pattern is the same on every call.
void clsASMpic::ASM_IncrementalPalEffects(const std::int32_t& OpCode, std::int16_t Amount) {
    RunEffect([&] {
        kernelArgs_.Level = Amount;
        kernelArgs_.Tint = ColourOrBackground(-1);
        kernelArgs_.Mode = OpCode;
        const std::uint32_t posX = IncrementalPalPosX(OpCode, rt::ProcessRandomSource());
        CallKernel(PalCode, posX, kFixedPosY, kFixedExtra);
    });
}

}  // namespace scintara
