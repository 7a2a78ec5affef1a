// Colour values and pixel words: the conversions between them and the colour write.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "kernels/colour_value_p.h"

namespace scintara {
namespace {

TEST(ColourValue, ConvertsToAndFromPixelWords) {
    const struct {
        std::uint32_t colour;  // 0x00BBGGRR and any top byte
        std::uint8_t fourth;
        std::uint32_t pixel;  // 0xXXRRGGBB
    } rows[] = {
        {0x00332211, 0x00, 0x00112233},
        {0x00332211, 0xFF, 0xFF112233},
        {0xAB332211, 0x00, 0x00112233},  // the top byte belongs to no channel
        {0x000000FF, 0x5A, 0x5AFF0000},  // red
        {0x00FF0000, 0x00, 0x000000FF},  // blue
    };
    for (const auto& row : rows) {
        const ColourValue colour{row.colour};
        EXPECT_EQ(colour.ToPixel(row.fourth).bits, row.pixel) << std::hex << row.colour;
        EXPECT_EQ(PixelWord{row.pixel}.ToColour().bits, row.colour & 0x00FFFFFFu) << std::hex << row.pixel;
    }
    const ColourValue colour = ColourValue::FromChannels(0x11, 0x22, 0x33);
    EXPECT_EQ(colour.bits, 0x00332211u);
    EXPECT_EQ(colour.Red(), 0x11);
    EXPECT_EQ(colour.Green(), 0x22);
    EXPECT_EQ(colour.Blue(), 0x33);
    EXPECT_EQ(ColourValue{0xAB332211}.Channels(), colour);
    EXPECT_EQ(ColourValue::FromWord(-1).bits, 0xFFFFFFFFu);
}

TEST(ColourValue, WriteColourSetsBlueGreenRedAndKeepsTheFourthByte) {
    std::array<std::uint8_t, 6> bytes{9, 9, 9, 0x77, 9, 9};
    WriteColour(bytes.data(), PixelWord{0xAA332211});
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 6>{0x11, 0x22, 0x33, 0x77, 9, 9}));
}

}  // namespace
}  // namespace scintara
