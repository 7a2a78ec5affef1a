#include "cli/statements.h"

#include <algorithm>
#include <strings.h>

#include "runtime/errors.h"

namespace scintara::fx {

namespace {

// A literal as the runtime's value: words, which the checks leave to no statement, as text.
rt::Value ValueOf(const Literal& literal) {
    if (const double* d = std::get_if<double>(&literal)) return *d;
    if (const Word* w = std::get_if<Word>(&literal)) return w->text;
    return std::get<std::string>(literal);
}

}  // namespace

double Arguments::Number(std::size_t i) const { return ValueOf(*args_[i]).ToNumber(); }

std::int16_t Arguments::Int16(std::size_t i, std::int16_t fallback) const {
    return Has(i) ? rt::CInt(Number(i)) : fallback;
}

std::int32_t Arguments::Int32(std::size_t i, std::int32_t fallback) const {
    return Has(i) ? rt::CLng(Number(i)) : fallback;
}

float Arguments::Float(std::size_t i) const { return rt::CSng(Number(i)); }

std::optional<rt::Value> Arguments::Value(std::size_t i) const {
    if (!Has(i)) return std::nullopt;
    return ValueOf(*args_[i]);
}

namespace {

using Kind = Statement::Kind;
using Args = std::vector<std::optional<Literal>>;

// PictureBox=Picture1 rebinds the one control there is.
std::string OnlyPicture1(Args& args) {
    std::string name;
    if (const Word* w = std::get_if<Word>(&*args[0])) name = w->text;
    if (const std::string* s = std::get_if<std::string>(&*args[0])) name = *s;
    if (strcasecmp(name.c_str(), "Picture1") != 0) return "the only control is Picture1";
    args[0] = Literal{name};
    return {};
}

// The first argument that is still a bare word, or null.
const Word* FirstWord(const Args& args) {
    for (const std::optional<Literal>& arg : args)
        if (arg)
            if (const Word* w = std::get_if<Word>(&*arg)) return w;
    return nullptr;
}

std::vector<StatementSpec> MakeStatements() {
    return {
        {"UndoLast", Kind::Call, "UndoLast", 0, 0,
         [](Session& s, const Arguments&) { s.engine.UndoLast(); }},
        {"UndoLastDontDraw", Kind::Call, "UndoLastDontDraw", 0, 0,
         [](Session& s, const Arguments&) { s.engine.UndoLastDontDraw(); }},
        {"ResetPic", Kind::Call, "ResetPic", 0, 0,
         [](Session& s, const Arguments&) { s.engine.ResetPic(); }},
        {"DrawNow", Kind::Call, "DrawNow", 0, 0,
         [](Session& s, const Arguments&) { s.engine.DrawNow(); }},
        {"AutoDraw", Kind::Set, "AutoDraw=value", 1, 1,
         [](Session& s, const Arguments& a) { s.engine.AutoDraw(a.Int16(0, 0)); }},
        {"PictureBox", Kind::Set, "PictureBox=Picture1", 1, 1,
         [](Session& s, const Arguments&) { s.engine.PictureBox(s.control); }, OnlyPicture1},
        {"ASM_ColorXEffects", Kind::Call, "ASM_ColorXEffects(OpCode, colorX[, Amount][, centerX][, centerY])", 2, 5,
         [](Session& s, const Arguments& a) {
             const std::int32_t opCode = a.Int32(0, 0);
             const std::int32_t colorX = a.Int32(1, 0);
             const std::optional<std::int16_t> amount =
                 a.Has(2) ? std::optional<std::int16_t>(a.Int16(2, 1)) : std::nullopt;
             s.engine.ASM_ColorXEffects(opCode, colorX, amount, a.Value(3), a.Value(4));
         }},
        {"ASM_PalEffects", Kind::Call, "ASM_PalEffects(OpCode[, Amount][, colorX])", 1, 3,
         [](Session& s, const Arguments& a) {
             const std::int32_t opCode = a.Int32(0, 0);
             const std::int16_t amount = a.Int16(1, 1);
             s.engine.ASM_PalEffects(opCode, amount, a.Int32(2, -1));
         }},
        {"ASM_IncrementalPalEffects", Kind::Call, "ASM_IncrementalPalEffects(OpCode[, Amount])", 1, 2,
         [](Session& s, const Arguments& a) {
             const std::int32_t opCode = a.Int32(0, 0);
             s.engine.ASM_IncrementalPalEffects(opCode, a.Int16(1, 1));
         }},
        {"ASM_PixelEffects", Kind::Call, "ASM_PixelEffects(OpCode[, Amount][, colorX])", 1, 3,
         [](Session& s, const Arguments& a) {
             const std::int32_t opCode = a.Int32(0, 0);
             const std::int16_t amount = a.Int16(1, 1);
             s.engine.ASM_PixelEffects(opCode, amount, a.Int32(2, -1));
         }},
        {"ASM_Rotate", Kind::Call,
         "ASM_Rotate(Angle[, AntiAlias][, SourcePic][, colorX][, centerX][, centerY])", 1, 6,
         [](Session& s, const Arguments& a) {
             const std::int16_t angle = a.Int16(0, 0);
             const std::int16_t antiAlias = a.Int16(1, rt::kFalse);
             const std::int16_t sourcePic = a.Int16(2, rt::kTrue);
             const std::int32_t colorX = a.Int32(3, -1);
             s.engine.ASM_Rotate(angle, antiAlias, sourcePic, colorX, a.Value(4), a.Value(5));
         }},
        {"ASM_Magnify", Kind::Call, "ASM_Magnify(Factor[, centerX][, centerY][, AntiAlias][, colorX])", 1, 5,
         [](Session& s, const Arguments& a) {
             const float factor = a.Float(0);
             const std::int16_t antiAlias = a.Int16(3, rt::kFalse);
             const std::int32_t colorX = a.Int32(4, -1);
             s.engine.ASM_Magnify(factor, a.Value(1), a.Value(2), antiAlias, colorX);
         }},
    };
}

}  // namespace

const std::vector<StatementSpec>& Statements() {
    static const std::vector<StatementSpec> table = MakeStatements();
    return table;
}

const StatementSpec* FindStatement(const Statement& statement) {
    for (const StatementSpec& entry : Statements())
        if (entry.kind == statement.kind && strcasecmp(entry.name, statement.name.c_str()) == 0)
            return &entry;
    return nullptr;
}

std::string CheckStatement(Statement& statement) {
    const StatementSpec* entry = FindStatement(statement);
    if (entry == nullptr) return "unknown statement '" + statement.name + "'";
    const std::string usage = std::string("; usage: ") + entry->usage;
    if (statement.args.size() > entry->maximum) return "too many arguments" + usage;
    for (std::size_t a = 0; a < entry->required; ++a)
        if (a >= statement.args.size() || !statement.args[a]) return "missing argument" + usage;
    if (entry->validate)
        if (std::string error = entry->validate(statement.args); !error.empty()) return error;
    std::string error;
    if (const Word* word = FirstWord(statement.args))
        error.append("'").append(Excerpt(word->text)).append("' is no value (true, false, a number or \"text\")");
    return error;
}

}  // namespace scintara::fx
