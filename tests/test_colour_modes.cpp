// Colour modes 0-8 at kernel level: speckle coordinates, lines and dots, and the blends of the
// halo and the four streaks with their neighbourhood sizes, scan order and chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "kernels/colour/colour_modes_p.h"
#include "test_colour_support.h"

namespace scintara::testing {

using namespace colour;

namespace {

using colour::ColourMode;

constexpr Bgrs kGrey{200, 200, 200, 0x5A};

std::int32_t M(ColourMode mode) { return static_cast<std::int32_t>(mode); }

// The pixels of copy 2 that differ from `colour`, as (x, y) pairs in scan order.
std::vector<std::pair<int, int>> Differing(TestStore& store, Bgrs colour) {
    std::vector<std::pair<int, int>> out;
    for (int y = 1; y <= store.Height(); ++y)
        for (int x = 1; x <= store.Width(); ++x)
            if (store.Get(2, x, y) != colour) out.emplace_back(x, y);
    return out;
}

TEST(ColourModes, SpeckleRoundsTiesToEvenAndClampsToThePicture) {
    struct Row { float posX, posY; int x, y; } rows[] = {
        {0.0f, 0.0f, 1, 1},
        {0.5f, 0.25f, 3, 2},        // 0.5·4 + 1 = 3, 0.25·4 + 1 = 2
        {0.375f, 0.625f, 2, 4},     // 2.5 rounds to 2, 3.5 rounds to 4
        {0.99999994f, 0.9f, 4, 4},  // 4.99... rounds to 5, clamped to W; 4.6 rounds to 5, clamped
    };
    for (const Row& r : rows) {
        TestStore store(4, 4);
        store.Fill(2, kGrey);
        RunColourKernel(store, M(ColourMode::Speckle), 1, Rgb(1, 2, 3), r.posX, r.posY);
        EXPECT_EQ(Differing(store, kGrey), (std::vector<std::pair<int, int>>{{r.x, r.y}}))
            << r.posX << ", " << r.posY;
        EXPECT_EQ(store.Get(2, r.x, r.y), (Bgrs{3, 2, 1, 0x5A}));
    }
}

// Rows H, H − L, ... and columns W, W − L, ...; L <= 0 paints nothing; C's top byte is ignored.
TEST(ColourModes, LinesAndDotGridStepFromTheTopRightCorner) {
    struct Row {
        ColourMode mode;
        std::int32_t level;
        std::vector<std::pair<int, int>> painted;  // on a 5 x 7 picture
    } rows[] = {
        {ColourMode::HorizontalLines, 3, {}},
        {ColourMode::VerticalLines, 3, {}},
        {ColourMode::DotGrid, 3, {{2, 1}, {5, 1}, {2, 4}, {5, 4}, {2, 7}, {5, 7}}},
        {ColourMode::DotGrid, 1000, {{5, 7}}},
        {ColourMode::HorizontalLines, 0, {}},
        {ColourMode::VerticalLines, -1, {}},
        {ColourMode::DotGrid, -32768, {}},
    };
    for (int y : {1, 4, 7})
        for (int x = 1; x <= 5; ++x) rows[0].painted.emplace_back(x, y);
    for (int y = 1; y <= 7; ++y)
        for (int x : {2, 5}) rows[1].painted.emplace_back(x, y);
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "mode " << M(r.mode) << " L " << r.level);
        TestStore store(5, 7);
        store.Fill(2, kGrey);
        RunColourKernel(store, M(r.mode), r.level, static_cast<std::int32_t>(0xFF0A0B0C), 2, 3);
        EXPECT_EQ(Differing(store, kGrey), r.painted);
        for (const auto& [x, y] : r.painted) EXPECT_EQ(store.Get(2, x, y), (Bgrs{0x0A, 0x0B, 0x0C, 0x5A}));
    }
}

