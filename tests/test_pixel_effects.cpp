// ASM_PixelEffects: the frame around the pixel kernel, its record words, the tint's source and
// the row-wave table the method builds.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "kernels/call_words_p.h"
#include "fixtures.h"
#include "kernels/pixel/pixel_kernel_p.h"

namespace scintara::testing {

using namespace pixel;

namespace {

// Multiplication and remainder bind tighter than the shifts, and the shifts tighter than the ors,
// so each term is one channel in its own byte. Pixel (1, 1) gives 48, 4 and 1 ^ 5 = 4, that is
// 0x300404. Neighbours differ, so a blur of this picture is visible.
std::uint32_t Colourful(int x, int y) {
    return static_cast<std::uint32_t>((x * 37 + y * 11) % 256 << 16 | (x * x + 3 * y) % 256 << 8 | (x ^ y * 5) % 256);
}

// Bytes of pixel (x, y), in kernel coordinates, of copy n.
Bgrs PixelOf(const std::vector<std::uint8_t>& copy, int w, int x, int y) {
    // Rows are packed without padding and row 1 comes first. With w = 6, pixel (3, 3) starts at
    // byte 4 * (2 * 6 + 2) = 56.
    const std::size_t i = 4 * (static_cast<std::size_t>(y - 1) * w + (x - 1));
    return {copy[i], copy[i + 1], copy[i + 2], copy[i + 3]};
}

TEST(PixelEffects, OpCodeOutsideModesSkipsTheKernelButKeepsTheFrame) {
    for (const std::int32_t opCode : {6, -1}) {
        BoundEngine e(9, 7, Colourful);
        e.engine.ASM_PixelEffects(0);  // copy 2 now differs from copy 3
        const std::vector<std::uint8_t> working = e.Copy(2);
        // If the copies were equal here, the later check that copy 3 equals working would pass
        // even without a backup.
        ASSERT_NE(working, e.Copy(3));
        const int refreshes = e.box.refreshes;
        e.engine.ASM_PixelEffects(opCode, 8, Rgb(1, 2, 3));
        EXPECT_EQ(e.Copy(2), working);
        EXPECT_EQ(e.Copy(3), working);  // the frame's backup still ran
        // Only some increase is required, so the test does not depend on how many refreshes one
        // call makes.
        EXPECT_GT(e.box.refreshes, refreshes);
        // The record words are filled in even when the kernel is skipped.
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
    // Guards the comparison above: two blurs that both did nothing would also be equal.
    EXPECT_NE(byDefault.Copy(2), byDefault.Copy(3));
    EXPECT_EQ(three.Copy(2), three.Copy(3));
}

TEST(PixelEffects, NegativeColourTakesTheControlBackground) {
    BoundEngine e(6, 6, [](int, int) { return 0x336699u; });
    e.box.SetBackColor(static_cast<std::uint32_t>(Rgb(10, 20, 30)));
    e.engine.ASM_PixelEffects(1, 1, -1);  // uniform picture: edge pixels become the tint
    EXPECT_EQ(e.engine.Args().Tint, Rgb(10, 20, 30));
    // Edge detection on a 6 by 6 picture writes columns and rows 3..5 only, so the pixel read must
    // lie there. Red sits in the low byte of the colour value but third in the pixel, hence 30,
    // 20, 10.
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
    // If the first result had become the source, this call would blur an already blurred picture
    // and differ from once.
    e.engine.ASM_PixelEffects(0, 8);
    EXPECT_EQ(e.Copy(2), once);
}

// Entries worked out with float32(i + 2·Amount·sin(i/5)) outside this code, clamped to 1..H.
TEST(PixelEffects, WaveTableHasMaxWidthHeightEntriesClampedToRows) {
    EXPECT_EQ(BuildWaveTable(50, 6, 3).size(), 50u);
    EXPECT_EQ(BuildWaveTable(3, 40, 3).size(), 40u);
    const struct {
        int w, h;
        std::int16_t amount;
        int entry;
        // Hexadecimal literals give the exact float, so the entries can be compared with EXPECT_EQ
        // and no tolerance.
        float value;
    } rows[] = {
        {50, 6, 0, 1, 1.0f},          {50, 6, 0, 6, 6.0f},
        {50, 6, 0, 7, 6.0f},          // above H: H
        {50, 6, 3, 1, 0x1.1893fap+1f}, {50, 6, 3, 2, 0x1.158962p+2f},
        {50, 6, 3, 4, 6.0f},          {50, 6, -4, 1, 1.0f},  // below 1: 1
        {50, 6, -4, 5, 1.0f},         {50, 6, -4, 17, 6.0f},
        {50, 6, -4, 50, 6.0f},        {3, 40, 1, 1, 0x1.65b7fcp+0f},
        {3, 40, 1, 3, 0x1.084634p+2f}, {3, 40, 1, 40, 40.0f},
        {3, 40, -30, 40, 1.0f},       {3, 40, -4, 20, 0x1.a0dee8p+4f},
        {3, 40, 7, 33, 0x1.2ae484p+5f},
    };
    for (const auto& row : rows)
        EXPECT_EQ(BuildWaveTable(row.w, row.h, row.amount)[row.entry - 1], row.value)
            << row.w << "x" << row.h << " amount " << row.amount << " entry " << row.entry;
}

// Runs of a canvas's table, from its kept chunks, are its entries: runs that cross chunks,
// start and end inside one, and end at the largest row number.
TEST(PixelEffects, WaveTableRunsAreTheTablesEntries) {
    const struct {
        std::int32_t first, count, height;
        // The last run ends exactly at INT32_MAX: first + count - 1 still fits, while an exclusive
        // end first + count would overflow.
        std::int16_t amount;
    } runs[] = {{1, 40, 40, 1}, {1000, 3000, 5000, -7}, {1025, 1, 5000, -7}, {3, 2, 5000, 0}, {INT32_MAX - 1500, 1501, INT32_MAX, 9}};
    for (const auto& run : runs) {
        std::vector<float> got(static_cast<std::size_t>(run.count));
        WaveTableEntries(run.first, run.count, run.height, run.amount, got.data());
        // ASSERT stops at the first wrong entry instead of reporting thousands.
        for (std::int32_t i = 0; i < run.count; ++i)
            ASSERT_EQ(got[static_cast<std::size_t>(i)], WaveTableEntry(run.first + i, run.height, run.amount))
                << "entry " << run.first + i << " of a table " << run.height << " high, amount " << run.amount;
    }
}

TEST(PixelEffects, RowWaveOnAWidePictureShiftsWholeRows) {
    const int w = 40, h = 6;
    BoundEngine e(w, h, Colourful);
    const std::vector<std::uint8_t> source = e.Copy(2);
    e.engine.ASM_PixelEffects(3, 2);
    const std::vector<std::uint8_t> result = e.Copy(2);
    // Row y takes row nearest(y + 4·sin(y/5)), within 1..6: 1.79, 3.56, 5.26, then above 6.
    const int sourceRow[h] = {2, 4, 5, 6, 6, 6};
    for (int y = 1; y <= h; ++y) {
        const int r = sourceRow[y - 1];
        for (int x = 1; x <= w; ++x) {
            Bgrs want = PixelOf(source, w, x, r);
            // The wave moves blue, green and red only; the fourth byte stays that of the pixel's
            // own row.
            want[3] = PixelOf(source, w, x, y)[3];
            EXPECT_EQ(PixelOf(result, w, x, y), want) << x << "," << y;
        }
    }
}

TEST(PixelEffects, SmallPicturesLeaveTheWorkingCopy) {
    // The row wave, 3, is left out because it writes pictures without an interior too.
    for (const std::int32_t opCode : {0, 1, 2, 4}) {
        BoundEngine e(2, 5, Colourful);
        const std::vector<std::uint8_t> before = e.Copy(2);
        // Blur gets level 2, the vertical one, because rows 2..4 do have both neighbours in a
        // picture 2 wide and 5 high. The narrow width alone must stop it.
        e.engine.ASM_PixelEffects(opCode, opCode == 0 ? 2 : 1);
        EXPECT_EQ(e.Copy(2), before) << opCode;
    }
}

}  // namespace
}  // namespace scintara::testing
