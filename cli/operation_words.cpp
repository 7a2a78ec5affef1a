/*
 * Translates between the short words of the command line and the engine's method calls. A word is
 * looked up once, as a mode or as an operation, and the operation's parameters are laid out as a
 * row of engine positions. ResolveWord fills that row and turns the statement into a call in
 * place. The usage texts, key lists and error messages are made from the same row, so what they
 * show agrees with what is accepted.
 */
#include "cli/operation_words.h"

#include <cctype>
#include <cstdio>

#include "cli/suggest.h"

namespace scintara::fx {

namespace {

// Also the order of lookup: a mode name found in two families means the one in the earlier family.
constexpr ModeFamily kFamilies[] = {ModeFamily::Colour, ModeFamily::Palette, ModeFamily::Pixel};

// One engine position of an operation: a parameter, or one axis of a point.
struct Slot {
    const ParameterInfo* parameter;
    std::string_view name;  // the engine's name of this position: "Amount", "centerY"
};

// A point takes two positions in the call, so it gives two slots that share one parameter. An
// index into this list is thus an index into the call's arguments.
std::vector<Slot> SlotsOf(const OperationInfo& operation) {
    std::vector<Slot> slots;
    for (const ParameterInfo* parameter : ParametersAt(operation, kEngineDoor)) {
        slots.push_back({parameter, parameter->name});
        if (parameter->kind == ParameterKind::Point) slots.push_back({parameter, parameter->nameY});
    }
    return slots;
}

// Names compare without case, '_' and '-': SourcePic is source_pic.
std::string Folded(std::string_view name) {
    std::string folded;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 may have.
    for (char c : name)
        if (c != '_' && c != '-') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// The effect method of a family: the first operation with its modes that is no other's flag.
const OperationInfo& MethodOf(ModeFamily family) {
    // The search ends with the table's first entry when no operation fits, so the table must not
    // be empty.
    for (const OperationInfo& operation : Operations())
        if (operation.family == family && !operation.flagOf) return operation;
    return Operations().front();
}

struct Meaning {
    const OperationInfo* operation = nullptr;
    std::optional<ModeInfo> mode;  // a mode word's mode
};

// Modes are tried before operations, so a name that is both means the mode. A null operation in
// the result says that the name is no word.
Meaning MeaningOf(std::string_view name) {
    for (ModeFamily family : kFamilies)
        if (const std::optional<ModeInfo> mode = FindMode(family, name)) return {&MethodOf(family), mode};
    return {FindOperation(name), std::nullopt};
}

std::string Shown(double value, ParameterKind kind) {
    if (kind == ParameterKind::Flag) return value != 0 ? "true" : "false";
    char text[32];
    // Ten significant digits without trailing zeros: 8 prints as 8 and 0.5 as 0.5.
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// The usage of a word: its name, then the positions it takes, the optional ones in brackets;
// a mode's word (`withMode` false) skips the mode, and with `mode` shows only what it reads.
std::string Usage(std::string_view word, const OperationInfo& operation, const std::optional<ModeInfo>& mode,
                  bool withMode = true) {
    std::string usage(word);
    bool first = true;
    for (const Slot& slot : SlotsOf(operation)) {
        if ((mode || !withMode) && slot.parameter->kind == ParameterKind::Mode) continue;
        // A required position stays in the usage even if the mode does not read it, because
        // ResolveWord refuses the word without it.
        if (mode && !slot.parameter->RequiredAt(kEngineDoor) && !slot.parameter->ReadBy(mode->number)) continue;
        const bool required = slot.parameter->RequiredAt(kEngineDoor);
        const char* separator = first ? ":" : ",";
        // The separator goes inside the bracket, since it is left out together with the value: a
        // required Angle and an optional AntiAlias give rotate:Angle[,AntiAlias].
        usage += required ? std::string(separator) + std::string(slot.name) : "[" + std::string(separator) + std::string(slot.name) + "]";
        first = false;
    }
    return usage;
}


// The position of key=value: a position's engine name, or the parameter's Python name.
std::optional<std::size_t> SlotOfKey(const std::vector<Slot>& slots, std::string_view key) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // A point's Python name covers two positions and cannot choose one, so only its two engine
        // names are matched.
        const bool point = slots[i].parameter->kind == ParameterKind::Point;
        if (Folded(slots[i].name) == Folded(key) || (!point && Folded(slots[i].parameter->key) == Folded(key))) return i;
    }
    return std::nullopt;
}

std::string UnknownKey(std::string_view word, const std::vector<Slot>& slots, const std::string& key) {
    std::vector<std::string_view> names;
    std::string list;
    for (const Slot& slot : slots) {
        // The mode is left out of the list: a mode word has already set it.
        if (slot.parameter->kind == ParameterKind::Mode) continue;
        names.push_back(slot.name);
        list += (list.empty() ? "" : ", ") + std::string(slot.name);
    }
    return std::string(word) + " has no parameter '" + Excerpt(key) + "' (it takes " + list + ")" + Suggestion(key, names);
}

}  // namespace

bool IsOperationWord(std::string_view name) { return MeaningOf(name).operation != nullptr; }

// Values by position are placed first, then those by key, and only then is it checked that nothing
// required is missing. In glow_lens:black,5,centerX=100,centerY=120 the mode's number takes
// position 0, black and 5 take 1 and 2, and the two keys take 3 and 4.
std::string ResolveWord(Statement& statement) {
    const Meaning meaning = MeaningOf(statement.name);
    if (meaning.operation == nullptr) return "unknown word '" + Excerpt(statement.name) + "'";
    const OperationInfo& operation = *meaning.operation;
    const std::vector<Slot> slots = SlotsOf(operation);
    const std::string usage = Usage(statement.name, operation, meaning.mode);
    std::vector<std::optional<Literal>> positions(slots.size());
    // A mode word fills position 0 itself, so its own values begin at 1. This relies on the mode
    // being the method's first parameter.
    const std::size_t start = meaning.mode ? 1 : 0;
    if (meaning.mode) positions[0] = static_cast<double>(meaning.mode->number);
    // Must come before the copying below, which would otherwise write past the end of positions.
    if (start + statement.args.size() > slots.size()) return "too many values; usage: " + usage;
    for (std::size_t i = 0; i < statement.args.size(); ++i) positions[start + i] = statement.args[i];
    for (const KeywordArgument& keyword : statement.keywords) {
        const std::optional<std::size_t> slot = SlotOfKey(slots, keyword.key);
        // A key that names the mode of a mode word falls below start and is refused like an
        // unknown one.
        if (!slot || *slot < start) return UnknownKey(statement.name, slots, keyword.key);
        // Catches a key that repeats a value given by position as well as one key written twice. A
        // position left empty is still free for a key.
        if (positions[*slot]) return std::string(slots[*slot].name) + " given twice";
        positions[*slot] = keyword.value;
    }
    // Checked after the keys, since a required value may come by key. Unset positions at the end
    // are then dropped, so rotate:30 becomes a call with one argument; gaps in the middle stay as
    // omitted arguments.
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].parameter->RequiredAt(kEngineDoor) && !positions[i])
            return "missing " + std::string(slots[i].name) + "; usage: " + usage;
    while (!positions.empty() && !positions.back()) positions.pop_back();
    // The statement is changed only from here on, so a word that was refused keeps its name and
    // values for the message.
    statement.kind = Statement::Kind::Call;
    statement.name = std::string(operation.method);
    statement.args = std::move(positions);
    statement.keywords.clear();
    return {};
}

