// The palette effects: both methods run PalCode in place on copy 2.
#include "engine/clsASMpic.h"
#include "kernels/palette/palette_p.h"
#include "runtime/random_p.h"

namespace scintara {

namespace {

// Puts the shared random source into its fixed state: a draw seeded from -1, then a reseed with 1.
void ResetRandomSource() {
    rt::Rnd(-1.0f);
    rt::Randomize(1.0);
}

}  // namespace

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
        ResetRandomSource();
        std::uint32_t posX = kFixedPosX;
        if (OpCode == static_cast<std::int32_t>(PalMode::Noise)) {
            const float seed = rt::Rnd() * 255.0f;
            posX = FloatBits(seed);
        }
        CallKernel(PalCode, posX, kFixedPosY, kFixedExtra);
    });
}

}  // namespace scintara
