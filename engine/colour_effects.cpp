// ASM_ColorXEffects: the colour family's effect method.
#include <utility>

#include "engine/clsASMpic.h"
#include "engine/lens_bound_p.h"
#include "kernels/call_words_p.h"
#include "runtime/random_p.h"

namespace scintara {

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
        rt::Randomize();

        // What the colour calls take from the engine: the speckle count in 16 bits (Overflow
        // past it, before any call), the process's random source, the centre converted as the
        // runtime converts numbers, and the call gate, told the rectangle the lens writes.
        struct Door {
            clsASMpic& engine;
            std::int16_t amount;
            const rt::Value& x;
            const rt::Value& y;
            std::optional<StoreRect> lens = std::nullopt;
            std::int32_t unread = 99;  // Extra's word, which the kernel does not read

            std::int16_t Speckles() const { return rt::Int16Mul(amount, kSpecklesPerAmount); }
            float Random() const { return rt::Rnd(); }
            std::pair<float, float> Centre() {
                const float cx = rt::CSng(x.ToNumber());
                const float cy = rt::CSng(y.ToNumber());
                const KernelArgs& args = engine.kernelArgs_;
                lens = LensWriteBound(args.Width, args.Height, args.Level, cx, cy);
                return {cx, cy};
            }
            void Call(std::uint32_t posX, std::uint32_t posY) {
                const auto extra = reinterpret_cast<std::uintptr_t>(&unread);
                if (lens) engine.CallKernelWithin(*lens, engine.ColorXCode, posX, posY, extra);
                else engine.CallKernel(engine.ColorXCode, posX, posY, extra);
            }
        } door{*this, amount, centreX, centreY};
        MakeColourCalls(OpCode, door);
    });
}

}  // namespace scintara