std::string WordUsage(const OperationInfo& operation) {
    const std::string byName = Usage(operation.name, operation, std::nullopt);
    // An operation that has a family and is no other's flag is reached by the names of its modes,
    // so its usage stands for all of them with MODE as the word.
    if (!operation.family || operation.flagOf) return byName;
    return Usage("MODE", operation, std::nullopt, false) + "  (MODE: a " + std::string(ModeFamilyName(*operation.family)) +
           " mode's name)";
}

// With no family given, the comparison in the loop is never true and all the families are
// searched.
std::string ElsewhereHint(std::string_view name, std::optional<ModeFamily> family) {
    for (ModeFamily other : kFamilies) {
        if (other == family) continue;
        const std::optional<ModeInfo> mode = FindMode(other, name);
        if (!mode) continue;
        const OperationInfo& operation = MethodOf(other);
        // An example: the values that must be given and the first one the mode reads, at their
        // defaults.
        std::string values;
        bool optionalShown = false;
        for (const Slot& slot : SlotsOf(operation)) {
            const ParameterInfo& p = *slot.parameter;
            if (p.kind == ParameterKind::Mode || p.kind == ParameterKind::Point) continue;
            const bool required = p.RequiredAt(kEngineDoor);
            // Required values are always shown; of the optional ones at most one, and only if the
            // mode reads it and its default is not negative.
            if (!required && (optionalShown || !p.ReadBy(mode->number) || p.fallback < 0)) continue;
            optionalShown = optionalShown || !required;
            values += ", " + Shown(p.fallback, p.kind);
        }
        const std::string word(mode->name);
        // Each value was added with ", " before it, which suits the call; substr(2) takes off the
        // first one for the short form, so ", 1" gives blur:1.
        const std::string shortForm = values.empty() ? word : word + ":" + values.substr(2);
        return word + " is a " + std::string(ModeFamilyName(other)) + " effect: " + shortForm + " or " +
               std::string(operation.method) + "(" + word + values + ")";
    }
    return {};
}

std::vector<std::string> WordKeys(std::string_view word) {
    const Meaning meaning = MeaningOf(word);
    if (meaning.operation == nullptr) return {};
    std::vector<std::string> keys;
    const std::vector<Slot> slots = SlotsOf(*meaning.operation);
    // Starts where ResolveWord starts placing values, so a key offered here is one it accepts.
    for (std::size_t i = meaning.mode ? 1 : 0; i < slots.size(); ++i) {
        const bool point = slots[i].parameter->kind == ParameterKind::Point;
        keys.push_back(std::string(point ? slots[i].name : slots[i].parameter->key) + "=");
    }
    return keys;
}

std::vector<std::string> OperationWords() {
    std::vector<std::string> words;
    for (ModeFamily family : kFamilies)
        for (const ModeInfo& mode : ModesOf(family)) {
            // The mode itself counts as one required position, so only a count above 1 means that
            // a value must follow the name.
            const bool needsValue = RequiredEnginePositions(MethodOf(family)) > 1;
            words.push_back(std::string(mode.name) + (needsValue ? ":" : ""));
        }
    for (const OperationInfo& operation : Operations()) words.push_back(std::string(operation.name) + ":");
    return words;
}

}  // namespace scintara::fx
