// Statements of scintara-fx: one engine call each, parsed before anything runs.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace scintara::fx {

// A bare word where a value stands (Picture1, a mode name). Only statements that know the
// word accept it; the checks before running refuse every other.
struct Word {
    std::string text;
    bool operator==(const Word&) const = default;
};

// A literal argument: a number (integers, decimals, true = -1, false = 0), "text" or a word.
using Literal = std::variant<double, std::string, Word>;

// A value given by name in an operation word: rotate:30,antialias=true.
struct KeywordArgument {
    std::string key;
    Literal value;
    bool operator==(const KeywordArgument&) const = default;
};

// Name(args), Name=value, or an operation word NAME[:ARGS] (invert, blur:8,
// rotate:30,antialias=true), which the checks turn into the call it stands for.
struct Statement {
    enum class Kind { Call, Set, Word };
    Kind kind = Kind::Call;
    std::string name;                           // method, property, mode or operation name
    std::vector<std::optional<Literal>> args;   // empty positions are omitted arguments
    std::vector<KeywordArgument> keywords;      // a word's key=value pairs, in their order
    std::string text;                           // the statement as written
};

// Parses one statement; on failure returns nothing and sets error. A bare name (invert) is a
// call without arguments; the checks take it as a word when no statement has that name.
std::optional<Statement> ParseStatement(const std::string& text, std::string& error);

// Parses one number or "text" (never a Word); false when it is neither.
bool ParseLiteral(const std::string& text, Literal& out);

// `text` fit to quote in a message: control bytes (NUL among them) escaped, and at most a
// readable prefix of a long text, marked with "...".
std::string Excerpt(const std::string& text);

}  // namespace scintara::fx
