/*
 * Holds an engine call as a flat list of optional numbers in the engine's argument order, and
 * turns it into text for the user or into a real engine call. StartingCall lays the list out by
 * walking the operation's parameters, and EngineArguments later walks the same parameters to read
 * it back, so both must give each parameter the same number of slots. A blank slot means no value
 * has been chosen; it stays blank until EngineArguments either fills it or passes it on as an
 * omitted argument.
 */
#include "app/effect_call.h"

#include <stdexcept>

#include "engine/clsASMpic.h"
#include "engine/operation_call.h"

namespace scintara::studio {

std::optional<double>& EffectCall::operator[](std::string_view name) {
    const std::optional<std::size_t> position = EnginePosition(Info(), name);
    // The second test catches a call whose list is shorter than its operation needs, such as one
    // not built by StartingCall.
    if (!position || *position >= values.size())
        throw std::logic_error(std::string(Info().method) + " has no argument " + std::string(name));
    return values[*position];
}

const std::optional<double>& EffectCall::operator[](std::string_view name) const {
    // Casting const away only reuses the lookup and its throw; the other overload writes nothing
    // itself.
    return (*const_cast<EffectCall*>(this))[name];
}

std::int32_t EffectCall::Mode() const {
    // The mode is read from slot 0, so an operation with a family must have its mode as the first
    // engine parameter. -1 stands for no mode.
    if (!Info().family || values.empty() || !values[0]) return -1;
    return static_cast<std::int32_t>(*values[0]);
}

EffectCall StartingCall(Operation operation, std::int32_t mode) {
    EffectCall call;
    call.operation = operation;
    for (const ParameterInfo* parameter : ParametersAt(OperationOf(operation), kEngineDoor)) {
        switch (parameter->kind) {
            case ParameterKind::Mode: call.values.emplace_back(mode); break;
            // A point takes two slots, x then y, both blank at first.
            case ParameterKind::Point: call.values.resize(call.values.size() + 2); break;
            case ParameterKind::Colour:
                // A negative fallback means the colour has no default of its own, so the slot
                // stays blank for EngineArguments to settle.
                if (parameter->fallback < 0) call.values.emplace_back();
                else call.values.emplace_back(parameter->fallback);
                break;
            default: call.values.emplace_back(parameter->start.value_or(parameter->fallback)); break;
        }
    }
    return call;
}

bool Shows(const EffectCall& call, const ParameterInfo& parameter) {
    return parameter.kind != ParameterKind::Mode && (!call.Info().family || parameter.ReadBy(call.Mode()));
}

std::string Describe(const EffectCall& call) {
    std::string text(call.Info().method);
    if (const std::optional<ModeFamily> family = call.Info().family) {
        const std::optional<ModeInfo> mode = ModeByNumber(*family, call.Mode());
        text += ' ';
        text += mode ? std::string(mode->name) : std::to_string(call.Mode());
    }
    return text;
}

std::string UserName(const EffectCall& call) {
    const OperationInfo& operation = call.Info();
    std::string name;
    if (!operation.family) {
        // Drops the menu marks, so "&Blur..." becomes "Blur".
        for (char c : operation.label)
            if (c != '&' && c != '.') name += c;
        return name;
    }
    const std::optional<ModeInfo> mode = ModeByNumber(*operation.family, call.Mode());
    return mode ? ModeUserName(*mode) : std::string(operation.name) + " " + std::to_string(call.Mode());
}

std::string ModeUserName(const ModeInfo& mode) {
    std::string name;
    // For example "soft_light" becomes "Soft light".
    for (char c : mode.name) name += c == '_' ? ' ' : c;
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string PlainLabel(const ParameterInfo& parameter) {
    std::string label;
    for (char c : parameter.label)
        if (c != '&') label += c;
    return label;
}

namespace {

bool WordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Replaces every whole-word `name` in `text` by `words`.
void ReplaceWord(std::string& text, std::string_view name, std::string_view words) {
    // An empty name would match at every position and the loop would never end.
    if (name.empty()) return;
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
        const std::size_t end = at + name.size();
        // Part of a longer word is no match: "X" is left alone in "MaxX".
        if ((at > 0 && WordCharacter(text[at - 1])) || (end < text.size() && WordCharacter(text[end]))) {
            at = end;
            continue;
        }
        text.replace(at, name.size(), words);
        // Resumes after the inserted words, which may contain the name themselves and would
        // otherwise be replaced again without end.
        at += words.size();
    }
}

}  // namespace

std::string InUsersWords(const OperationInfo& operation, std::string_view text) {
    std::string result(text);
    for (const ParameterInfo& parameter : operation.parameters) {
        std::string words = PlainLabel(parameter);
        for (char& c : words)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        ReplaceWord(result, parameter.name, words);
        ReplaceWord(result, parameter.nameY, words);
    }
    return result;
}

std::vector<std::optional<rt::Value>> EngineArguments(const clsASMpic& engine, const EffectCall& call) {
    std::vector<std::optional<rt::Value>> arguments;
    std::size_t position = 0;
    for (const ParameterInfo* parameter : ParametersAt(call.Info(), kEngineDoor)) {
        // `position` moves once per slot, twice for a point, to stay in step with the list; slots
        // past its end count as blank.
        for (int axis = 0; axis < (parameter->kind == ParameterKind::Point ? 2 : 1); ++axis, ++position) {
            const std::optional<double> value = position < call.values.size() ? call.values[position] : std::nullopt;
            if (value) {
                arguments.emplace_back(*value);
            } else if (parameter->kind == ParameterKind::Colour && parameter->RequiredAt(kEngineDoor)) {
                const rt::PictureControl* control = engine.PictureBox();
                // A required colour left blank becomes the picture control's background, or 0
                // (black) without a control. The signed cast makes a colour with its top bit set
                // negative: 0x80000005 is passed as -2147483643.
                arguments.emplace_back(
                    control != nullptr ? static_cast<double>(static_cast<std::int32_t>(control->BackColor())) : 0.0);
            } else {
                arguments.emplace_back();
            }
        }
    }
    return arguments;
}

void Run(clsASMpic& engine, const EffectCall& call) { Invoke(engine, call.operation, EngineArguments(engine, call)); }

}  // namespace scintara::studio
