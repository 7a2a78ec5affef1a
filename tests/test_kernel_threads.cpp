// Every kernel family gives the same bytes for every thread count it may be split over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "kernels/KernelArgs.h"
#include "kernels/bands_p.h"
#include "kernels/colour/colour_modes_p.h"
#include "kernels/magnifier/magnifier_p.h"
#include "kernels/pixel/pixel_kernel_p.h"
#include "kernels/palette/palette_p.h"
#include "tests/thread_counts.h"

namespace scintara::testing {

using namespace magnifier;
using namespace palette;
using namespace pixel;

namespace {

// Large enough for the work of a nanosecond per pixel or less to split into three uneven bands.
constexpr int kCheapWidth = 1031;
constexpr int kCheapHeight = 997;
// Large enough for the costlier work (swirl) to split into three uneven bands.
constexpr int kWidth = 317;
constexpr int kHeight = 701;

TEST(KernelThreads, FixturesAreLargeEnoughToSplit) {
    ScopedThreadCount scope(3);
    EXPECT_EQ(BandCount(kCheapHeight, kCheapWidth, kCheapBandPixels), 3);
    EXPECT_EQ(BandCount(kHeight - 2, kWidth, kBandPixels), 3);
    EXPECT_EQ(BandCount((kCheapHeight + 31) / 32, 32 * kCheapWidth, kCheapBandPixels), 3);  // rotation's tile rows
}

TEST(KernelThreads, PaletteModes) {
    const TestStore start = RandomStore(kCheapWidth, kCheapHeight);
    for (int mode = 0; mode < kPalModeCount; ++mode) {
        SCOPED_TRACE(mode);
        ExpectSameForEveryThreadCount(start, [&](TestStore& store) {
            store.args.Mode = mode;
            store.args.Level = 0x2A1B0C37;  // every lane byte different
            PalKernel(&store.args, FloatBits(2.0f), 0, 0);
        });
    }
}

TEST(KernelThreads, Rotation) {
    const TestStore start = RandomStore(kCheapWidth, kCheapHeight);
    struct Case {
        int mode;
        std::int32_t angle;
        float x, y;
    };
    const Case cases[] = {{0, 37, 150.5f, 300.0f}, {1, 37, 150.5f, 300.0f}, {2, 90, 10.0f, 650.0f},
                          {3, 200, 317.0f, 0.0f},  {1, -45, 158.0f, 350.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ExpectSameForEveryThreadCount(start, [&](TestStore& store) {
            store.args.Mode = c.mode;
            store.args.Tint = Rgb(10, 200, 30);
            RotateKernel(&store.args, FloatBits(c.x), FloatBits(c.y), static_cast<std::uint32_t>(c.angle + 360));
        });
    }
}

TEST(KernelThreads, Magnifier) {
    const TestStore start = RandomStore(kCheapWidth, kCheapHeight);
    struct Case {
        ZoomMode mode;
        std::int32_t tenths;
        CpuPath path;
        ZoomMemory memory;
    };
    const Case cases[] = {
        {ZoomMode::NearestZoom, 25, CpuPath::Plain, ZoomMemory::Heap},
        {ZoomMode::SmoothZoom, 25, CpuPath::Plain, ZoomMemory::Heap},
        {ZoomMode::SmoothZoom, 37, CpuPath::Avx2, ZoomMemory::Heap},  // pairs shared by 3-4 rows
        {ZoomMode::NearestZoom, 7, CpuPath::Avx2, ZoomMemory::Heap},
        {ZoomMode::SmoothZoom, 20, CpuPath::Avx2, ZoomMemory::StackStrips},
    };
    for (const Case& c : cases) {
        if (!HasPath(c.path)) continue;
        SCOPED_TRACE(c.tenths);
        ExpectSameForEveryThreadCount(start, [&](TestStore& store) {
            store.args.Mode = static_cast<std::int32_t>(c.mode);
            store.args.Tint = Rgb(1, 2, 3);
            MagnifyKernelOn(c.path, &store.args, FloatBits(100.5f), FloatBits(333.0f),
                            static_cast<std::uint32_t>(c.tenths), c.memory);
        });
    }
}

TEST(KernelThreads, PixelModesZeroToFour) {
    const TestStore start = RandomStore(kCheapWidth, kCheapHeight);
    // Row positions for the wave: some rows in range, some beyond both ends.
    std::vector<float> wave(kCheapHeight);
    for (int y = 0; y < kCheapHeight; ++y)
        wave[static_cast<std::size_t>(y)] = static_cast<float>((y * 37) % (kCheapHeight + 40)) - 20.5f;
    struct Case {
        PixelMode mode;
        std::int32_t level;
    };
    const Case cases[] = {{PixelMode::Blur, 1},       {PixelMode::Blur, 2},    {PixelMode::Blur, 4},
                          {PixelMode::Blur, 8},       {PixelMode::EdgeDetect, 1}, {PixelMode::DiagonalEdge, 1},
                          {PixelMode::RowWave, 1},    {PixelMode::Relief, 1}};
    const std::pair<const char*, const PixelPaths*> tables[] = {
        {"plain", &PixelPathsFor(CpuPath::Plain)},
        {"avx2", &PixelPathsFor(CpuPath::Avx2)},
        {"avx2 streamed", &PixelPathsFor(CpuPath::Avx2, PixelStores::Streamed)}};
    for (const auto& [name, paths] : tables)
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << name << ", mode " << static_cast<int>(c.mode) << ", level " << c.level);
            const PixelPaths& table = *paths;  // lambdas capture no structured binding before clang 16
            ExpectSameForEveryThreadCount(start, [&](TestStore& store) {
                store.args.Mode = static_cast<std::int32_t>(c.mode);
                store.args.Level = c.level;
                store.args.Tint = Rgb(40, 5, 200);
                RunPixelKernel(table, &store.args, reinterpret_cast<std::uintptr_t>(wave.data()));
            });
        }
}

// The first call of a size and level works out the sources, later ones replay them.
TEST(KernelThreads, Swirl) {
    const TestStore start = RandomStore(kWidth, kHeight);
    for (const CpuPath path : {CpuPath::Plain, CpuPath::Avx2})
        for (const std::int32_t level : {1, 2, 4, 9}) {
            SCOPED_TRACE(::testing::Message() << "path " << static_cast<int>(path) << ", level " << level);
            ExpectSameForEveryThreadCount(start, [&](TestStore& store) {
                store.args.Mode = static_cast<std::int32_t>(PixelMode::Swirl);
                store.args.Level = level;
                store.args.Tint = Rgb(40, 5, 200);
                RunPixelKernel(PixelPathsFor(path), &store.args, 0);
            });
        }
}

TEST(KernelThreads, Streaks) {
    // One pixel in 53 of copy 2 holds C, so streaks start all over the picture.
    constexpr std::int32_t c = Rgb(200, 100, 50);
    TestStore start = RandomStore(kCheapWidth, kCheapHeight);
    for (int y = 1; y <= kCheapHeight; ++y)
        for (int x = 1; x <= kCheapWidth; ++x)
            if ((x * 7 + y * 13) % 53 == 0) start.Set(2, x, y, {50, 100, 200, 9});
    struct Case {
        float posX, posY;  // the factor's start and its step
    };
    // Factor 0 turns every neighbour into C, which chains along the whole scan direction.
    const Case factors[] = {{0.0f, 0.0f}, {1.0f, 0.15f}};
    for (const auto mode : {colour::ColourMode::StreakUp, colour::ColourMode::StreakDown, colour::ColourMode::StreakLeft,
                            colour::ColourMode::StreakRight})
        for (const Case& f : factors) {
            SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(mode) << ", factor " << f.posX);
            ExpectSameForEveryThreadCount(start, [&](TestStore& store) {
                store.args.Mode = static_cast<std::int32_t>(mode);
                store.args.Level = 6;  // four neighbours
                store.args.Tint = c;
                ColorXKernel(&store.args, FloatBits(f.posX), FloatBits(f.posY), 0);
            });
        }
}


