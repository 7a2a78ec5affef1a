// ASM_PixelEffects: the frame around the pixel kernel, its record words, the tint's source and
// the row-wave table the method builds.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/wave_table.h"
#include "fixtures.h"
#include "kernels/pixel/pixel_kernel.h"

namespace scintara::testing {
namespace {

std::uint32_t Colourful(int x, int y) {
    return static_cast<std::uint32_t>((x * 37 + y * 11) % 256 << 16 | (x * x + 3 * y) % 256 << 8 | (x ^ y * 5) % 256);
}

// Bytes of pixel (x, y), in kernel coordinates, of copy n.
Bgrs PixelOf(const std::vector<std::uint8_t>& copy, int w, int x, int y) {
    const std::size_t i = 4 * (static_cast<std::size_t>(y - 1) * w + (x - 1));
    return {copy[i], copy[i + 1], copy[i + 2], copy[i + 3]};
}

TEST(PixelEffects, OpCodeOutsideModesSkipsTheKernelButKeepsTheFrame) {
    for (const std::int32_t opCode : {6, -1}) {
        BoundEngine e(9, 7, Colourful);
        e.engine.ASM_PixelEffects(0);  // copy 2 now differs from copy 3
        const std::vector<std::uint8_t> working = e.Copy(2);
        ASSERT_NE(working, e.Copy(3));
        const int refreshes = e.box.refreshes;
        e.engine.ASM_PixelEffects(opCode, 8, Rgb(1, 2, 3));
        EXPECT_EQ(e.Copy(2), working);
        EXPECT_EQ(e.Copy(3), working);  // the frame's backup still ran
        EXPECT_GT(e.box.refreshes, refreshes);
        EXPECT_EQ(e.engine.Args().Mode, opCode);
        EXPECT_EQ(e.engine.Args().Level, 8);
        EXPECT_EQ(e.engine.Args().Tint, Rgb(1, 2, 3));
    }
}

TEST(PixelEffects, BlurLevelDefaultsToHorizontalAndOddLevelsChangeNothing) {
    BoundEngine byDefault(12, 5, Colourful), explicitOne(12, 5, Colourful), three(12, 5, Colourful);
    byDefault.engine.ASM_PixelEffects(0);
    explicitOne.engine.ASM_PixelEffects(0, 1);
    three.engine.ASM_PixelEffects(0, 3);
    EXPECT_EQ(byDefault.engine.Args().Level, 1);
    EXPECT_EQ(byDefault.Copy(2), explicitOne.Copy(2));
    EXPECT_NE(byDefault.Copy(2), byDefault.Copy(3));
    EXPECT_EQ(three.Copy(2), three.Copy(3));
}

TEST(PixelEffects, NegativeColourTakesTheControlBackground) {
    BoundEngine e(6, 6, [](int, int) { return 0x336699u; });
    e.box.SetBackColor(static_cast<std::uint32_t>(Rgb(10, 20, 30)));
    e.engine.ASM_PixelEffects(1, 1, -1);  // uniform picture: edge pixels become the tint
    EXPECT_EQ(e.engine.Args().Tint, Rgb(10, 20, 30));
    const Bgrs p = PixelOf(e.Copy(2), 6, 3, 3);
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
}

TEST(PixelEffects, AutoDrawOffReadsTheSameBackupEachTime) {
    BoundEngine e(10, 8, Colourful);
    e.engine.AutoDraw(rt::kFalse);
    e.engine.ASM_PixelEffects(0, 8);
    const std::vector<std::uint8_t> once = e.Copy(2);
    e.engine.ASM_PixelEffects(0, 8);
    EXPECT_EQ(e.Copy(2), once);
}

TEST(PixelEffects, WaveTableHasMaxWidthHeightEntriesClampedToRows) {
    const int w = 50, h = 6;
    for (const std::int16_t amount : {0, 3, -4}) {
        const std::vector<float> table = BuildWaveTable(w, h, amount);
        ASSERT_EQ(table.size(), 50u);
        for (int i = 1; i <= w; ++i) {
            const double exact = i + 2.0 * amount * std::sin(i / 5.0);
            const float stored = static_cast<float>(exact);
            const float want = stored < 1.0f ? 1.0f : (stored > h ? float(h) : stored);
            EXPECT_EQ(table[i - 1], want) << "amount " << amount << " entry " << i;
        }
    }
    EXPECT_EQ(BuildWaveTable(3, 40, 1)[0], static_cast<float>(1 + 2 * std::sin(0.2)));
}

TEST(PixelEffects, RowWaveOnAWidePictureShiftsWholeRows) {
    const int w = 40, h = 6;
    BoundEngine e(w, h, Colourful);
    const std::vector<std::uint8_t> source = e.Copy(2);
    e.engine.ASM_PixelEffects(3, 2);
    const std::vector<std::uint8_t> result = e.Copy(2);
    for (int y = 1; y <= h; ++y) {
        double v = static_cast<float>(y + 4.0 * std::sin(y / 5.0));
        v = std::min<double>(std::max(v, 1.0), h);
        const int r = static_cast<int>(std::nearbyint(v));
        for (int x = 1; x <= w; ++x) {
            Bgrs want = PixelOf(source, w, x, r);
            want[3] = PixelOf(source, w, x, y)[3];
            EXPECT_EQ(PixelOf(result, w, x, y), want) << x << "," << y;
        }
    }
}

TEST(PixelEffects, SmallPicturesLeaveTheWorkingCopy) {
    for (const std::int32_t opCode : {0, 1, 2, 4}) {
        BoundEngine e(2, 5, Colourful);
        const std::vector<std::uint8_t> before = e.Copy(2);
        e.engine.ASM_PixelEffects(opCode, opCode == 0 ? 2 : 1);
        EXPECT_EQ(e.Copy(2), before) << opCode;
    }
}

}  // namespace
}  // namespace scintara::testing
