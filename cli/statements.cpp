/*
 * Maps statement names to engine calls and checks a parsed statement before it may run. The table
 * is built once, from a few fixed history entries and one entry per effect operation, and is
 * shared by lookup, checks and help text. CheckStatement rewrites the statement in place: an
 * operation word becomes its call, then mode names and colours become numbers. A word left over is
 * an error. An entry's run function reads the rewritten arguments through Arguments, so it relies
 * on the checks having passed.
 */
#include "cli/statements.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "cli/operation_words.h"
#include "cli/suggest.h"
#include "runtime/colour_text_p.h"
#include "engine/operation_call.h"
#include "runtime/errors.h"

namespace scintara::fx {

namespace {

// A literal as the runtime's value: words, which the checks leave to no statement, as text.
rt::Value ValueOf(const Literal& literal) {
    // The alternatives are tried by type; once number and Word are ruled out, text is the one
    // left, so the last get cannot throw.
    if (const double* d = std::get_if<double>(&literal)) return *d;
    if (const Word* w = std::get_if<Word>(&literal)) return w->text;
    return std::get<std::string>(literal);
}

}  // namespace

// Position i must be given, because the optional is dereferenced without a test. Text goes through
// ToNumber as well, so a quoted number is converted here rather than refused by the checks.
double Arguments::Number(std::size_t i) const { return ValueOf(*args_[i]).ToNumber(); }

// The fallback stands in for an omitted position only. A given value that does not convert raises
// an error instead of falling back.
std::int16_t Arguments::Int16(std::size_t i, std::int16_t fallback) const {
    return Has(i) ? rt::CInt(Number(i)) : fallback;
}

std::int32_t Arguments::Int32(std::size_t i, std::int32_t fallback) const {
    return Has(i) ? rt::CLng(Number(i)) : fallback;
}

// Has no fallback, so callers may ask only for a position that is known to be given.
float Arguments::Float(std::size_t i) const { return rt::CSng(Number(i)); }

// Omission stays distinct from a given 0 or empty text, which lets the operation's invoker tell
// the two apart.
std::optional<rt::Value> Arguments::Value(std::size_t i) const {
    if (!Has(i)) return std::nullopt;
    return ValueOf(*args_[i]);
}

// The result is as long as the list written, not as long as the entry's maximum: (1,,3) gives
// three entries with the middle one empty, and trailing positions left out have no entry.
std::vector<std::optional<rt::Value>> Arguments::Values() const {
    std::vector<std::optional<rt::Value>> values;
    for (std::size_t i = 0; i < args_.size(); ++i) values.push_back(Value(i));
    return values;
}

namespace {

using Kind = Statement::Kind;
using Args = std::vector<std::optional<Literal>>;

// PictureBox=Picture1 rebinds the one control there is.
std::string OnlyPicture1(Args& args) {
    // The entry's run function ignores the argument and binds the session's control, so this check
    // alone refuses another name. A number leaves name empty and fails the comparison.
    std::string name;
    if (const Word* w = std::get_if<Word>(&*args[0])) name = w->text;
    if (const std::string* s = std::get_if<std::string>(&*args[0])) name = *s;
    if (strcasecmp(name.c_str(), "Picture1") != 0) return "the only control is Picture1";
    // Stored as text, since a Word left here would be refused by the final scan in CheckStatement.
    args[0] = Literal{name};
    return {};
}

// A mode name at OpCode's position becomes its number.
std::string ResolveMode(ModeFamily family, Args& args) {
    // Needs args[0] to be present. Numbers and text pass unchanged, so a mode number outside the
    // family is not an error at this point.
    const Word* word = std::get_if<Word>(&*args[0]);
    if (word == nullptr) return {};
    if (const std::optional<ModeInfo> mode = FindMode(family, word->text)) {
        // emplace destroys the Word that `word` points to, so nothing may read it after this line.
        args[0]->emplace<double>(mode->number);
        return {};
    }
    // A hint from ElsewhereHint takes precedence over spelling suggestions from this family.
    if (const std::string elsewhere = ElsewhereHint(word->text, family); !elsewhere.empty())
        return "unknown " + std::string(FamilyName(family)) + " mode '" + Excerpt(word->text) + "'; " + elsewhere;
    std::vector<std::string_view> names;
    for (const ModeInfo& mode : ModesOf(family)) names.push_back(mode.name);
    return "unknown " + std::string(FamilyName(family)) + " mode '" + Excerpt(word->text) + "'" +
           Suggestion(word->text, names);
}

// Colours written as people write them (red, #ff0000, #f00, rgb(255, 0, 0)) become the
// engine's colour values at the operation's colour positions.
std::string ResolveColours(const OperationInfo& operation, Args& args) {
    // Counts engine positions, not parameters: a Point fills two, so a colour that follows a
    // leading Point is looked up at position 2, not 1.
    std::size_t position = 0;
    for (const ParameterInfo* parameter : ParametersAt(operation, kEngineDoor)) {
        // Taken before position advances, because the continue statements below must not skip the
        // advance.
        const std::size_t at = position;
        position += parameter->kind == ParameterKind::Point ? 2 : 1;
        // An omitted colour stays empty, and below a colour given as a number or text stays as it
        // is.
        if (parameter->kind != ParameterKind::Colour || at >= args.size() || !args[at]) continue;
        const Word* word = std::get_if<Word>(&*args[at]);
        if (word == nullptr) continue;
        if (const std::optional<std::uint32_t> colour = rt::ColourFromText(word->text)) {
            // A double holds every 32-bit value exactly, so the colour loses nothing. As with
            // modes, `word` dangles from here on.
            args[at]->emplace<double>(static_cast<double>(*colour));
            continue;
        }
        // The first unreadable colour ends the loop; colours before it have already been replaced
        // in args.
        std::vector<std::string_view> names;
        for (const rt::NamedColour& named : rt::ColourNames()) names.push_back(named.name);
        return "'" + Excerpt(word->text) + "' is no colour; " + std::string(parameter->name) + " takes " +
               rt::kColourForms + Suggestion(word->text, names);
    }
    return {};
}

// A call without parentheses that no statement is named: an operation word (invert).
bool IsBareWord(const Statement& statement) {
    // The text is searched because empty args alone cannot tell invert from invert(): only the
    // former counts as a bare word. A statement in the table wins over an operation word of the
    // same name.
    return statement.kind == Kind::Call && statement.args.empty() && statement.text.find('(') == std::string::npos &&
           FindStatement(statement) == nullptr && IsOperationWord(statement.name);
}

// The first argument that is still a bare word, or null.
const Word* FirstWord(const Args& args) {
    for (const std::optional<Literal>& arg : args)
        if (arg)
            if (const Word* w = std::get_if<Word>(&*arg)) return w;
    return nullptr;
}

// "OpCode[, Amount][, colorX]": the engine's positions, the optional ones in brackets.
std::string UsageOf(const OperationInfo& operation) {
    std::string usage(operation.method);
    usage += '(';
    std::size_t position = 0;
    // The bracket opens before the comma, so a required OpCode and an optional Amount give
    // (OpCode[, Amount]). An optional Point puts brackets around each of its two names.
    for (const ParameterInfo* parameter : ParametersAt(operation, kEngineDoor)) {
        const bool required = parameter->RequiredAt(kEngineDoor);
        for (std::string_view name : {parameter->name, parameter->nameY}) {
            if (name.empty()) continue;
            if (!required) usage += '[';
            if (position++ != 0) usage += ", ";
            usage += name;
            if (!required) usage += ']';
        }
    }
    usage += ')';
    return usage;
}

// A number as --list shows it: colours in hex, flags as true and false.
std::string Shown(double value, ParameterKind kind) {
    if (kind == ParameterKind::Flag) return value != 0 ? "true" : "false";
    char text[32];
    // Negative colours stay out of the hex branch, as converting a negative double to unsigned is
    // undefined. 255 shows as 0x0000FF and -1 as -1.
    if (kind == ParameterKind::Colour && value >= 0)
        std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(value));
    else
        std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Two lines a parameter: its kind, range, default and readers, then what it does.
std::string ParameterLines(const OperationInfo& operation, const ParameterInfo& parameter) {
    std::string line(parameter.name);
    if (!parameter.nameY.empty()) line.append(", ").append(parameter.nameY);
    line.append(": ").append(KindName(parameter.kind));
    const bool ranged = parameter.kind == ParameterKind::Mode || parameter.kind == ParameterKind::Whole ||
                        parameter.kind == ParameterKind::Number;
    if (ranged)
        line.append(" ").append(Shown(parameter.minimum, parameter.kind)).append("..").append(
            Shown(parameter.maximum, parameter.kind));
    if (parameter.kind == ParameterKind::Mode) line += " by number or name (below)";
    if (parameter.kind == ParameterKind::Colour) line += " (red, #ff0000, #f00, rgb(255, 0, 0) or 0x00BBGGRR)";
    if (!parameter.unit.empty()) line.append(parameter.kind == ParameterKind::Point ? " in " : " ").append(parameter.unit);
    // A Point's default depends on the picture's size, so it is described in words instead of
    // printed from fallback.
    if (parameter.RequiredAt(kEngineDoor)) line += ", required";
    else if (parameter.kind == ParameterKind::Point) line += ", default the middle (width \\ 2, height \\ 2)";
    else line.append(", default ").append(Shown(parameter.fallback, parameter.kind));
    // A negative fallback marks a colour with no fixed default.
    if (parameter.kind == ParameterKind::Colour && !parameter.RequiredAt(kEngineDoor) && parameter.fallback < 0)
        line += " (the control's background)";
    if (const std::string readers = ModesReading(operation, parameter); !readers.empty())
        line.append(", read by ").append(readers);
    line.append("\n  ").append(parameter.description);
    return line;
}

std::string DetailsOf(const OperationInfo& operation) {
    std::string details(operation.summary);
    details.append("\n").append(operation.copies);
    for (const ParameterInfo* parameter : ParametersAt(operation, kEngineDoor))
        details.append("\n").append(ParameterLines(operation, *parameter));
    return details;
}

// The statement of an effect method: its positions, and its call through the engine's invoker.
StatementSpec OperationStatement(const OperationInfo& operation) {
    // The lambda captures this copy, not the reference, so it does not depend on the lifetime of
    // `operation`.
    const Operation id = operation.id;
    // name and family keep bare pointers from data(), so that text must be null-terminated and
    // outlive the table.
    return {.name = operation.method.data(), .kind = Kind::Call, .usage = UsageOf(operation),
            .required = RequiredEnginePositions(operation), .maximum = EnginePositions(operation),
            .run = [id](Session& s, const Arguments& a) { Invoke(s.engine, id, a.Values()); },
            .family = operation.group.data(), .modes = operation.family, .details = DetailsOf(operation),
            .operation = id};
}

std::vector<StatementSpec> MakeStatements() {
    // Fields not named keep their defaults, and CheckStatement skips the mode, colour and
    // validation steps for them. Initialisers must follow the order of the members in
    // StatementSpec.
    std::vector<StatementSpec> statements = {
        {.name = "UndoLast", .kind = Kind::Call, .usage = "UndoLast", .required = 0, .maximum = 0,
         .run = [](Session& s, const Arguments&) { s.engine.UndoLast(); },
         .family = "history", .details = "copy 2 := copy 3 (the backup), drawn: one level of undo"},
        {.name = "UndoLastDontDraw", .kind = Kind::Call, .usage = "UndoLastDontDraw", .required = 0,
         .maximum = 0, .run = [](Session& s, const Arguments&) { s.engine.UndoLastDontDraw(); },
         .family = "history", .details = "copy 2 := copy 3, not drawn"},
        {.name = "ResetPic", .kind = Kind::Call, .usage = "ResetPic", .required = 0, .maximum = 0,
         .run = [](Session& s, const Arguments&) { s.engine.ResetPic(); }, .family = "history",
         .details = "copies 2 and 3 := copy 1 (the picture as loaded), drawn"},
        {.name = "DrawNow", .kind = Kind::Call, .usage = "DrawNow", .required = 0, .maximum = 0,
         .run = [](Session& s, const Arguments&) { s.engine.DrawNow(); }, .family = "history",
         .details = "draws copy 2"},
        {.name = "AutoDraw", .kind = Kind::Set, .usage = "AutoDraw=value", .required = 1, .maximum = 1,
         .run = [](Session& s, const Arguments& a) { s.engine.AutoDraw(a.Int16(0, 0)); },
         .family = "history",
         .details = "true (the start): every effect first backs copy 2 up into copy 3 and draws\n"
                    "  its result. false: copy 3 := copy 2 now; effects then neither back up nor\n"
                    "  draw until AutoDraw=true (which draws copy 2) or DrawNow"},
        {.name = "PictureBox", .kind = Kind::Set, .usage = "PictureBox=Picture1", .required = 1,
         .maximum = 1, .run = [](Session& s, const Arguments&) { s.engine.PictureBox(s.control); },
         .validate = OnlyPicture1, .family = "history",
         .details = "binds the control again: capture into all three copies, draw"},
    };
    // Effects come after the history entries, and this order is the help order.
    for (const OperationInfo& operation : Operations()) statements.push_back(OperationStatement(operation));
    return statements;
}

}  // namespace

// Built on the first call and never changed afterwards, which keeps the pointers FindStatement
// hands out valid.
const std::vector<StatementSpec>& Statements() {
    static const std::vector<StatementSpec> table = MakeStatements();
    return table;
}

const char* FamilyName(ModeFamily family) { return ModeFamilyName(family).data(); }

// The kind must match too: AutoDraw=true finds its entry, while AutoDraw(true) is a Call and finds
// none.
const StatementSpec* FindStatement(const Statement& statement) {
    for (const StatementSpec& entry : Statements())
        if (entry.kind == statement.kind && strcasecmp(entry.name, statement.name.c_str()) == 0)
            return &entry;
    return nullptr;
}

// The order of steps matters, as each relies on the one before. On an error the statement may
// already be partly rewritten.
std::string CheckStatement(Statement& statement) {
    // ResolveWord must come before the lookup, which then searches for the call the word stands
    // for.
    if (statement.kind == Kind::Word || IsBareWord(statement))
        if (std::string error = ResolveWord(statement); !error.empty()) return error;
    const StatementSpec* entry = FindStatement(statement);
    if (entry == nullptr) {
        std::vector<std::string_view> names;
        // Only names of the same kind are offered: AutoDrw=true is one letter from AutoDraw, and
        // DrawNow is not considered.
        for (const StatementSpec& known : Statements())
            if (known.kind == statement.kind) names.emplace_back(known.name);
        // names holds views into these strings, so the vector must live until Suggestion has
        // returned.
        std::vector<std::string> words = OperationWords();
        const bool bare = statement.kind == Kind::Call && statement.text.find('(') == std::string::npos;
        if (bare)
            for (std::string& word : words) {
                // The colon is dropped before the view is taken, so that blur: is compared and
                // offered as blur.
                if (word.back() == ':') word.pop_back();
                names.emplace_back(word);
            }
        std::string suggestion = Suggestion(statement.name, names);
        if (const std::string elsewhere = ElsewhereHint(statement.name, std::nullopt); !elsewhere.empty() && !bare)
            suggestion = "; " + elsewhere;
        return "unknown statement '" + Excerpt(statement.name) + "'" + suggestion;
    }
    const std::string usage = std::string("; usage: ") + entry->usage;
    // Empty positions count towards the maximum as well.
    if (statement.args.size() > entry->maximum) return "too many arguments" + usage;
    // Required positions are the leading ones, and a gap is as bad as a short list: with two
    // required, (5,,3) fails at a = 1.
    for (std::size_t a = 0; a < entry->required; ++a)
        if (a >= statement.args.size() || !statement.args[a]) return "missing argument" + usage;
    // Follows the count checks because ResolveMode dereferences the first argument.
    if (entry->modes)
        if (std::string error = ResolveMode(*entry->modes, statement.args); !error.empty()) return error;
    if (entry->operation)
        if (std::string error = ResolveColours(OperationOf(*entry->operation), statement.args); !error.empty())
            return error;
    if (entry->validate)
        if (std::string error = entry->validate(statement.args); !error.empty()) return error;
    // A Word still present was converted by none of the steps above. With none left, the empty
    // string returned means the statement can run.
    std::string error;
    if (const Word* word = FirstWord(statement.args))
        error.append("'").append(Excerpt(word->text)).append("' is no value (true, false, a number or \"text\")");
    return error;
}

}  // namespace scintara::fx