// n from L, read off StreakDown, which cannot chain: one matching pixel at the top of a tall
// column changes exactly the n pixels below it.
TEST(ColourModes, NeighbourhoodSizeTable) {
    const std::pair<std::int32_t, int> table[] = {
        {0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {6, 4}, {7, 4}, {8, 4}, {9, 4},
        {10, 6}, {11, 6}, {12, 7}, {13, 7}, {-1, 0}, {-2, 0}, {-3, 0}, {-32768, 0}};
    for (const auto& [level, n] : table) {
        TestStore store(1, 40);
        store.Fill(2, kGrey);
        store.Set(2, 1, 40, {0, 0, 0, 0x5A});
        RunColourKernel(store, M(ColourMode::StreakDown), level, 0, 0.9f, 0.1f);
        EXPECT_EQ(Differing(store, kGrey).size(), static_cast<std::size_t>(n) + 1) << "L " << level;
    }
}

// Hand-worked blends. With PosX 0.9, PosY 0.1 and C = 0, StreakUp with n = 2 gives the far
// neighbour f = 0.8f (200·0.79999995 = 159.99999 → 160) and the near one f = 0.7f
// (200·0.69999993 = 139.99999 → 140). With PosX 0.75 and PosY 0.25 the factor is exactly 0.5,
// and the halves 1.5, 2.5, 0.5 round to even; results below 0 (f < 0) clamp to 0 and above
// 255 to 255.
TEST(ColourModes, BlendBytes) {
    TestStore streak(1, 4);
    streak.Fill(2, kGrey);
    streak.Set(2, 1, 1, {0, 0, 0, 0x5A});
    RunColourKernel(streak, M(ColourMode::StreakUp), 2, 0, 0.9f, 0.1f);
    EXPECT_EQ(streak.Get(2, 1, 2), (Bgrs{140, 140, 140, 0x5A}));
    EXPECT_EQ(streak.Get(2, 1, 3), (Bgrs{160, 160, 160, 0x5A}));
    EXPECT_EQ(streak.Get(2, 1, 4), kGrey);

    TestStore ties(2, 1);
    ties.Set(2, 1, 1, {3, 5, 1, 0x5A});
    ties.Set(2, 2, 1, {0, 0, 0, 0x11});
    RunColourKernel(ties, M(ColourMode::StreakLeft), 1, 0, 0.75f, 0.25f);
    EXPECT_EQ(ties.Get(2, 1, 1), (Bgrs{2, 2, 0, 0x5A}));

    // f = 2 − 3 = −1: −1·v + 2·c.
    TestStore clamp(2, 1);
    clamp.Set(2, 1, 1, {0, 0, 0, 0});
    clamp.Set(2, 2, 1, {10, 200, 100, 0});  // matches C = Rgb(100, 200, 10)
    RunColourKernel(clamp, M(ColourMode::StreakLeft), 1, Rgb(100, 200, 10), 2.0f, 3.0f);
    EXPECT_EQ(clamp.Get(2, 1, 1), (Bgrs{20, 255, 200, 0}));
    clamp.Set(2, 1, 1, {255, 255, 255, 0});
    RunColourKernel(clamp, M(ColourMode::StreakLeft), 1, Rgb(100, 200, 10), 2.0f, 3.0f);
    EXPECT_EQ(clamp.Get(2, 1, 1), (Bgrs{0, 145, 0, 0}));
}

// n = 1: the outer ring of the square gets f = 0.9f (100 → 90), the centre f = 0.8f.
TEST(ColourModes, HaloSquare) {
    TestStore store(5, 5);
    store.Fill(2, {100, 100, 100, 0x5A});
    store.Set(2, 3, 3, {0, 0, 0, 0x5A});
    RunColourKernel(store, M(ColourMode::Halo), 1, 0, 0.9f, 0.1f);
    for (int y = 1; y <= 5; ++y) {
        for (int x = 1; x <= 5; ++x) {
            const int d = std::max(std::abs(x - 3), std::abs(y - 3));
            const std::uint8_t v = d == 0 ? 0 : d == 1 ? 90 : 100;
            EXPECT_EQ(store.Get(2, x, y), (Bgrs{v, v, v, 0x5A})) << x << ", " << y;
        }
    }
}

// n = 9: the neighbour next to a matching pixel gets f within 1e-7 of 0 and becomes exactly C,
// so modes that spread ahead of the scan chain; modes 6 and 7 spread behind it and do not.
TEST(ColourModes, ChainsFormOnlyAheadOfTheScan) {
    struct Row {
        ColourMode mode;
        int width, height, x0, y0;
        int changed;  // pixels that end differing from the grey picture
    } rows[] = {
        {ColourMode::StreakUp, 1, 30, 1, 3, 30 - 3 + 1},
        {ColourMode::StreakRight, 30, 1, 3, 1, 30 - 3 + 1},
        {ColourMode::StreakDown, 1, 30, 1, 20, 9 + 1},
        {ColourMode::StreakLeft, 30, 1, 20, 1, 9 + 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(M(r.mode));
        TestStore store(r.width, r.height);
        store.Fill(2, kGrey);
        store.Set(2, r.x0, r.y0, {0, 0, 0, 0x5A});
        RunColourKernel(store, M(r.mode), 16, 0, 0.9f, 0.1f);
        EXPECT_EQ(Differing(store, kGrey).size(), static_cast<std::size_t>(r.changed));
    }
    TestStore column(1, 30);
    column.Fill(2, kGrey);
    column.Set(2, 1, 3, {0, 0, 0, 0x5A});
    RunColourKernel(column, M(ColourMode::StreakUp), 16, 0, 0.9f, 0.1f);
    for (int y = 3; y <= 30 - 9 + 1; ++y) EXPECT_EQ(column.Get(2, 1, y), (Bgrs{0, 0, 0, 0x5A})) << y;

    // Halo: channels of 4 next to a match get 4·0.09999996 → 0 = C and spread in turn, far
    // beyond the first square.
    TestStore halo(40, 40);
    halo.Fill(2, {4, 4, 4, 0});
    halo.Set(2, 10, 10, {0, 0, 0, 0});
    RunColourKernel(halo, M(ColourMode::Halo), 16, 0, 0.9f, 0.1f);
    EXPECT_EQ(halo.Get(2, 31, 31), (Bgrs{0, 0, 0, 0}));
}

// Nothing changes when no pixel can match (C with a top byte set) or when the neighbourhood
// does not fit the picture; one size smaller does change the same picture.
TEST(ColourModes, NoMatchOrNoRoomChangesNothing) {
    struct Row {
        ColourMode mode;
        std::int32_t level;  // n = 4 for L = 6
        int width, height;
        bool changes;
    } rows[] = {
        {ColourMode::Halo, 6, 8, 20, false},   {ColourMode::Halo, 6, 9, 9, true},
        {ColourMode::StreakUp, 6, 3, 4, false}, {ColourMode::StreakUp, 6, 3, 5, true},
        {ColourMode::StreakDown, 6, 3, 4, false}, {ColourMode::StreakLeft, 6, 4, 3, false},
        {ColourMode::StreakRight, 6, 4, 3, false}, {ColourMode::StreakRight, 6, 5, 3, true},
        {ColourMode::Halo, -3, 9, 9, false},   {ColourMode::StreakUp, -32768, 9, 9, false},
    };
    const std::int32_t tint = Rgb(10, 20, 30);
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "mode " << M(r.mode) << " " << r.width << " x " << r.height);
        TestStore store(r.width, r.height);
        store.FillWith(2, [](int x, int y) {
            return (x + y) % 2 == 0 ? Bgrs{30, 20, 10, 0x5A} : Bgrs{90, 90, 90, 0x5A};
        });
        const std::vector<std::uint8_t> before = store.Bytes();
        RunColourKernel(store, M(r.mode), r.level, tint, 0.9f, 0.1f);
        EXPECT_EQ(store.Bytes() != before, r.changes);
        const std::vector<std::uint8_t> after = store.Bytes();
        RunColourKernel(store, M(r.mode), r.level, tint | 0x01000000, 0.9f, 0.1f);
        RunColourKernel(store, M(r.mode), r.level, -1, 0.9f, 0.1f);
        EXPECT_EQ(store.Bytes(), after);
    }
}

TEST(ColourModes, TableNamesEveryModeAndUnknownModesRunTheLens) {
    const auto& table = colour::ColourModes();
    for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(M(table[i].mode), static_cast<int>(i));
    EXPECT_EQ(colour::ModeFor(10), &colour::GlowLens);
    EXPECT_EQ(colour::ModeFor(-1), &colour::GlowLens);
    EXPECT_EQ(colour::ModeFor(8), &colour::StreakRight);
}

}  // namespace
}  // namespace scintara::testing
