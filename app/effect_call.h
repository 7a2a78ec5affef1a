// One call of an engine effect method as the studio makes it: the operation and the value of
// each of its engine arguments, as the registry (kernels/operations.h) describes them. Kept
// free of Qt so that tests and benchmarks make the same calls as the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernels/operations.h"
#include "runtime/conversions.h"

namespace scintara {
class clsASMpic;
}

namespace scintara::studio {

struct EffectCall {
    Operation operation = Operation::PaletteEffects;
    // The engine's arguments by position (a point's x and y are two). Nothing stands for the
    // engine's own default: a colour's is the control's background, a point's the middle.
    // Flags are the engine's booleans, -1 and 0.
    std::vector<std::optional<double>> values;

    // The argument called `name` ("Amount", "centerX"); a name the operation lacks is a fault.
    std::optional<double>& operator[](std::string_view name);
    const std::optional<double>& operator[](std::string_view name) const;
    // The OpCode, or -1 for an operation without modes.
    std::int32_t Mode() const;
    const OperationInfo& Info() const { return OperationOf(operation); }
};

// The call the studio starts an operation with: `mode`, and every other argument at the
// registry's start or default (the background for an optional colour, the middle for a point).
EffectCall StartingCall(Operation operation, std::int32_t mode = 0);

// Whether the panel shows `parameter` for `call`: it is no OpCode, and the call's mode reads it.
bool Shows(const EffectCall& call, const ParameterInfo& parameter);

// A short text for scripts: the method and the mode's name, e.g. "ASM_PalEffects invert".
std::string Describe(const EffectCall& call);

// What the studio calls the call's effect: its mode ("Invert", "Add red"), or for an operation
// without modes its menu item ("Rotate").
std::string UserName(const EffectCall& call);
// A mode's name as a menu shows it: "glow_lens" is "Glow lens".
std::string ModeUserName(const ModeInfo& mode);

// `text` (a summary from the registry) with the engine's names of the operation's parameters
// in the studio's words: "every channel + Amount" reads "every channel + amount".
std::string InUsersWords(const OperationInfo& operation, std::string_view text);

// A parameter's label without its & shortcut mark: "Start from the original picture".
std::string PlainLabel(const ParameterInfo& parameter);

// The call's arguments as the engine method takes them by position (engine/operation_call.h),
// with a required colour left to the background as the bound control's BackColor.
std::vector<std::optional<rt::Value>> EngineArguments(const clsASMpic& engine, const EffectCall& call);

// Makes the call on `engine` through the registry's invoker. A colour that the method requires
// (ASM_ColorXEffects' colorX) but the call leaves to the background reaches it as the bound
// control's BackColor. Engine errors pass to the caller.
void Run(clsASMpic& engine, const EffectCall& call);

}  // namespace scintara::studio
