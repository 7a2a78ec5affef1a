/*
 * Turns a plain description of an effect into the matching engine call. Switches over the same
 * enumeration answer separate questions: which parameters a method uses, which table names its
 * modes, what the method is called and how its arguments are laid out. They have to agree, since a
 * parameter that Run passes on but ParametersOf leaves out would get no control in the panel.
 * Nothing here keeps state, and Run leaves the call it reads unchanged.
 */
#include "app/effect_call.h"

#include "engine/clsASMpic.h"

namespace scintara::studio {

namespace {

constexpr std::int16_t Flag(bool on) { return on ? rt::kTrue : rt::kFalse; }

// A coordinate of 0 is a real position and is passed on; an unset one becomes an omitted argument.
// Each axis is converted on its own.
std::optional<rt::Value> Centre(const std::optional<float>& value) {
    if (!value) return std::nullopt;
    return rt::Value(*value);
}

}  // namespace

ParameterSet ParametersOf(EffectMethod method) {
    switch (method) {
        case EffectMethod::ColorX: return {.amount = true, .colour = true, .centre = true};
        case EffectMethod::Pal: return {.amount = true, .colour = true};
        case EffectMethod::IncrementalPal: return {.amount = true};
        case EffectMethod::Pixel: return {.amount = true, .colour = true};
        case EffectMethod::Rotate:
            return {.colour = true, .angle = true, .antiAlias = true, .sourcePic = true, .centre = true};
        case EffectMethod::Magnify:
            return {.colour = true, .factor = true, .antiAlias = true, .centre = true};
    }
    // Reached just for a value outside the enumeration; the empty set then asks for no controls.
    return {};
}

std::optional<ModeFamily> ModeFamilyOf(EffectMethod method) {
    switch (method) {
        case EffectMethod::ColorX: return ModeFamily::Colour;
        case EffectMethod::Pal:
        case EffectMethod::IncrementalPal: return ModeFamily::Palette;
        case EffectMethod::Pixel: return ModeFamily::Pixel;
        case EffectMethod::Rotate:
        case EffectMethod::Magnify: return std::nullopt;
    }
    return std::nullopt;
}

const char* MethodName(EffectMethod method) {
    switch (method) {
        case EffectMethod::ColorX: return "ASM_ColorXEffects";
        case EffectMethod::Pal: return "ASM_PalEffects";
        case EffectMethod::IncrementalPal: return "ASM_IncrementalPalEffects";
        case EffectMethod::Pixel: return "ASM_PixelEffects";
        case EffectMethod::Rotate: return "ASM_Rotate";
        case EffectMethod::Magnify: return "ASM_Magnify";
    }
    return "";
}

std::string Describe(const EffectCall& call) {
    std::string text = MethodName(call.method);
    if (const std::optional<ModeFamily> family = ModeFamilyOf(call.method)) {
        // A number without an entry in the family's table is shown as digits, so the text still
        // tells which mode was asked for.
        const std::optional<ModeInfo> mode = ModeByNumber(*family, call.mode);
        text += ' ';
        text += mode ? std::string(mode->name) : std::to_string(call.mode);
    }
    return text;
}

void Run(clsASMpic& engine, const EffectCall& call) {
    const std::int32_t colour = call.colour.value_or(-1);
    switch (call.method) {
        case EffectMethod::ColorX: {
            const rt::PictureControl* control = engine.PictureBox();
            // Read at the moment of the call, so a changed BackColor counts from the next run on.
            // With no control bound, 0 is passed and the engine is still called.
            const std::int32_t colorX = call.colour ? *call.colour
                                        : control != nullptr
                                            ? static_cast<std::int32_t>(control->BackColor())
                                            : 0;
            engine.ASM_ColorXEffects(call.mode, colorX, call.amount, Centre(call.centreX),
                                     Centre(call.centreY));
            break;
        }
        case EffectMethod::Pal: engine.ASM_PalEffects(call.mode, call.amount, colour); break;
        case EffectMethod::IncrementalPal: engine.ASM_IncrementalPalEffects(call.mode, call.amount); break;
        case EffectMethod::Pixel: engine.ASM_PixelEffects(call.mode, call.amount, colour); break;
        case EffectMethod::Rotate:
            // The argument orders differ: here the flags and the colour come before the centre,
            // while ASM_Magnify takes the centre first and the colour last.
            engine.ASM_Rotate(call.angle, Flag(call.antiAlias), Flag(call.sourcePic), colour,
                              Centre(call.centreX), Centre(call.centreY));
            break;
        case EffectMethod::Magnify:
            engine.ASM_Magnify(call.factor, Centre(call.centreX), Centre(call.centreY),
                               Flag(call.antiAlias), colour);
            break;
    }
}

}  // namespace scintara::studio