// The halo by its definition, in scan order with no shortcut: every pixel of rows and columns
// n + 1 .. size - n that equals C blends its (2n + 1)² square, factor PosX - PosY·(n - d).
void HaloByDefinition(TestStore& store, int n, std::int32_t c, float posX, float posY) {
    const std::uint8_t tint[3] = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                  static_cast<std::uint8_t>(c)};
    for (int y = n + 1; y <= store.Height() - n; ++y)
        for (int x = n + 1; x <= store.Width() - n; ++x) {
            const std::uint8_t* p = store.At(2, x, y);
            if (p[0] != tint[0] || p[1] != tint[1] || p[2] != tint[2]) continue;
            for (int dy = -n; dy <= n; ++dy)
                for (int dx = -n; dx <= n; ++dx) {
                    const int d = std::max(std::abs(dx), std::abs(dy));
                    const double f = static_cast<float>(posX - static_cast<double>(posY) * (n - d));
                    std::uint8_t* q = store.At(2, x + dx, y + dy);
                    for (int k = 0; k < 3; ++k)
                        q[k] = static_cast<std::uint8_t>(std::clamp(std::nearbyint(f * q[k] + (1.0 - f) * tint[k]), 0.0, 255.0));
                }
        }
}

// Blocks of pixels one above C in every channel turn into C when a halo at factor 0.5 reaches
// them (C's channels are even, so the halves round down to C) and spread it on, into rows that
// held no match before the call (and beyond the blocks, as pixels blended again and again
// reach C too); two blocks straddle the bands' edges.
TEST(KernelThreads, HaloChainsMatchTheDefinition) {
    constexpr std::int32_t c = Rgb(200, 100, 50);
    TestStore start = RandomStore(kCheapWidth, kCheapHeight);
    const int blocks[][2] = {{20, 20}, {500, 320}, {900, 650}};  // bottom-left corners
    for (const auto& [x0, y0] : blocks) {
        for (int y = y0; y < y0 + 40; ++y)
            for (int x = x0; x < x0 + 30; ++x) start.Set(2, x, y, {51, 101, 201, 7});
        start.Set(2, x0, y0, {50, 100, 200, 7});
    }
    TestStore expected = start;
    expected.args.Pixels = expected.Bytes().data();
    HaloByDefinition(expected, 1, c, 0.5f, 0.0f);
    for (const int threads : ThreadCountsToCompare()) {
        TestStore store = start;
        store.args.Pixels = store.Bytes().data();
        store.args.Mode = static_cast<std::int32_t>(colour::ColourMode::Halo);
        store.args.Level = 0;  // n = 1
        store.args.Tint = c;
        {
            ScopedThreadCount scope(threads);
            ColorXKernel(&store.args, FloatBits(0.5f), FloatBits(0.0f), 0);
        }
        EXPECT_TRUE(store.Copy(2) == expected.Copy(2)) << threads << " threads";
    }
    EXPECT_EQ(expected.Get(2, 529, 359), (Bgrs{50, 100, 200, 7}));  // the chain crossed its block
}
}  // namespace
}  // namespace scintara::testing
