// The table of statements scintara-fx understands: each names an engine call, its parameters
// and how literals become the call's arguments.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/statement.h"
#include "engine/clsASMpic.h"
#include "kernels/modes.h"
#include "kernels/operations.h"
#include "runtime/picture_control.h"

namespace scintara::fx {

// What a statement acts on.
struct Session {
    clsASMpic& engine;
    rt::PictureControl& control;
};

// A statement's arguments, with conversions as the runtime converts numbers.
class Arguments {
public:
    explicit Arguments(const std::vector<std::optional<Literal>>& args) : args_(args) {}
    bool Has(std::size_t i) const { return i < args_.size() && args_[i].has_value(); }
    std::int16_t Int16(std::size_t i, std::int16_t fallback) const;
    std::int32_t Int32(std::size_t i, std::int32_t fallback) const;
    float Float(std::size_t i) const;
    std::optional<rt::Value> Value(std::size_t i) const;
    // Every position as given (empty where omitted), for an operation's invoker.
    std::vector<std::optional<rt::Value>> Values() const;

private:
    double Number(std::size_t i) const;
    const std::vector<std::optional<Literal>>& args_;
};

// Checks a statement's arguments before anything runs and turns the words it knows into
// values: an error message, or empty when they are fine.
using Validation = std::string (*)(std::vector<std::optional<Literal>>& args);

struct StatementSpec {
    const char* name;
    Statement::Kind kind;
    std::string usage;          // e.g. "ASM_PalEffects(OpCode[, Amount][, colorX])"
    std::size_t required;       // arguments that must be given
    std::size_t maximum;        // positions accepted
    std::function<void(Session&, const Arguments&)> run;
    Validation validate = nullptr;  // checks beyond the counts, when the statement has any
    const char* family;             // what --list FAMILY groups it under: "palette", "history"...
    std::optional<ModeFamily> modes = std::nullopt;  // the family whose modes OpCode names
    std::string details;            // the parameters: units, ranges, defaults, copies read
    std::optional<Operation> operation = std::nullopt;  // the effect method it calls, if any
};

// The name of a mode family as --list and messages give it: "colour", "palette", "pixel".
const char* FamilyName(ModeFamily family);

// Why `statement` cannot run as written (unknown name, argument counts, the entry's own
// check, a bare word no check took), or empty when it can. Words that the entry knows become
// values in `statement`.
std::string CheckStatement(Statement& statement);

// Every statement, in help order.
const std::vector<StatementSpec>& Statements();
// The statement of this name and kind (names compare without case), or null.
const StatementSpec* FindStatement(const Statement& statement);

}  // namespace scintara::fx
