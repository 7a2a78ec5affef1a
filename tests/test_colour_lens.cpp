// The glow lens (colour mode 9) at kernel level: against a sample-by-sample oracle, the plain
// and the precomputed paths against each other, and the lens's geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "cpu_paths.h"
#include "kernels/colour/colour_lens_p.h"
#include "test_colour_support.h"

namespace scintara::testing {

using namespace colour;

namespace {

constexpr std::int32_t kLens = 9;

double Distance(int x, int y, double cx, double cy) { return std::hypot(x - cx, y - cy); }

struct LensCase {
    const char* name;
    int width, height;
    std::int32_t level, tint;
    float posX, posY;
};

// Every copy of the store after the kernel equals the oracle's store: copy 2 changed only as
// described, copies 1 and 3 and every spare byte untouched.
TEST(ColourLens, MatchesSampleBySampleOracle) {
    const LensCase cases[] = {
        {"centre inside", 60, 50, 1, 0, 30, 25},
        {"fractional centre", 60, 50, 1, Rgb(9, 99, 199), 20.5f, 17.25f},
        {"tie-rounding centre", 41, 37, 1, 0, 12.5f, 14.5f},
        {"C with top byte set", 40, 40, 1, static_cast<std::int32_t>(0xFF102030), 20, 20},
        {"centre beyond the left edge", 50, 40, 1, Rgb(1, 2, 3), -7, 20},
        {"centre beyond a corner", 50, 40, 2, 0, 55, -6},
        {"centre far outside", 30, 30, 10, 0, -150, 400},
        {"lens larger than the picture", 20, 16, 3, Rgb(200, 0, 100), 10, 8},
        {"Amount 0: ring 1 at -inf", 12, 12, 0, Rgb(11, 22, 33), 6, 6},
        {"negative Amount", 12, 12, -1, Rgb(11, 22, 33), 6, 6},
        {"most negative Amount", 12, 12, -32768, 0, 6, 6},
        {"one pixel", 1, 1, 1, 0, 1, 0},
    };
    for (const LensCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestStore actual(c.width, c.height), expected(c.width, c.height);
        FillVaried(actual);
        FillVaried(expected);
        RunColourKernel(actual, kLens, c.level, c.tint, c.posX, c.posY);
        ReferenceLens(expected, c.level, c.tint, c.posX, c.posY);
        EXPECT_EQ(actual.Bytes(), expected.Bytes());
    }
}

// The precomputed paths cover whole-number centres; each must give the plain path's bytes for
// every radius it serves, wherever the centre lies, edges and corners included, on pixels
// whose channels overflow at different hits.
TEST(ColourLens, PrecomputedPathsGiveThePlainBytes) {
    constexpr int kWidth = 130, kHeight = 90;
    const std::int32_t levels[] = {1, 2, 4, 5, 20};
    const float centres[][2] = {{65, 45}, {1, 0}, {130, 90}, {0, 45}, {-30, -20}, {200, 10}, {7, 88},
                                {-14, 45}, {-15, 45}, {-16, 45}, {144, 30}, {3, 2}};
    const std::int32_t tints[] = {Rgb(3, 5, 7), 0, static_cast<std::int32_t>(0xFF20FF10)};
    for (const CpuPath path : PathsOfThisProcessor()) {
        for (const std::int32_t level : levels) {
            for (const auto& centre : centres) {
                for (const std::int32_t tint : tints) {
                    SCOPED_TRACE(::testing::Message() << PathName(path) << " L " << level << " at " << centre[0]
                                                      << ", " << centre[1] << " C " << tint);
                    TestStore plain(kWidth, kHeight), precomputed(kWidth, kHeight);
                    FillVaried(plain, level);
                    FillVaried(precomputed, level);
                    const colour::ColourCall callPlain = colour::WholeCopyCall(
                        {plain.At(2, 1, 1), kWidth, kHeight}, level, tint, centre[0], centre[1]);
                    colour::ColourCall callPrecomputed = callPlain;
                    callPrecomputed.copy.pixels = precomputed.At(2, 1, 1);
                    colour::PaintLensPlain(callPlain);
                    ASSERT_TRUE(colour::PaintLensPrecomputed(callPrecomputed, path));
                    ASSERT_EQ(plain.Bytes(), precomputed.Bytes());
                }
            }
        }
    }
}

// Every ring first hits some pixel, so uniform pictures of every channel value put each
// product of a ring's factor and a value (ties included) through each path once at least.
TEST(ColourLens, PrecomputedPathsRoundEveryRingAndValueAsThePlainPath) {
    constexpr int kSize = 2 * 120 + 3;
    for (const CpuPath path : PathsOfThisProcessor()) {
        for (const std::int32_t level : {1, 4, 5}) {
            SCOPED_TRACE(::testing::Message() << PathName(path) << " L " << level);
            for (int v = 0; v < 256; ++v) {
                TestStore plain(kSize, kSize), precomputed(kSize, kSize);
                const Bgrs colour{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v),
                                  static_cast<std::uint8_t>(v * 7), static_cast<std::uint8_t>(v ^ 0xA5)};
                plain.Fill(2, colour);
                precomputed.Fill(2, colour);
                const colour::ColourCall callPlain =
                    colour::WholeCopyCall({plain.At(2, 1, 1), kSize, kSize}, level, Rgb(1, 2, 3), 121, 122);
                colour::ColourCall callPrecomputed = callPlain;
                callPrecomputed.copy.pixels = precomputed.At(2, 1, 1);
                colour::PaintLensPlain(callPlain);
                ASSERT_TRUE(colour::PaintLensPrecomputed(callPrecomputed, path));
                ASSERT_EQ(plain.Bytes(), precomputed.Bytes()) << "value " << v;
            }
        }
    }
}

TEST(ColourLens, PrecomputedPathDeclinesWhatItDoesNotCover) {
    TestStore store(20, 20);
    FillVaried(store);
    const std::vector<std::uint8_t> before = store.Bytes();
    auto call = [&](std::int32_t level, float x, float y) {
        return colour::PaintLensPrecomputed(
            {{store.At(2, 1, 1), 20, 20}, level, colour::PaintColour(0), x, y, {}});
    };
    EXPECT_FALSE(call(1, 10.5f, 10));
    EXPECT_FALSE(call(1, 10, 10.25f));
    EXPECT_FALSE(call(0, 10, 10));
    EXPECT_FALSE(call(-1, 10, 10));
    EXPECT_FALSE(call(colour::kLensTableMaxRadius / 24 + 1, 10, 10));
    EXPECT_FALSE(call(1, std::numeric_limits<float>::quiet_NaN(), 10));
    EXPECT_FALSE(call(1, 1e9f, 10));
    EXPECT_EQ(store.Bytes(), before);
}

// With C = 0 the centre keeps its colour and its eight neighbours end black; at Amount 5 the
// pixels in the centre's column 29 to 120 above it are never sampled, and nothing beyond the
// rim changes.
TEST(ColourLens, CentreRingOneGapAndRim) {
    constexpr int kSize = 300;
    TestStore store(kSize, kSize);
    store.Fill(2, {100, 150, 200, 0x5A});
    const int cx = 150, cy = 150;  // PosY 150 is row 300 − 150
    RunColourKernel(store, kLens, 5, 0, cx, kSize - cy);

    EXPECT_EQ(store.Get(2, cx, cy), (Bgrs{100, 150, 200, 0x5A}));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0) {
                EXPECT_EQ(store.Get(2, cx + dx, cy + dy), (Bgrs{0, 0, 0, 0x5A}));
            }
    EXPECT_NE(store.Get(2, cx, cy + 28), (Bgrs{100, 150, 200, 0x5A}));
    for (int d = 29; d <= 120; ++d)
        EXPECT_EQ(store.Get(2, cx, cy + d), (Bgrs{100, 150, 200, 0x5A})) << "distance " << d;

