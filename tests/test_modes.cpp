/*
 * Checks the mode lists of three families and the two lookups over them, by name and by number.
 * Each list must number its modes by position from 0, and the lookups must give the expected
 * numbers and names, or nothing when no mode fits. Four summaries are also searched for numbers
 * taken from the kernels' own constants.
 */
#include "kernels/modes.h"

#include <gtest/gtest.h>

#include "kernels/colour/colour_lens_p.h"
#include "kernels/palette/palette_p.h"

#include <set>
#include <string>

namespace scintara {
namespace {

TEST(ModeNames, EveryFamilyListsItsModesInNumberOrderWithUniqueNames) {
    for (ModeFamily family : {ModeFamily::Colour, ModeFamily::Palette, ModeFamily::Pixel}) {
        // Starts afresh for each family: two families may share a name, because a lookup is always
        // given its family.
        std::set<std::string> names;
        std::int32_t expected = 0;
        for (const ModeInfo& mode : ModesOf(family)) {
            EXPECT_EQ(mode.number, expected++) << mode.name;
            EXPECT_TRUE(names.insert(std::string(mode.name)).second) << mode.name;
            EXPECT_FALSE(mode.summary.empty()) << mode.name;
        }
    }
}

// The summaries people read quote the numbers the kernels use.
TEST(ModeNames, SummariesQuoteTheKernelsNumbers) {
    const struct {
        ModeFamily family;
        std::string_view name;
        // Built from the constant itself, so changing the constant without rewording the summary
        // fails the test.
        std::string quoted;
    } rows[] = {
        {ModeFamily::Palette, "crush_blacks", "at most " + std::to_string(palette::kCrushBlackMax)},
        {ModeFamily::Palette, "crush_whites", "at least " + std::to_string(palette::kCrushWhiteMin)},
        {ModeFamily::Palette, "two_tone", "threshold of " + std::to_string(palette::kTwoToneThreshold)},
        {ModeFamily::Colour, "glow_lens", "radius " + std::to_string(colour::kLensRadiusPerLevel) + " x Amount"},
    };
    for (const auto& row : rows) {
        const std::optional<ModeInfo> mode = FindMode(row.family, row.name);
        // Has to stop the test when the mode is missing, since the next line dereferences the
        // optional.
        ASSERT_TRUE(mode.has_value()) << row.name;
        EXPECT_NE(mode->summary.find(row.quoted), std::string_view::npos) << row.name << ": " << mode->summary;
    }
}

TEST(ModeNames, LookUpIgnoresCaseUnderscoresAndHyphens) {
    struct Row {
        ModeFamily family;
        const char* text;
        std::int32_t number;  // -1: no such mode
    };
    // "invertx" and "inver" show that a name must match whole, and "invert" under Pixel that a
    // name from another family is not found.
    const Row rows[] = {
        {ModeFamily::Palette, "invert", 11},      {ModeFamily::Palette, "Invert", 11},
        {ModeFamily::Palette, "CRUSH_BLACKS", 13}, {ModeFamily::Palette, "CrushBlacks", 13},
        {ModeFamily::Colour, "glow-lens", 9},     {ModeFamily::Colour, "GlowLens", 9},
        {ModeFamily::Pixel, "blur", 0},           {ModeFamily::Pixel, "Swirl", 5},
        {ModeFamily::Pixel, "invert", -1},        {ModeFamily::Palette, "", -1},
        {ModeFamily::Palette, "invertx", -1},     {ModeFamily::Palette, "inver", -1},
    };
    for (const Row& row : rows) {
        const auto mode = FindMode(row.family, row.text);
        EXPECT_EQ(mode ? mode->number : -1, row.number) << row.text;
    }
    EXPECT_EQ(ModeByNumber(ModeFamily::Palette, 19)->name, "two_tone");
    // Numbers start at 0, so the table's size is the first number past its end.
    EXPECT_FALSE(ModeByNumber(ModeFamily::Palette, static_cast<std::int32_t>(kPaletteModeInfo.size())));
    EXPECT_FALSE(ModeByNumber(ModeFamily::Colour, -1));
}

}  // namespace
}  // namespace scintara
