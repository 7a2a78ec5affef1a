// The picture reduced for a view zoomed out far: averages of 2 x 2 blocks, worked out by hand.
#include <gtest/gtest.h>

#include "app/reduced_picture.h"

namespace scintara::studio {
namespace {

TEST(ReducedPicture, ThePowerOfTwoLeavesTheZoomBetweenAHalfAndOne) {
    const struct { double zoom; int factor; } rows[] = {
        {2, 1}, {1, 1}, {0.5, 1}, {0.49, 2}, {0.25, 2}, {0.2, 4}, {0.125, 4}, {0.1, 8}, {1.0 / 64, 32}};
    for (const auto& row : rows) EXPECT_EQ(ReductionFor(row.zoom), row.factor) << row.zoom;
}

// 3 x 3 pixels by 2: a whole block, two half blocks at the edges and the corner pixel alone.
TEST(ReducedPicture, AveragesEachBlockRoundingHalvesUp) {
    rt::Bitmap image;
    image.Reset(3, 3, 0);
    const std::uint32_t rows[3][3] = {{0x000A0001, 0x000B0002, 0x00FF0010},
                                      {0x000C0003, 0x000D0003, 0x00FE0011},
                                      {0x00000064, 0x000000C9, 0x00123456}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) image.Row(y)[x] = 0xFF000000u | rows[y][x];
    const QImage reduced = Reduced(image, 2);
    ASSERT_EQ(reduced.size(), QSize(2, 2));
    // Blue (1 + 2 + 3 + 3) / 4 = 2.25 -> 2; red (10 + 11 + 12 + 13) / 4 = 11.5 -> 12.
    EXPECT_EQ(reduced.pixel(0, 0), 0xFF0C0002u);
    // Blue (16 + 17) / 2 = 16.5 -> 17; red (255 + 254) / 2 = 254.5 -> 255.
    EXPECT_EQ(reduced.pixel(1, 0), 0xFFFF0011u);
    // Blue (100 + 201) / 2 = 150.5 -> 151.
    EXPECT_EQ(reduced.pixel(0, 1), 0xFF000097u);
    EXPECT_EQ(reduced.pixel(1, 1), 0xFF123456u);
    EXPECT_EQ(Reduced(image, 1).pixel(2, 1), 0xFFFE0011u);
    // By 4: the halves halved, each rounding: blue (2 + 17 + 151 + 0x56) / 4 = 64 exactly;
    // green (0 + 0 + 0 + 0x34) / 4 = 13; red (12 + 255 + 0 + 0x12) / 4 = 71.25 -> 71.
    const QImage quarter = Reduced(image, 4);
    ASSERT_EQ(quarter.size(), QSize(1, 1));
    EXPECT_EQ(quarter.pixel(0, 0), 0xFF470D40u);
}

}  // namespace
}  // namespace scintara::studio
