#include "kernels/modes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace scintara {
namespace {

TEST(ModeNames, EveryFamilyListsItsModesInNumberOrderWithUniqueNames) {
    for (ModeFamily family : {ModeFamily::Colour, ModeFamily::Palette, ModeFamily::Pixel}) {
        std::set<std::string> names;
        std::int32_t expected = 0;
        for (const ModeInfo& mode : ModesOf(family)) {
            EXPECT_EQ(mode.number, expected++) << mode.name;
            EXPECT_TRUE(names.insert(std::string(mode.name)).second) << mode.name;
            EXPECT_FALSE(mode.summary.empty()) << mode.name;
        }
    }
}

TEST(ModeNames, LookUpIgnoresCaseUnderscoresAndHyphens) {
    struct Row {
        ModeFamily family;
        const char* text;
        std::int32_t number;  // -1: no such mode
    };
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
    EXPECT_FALSE(ModeByNumber(ModeFamily::Palette, 20));
    EXPECT_FALSE(ModeByNumber(ModeFamily::Colour, -1));
}

}  // namespace
}  // namespace scintara
