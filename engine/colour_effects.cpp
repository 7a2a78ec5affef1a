// ASM_ColorXEffects: the colour family's effect method.
#include "engine/clsASMpic.h"
#include "engine/colour_call_words.h"
#include "engine/lens_bound.h"
#include "kernels/colour/colour_modes.h"
#include "runtime/random.h"

namespace scintara {

namespace {

using colour::ColourMode;

bool InRange(std::int32_t mode, ColourMode first, ColourMode last) {
    return mode >= static_cast<std::int32_t>(first) && mode <= static_cast<std::int32_t>(last);
}

}  // namespace

// Modes 0-9 on copy 2. colorX is used as given (no background substitution). Amount
// (default 1) is a speckle count / 20, a line spacing, a neighbourhood size or the lens size;
// centerX and centerY (default W \ 2, H \ 2) are read in mode 9 only. Mode 0 with
// |Amount| >= 1639 and a centre that is no number raise to the caller; other OpCodes draw
// the unchanged picture.
void clsASMpic::ASM_ColorXEffects(const std::int32_t& OpCode, std::int32_t colorX,
                                  std::optional<std::int16_t> Amount,
                                  std::optional<rt::Value> centerX,
                                  std::optional<rt::Value> centerY) {
    RunEffect([&] {
        const rt::Value centreX = centerX.value_or(rt::Value(DefaultCentre(PicWidth)));
        const rt::Value centreY = centerY.value_or(rt::Value(DefaultCentre(PicHeight)));
        const std::int16_t amount = Amount.value_or(1);
        kernelArgs_.Level = amount;
        kernelArgs_.Tint = colorX;
        kernelArgs_.Mode = OpCode;
        const KernelEntry kernel = ColorXCode;
        rt::Randomize();

        std::int32_t unread = 99;
        const auto extra = reinterpret_cast<std::uintptr_t>(&unread);
        const std::int32_t mode = OpCode;
        if (mode == static_cast<std::int32_t>(ColourMode::Speckle)) {
            const std::int16_t count = rt::Int16Mul(amount, kSpecklesPerAmount);
            for (std::int16_t i = 0; i < count; ++i) {
                const float x = rt::Rnd();
                const float y = rt::Rnd();
                CallKernel(kernel, FloatBits(x), FloatBits(y), extra);
            }
        } else if (InRange(mode, ColourMode::HorizontalLines, ColourMode::DotGrid)) {
            CallKernel(kernel, kFixedPosX, kFixedPosY, extra);  // not read by modes 1-3
        } else if (InRange(mode, ColourMode::Halo, ColourMode::StreakRight)) {
            CallKernel(kernel, FloatBits(kBlendStart), FloatBits(kBlendStep), extra);
        } else if (mode == static_cast<std::int32_t>(ColourMode::GlowLens)) {
            const float x = rt::CSng(centreX.ToNumber());
            const float y = rt::CSng(centreY.ToNumber());
            const StoreRect lens =
                LensWriteBound(kernelArgs_.Width, kernelArgs_.Height, kernelArgs_.Level, x, y);
            CallKernelWithin(lens, kernel, FloatBits(x), FloatBits(y), extra);
        }
    });
}

}  // namespace scintara
