// The statement language of scintara-fx: literals, positions and settings as parsed, the checks
// made before anything runs, and each statement's arguments as the engine receives them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/statement.h"
#include "cli/statements.h"
#include "fixtures.h"

namespace scintara::testing {
namespace {

using fx::Literal;
using Args = std::vector<std::optional<Literal>>;

// Takes statements through the stages that lead to an effect. ParseStatement turns text into a
// Statement or leaves a reason in its error argument; CheckStatement returns an empty string for a
// statement that may run and otherwise the reason; FindStatement then gives the entry whose run
// works on a Session of engine and picture box. The check also replaces mode names in the
// arguments by numbers, so it has to come before the run. The first two tests stop at parsing and
// the third at checking, while the last two run statements on one engine and compare it with a
// second engine.
TEST(FxStatement, ParsesLiteralsPositionsAndSettings) {
    using Kind = fx::Statement::Kind;
    struct Row {
        const char* text;
        Kind kind;
        const char* name;
        // A position left empty is kept as nullopt, so f(1.25,,, true) has four entries, the
        // middle two empty. Quoted text stays a string and an unquoted name becomes a fx::Word,
        // which keeps Invert and "Invert" apart. Truth values are numbers already at this stage:
        // true is -1 and false is 0.
        Args args;
        // Empty by default, so that rows without key=value parts can leave it out.
        std::vector<fx::KeywordArgument> keywords = {};
    };
    // The form of the text decides the kind: a plain name such as invert is a Call, but a hyphen
    // (add-red) or a colon (noise:) makes it a Word. Hexadecimal numbers are read as signed 32-bit
    // patterns, so 0xFFFFFFFF is -1 while &HFFFF stays 65535. Commas inside quotes or inside
    // rgb(...) do not separate arguments. A trailing comma adds an empty position, so f(1,) has
    // two arguments, whereas f() and noise: have none.
    const Row rows[] = {
        {"DrawNow", Kind::Call, "DrawNow", {}},
        {"  ResetPic\r", Kind::Call, "ResetPic", {}},
        {"ASM_PalEffects()", Kind::Call, "ASM_PalEffects", {}},
        {"f(0x1F, &H1F, &h1f, -0x10, +7)", Kind::Call, "f", {31.0, 31.0, 31.0, -16.0, 7.0}},
        {"f(0xFFFFFFFF, &H80000000)", Kind::Call, "f", {-1.0, -2147483648.0}},  // 32-bit patterns
        {"f(true, FALSE, True)", Kind::Call, "f", {-1.0, 0.0, -1.0}},
        {"f(10.5, -0.04, 1e3)", Kind::Call, "f", {10.5, -0.04, 1000.0}},
        {"f(\"a, b\", \"\")", Kind::Call, "f", {std::string("a, b"), std::string("")}},
        {"f(1.25,,, true)", Kind::Call, "f", {1.25, std::nullopt, std::nullopt, -1.0}},
        {"f(, 2)", Kind::Call, "f", {std::nullopt, 2.0}},
        {"f(1,)", Kind::Call, "f", {1.0, std::nullopt}},
        {"AutoDraw = false", Kind::Set, "AutoDraw", {0.0}},
        {"AutoDraw=&HFFFF", Kind::Set, "AutoDraw", {65535.0}},
        {"PictureBox=Picture1", Kind::Set, "PictureBox", {fx::Word{"Picture1"}}},
        {"f(Invert, \"Invert\")", Kind::Call, "f", {fx::Word{"Invert"}, std::string("Invert")}},
        {"x=\"a=b\"", Kind::Set, "x", {std::string("a=b")}},
        {"f(1, rgb(1, 2, 3), #0a0B0c, red)", Kind::Call, "f",
         {1.0, fx::Word{"rgb(1, 2, 3)"}, fx::Word{"#0a0B0c"}, fx::Word{"red"}}},
        // Operation words: NAME, NAME:values, NAME:values,key=value.
        {"invert", Kind::Call, "invert", {}},
        {"add-red", Kind::Word, "add-red", {}},
        {"blur:8", Kind::Word, "blur", {8.0}},
        {"magnify:2,,,true", Kind::Word, "magnify", {2.0, std::nullopt, std::nullopt, -1.0}},
        {"rotate:30,antialias=true", Kind::Word, "rotate", {30.0}, {{"antialias", -1.0}}},
        {"rotate: 30 , AntiAlias = TRUE, colorX=#f00", Kind::Word, "rotate", {30.0},
         {{"AntiAlias", -1.0}, {"colorX", fx::Word{"#f00"}}}},
        {"horizontal_lines:rgb(255, 0, 0),10", Kind::Word, "horizontal_lines", {fx::Word{"rgb(255, 0, 0)"}, 10.0}},
        {"noise:", Kind::Word, "noise", {}},
    };
    for (const Row& row : rows) {
        std::string error;
        std::optional<fx::Statement> st = fx::ParseStatement(row.text, error);
        // An assertion that ends the test, because the lines after it read through the optional.
        ASSERT_TRUE(st) << row.text << ": " << error;
        EXPECT_EQ(st->kind, row.kind) << row.text;
        EXPECT_EQ(st->name, row.name) << row.text;
        EXPECT_EQ(st->args, row.args) << row.text;
        // Keys are kept as they were typed, AntiAlias or antialias; matching them to parameter
        // names is left to the check.
        EXPECT_EQ(st->keywords, row.keywords) << row.text;
    }
}

TEST(FxStatement, RefusesMalformedStatements) {
    // Which error is reported depends on what the parser meets first. In f("x) the bracket belongs
    // to the open text, so the text is unterminated rather than the bracket missing. In f(1,
    // rgb(1, 2) the last bracket is taken as the end of the call, which leaves 'rgb(1, 2' as a bad
    // argument. Once a key=value has been given, a value by position is refused, since its place
    // would no longer be clear.
    const struct {
        const char* text;
        const char* error;
    } rows[] = {
        {"", "bad statement name ''"},
        {"1abc", "bad statement name '1abc'"},
        {"f(1", "missing ')'"},
        {"f(\"x)", "unterminated text"},
        {"f(1 2)", "bad argument '1 2'"},
        {"f(0x)", "bad argument '0x'"},
        {"f(0x1G)", "bad argument '0x1G'"},
        {"f(\"a\"b\"c\")", "bad argument '\"a\"b\"c\"'"},
        {"AutoDraw=", "expected Name=value"},
        {"=1", "expected Name=value"},
        {"AutoDraw=1 2", "bad value '1 2'"},
        {"f(1, rgb(1, 2)", "bad argument 'rgb(1, 2'"},
        {"rotate:antialias=true,30", "'30' by position after a key=value; give values by position first"},
        {"rotate:30,antialias=", "bad value '' for antialias"},
        {"blur:8 9", "bad argument '8 9'"},
    };
    for (const auto& row : rows) {
        std::string error;
        EXPECT_FALSE(fx::ParseStatement(row.text, error)) << row.text;
        // The messages are compared in full, so a change of wording in the parser has to be made
        // here too.
        EXPECT_EQ(error, row.error) << row.text;
    }
}

TEST(FxStatement, ChecksNamesCountsAndTheStatementsOwnRules) {
    // Names match whatever their case. Empty positions count towards the limit but not as values:
    // ASM_PalEffects(11,,) fills three places and passes, while ASM_PalEffects(, 1) lacks its
    // first argument. A value by position and a key can meet on one parameter, as in
    // rotate:30,angle=3, where 30 already is the Angle. A mode name used in the wrong family is
    // answered with the family it belongs to. The names suggested in these rows are one letter
    // away from the typed text, as redd is from red.
    const struct {
        const char* text;
        const char* error;  // empty when the statement may run
    } rows[] = {
        {"asm_paleffects(11)", ""},
        {"ASM_PalEffects(11,,)", ""},
        {"Bogus", "unknown statement 'Bogus'"},
        {"AutoDraw", "unknown statement 'AutoDraw'"},  // a property, not a call
        {"UndoLast(1)", "too many arguments; usage: UndoLast"},
        {"ASM_PalEffects()", "missing argument; usage: ASM_PalEffects(OpCode[, Amount][, colorX])"},
        {"ASM_PalEffects(, 1)", "missing argument; usage: ASM_PalEffects(OpCode[, Amount][, colorX])"},
        {"ASM_ColorXEffects(9)",
         "missing argument; usage: ASM_ColorXEffects(OpCode, colorX[, Amount][, centerX][, centerY])"},
        {"PictureBox=picture1", ""},
        {"PictureBox=\"Picture1\"", ""},
        {"PictureBox=Picture2", "the only control is Picture1"},
        {"PictureBox=1", "the only control is Picture1"},
        // A bare word is refused before anything runs, wherever it stands.
        {"AutoDraw=flase", "'flase' is no value (true, false, a number or \"text\")"},
        {"ASM_Rotate(30, flase)", "'flase' is no value (true, false, a number or \"text\")"},
        {"ASM_Magnify(2, x, y)", "'x' is no value (true, false, a number or \"text\")"},
        // Mode names stand for their numbers, only at OpCode's place and only in its family.
        {"ASM_PalEffects(Invert)", ""},
        {"ASM_PalEffects(11, invert)", "'invert' is no value (true, false, a number or \"text\")"},
        {"ASM_PixelEffects(invert)",
         "unknown pixel mode 'invert'; invert is a palette effect: invert or ASM_PalEffects(invert)"},
        {"ASM_PalEffects(blur)", "unknown palette mode 'blur'; blur is a pixel effect: blur:1 or ASM_PixelEffects(blur, 1)"},
        {"blur(8)", "unknown statement 'blur'; blur is a pixel effect: blur:1 or ASM_PixelEffects(blur, 1)"},
        // Colours as people write them, where a colour stands.
        {"ASM_ColorXEffects(1, #ff0000)", ""},
        {"ASM_ColorXEffects(1, rgb(256, 0, 0))",
         "'rgb(256, 0, 0)' is no colour; colorX takes a colour name (red, navy, ...), #rrggbb, #rgb, rgb(r, g, b) "
         "with 0..255 each, or the engine's number 0x00BBGGRR (red in the low byte: 0x0000FF is red)"},
        {"ASM_ColorXEffects(1, redd)",
         "'redd' is no colour; colorX takes a colour name (red, navy, ...), #rrggbb, #rgb, rgb(r, g, b) "
         "with 0..255 each, or the engine's number 0x00BBGGRR (red in the low byte: 0x0000FF is red); did you mean red?"},
        {"ASM_PalEffects(red)", "unknown palette mode 'red'"},
        {"ASM_Rotate(30,, red)", "'red' is no value (true, false, a number or \"text\")"},  // SourcePic is no colour
        // Operation words: their values, keys and usage.
        {"invert", ""},
        {"blur:8", ""},
        {"rotate:30,AntiAlias=true,centery=4", ""},
        {"invrt", "unknown statement 'invrt'; did you mean invert?"},
        {"horizontal_lines", "missing colorX; usage: horizontal_lines:colorX[,Amount]"},
        {"blur:1,2,3", "too many values; usage: blur[:Amount]"},
        {"rotate:30,angle=3", "Angle given twice"},
        {"rotate:30,seed=3",
         "rotate has no parameter 'seed' (it takes Angle, AntiAlias, SourcePic, colorX, centerX, centerY)"},
        {"rotate:30,antialis=1",
         "rotate has no parameter 'antialis' (it takes Angle, AntiAlias, SourcePic, colorX, centerX, centerY); "
         "did you mean AntiAlias?"},
        {"blur:mode=3", "blur has no parameter 'mode' (it takes Amount, colorX)"},
        {"rotate", "missing Angle; usage: rotate:Angle[,AntiAlias][,SourcePic][,colorX][,centerX][,centerY]"},
        {"sharpen:3", "unknown word 'sharpen'"},
        {"ASM_ColorXEffects(glow_lens, 0)", ""},
        {"ASM_Rotate(invert)", "'invert' is no value (true, false, a number or \"text\")"},
        // Near misses are suggested; far ones are not.
        {"ASM_PalEffects(Invrt)", "unknown palette mode 'Invrt'; did you mean invert?"},
        {"ASM_PalEffects(add_gren)", "unknown palette mode 'add_gren'; did you mean add_green?"},
        {"ASM_PalEffects(sub_bred)", "unknown palette mode 'sub_bred'; did you mean sub_red?"},
        {"ASM_PalEffects(add_reed)", "unknown palette mode 'add_reed'; did you mean add_red?"},
        {"ASM_PixelEffects(bluur)", "unknown pixel mode 'bluur'; did you mean blur?"},
        {"ASM_PalEffect(11)", "unknown statement 'ASM_PalEffect'; did you mean ASM_PalEffects?"},
        {"asm_rotat(1)", "unknown statement 'asm_rotat'; did you mean ASM_Rotate?"},
        {"UndoLst", "unknown statement 'UndoLst'; did you mean UndoLast?"},
        {"AutoDrow=1", "unknown statement 'AutoDrow'; did you mean AutoDraw?"},
        {"Sharpen(1)", "unknown statement 'Sharpen'"},
    };
    for (const auto& row : rows) {
        std::string error;
        std::optional<fx::Statement> st = fx::ParseStatement(row.text, error);
        // The refused rows must parse as well: what is wrong with them is their meaning, not their
        // form.
        ASSERT_TRUE(st) << row.text << ": " << error;
        EXPECT_EQ(fx::CheckStatement(*st), row.error) << row.text;
        // For an accepted engine call the check must have left a number in the first place, even
        // where a name was written: Invert arrives from the parser as a fx::Word and is a double
        // here. The prefix test also keeps out rows such as invert, which has no first argument to
        // look at, and PictureBox=picture1, whose value is not a number.
        if (row.error[0] == '\0' && st->name.rfind("ASM_", 0) == 0) {
            EXPECT_TRUE(std::holds_alternative<double>(*st->args[0])) << row.text;
        }
    }
}

// A fixed formula for the test picture, so that engines bound with it start from equal pixels. The
// three values go to bits 16..23, 8..15 and 0..7, each cut to a byte. In the middle one the
// products are formed before the exclusive or: for (1, 2) that is 13 ^ 142 = 131, and the whole
// pixel is 0xDB830A.
std::uint32_t Pattern(int x, int y) {
    return static_cast<std::uint32_t>((x * 37 + y * 91) & 255) << 16 |
           static_cast<std::uint32_t>((x * 13 ^ y * 71) & 255) << 8 | static_cast<std::uint32_t>(x * y * 5 & 255);
}

// Each statement against the engine method called directly with the arguments it stands for:
// same store, same kernel record.
TEST(FxStatement, PassesArgumentsByPositionWithTheMethodsDefaults) {
    // The calls on the right spell out every argument, so they also record the defaults.
    // ASM_Rotate(30) means no smoothing, SourcePic true, colour -1 and no centre. An empty
    // position in the middle takes its default as well: ASM_PixelEffects(1,, 7) passes amount 1. A
    // centre may be given as text, and "2" reaches the engine as a string, not as a number.
    const struct {
        const char* text;
        std::function<void(clsASMpic&)> call;
    } rows[] = {
        {"ASM_Magnify(1.25,, 1.5, true, 255)",
         [](clsASMpic& e) { e.ASM_Magnify(1.25f, {}, 1.5, rt::kTrue, 255); }},
        {"ASM_Magnify(2)", [](clsASMpic& e) { e.ASM_Magnify(2.0f, {}, {}, rt::kFalse, -1); }},
        {"ASM_Rotate(30)", [](clsASMpic& e) { e.ASM_Rotate(30, rt::kFalse, rt::kTrue, -1, {}, {}); }},
        {"ASM_Rotate(-45, 1, false, &HFF, \"2\", 3)",
         [](clsASMpic& e) { e.ASM_Rotate(-45, 1, rt::kFalse, 255, std::string("2"), 3.0); }},
        {"ASM_PalEffects(6)", [](clsASMpic& e) { e.ASM_PalEffects(6, 1, -1); }},
        {"ASM_PalEffects(6, 40, 0x102030)", [](clsASMpic& e) { e.ASM_PalEffects(6, 40, 0x102030); }},
        {"ASM_IncrementalPalEffects(10)", [](clsASMpic& e) { e.ASM_IncrementalPalEffects(10, 1); }},
        {"ASM_PixelEffects(1,, 7)", [](clsASMpic& e) { e.ASM_PixelEffects(1, 1, 7); }},
        {"ASM_ColorXEffects(1, 255, 3)", [](clsASMpic& e) { e.ASM_ColorXEffects(1, 255, 3, {}, {}); }},
        {"ASM_ColorXEffects(9, 0,, 2, 3)",
         [](clsASMpic& e) { e.ASM_ColorXEffects(9, 0, std::nullopt, 2.0, 3.0); }},
    };
    for (const auto& row : rows) {
        // Both engines are new for each row, so no row works on the result of an earlier one.
        BoundEngine direct(7, 5, Pattern);
        row.call(direct.engine);
        BoundEngine viaStatement(7, 5, Pattern);
        std::string error;
        std::optional<fx::Statement> st = fx::ParseStatement(row.text, error);
        ASSERT_TRUE(st) << row.text << ": " << error;
        // Has to hold before the run: the check settles the arguments, and the pointer returned by
        // FindStatement is used below without a test of its own.
        ASSERT_EQ(fx::CheckStatement(*st), "") << row.text;
        fx::Session session{viaStatement.engine, viaStatement.box};
        fx::FindStatement(*st)->run(session, fx::Arguments(st->args));
        EXPECT_EQ(viaStatement.engine.Store(), direct.engine.Store()) << row.text;
        // The kernel record is compared as well as the store, since different arguments can happen
        // to give the same pixels on so small a picture.
        EXPECT_EQ(viaStatement.engine.Args().Level, direct.engine.Args().Level) << row.text;
        EXPECT_EQ(viaStatement.engine.Args().Tint, direct.engine.Args().Tint) << row.text;
        EXPECT_EQ(viaStatement.engine.Args().Mode, direct.engine.Args().Mode) << row.text;
    }
}

// Each operation word, and each colour as people write it, against the statement with the
// engine's numbers: the same store, the same kernel record.
TEST(FxStatement, WordsAndColourFormsGiveTheBytesOfTheirStatements) {
    // A word such as blur brings its own mode number, so blur:8 becomes mode 0 with amount 8,
    // while a family word such as palette takes the mode as its first value, by name or number.
    // Keys find their places whatever stands between: SourcePic=false,colorX=navy after rotate:30
    // leaves the second position empty. Written colours are turned into the engine's order with
    // red in the low byte, so #102030 equals &H302010 and navy equals &H800000.
    const struct {
        const char* word;
        const char* statement;
    } rows[] = {
        {"invert", "ASM_PalEffects(11)"},
        {"INVERT", "ASM_PalEffects(11)"},
        {"add-red:30", "ASM_PalEffects(0, 30)"},
        {"palette:invert", "ASM_PalEffects(11)"},
        {"palette:6,40", "ASM_PalEffects(6, 40)"},
        {"noise:2", "ASM_PalEffects(10, 2)"},
        {"incremental:noise,3", "ASM_IncrementalPalEffects(10, 3)"},
        {"blur:8", "ASM_PixelEffects(0, 8)"},
        {"swirl:2,red", "ASM_PixelEffects(5, 2, 255)"},
        {"edge_detect:colorX=#102030", "ASM_PixelEffects(1, , &H302010)"},
        {"rotate:30,antialias=true", "ASM_Rotate(30, true)"},
        {"rotate:30,SourcePic=false,colorX=navy", "ASM_Rotate(30,, false, &H800000)"},
        {"rotate:-45,centerX=3,centerY=4", "ASM_Rotate(-45,,,, 3, 4)"},
        {"magnify:2", "ASM_Magnify(2)"},
        {"magnify:1.5,antialias=1,outside=white", "ASM_Magnify(1.5,,, 1, &HFFFFFF)"},
        {"magnify:0.5,2,1", "ASM_Magnify(0.5, 2, 1)"},
        {"glow_lens:black,1,centerX=3,centerY=2", "ASM_ColorXEffects(9, 0, 1, 3, 2)"},
        {"horizontal_lines:red,2", "ASM_ColorXEffects(1, 255, 2)"},
        {"colour:dot_grid,rgb(1,2,3),2", "ASM_ColorXEffects(3, &H030201, 2)"},
        {"ASM_ColorXEffects(1, #ff0000, 2)", "ASM_ColorXEffects(1, 255, 2)"},
        {"ASM_ColorXEffects(1, #F00, 2)", "ASM_ColorXEffects(1, 255, 2)"},
        {"ASM_ColorXEffects(1, rgb(255, 0, 0), 2)", "ASM_ColorXEffects(1, &HFF, 2)"},
        {"ASM_ColorXEffects(1, Red, 2)", "ASM_ColorXEffects(1, 0x0000FF, 2)"},
        {"ASM_PixelEffects(edge_detect,, #f00)", "ASM_PixelEffects(1,, 255)"},
    };
    for (const auto& row : rows) {
        // Puts the pair of texts into every failure message below, as the comparisons after the
        // loop carry none of their own.
        SCOPED_TRACE(std::string(row.word) + " against " + row.statement);
        clsASMpic* engines[2] = {};
        BoundEngine viaWord(7, 5, Pattern), viaStatement(7, 5, Pattern);
        engines[0] = &viaWord.engine;
        engines[1] = &viaStatement.engine;
        BoundEngine* bound[2] = {&viaWord, &viaStatement};
        const char* texts[2] = {row.word, row.statement};
        // The word and the statement go through the same parse, check and run, each on its own
        // engine, so a difference in the results can only come from the two texts.
        for (int i = 0; i < 2; ++i) {
            std::string error;
            std::optional<fx::Statement> st = fx::ParseStatement(texts[i], error);
            ASSERT_TRUE(st) << texts[i] << ": " << error;
            ASSERT_EQ(fx::CheckStatement(*st), "") << texts[i];
            fx::Session session{bound[i]->engine, bound[i]->box};
            fx::FindStatement(*st)->run(session, fx::Arguments(st->args));
        }
        EXPECT_EQ(engines[0]->Store(), engines[1]->Store());
        EXPECT_EQ(engines[0]->Args().Level, engines[1]->Args().Level);
        EXPECT_EQ(engines[0]->Args().Tint, engines[1]->Args().Tint);
        EXPECT_EQ(engines[0]->Args().Mode, engines[1]->Args().Mode);
    }
}

}  // namespace
}  // namespace scintara::testing
