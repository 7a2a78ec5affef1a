// Colours as people write them, against the engine's colour values 0x00BBGGRR.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/colour_text_p.h"

namespace scintara::rt {
namespace {

// Rows of texts run through ColourFromText and their results are compared with fixed values that
// hold red in the lowest byte. Each accepted value then goes out through ColourHex and back in,
// which ties the two functions together as inverses. A second table holds texts that must give no
// value, many of them one character or one number away from an accepted form. The last test pins
// the size and order of the name table.
TEST(ColourText, EveryFormGivesTheEnginesColourValue) {
    const struct {
        const char* text;
        std::uint32_t value;  // 0x00BBGGRR, worked out by hand
    } rows[] = {
        {"red", 0x000000FF},          {"RED", 0x000000FF},         {"#ff0000", 0x000000FF},
        {"#FF0000", 0x000000FF},      {"#f00", 0x000000FF},        {"rgb(255, 0, 0)", 0x000000FF},
        {"  rgb( 255 ,0,  0 ) ", 0x000000FF}, {"RGB(255,0,0)", 0x000000FF},
        {"#123456", 0x00563412},      {"#abc", 0x00CCBBAA},        {"rgb(18, 52, 86)", 0x00563412},
        {"navy", 0x00800000},         {"dark-blue", 0x008B0000},   {"Dark_Blue", 0x008B0000},
        {"rebeccapurple", 0x00993366}, {"grey", 0x00808080},       {"gray", 0x00808080},
        {"black", 0x00000000},        {"white", 0x00FFFFFF},       {"yellowgreen", 0x0032CD9A},
        {"aliceblue", 0x00FFF8F0},
    };
    for (const auto& row : rows) {
        const std::optional<std::uint32_t> value = ColourFromText(row.text);
        ASSERT_TRUE(value.has_value()) << row.text;
        EXPECT_EQ(*value, row.value) << row.text;
        // Both sides are optionals, so an unreadable hex text fails here as well: 0x00563412 must
        // become "#123456" and read back as 0x00563412.
        EXPECT_EQ(ColourFromText(ColourHex(*value)), value) << row.text;
    }
    EXPECT_EQ(ColourHex(0xAB563412), "#123456");  // the top byte belongs to no channel
}

TEST(ColourText, RefusesWhatIsNoColour) {
    for (const char* text : {"", "  ", "#", "#ff00", "#ff00000", "#gg0000", "#ff 000", "rgb(256, 0, 0)",
                             "rgb(-1, 0, 0)", "rgb(1, 2)", "rgb(1, 2, 3, 4)", "rgb(1.5, 2, 3)", "rgb(, 2, 3)",
                             "rgb(1 2 3)", "rgb", "redd", "re d1", "0xff0000", "255", "transparent", "red()"})
        EXPECT_FALSE(ColourFromText(text).has_value()) << '"' << text << '"';
}

TEST(ColourText, NamesAreSortedAndUnique) {
    const auto names = ColourNames();
    EXPECT_EQ(names.size(), 148u);
    // The strict comparison of neighbours rejects a duplicate as well as a misplaced name.
    for (std::size_t i = 1; i < names.size(); ++i) EXPECT_LT(names[i - 1].name, names[i].name);
}

}  // namespace
}  // namespace scintara::rt