    EXPECT_EQ(store.Get(2, cx + 119, cy), (Bgrs{101, 151, 202, 0x5A}));  // factor 1 + 1/120
    int changedBeyondRim = 0;
    for (int y = 1; y <= kSize; ++y)
        for (int x = 1; x <= kSize; ++x)
            if (Distance(x, y, cx, cy) > 121 && store.Get(2, x, y) != Bgrs{100, 150, 200, 0x5A})
                ++changedBeyondRim;
    EXPECT_EQ(changedBeyondRim, 0);
}

// Amount 4 and 5 give radii 96 and 120: the pixel straight right of the centre at distance R
// is sampled (factor 1, so it keeps its value unless overflow), the one at R + 1 is not. A
// channel of 255 shows the factor: at the rim 255·1 stays, one ring in 255·(2 − (R−1)/R)
// overflows to C.
TEST(ColourLens, RadiusIsTwentyFourTimesAmount) {
    for (const std::int32_t level : {4, 5}) {
        const int radius = 24 * level;
        SCOPED_TRACE(radius);
        TestStore store(2 * radius + 20, 21);
        store.Fill(2, {255, 255, 255, 0});
        const int cx = 10, cy = 11;
        RunColourKernel(store, kLens, level, Rgb(1, 2, 3), cx, store.Height() - cy);
        EXPECT_EQ(store.Get(2, cx + radius, cy), (Bgrs{255, 255, 255, 0}));
        EXPECT_EQ(store.Get(2, cx + radius - 1, cy), (Bgrs{3, 2, 1, 0}));
        EXPECT_EQ(store.Get(2, cx + radius + 1, cy), (Bgrs{255, 255, 255, 0}));
    }
}

