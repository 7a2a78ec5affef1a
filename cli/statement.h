// Statements of scintara-fx: one engine call each, parsed before anything runs.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace scintara::fx {

// A literal argument: a number (integers, decimals, true = -1, false = 0) or "text".
using Literal = std::variant<double, std::string>;

struct Statement {
    enum class Kind { Call, Set };
    Kind kind = Kind::Call;
    std::string name;                           // method or property name
    std::vector<std::optional<Literal>> args;   // empty positions are omitted arguments
    std::string text;                           // the statement as written
};

// Parses one statement; on failure returns nothing and sets error.
std::optional<Statement> ParseStatement(const std::string& text, std::string& error);

// Parses one literal value (see Literal); false when it is none.
bool ParseLiteral(const std::string& text, Literal& out);

}  // namespace scintara::fx
