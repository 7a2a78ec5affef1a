// One call of an engine effect method as the studio makes it: which method, and the values of
// every parameter the studio can set. Kept free of Qt so that tests and benchmarks make the
// same calls as the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kernels/modes.h"

namespace scintara {
class clsASMpic;
}

namespace scintara::studio {

enum class EffectMethod { ColorX, Pal, IncrementalPal, Pixel, Rotate, Magnify };

// The parameters a method takes, so that the parameter panel shows those and no others.
struct ParameterSet {
    bool amount = false;
    bool colour = false;
    bool angle = false;
    bool factor = false;
    bool antiAlias = false;
    bool sourcePic = false;
    bool centre = false;
};

struct EffectCall {
    EffectMethod method = EffectMethod::Pal;
    std::int32_t mode = 0;  // OpCode, for the methods that take one
    std::int16_t amount = 1;
    // 0x00BBGGRR; nothing stands for the control's background colour.
    std::optional<std::int32_t> colour;
    std::int16_t angle = 0;
    float factor = 20;  // tenths: 20 zooms 2x
    bool antiAlias = false;
    bool sourcePic = false;  // the studio rotates the edited picture unless asked otherwise
    // In control pixels; nothing leaves the engine's default, the middle of the picture.
    std::optional<float> centreX, centreY;
};

ParameterSet ParametersOf(EffectMethod method);

// The family whose mode table names the method's modes; nothing for rotation and the
// magnifier, which take no mode number.
std::optional<ModeFamily> ModeFamilyOf(EffectMethod method);

// The engine method's name, e.g. "ASM_PalEffects".
const char* MethodName(EffectMethod method);

// A short text for the status bar: the method and the mode's name, e.g. "ASM_PalEffects invert".
std::string Describe(const EffectCall& call);

// Makes the call on `engine`. The background colour reaches ASM_ColorXEffects, which takes no
// default, as the bound control's BackColor; the other methods get -1 for it. Engine errors
// pass to the caller.
void Run(clsASMpic& engine, const EffectCall& call);

}  // namespace scintara::studio
