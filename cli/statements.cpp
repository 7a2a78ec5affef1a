/*
 * Holds the table of statements that can be run on the engine and checks parsed statements against
 * it. CheckStatement finds the entry by kind and name, tests the argument count, turns mode names
 * into numbers and refuses leftover words, editing the statement in place. The entry's run
 * function then reads its arguments through Arguments, which converts them to the runtime's types
 * and fills in defaults. A statement has to pass CheckStatement before it is run, because the run
 * functions take required positions as filled.
 */
#include "cli/statements.h"

#include <algorithm>
#include <strings.h>

#include "cli/suggest.h"
#include "runtime/errors.h"

namespace scintara::fx {

namespace {

// A literal as the runtime's value: words, which the checks leave to no statement, as text.
rt::Value ValueOf(const Literal& literal) {
    // get_if gives null for another alternative, so once number and word are ruled out only the
    // string is left and std::get cannot throw.
    if (const double* d = std::get_if<double>(&literal)) return *d;
    if (const Word* w = std::get_if<Word>(&literal)) return w->text;
    return std::get<std::string>(literal);
}

}  // namespace

// Position i must exist and be filled, since both the element and its optional are dereferenced
// unchecked. Int16 and Int32 ask Has first.
double Arguments::Number(std::size_t i) const { return ValueOf(*args_[i]).ToNumber(); }

// The fallback is returned as it stands for an omitted argument; a given one becomes a number
// first and is then narrowed by CInt.
std::int16_t Arguments::Int16(std::size_t i, std::int16_t fallback) const {
    return Has(i) ? rt::CInt(Number(i)) : fallback;
}

std::int32_t Arguments::Int32(std::size_t i, std::int32_t fallback) const {
    return Has(i) ? rt::CLng(Number(i)) : fallback;
}

// There is no fallback and no test of Has, so this suits required positions only, such as Factor
// of ASM_Magnify.
float Arguments::Float(std::size_t i) const { return rt::CSng(Number(i)); }

// An omission is passed on as nullopt instead of a default, which leaves the choice of default to
// the engine.
std::optional<rt::Value> Arguments::Value(std::size_t i) const {
    if (!Has(i)) return std::nullopt;
    return ValueOf(*args_[i]);
}

namespace {

using Kind = Statement::Kind;
using Args = std::vector<std::optional<Literal>>;

// PictureBox=Picture1 rebinds the one control there is.
std::string OnlyPicture1(Args& args) {
    // A number leaves name empty, so it fails the comparison below and gets the same message as a
    // wrong name.
    std::string name;
    if (const Word* w = std::get_if<Word>(&*args[0])) name = w->text;
    if (const std::string* s = std::get_if<std::string>(&*args[0])) name = *s;
    if (strcasecmp(name.c_str(), "Picture1") != 0) return "the only control is Picture1";
    // Stored as text, because a Word left here would be refused by the last step of
    // CheckStatement.
    args[0] = Literal{name};
    return {};
}

// A mode name at OpCode's position becomes its number.
std::string ResolveMode(ModeFamily family, Args& args) {
    // Only a bare word is looked up. A number or quoted text is left as it is, so an OpCode given
    // as a number is not compared with the known modes here.
    const Word* word = std::get_if<Word>(&*args[0]);
    if (word == nullptr) return {};
    if (const std::optional<ModeInfo> mode = FindMode(family, word->text)) {
        // This replaces the Word inside the variant, so the pointer word must not be used after
        // it.
        args[0]->emplace<double>(mode->number);
        return {};
    }
    std::vector<std::string_view> names;
    for (const ModeInfo& mode : ModesOf(family)) names.push_back(mode.name);
    return "unknown " + std::string(FamilyName(family)) + " mode '" + Excerpt(word->text) + "'" +
           Suggestion(word->text, names);
}

// The first argument that is still a bare word, or null.
const Word* FirstWord(const Args& args) {
    // Omitted positions are skipped. The result points into args and holds only until that
    // argument is changed.
    for (const std::optional<Literal>& arg : args)
        if (arg)
            if (const Word* w = std::get_if<Word>(&*arg)) return w;
    return nullptr;
}

// Ends without a line break: ASM_Rotate puts it last, while ASM_Magnify starts its next line with
// a break of its own.
constexpr const char* kCentre =
    "centerX, centerY: the centre in control pixels from the left and from the top\n"
    "  (default width \\ 2 and height \\ 2)";

// An entry with modes or validate needs required to be at least 1, because both steps read args[0]
// without testing it. The run functions capture nothing; the engine and the control reach them
// through Session.
std::vector<StatementSpec> MakeStatements() {
    return {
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
        {.name = "ASM_ColorXEffects", .kind = Kind::Call,
         .usage = "ASM_ColorXEffects(OpCode, colorX[, Amount][, centerX][, centerY])", .required = 2,
         .maximum = 5,
         .run = [](Session& s, const Arguments& a) {
             // The conversions stand in statements of their own because C++ leaves the order in
             // which call arguments are evaluated open. This way they run from left to right, and
             // if several would fail, the leftmost is the one reported.
             const std::int32_t opCode = a.Int32(0, 0);
             // colorX is required here, so the fallback of 0 is not used.
             const std::int32_t colorX = a.Int32(1, 0);
             // The engine is told whether Amount was given: an omitted one goes on as nullopt, so
             // the fallback of 1 inside Int16 is not reached.
             const std::optional<std::int16_t> amount =
                 a.Has(2) ? std::optional<std::int16_t>(a.Int16(2, 1)) : std::nullopt;
             s.engine.ASM_ColorXEffects(opCode, colorX, amount, a.Value(3), a.Value(4));
         },
         .family = "colour", .modes = ModeFamily::Colour,
         .details = "OpCode: a colour mode, number or name (below); works on copy 2 in place\n"
                    "colorX: colour 0x00BBGGRR, used as given (required)\n"
                    "Amount: -32768..32767, default 1: a count, spacing, size or lens size (mode 9)\n"
                    "centerX, centerY: the lens centre (mode 9 only), control pixels from the left\n"
                    "  and the top (default width \\ 2 and height \\ 2)"},
        {.name = "ASM_PalEffects", .kind = Kind::Call, .usage = "ASM_PalEffects(OpCode[, Amount][, colorX])",
         .required = 1, .maximum = 3,
         .run = [](Session& s, const Arguments& a) {
             const std::int32_t opCode = a.Int32(0, 0);
             const std::int16_t amount = a.Int16(1, 1);
             // The only conversion left inside the call, so it still comes after the two above.
             s.engine.ASM_PalEffects(opCode, amount, a.Int32(2, -1));
         },
         .family = "palette", .modes = ModeFamily::Palette,
         .details = "OpCode: a palette mode, number or name (below); works on copy 2 in place\n"
                    "Amount: -32768..32767, default 1: the level added, taken or of the noise\n"
                    "colorX: colour 0x00BBGGRR, default -1 (negative: the control's background)"},
        {.name = "ASM_IncrementalPalEffects", .kind = Kind::Call,
         .usage = "ASM_IncrementalPalEffects(OpCode[, Amount])", .required = 1, .maximum = 2,
         .run = [](Session& s, const Arguments& a) {
             const std::int32_t opCode = a.Int32(0, 0);
             s.engine.ASM_IncrementalPalEffects(opCode, a.Int16(1, 1));
         },
         .family = "palette", .modes = ModeFamily::Palette,
         .details = "as ASM_PalEffects, with the noise restarted from a fixed seed on every call"},
        {.name = "ASM_PixelEffects", .kind = Kind::Call, .usage = "ASM_PixelEffects(OpCode[, Amount][, colorX])",
         .required = 1, .maximum = 3,
         .run = [](Session& s, const Arguments& a) {
             const std::int32_t opCode = a.Int32(0, 0);
             const std::int16_t amount = a.Int16(1, 1);
             s.engine.ASM_PixelEffects(opCode, amount, a.Int32(2, -1));
         },
         .family = "pixel", .modes = ModeFamily::Pixel,
         .details = "OpCode: a pixel mode, number or name (below); reads copy 3 (the backup),\n"
                    "  writes copy 2; with AutoDraw=false the backup is the picture of that moment\n"
                    "Amount: default 1; the blur's direction: 1 horizontal, 2 vertical, 4 diagonal,\n"
                    "  8 all eight neighbours (any other value blurs nothing); the wave's strength;\n"
                    "  the swirl's twist\n"
                    "colorX: colour 0x00BBGGRR, default -1 (negative: the control's background)"},
        {.name = "ASM_Rotate", .kind = Kind::Call,
         .usage = "ASM_Rotate(Angle[, AntiAlias][, SourcePic][, colorX][, centerX][, centerY])",
         .required = 1, .maximum = 6,
         .run = [](Session& s, const Arguments& a) {
             const std::int16_t angle = a.Int16(0, 0);
             const std::int16_t antiAlias = a.Int16(1, rt::kFalse);
             const std::int16_t sourcePic = a.Int16(2, rt::kTrue);
             const std::int32_t colorX = a.Int32(3, -1);
             // The centre goes on as optional values. ASM_Rotate(30,,,,10) fills positions 0 and 4
             // only, so antiAlias is false, sourcePic true, colorX -1 and the second centre value
             // is absent.
             s.engine.ASM_Rotate(angle, antiAlias, sourcePic, colorX, a.Value(4), a.Value(5));
         },
         .family = "rotation",
         .details = "Angle: whole degrees, clockwise on screen, -32768..32767 (22.5 rounds to\n"
                    "  22, ties to even); 0 does nothing\n"
                    "AntiAlias: false (default) nearest pixel, true bilinear\n"
                    "SourcePic: true (default) turns copy 1, the picture as loaded, so effects\n"
                    "  before it are dropped and two turns by 30 give 30; false turns copy 3 (the\n"
                    "  backup, which AutoDraw=true makes the current picture) to chain effects\n"
                    "colorX: the colour outside the picture, default -1 (the control's background)\n" +
                    std::string(kCentre)},
        {.name = "ASM_Magnify", .kind = Kind::Call,
         .usage = "ASM_Magnify(Factor[, centerX][, centerY][, AntiAlias][, colorX])", .required = 1,
         .maximum = 5,
         .run = [](Session& s, const Arguments& a) {
             const float factor = a.Float(0);
             // The centre comes before AntiAlias here, unlike in ASM_Rotate, so the positions
             // differ: ASM_Magnify(1.5,,,true) reaches antiAlias through position 3.
             const std::int16_t antiAlias = a.Int16(3, rt::kFalse);
             const std::int32_t colorX = a.Int32(4, -1);
             s.engine.ASM_Magnify(factor, a.Value(1), a.Value(2), antiAlias, colorX);
         },
         .family = "magnifier",
         .details = "Factor: the zoom, in tenths (1.25 counts as 1.2); above 1 enlarges, 0..1\n"
                    "  shrinks, negative also turns half a turn; reads copy 3 (the backup)\n" +
                    std::string(kCentre) +
                    "\nAntiAlias: false (default) nearest pixel, true bilinear\n"
                    "colorX: the colour outside the picture, default -1 (the control's background)"},
    };
}

}  // namespace

const std::vector<StatementSpec>& Statements() {
    // Built on the first call, which C++ makes safe between threads, and constant from then on, so
    // pointers returned by FindStatement stay valid.
    static const std::vector<StatementSpec> table = MakeStatements();
    return table;
}

const char* FamilyName(ModeFamily family) {
    // With no default case a compiler can warn about a family that lacks a name; the return below
    // the switch serves values outside the enumerators.
    switch (family) {
        case ModeFamily::Colour: return "colour";
        case ModeFamily::Palette: return "palette";
        case ModeFamily::Pixel: return "pixel";
    }
    return "";
}

const StatementSpec* FindStatement(const Statement& statement) {
    // The kind must match as well as the name: AutoDraw=true finds its entry, while AutoDraw(true)
    // is a call and finds none. Case is ignored.
    for (const StatementSpec& entry : Statements())
        if (entry.kind == statement.kind && strcasecmp(entry.name, statement.name.c_str()) == 0)
            return &entry;
    return nullptr;
}

std::string CheckStatement(Statement& statement) {
    const StatementSpec* entry = FindStatement(statement);
    if (entry == nullptr) {
        // Only names of the same kind are offered, since the others could not be used in the form
        // that was written.
        std::vector<std::string_view> names;
        for (const StatementSpec& known : Statements())
            if (known.kind == statement.kind) names.emplace_back(known.name);
        return "unknown statement '" + Excerpt(statement.name) + "'" + Suggestion(statement.name, names);
    }
    const std::string usage = std::string("; usage: ") + entry->usage;
    // Omitted positions count too: ASM_Rotate(30,,,,,,) has seven and is refused, although only
    // one is filled.
    if (statement.args.size() > entry->maximum) return "too many arguments" + usage;
    // A required position must be filled, not just present: ASM_Rotate(,true) has two positions
    // and fails at a = 0. Passing this loop is also what makes args[0] valid for the two steps
    // below.
    for (std::size_t a = 0; a < entry->required; ++a)
        if (a >= statement.args.size() || !statement.args[a]) return "missing argument" + usage;
    // Has to run before the search for leftover words, which would otherwise refuse every mode
    // name.
    if (entry->modes)
        if (std::string error = ResolveMode(*entry->modes, statement.args); !error.empty()) return error;
    if (entry->validate)
        if (std::string error = entry->validate(statement.args); !error.empty()) return error;
    std::string error;
    // A word still here was claimed by neither step above, such as yes in ASM_Rotate(30, yes).
    // Without one, error stays empty, which tells the caller that the statement passed.
    if (const Word* word = FirstWord(statement.args))
        error.append("'").append(Excerpt(word->text)).append("' is no value (true, false, a number or \"text\")");
    return error;
}

}  // namespace scintara::fx