// Samples that fall outside are skipped: a lens centred left of the picture changes only
// columns within its radius, and nothing wraps into the rows above or below or the far edge.
TEST(ColourLens, CentreBeyondTheEdgeTouchesOnlyTheOverlap) {
    TestStore store(60, 40);
    FillVaried(store);
    TestStore original = store;
    RunColourKernel(store, kLens, 1, 0, -10, 20);  // R = 24, centre column −10, row 20
    int changed = 0;
    for (int y = 1; y <= 40; ++y) {
        for (int x = 1; x <= 60; ++x) {
            if (store.Get(2, x, y) == original.Get(2, x, y)) continue;
            ++changed;
            EXPECT_LE(Distance(x, y, -10, 20), 25.0) << x << ", " << y;
        }
    }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(store.Copy(1), original.Copy(1));
    EXPECT_EQ(store.Copy(3), original.Copy(3));
}

// Centres that no sample can reach from, and lenses of the largest Amount, end promptly and
// stay inside the copy.
TEST(ColourLens, ExtremeCentresAndAmountsStayInside) {
    const float inf = std::numeric_limits<float>::infinity();
    const float centres[][2] = {{std::numeric_limits<float>::quiet_NaN(), 5}, {5, inf}, {-inf, 5},
                                {3e38f, -3e38f}, {1e9f, 5}};
    for (const auto& centre : centres) {
        TestStore store(10, 10);
        FillVaried(store);
        const std::vector<std::uint8_t> before = store.Bytes();
        RunColourKernel(store, kLens, 32767, 0, centre[0], centre[1]);
        EXPECT_EQ(store.Bytes(), before);
    }
    TestStore store(10, 10);
    store.Fill(2, {7, 7, 7, 0x5A});
    RunColourKernel(store, kLens, 32767, 0, 5, 5);  // R = 786408: every hit multiplies by ~2
    EXPECT_EQ(store.Get(2, 5, 5), (Bgrs{7, 7, 7, 0x5A}));
    EXPECT_EQ(store.Get(2, 6, 5), (Bgrs{0, 0, 0, 0x5A}));
}

}  // namespace
}  // namespace scintara::testing
