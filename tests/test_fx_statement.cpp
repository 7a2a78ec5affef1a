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

TEST(FxStatement, ParsesLiteralsPositionsAndSettings) {
    using Kind = fx::Statement::Kind;
    struct Row {
        const char* text;
        Kind kind;
        const char* name;
        Args args;
        std::vector<fx::KeywordArgument> keywords = {};
    };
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
        ASSERT_TRUE(st) << row.text << ": " << error;
        EXPECT_EQ(st->kind, row.kind) << row.text;
        EXPECT_EQ(st->name, row.name) << row.text;
        EXPECT_EQ(st->args, row.args) << row.text;
        EXPECT_EQ(st->keywords, row.keywords) << row.text;
    }
}

TEST(FxStatement, RefusesMalformedStatements) {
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
        EXPECT_EQ(error, row.error) << row.text;
    }
}

TEST(FxStatement, ChecksNamesCountsAndTheStatementsOwnRules) {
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
        {"ASM_PixelEffects(invert)", "unknown pixel mode 'invert'"},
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
        ASSERT_TRUE(st) << row.text << ": " << error;
        EXPECT_EQ(fx::CheckStatement(*st), row.error) << row.text;
        if (row.error[0] == '\0' && st->name.rfind("ASM_", 0) == 0) {
            EXPECT_TRUE(std::holds_alternative<double>(*st->args[0])) << row.text;
        }
    }
}

std::uint32_t Pattern(int x, int y) {
    return static_cast<std::uint32_t>((x * 37 + y * 91) & 255) << 16 |
           static_cast<std::uint32_t>((x * 13 ^ y * 71) & 255) << 8 | static_cast<std::uint32_t>(x * y * 5 & 255);
}

// Each statement against the engine method called directly with the arguments it stands for:
// same store, same kernel record.
TEST(FxStatement, PassesArgumentsByPositionWithTheMethodsDefaults) {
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
        BoundEngine direct(7, 5, Pattern);
        row.call(direct.engine);
        BoundEngine viaStatement(7, 5, Pattern);
        std::string error;
        std::optional<fx::Statement> st = fx::ParseStatement(row.text, error);
        ASSERT_TRUE(st) << row.text << ": " << error;
        ASSERT_EQ(fx::CheckStatement(*st), "") << row.text;
        fx::Session session{viaStatement.engine, viaStatement.box};
        fx::FindStatement(*st)->run(session, fx::Arguments(st->args));
        EXPECT_EQ(viaStatement.engine.Store(), direct.engine.Store()) << row.text;
        EXPECT_EQ(viaStatement.engine.Args().Level, direct.engine.Args().Level) << row.text;
        EXPECT_EQ(viaStatement.engine.Args().Tint, direct.engine.Args().Tint) << row.text;
        EXPECT_EQ(viaStatement.engine.Args().Mode, direct.engine.Args().Mode) << row.text;
    }
}

}  // namespace
}  // namespace scintara::testing
