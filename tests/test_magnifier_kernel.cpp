// The magnifier kernel on small stores: hand-worked fixtures for the arithmetic's corners, and a
// slow reference over a table of geometries and a random sweep, on every available path.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "fixtures.h"
#include "kernels/magnifier/magnifier_p.h"
#include "kernels/magnifier/magnifier_plan_p.h"
#include "tests/cpu_paths.h"
#include "test_magnifier_reference.h"

namespace scintara::testing {

using namespace magnifier;

namespace {

constexpr std::int32_t kTint = Rgb(0xA1, 0xB2, 0xC3);  // written as bytes C3 B2 A1
constexpr Bgrs kBackground{0xC3, 0xB2, 0xA1, 0};

std::vector<CpuPath> Paths() { return PathsOfThisProcessor(); }

void Zoom(TestStore& store, CpuPath path, const ZoomCall& call, ZoomMemory memory = ZoomMemory::Heap) {
    store.args.Mode = call.mode;
    store.args.Tint = call.tint;
    MagnifyKernelOn(path, &store.args, FloatBits(call.posX), FloatBits(call.posY),
                    static_cast<std::uint32_t>(call.tenths), memory);
}

// Random copies 1 and 3; copy 2 random too, so that its spare bytes show whether they are kept.
void FillRandom(TestStore& store, unsigned seed) {
    std::mt19937 random(seed);
    for (std::uint8_t& byte : store.Bytes()) byte = static_cast<std::uint8_t>(random());
}

// A pixel whose only colour is red = value; spare 0x5A marks copy 3's spare bytes.
Bgrs Red(int value) { return {0, 0, static_cast<std::uint8_t>(value), 0x5A}; }

// Colour bytes only: the kernel writes blue, green and red and keeps copy 2's spare byte.
Bgrs WithSpare(Bgrs colour, std::uint8_t spare) { return {colour[0], colour[1], colour[2], spare}; }

TEST(MagnifierKernel, NearestRoundsTiesToEvenAboutTheCentre) {
    // 4 x 1, zoom 2 about x = 2: source x = 1.5, 2, 2.5, 3 rounds to 2, 2, 2, 3.
    for (CpuPath path : Paths()) {
        TestStore store(4, 1);
        store.FillWith(3, [](int x, int) { return Red(10 * x); });
        store.Fill(2, {1, 2, 3, 0x77});
        Zoom(store, path, {0, 2.0f, 0.0f, 20, kTint});
        const int expected[] = {20, 20, 20, 30};
        for (int x = 1; x <= 4; ++x)
            EXPECT_EQ(store.Get(2, x, 1), WithSpare(Red(expected[x - 1]), 0x77)) << PathName(path) << " x=" << x;
    }
}

TEST(MagnifierKernel, SmoothBlendsFourPixelsAndRoundsTiesToEven) {
    // 4 x 3, zoom 2 about (2, 2) in kernel coordinates (PosY = H - 2 = 1). Worked by hand:
    // e.g. (3, 1) samples (2.5, 1.5): a = 20 + 11 * .5, b = 61 + 9 * .5, v = 45.5 -> 46.
    const int source[3][4] = {{10, 20, 31, 40}, {50, 61, 70, 80}, {90, 100, 110, 121}};
    const int expected[3][4] = {{35, 40, 46, 50}, {56, 61, 66, 70}, {75, 80, 85, 90}};
    for (CpuPath path : Paths()) {
        TestStore store(4, 3);
        store.FillWith(3, [&](int x, int y) { return Red(source[y - 1][x - 1]); });
        Zoom(store, path, {1, 2.0f, 1.0f, 20, kTint});
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 4; ++x)
                EXPECT_EQ(store.Get(2, x, y), WithSpare(Red(expected[y - 1][x - 1]), 0))
                    << PathName(path) << " at " << x << "," << y;
    }
}

TEST(MagnifierKernel, ZoomOneSmoothLosesTheBordersItCannotInterpolate) {
    // Whole-number sources round down to an odd neighbour or stay on an even one, so column 1
    // and row 1 fall outside, and so do column W and row H when they are even.
    struct Size { int w, h; };
    for (Size size : {Size{4, 4}, Size{3, 3}, Size{4, 3}, Size{3, 4}, Size{2, 5}}) {
        for (CpuPath path : Paths()) {
            TestStore store(size.w, size.h);
            store.FillWith(3, [](int x, int y) { return Bgrs{Bgrs::value_type(x), Bgrs::value_type(y), 9, 0}; });
            Zoom(store, path, {1, 1.5f, 2.25f, 10, kTint});
            for (int y = 1; y <= size.h; ++y)
                for (int x = 1; x <= size.w; ++x) {
                    const bool border = x == 1 || y == 1 || (x == size.w && x % 2 == 0) ||
                                        (y == size.h && y % 2 == 0);
                    EXPECT_EQ(store.Get(2, x, y), border ? kBackground : store.Get(3, x, y))
                        << size.w << "x" << size.h << " " << PathName(path) << " at " << x << "," << y;
                }
        }
    }
}

TEST(MagnifierKernel, HandWorkedMappings) {
    // Negative zoom -1 about (2.5, 1.5) of a 4 x 2 picture turns it half a turn; zoom 0.5 about
    // (4, 4) of 8 x 8 shows source 2x - 4 in columns and rows 3..6 inside a background frame.
    for (CpuPath path : Paths()) {
        TestStore turn(4, 2);
        turn.FillWith(3, [](int x, int y) { return Red(10 * y + x); });
        Zoom(turn, path, {0, 2.5f, 0.5f, -10, kTint});
        for (int y = 1; y <= 2; ++y)
            for (int x = 1; x <= 4; ++x)
                EXPECT_EQ(turn.Get(2, x, y), WithSpare(Red(10 * (3 - y) + 5 - x), 0)) << PathName(path);

        TestStore half(8, 8);
        half.FillWith(3, [](int x, int y) { return Red(10 * y + x); });
        Zoom(half, path, {0, 4.0f, 4.0f, 5, kTint});
        for (int y = 1; y <= 8; ++y)
            for (int x = 1; x <= 8; ++x) {
                const bool framed = x < 3 || x > 6 || y < 3 || y > 6;
                EXPECT_EQ(half.Get(2, x, y), framed ? kBackground : WithSpare(Red(10 * (2 * y - 4) + 2 * x - 4), 0))
                    << PathName(path) << " at " << x << "," << y;
            }
    }
}

TEST(MagnifierKernel, ZeroZoomPaintsEverythingAndOtherModesNothing) {
    for (CpuPath path : Paths()) {
        TestStore store(9, 3);
        FillRandom(store, 1);
        const std::vector<std::uint8_t> before = store.Bytes();
        for (int mode : {2, -1, 255}) {
            Zoom(store, path, {mode, 4.0f, 1.0f, 20, kTint});
            EXPECT_EQ(store.Bytes(), before) << "mode " << mode;
        }
        for (int mode : {0, 1}) {
            Zoom(store, path, {mode, 4.0f, 1.0f, 0, kTint});
            for (int y = 1; y <= 3; ++y)
                for (int x = 1; x <= 9; ++x) {
                    const std::uint8_t* old = before.data() + 4 * (9 * 3 + (y - 1) * 9 + x - 1);
                    EXPECT_EQ(store.Get(2, x, y), WithSpare(kBackground, old[3])) << "mode " << mode;
                }
        }
    }
}

// One geometry: picture size, mode, centre and zoom.
struct Geometry {
    const char* name;
    int width, height;
    float posX, posY;
    std::int32_t tenths;
};

// Runs the kernel on a random store and compares all three copies with the reference.
void ExpectReference(const Geometry& g, int mode, CpuPath path, unsigned seed,
                     ZoomMemory memory = ZoomMemory::Heap) {
    TestStore store(g.width, g.height);
    FillRandom(store, seed);
    const ZoomCall call{mode, g.posX, g.posY, g.tenths, kTint};
    const auto pristine = store.Copy(1), source = store.Copy(3);
    const auto expected = ReferenceZoom(source, store.Copy(2), g.width, g.height, call);
    Zoom(store, path, call, memory);
    const std::string what = std::string(g.name) + " mode " + std::to_string(mode) + " " + PathName(path) +
                             (memory == ZoomMemory::StackStrips ? " in strips" : "");
    EXPECT_EQ(store.Copy(2), expected) << what;
    EXPECT_EQ(store.Copy(1), pristine) << what;
    EXPECT_EQ(store.Copy(3), source) << what;
}

TEST(MagnifierKernel, MatchesTheReferenceOnEveryPath) {
    const float inf = INFINITY, nan = NAN;
    const Geometry table[] = {
        {"zoom 1", 5, 4, 2.0f, 2.0f, 10},
        {"zoom 2 even sizes", 8, 6, 4.0f, 3.0f, 20},
        {"zoom 1.2 fractional centre", 7, 5, 2.5f, 1.75f, 12},
        {"zoom 0.5", 9, 7, 4.0f, 3.0f, 5},
        {"zoom -1", 6, 5, 3.0f, 2.0f, -10},
        {"zoom -2.5", 11, 6, 5.5f, 2.5f, -25},
        {"zoom 0.1 (s = 10)", 30, 20, 15.0f, 10.0f, 1},
        {"zoom 0.3 (wide gathers)", 40, 9, 13.0f, 4.0f, 3},
        {"largest zoom", 6, 4, 2.0f, 1.0f, INT_MAX},
        {"most negative zoom", 6, 4, 2.0f, 1.0f, INT_MIN},
        {"centre far outside", 7, 5, 1e30f, -1e30f, 20},
        {"centre beside the picture", 10, 6, -3.0f, 2.0f, 15},
        {"infinite centre", 5, 5, inf, 2.0f, 20},
        {"NaN centre", 5, 5, 2.0f, nan, 20},
        {"1 x 1", 1, 1, 0.0f, 0.0f, 20},
        {"1 x 1 zoom 1", 1, 1, 1.0f, 0.0f, 10},
        {"one column", 1, 9, 0.0f, 4.0f, 20},
        {"one row", 9, 1, 4.0f, 0.0f, 20},
        {"window at the right edge", 9, 3, 8.0f, 1.0f, 20},
        {"wide", 1100, 3, 530.0f, 1.0f, 20},
        {"wider than one pass", 8300, 2, 8200.0f, 1.0f, 20},
        {"wider than one pass, turned", 8203, 2, 4100.25f, 1.0f, -7},
    };
    unsigned seed = 10;
    for (const Geometry& g : table)
        for (int mode : {0, 1})
            for (CpuPath path : Paths())
                for (ZoomMemory memory : {ZoomMemory::Heap, ZoomMemory::StackStrips})
                    ExpectReference(g, mode, path, ++seed, memory);
}

TEST(MagnifierKernel, RandomGeometriesMatchTheReferenceOnEveryPath) {
    std::mt19937 random(2024);
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    for (int round = 0; round < 300; ++round) {
        const int width = 1 + static_cast<int>(random() % 40), height = 1 + static_cast<int>(random() % 12);
        const Geometry g{"random", width, height, static_cast<float>(uniform(-5, width + 5)),
                         static_cast<float>(uniform(-5, height + 5)),
                         static_cast<std::int32_t>(random() % 81) - 40};
        for (int mode : {0, 1})
            for (CpuPath path : Paths()) ExpectReference(g, mode, path, static_cast<unsigned>(round));
    }
}

// The footprint of a rectangle is exactly the span of the sources its pixels read, worked out
// here destination by destination, for zooms that enlarge, shrink and turn, about centres
// inside and outside, with rectangles whose sources lie wholly, partly or not at all inside.
TEST(MagnifierKernel, FootprintsAreTheSpanOfTheSourcesRead) {
    std::mt19937 random(77);
    const auto span = [](float centre, float inverse, std::int32_t size, bool smooth, std::int64_t first, std::int64_t last) {
        std::int64_t low = INT64_MAX, high = INT64_MIN;
        for (std::int64_t d = first; d <= last; ++d) {
            const auto dest = static_cast<std::int32_t>(d);
            const std::int32_t index = smooth ? SmoothIndex(centre, inverse, dest, size).index
                                              : NearestIndex(centre, inverse, dest, size);
            if (index >= 0) low = std::min<std::int64_t>(low, index + 1), high = std::max<std::int64_t>(high, index + 1 + smooth);
        }
        return std::pair{low, high};
    };
    for (int round = 0; round < 400; ++round) {
        const std::int32_t w = 1 + static_cast<std::int32_t>(random() % 300), h = 1 + static_cast<std::int32_t>(random() % 300);
        const float posX = static_cast<float>(static_cast<int>(random() % 500) - 100) / 4.0f;
        const float posY = static_cast<float>(static_cast<int>(random() % 500) - 100) / 4.0f;
        const std::int32_t tenths = static_cast<std::int32_t>(random() % 81) - 40;
        const std::int64_t x0 = 1 + random() % w, y0 = 1 + random() % h;
        const CanvasRect wanted{x0, x0 + static_cast<std::int64_t>(random() % (w - x0 + 1)), y0,
                                y0 + static_cast<std::int64_t>(random() % (h - y0 + 1))};
        for (const bool smooth : {false, true}) {
            const CanvasRect read = MagnifyFootprint(w, h, smooth, FloatBits(posX), FloatBits(posY),
                                                     static_cast<std::uint32_t>(tenths), wanted);
            const ZoomGeometry g = MakeGeometry(posX, posY, h, tenths);
            const auto [xLow, xHigh] = span(g.centreX, g.inverse, w, smooth, wanted.x0, wanted.x1);
            const auto [yLow, yHigh] = span(g.centreY, g.inverse, h, smooth, wanted.y0, wanted.y1);
            const std::string what = "round " + std::to_string(round) + (smooth ? " smooth" : " nearest");
            if (xLow > xHigh || yLow > yHigh) {
                EXPECT_TRUE(read.Empty()) << what;
                continue;
            }
            EXPECT_EQ(read.x0, xLow) << what;
            EXPECT_EQ(read.x1, xHigh) << what;
            EXPECT_EQ(read.y0, yLow) << what;
            EXPECT_EQ(read.y1, yHigh) << what;
        }
    }
}

}  // namespace
}  // namespace scintara::testing
