// Warnings of scintara-fx for statements that do nothing or drop earlier work, and their
// absence on calls that do what they say.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/statements.h"
#include "cli/warnings.h"

namespace scintara::testing {
namespace {

// Statements separated by ';', parsed and checked as the program does.
std::vector<std::string> WarningsOf(const std::string& script, bool outputWritten = true) {
    // The list keeps script order, which matters because whether a statement earns a warning
    // depends on those before and after it. Positions in the messages count from 1 and include
    // settings such as AutoDraw=false.
    std::vector<fx::Statement> statements;
    std::istringstream in(script);
    // The split is purely on the character, so a quoted text in a script must not contain a
    // semicolon. Two semicolons in a row would give an empty statement, which the parser refuses.
    for (std::string text; std::getline(in, text, ';');) {
        std::string error;
        std::optional<fx::Statement> st = fx::ParseStatement(text, error);
        EXPECT_TRUE(st) << text << ": " << error;
        // Runs before the statement is stored, so that a mode given by name, such as blur, is
        // already a number when the warnings are worked out. The warning text still shows the
        // statement as written.
        EXPECT_EQ(fx::CheckStatement(*st), "") << text;
        statements.push_back(*st);
    }
    // With outputWritten false an undrawn result is not reported, as no file would lack it.
    return fx::Warnings(statements, outputWritten);
}

TEST(FxWarnings, EachWarningNamesItsStatementAndCause) {
    // Taken from the mode table so that the expected text follows the table when modes are added:
    // with 20 entries the last mode is 19 and the first one outside is 20.
    const std::string lastPalette = std::to_string(kPaletteModeInfo.size() - 1);
    const std::string pastPalette = std::to_string(kPaletteModeInfo.size());
    const struct {
        std::string script;
        // Holding only the start lets a row fix the statement number, its text and the cause,
        // while the advice that follows can be reworded freely.
        std::string warning;  // the start of one of the warnings
    } rows[] = {
        {"ASM_PalEffects(99)", "statement 1 (ASM_PalEffects(99)): mode 99 is outside the palette modes 0.." + lastPalette},
        {"ASM_PalEffects(-1)", "statement 1 (ASM_PalEffects(-1)): mode -1 is outside"},
        {"ASM_IncrementalPalEffects(" + pastPalette + ")", "statement 1 (ASM_IncrementalPalEffects(" + pastPalette +
                                                               ")): mode " + pastPalette + " is outside the palette"},
        {"ASM_PixelEffects(7)", "statement 1 (ASM_PixelEffects(7)): mode 7 is outside the pixel modes 0..5"},
        {"ASM_ColorXEffects(10, 0)", "statement 1 (ASM_ColorXEffects(10, 0)): mode 10 is outside the colour modes 0..9"},
        {"ASM_PixelEffects(0, 3)", "statement 1 (ASM_PixelEffects(0, 3)): the blur's Amount 3 is none of its directions"},
        {"ASM_PixelEffects(blur, 0)", "statement 1 (ASM_PixelEffects(blur, 0)): the blur's Amount 0"},
        {"ASM_PalEffects(11);ASM_Rotate(30, true)",
         "statement 2 (ASM_Rotate(30, true)): turns copy 1, the picture as loaded"},
        {"ASM_Rotate(30);ASM_Rotate(30)", "statement 2 (ASM_Rotate(30)): turns copy 1"},
        {"AutoDraw=false;ASM_PalEffects(11);ASM_Magnify(2)",
         "statement 3 (ASM_Magnify(2)): ASM_Magnify reads copy 3, the backup"},
        {"AutoDraw=false;ASM_PalEffects(11);ASM_PixelEffects(4)",
         "statement 3 (ASM_PixelEffects(4)): ASM_PixelEffects reads copy 3"},
        {"AutoDraw=false;ASM_PalEffects(11);ASM_Rotate(5,, false)",
         "statement 3 (ASM_Rotate(5,, false)): ASM_Rotate with SourcePic false reads copy 3"},
        {"AutoDraw=false;ASM_PalEffects(11)",
         "statement 2 (ASM_PalEffects(11)): runs while AutoDraw is off and nothing draws its result"},
        {"AutoDraw=false;ASM_PalEffects(11);ASM_PalEffects(12)", "statement 2 (ASM_PalEffects(11)): runs while"},
        {"AutoDraw=false;ASM_PalEffects(11);DrawNow;ASM_PalEffects(12)", "statement 4 (ASM_PalEffects(12)): runs while"},
    };
    for (const auto& row : rows) {
        const std::vector<std::string> warnings = WarningsOf(row.script);
        // Stops here when there is no warning, because the failure message below reads the first
        // one.
        ASSERT_FALSE(warnings.empty()) << row.script;
        // Any of the warnings may match, as one script can earn several. With AutoDraw off and two
        // palette effects never drawn, the row asks only for the one about statement 2.
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                                [&](const std::string& w) { return w.rfind(row.warning, 0) == 0; }))
            << row.script << "\n" << warnings[0];
        // Each warning has to stay on a single line.
        for (const std::string& w : warnings) EXPECT_EQ(w.find('\n'), std::string::npos);
    }
}

TEST(FxWarnings, CallsThatDoWhatTheySayWarnNothing) {
    // Many scripts are near neighbours of the warning rows above. Magnifying after a palette
    // effect warns with AutoDraw off but not with it on, and a rotation after a palette effect is
    // quiet once ResetPic stands between them. Blur accepts 1, 2, 4, 8 or no Amount, whereas 3 and
    // 0 warn.
    for (const char* script : {
             "ASM_PalEffects(0);ASM_PalEffects(19);ASM_PixelEffects(5);ASM_ColorXEffects(9, 0)",
             "ASM_PixelEffects(0);ASM_PixelEffects(0, 1);ASM_PixelEffects(0, 2);ASM_PixelEffects(0, 4);"
             "ASM_PixelEffects(0, 8);ASM_PixelEffects(3, 7)",
             "ASM_Rotate(30);ASM_PalEffects(11)",              // rotation first: nothing to drop
             "ASM_PalEffects(11);ASM_Rotate(30,, false);ASM_Rotate(30,, false)",
             "ASM_PalEffects(11);ASM_Rotate(0)",                // angle 0 makes no call at all
             "ASM_PalEffects(11);ResetPic;ASM_Rotate(30)",
             "ASM_PalEffects(11);ASM_Magnify(2);ASM_PixelEffects(4)",  // AutoDraw on: current picture
             "AutoDraw=false;ASM_PalEffects(11);ASM_PalEffects(12);AutoDraw=true",
             "AutoDraw=false;ASM_Magnify(2);DrawNow",
             "AutoDraw=false;ASM_PalEffects(11);UndoLastDontDraw;ASM_Magnify(2);UndoLast",
             "ASM_PalEffects(\"abc\");ASM_PalEffects(1, 40000)",  // errors at run time, no guesses
         })
        EXPECT_EQ(WarningsOf(script), std::vector<std::string>{}) << script;
    // Without OUTPUT an undrawn result loses nothing.
    EXPECT_EQ(WarningsOf("AutoDraw=false;ASM_PalEffects(11)", false), std::vector<std::string>{});
}

}  // namespace
}  // namespace scintara::testing
