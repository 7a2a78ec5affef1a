// The pixel kernel's instruction-set tables give the same bytes, and no mode reaches outside
// the copies for small or odd pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fixtures.h"
#include "kernels/pixel/pixel_kernel_p.h"
#include "tests/cpu_paths.h"

namespace scintara::testing {

using namespace pixel;

namespace {

struct ModeLevel {
    PixelMode mode;
    int level;
};

constexpr ModeLevel kModes[] = {
    {PixelMode::Blur, 1},         {PixelMode::Blur, 2},    {PixelMode::Blur, 4},
    {PixelMode::Blur, 8},         {PixelMode::EdgeDetect, 0}, {PixelMode::DiagonalEdge, 0},
    {PixelMode::RowWave, 5},      {PixelMode::Relief, 0},  {PixelMode::Swirl, 1},
    {PixelMode::Swirl, 2},        {PixelMode::Swirl, 4},   {PixelMode::Swirl, 0},
};

// A store with random bytes in all three copies, sized exactly (so that any read or write past
// the last copy is caught by AddressSanitizer).
TestStore RandomStore(int w, int h, std::uint32_t seed) {
    TestStore store(w, h);
    for (std::uint8_t& b : store.Bytes()) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    return store;
}

// A table whose rows swing over the whole picture, clamped as the method clamps it.
std::vector<float> SwingTable(int h) {
    std::vector<float> table;
    for (int y = 1; y <= h; ++y) table.push_back(static_cast<float>(y % 2 == 0 ? 1 : h) - 0.5f * (y % 3));
    for (float& v : table) v = v < 1.0f ? 1.0f : v;
    return table;
}

std::vector<std::uint8_t> RunWith(const PixelPaths& paths, int w, int h, ModeLevel ml, std::int32_t tint) {
    TestStore store = RandomStore(w, h, static_cast<std::uint32_t>(w * 131 + h));
    store.args.Mode = static_cast<std::int32_t>(ml.mode);
    store.args.Level = ml.level;
    store.args.Tint = tint;
    const std::vector<float> table = SwingTable(h);
    RunPixelKernel(paths, &store.args, reinterpret_cast<std::uintptr_t>(table.data()));
    return store.Bytes();
}

TEST(PixelPaths, VectorPathsMatchPlainByteForByte) {
    // Widths around the eight-pixel step, so that full steps, tails and both meet, and rows
    // that start at every alignment for the streamed stores; the last two span several swirl
    // tiles, wider than high and higher than wide.
    const int sizes[][2] = {{3, 3},  {9, 4},  {10, 5},  {11, 3},   {17, 6},
                            {18, 9}, {33, 7}, {64, 5},  {101, 13}, {150, 131}, {131, 150}};
    const PixelPaths& plain = PixelPathsFor(CpuPath::Plain);
    for (CpuPath path : VectorPathsOfThisProcessor())
        for (PixelStores stores : {PixelStores::Cached, PixelStores::Streamed})
            for (const auto& size : sizes)
                for (const ModeLevel& ml : kModes)
                    for (const std::int32_t tint : {Rgb(0, 0, 0), Rgb(255, 128, 3), Rgb(40, 200, 255)})
                        EXPECT_EQ(RunWith(PixelPathsFor(path, stores), size[0], size[1], ml, tint),
                                  RunWith(plain, size[0], size[1], ml, tint))
                            << PathName(path) << (stores == PixelStores::Streamed ? " streamed" : "") << " mode "
                            << int(ml.mode) << " level " << ml.level << " size " << size[0] << "x" << size[1];
}

// A swirl whose copies outgrow the caches, split into many bands of many tiles, against the
// plain loop (compared whole: a difference would print megabytes).
TEST(PixelPaths, SwirlOfALargePictureMatchesPlain) {
    for (CpuPath path : VectorPathsOfThisProcessor())
        for (const int level : {1, 8})
            EXPECT_TRUE(RunWith(PixelPathsFor(path), 1201, 1003, {PixelMode::Swirl, level}, Rgb(255, 128, 3)) ==
                        RunWith(PixelPathsFor(CpuPath::Plain), 1201, 1003, {PixelMode::Swirl, level}, Rgb(255, 128, 3)))
                << PathName(path) << " level " << level;
}

// The alpha plane's blur (every byte the rounded mean of the neighbours') on every table, at the
// sizes above and on bytes that are all 255 (the largest sums), against the plain loop.
TEST(PixelPaths, AlphaBlurVectorPathsMatchPlain) {
    const int sizes[][2] = {{3, 3}, {9, 4}, {11, 3}, {17, 6}, {33, 7}, {150, 131}};
    const auto blurred = [](const PixelPaths& paths, int w, int h, int level, bool white) {
        TestStore store = RandomStore(w, h, static_cast<std::uint32_t>(w * 7 + h));
        if (white) store.Fill(3, {255, 255, 255, 255});
        BlurAlphaOn(paths, StoreViews(store.args, 2, 3), level);
        return store.Bytes();
    };
    const PixelPaths& plain = PixelPathsFor(CpuPath::Plain);
    for (CpuPath path : VectorPathsOfThisProcessor())
        for (const auto& size : sizes)
            for (const int level : {1, 2, 4, 8})
                for (const bool white : {false, true})
                    EXPECT_EQ(blurred(PixelPathsFor(path), size[0], size[1], level, white),
                              blurred(plain, size[0], size[1], level, white))
                        << PathName(path) << " level " << level << " size " << size[0] << "x" << size[1];
}

// Small pictures stay in the cached table; copies beyond the caches stream. Only the record is
// read, so no store is needed for the large size.
TEST(PixelPaths, StreamsOnlyLargePictures) {
    std::uint8_t anchor[4];
    KernelArgs args{};
    args.Pixels = anchor;
    args.Width = 476;
    args.Height = 650;
    EXPECT_EQ(&ActivePixelPaths(&args), &PixelPathsFor(BestPath(), PixelStores::Cached));
    args.Width = 4000;
    args.Height = 3000;
    EXPECT_EQ(&ActivePixelPaths(&args), &PixelPathsFor(BestPath(), PixelStores::Streamed));
    EXPECT_EQ(&ActivePixelPaths(nullptr), &PixelPathsFor(BestPath(), PixelStores::Cached));
}

// A store that starts at an odd address cannot stream in whole pixels; the streamed blur
// then stores as the cached one does, with the same bytes as the plain loop.
TEST(PixelPaths, StreamedBlurOnUnalignedStore) {
    const int w = 37, h = 5;
    const std::size_t bytes = 12u * w * h;
    const auto run = [&](const PixelPaths& paths, int level) {
        std::vector<std::uint8_t> block = RandomStore(w, h, 77).Bytes();
        block.insert(block.begin(), 0);
        KernelArgs args{};
        args.Width = w;
        args.Height = h;
        args.Pixels = block.data() + 1;
        args.Mode = static_cast<std::int32_t>(PixelMode::Blur);
        args.Level = level;
        RunPixelKernel(paths, &args, 4);
        return std::vector<std::uint8_t>(block.begin() + 1, block.begin() + 1 + static_cast<std::ptrdiff_t>(bytes));
    };
    for (CpuPath path : VectorPathsOfThisProcessor())
        for (const int level : {1, 2, 4, 8})
            EXPECT_EQ(run(PixelPathsFor(path, PixelStores::Streamed), level), run(PixelPathsFor(CpuPath::Plain), level))
                << PathName(path) << " " << level;
}

TEST(PixelPaths, SwirlAnglesMatchAcrossWideRange) {
    for (CpuPath path : VectorPathsOfThisProcessor()) {
        for (const int level : {1, 2, 4, 8}) {
            const SwirlGeometry g{2000, 1500, 4000, SwirlTwist(level)};
            for (const int ady : {0, 1, 7, 333, 1499}) {
                std::vector<float> cosPlain(2001), sinPlain(2001), cosFast(2001), sinFast(2001);
                PixelPathsFor(CpuPath::Plain).swirlAngles(g, ady, 0, 2001, cosPlain.data(), sinPlain.data());
                PixelPathsFor(path).swirlAngles(g, ady, 0, 2001, cosFast.data(), sinFast.data());
                EXPECT_EQ(cosFast, cosPlain) << PathName(path) << " " << level << " " << ady;
                EXPECT_EQ(sinFast, sinPlain) << PathName(path) << " " << level << " " << ady;
            }
        }
    }
}

// One rectangle of a canvas on each table: the target is a rectangle away from the canvas's
// corner, the source the whole canvas with its rows stored top-down; for the swirl, a rectangle
// that holds only part of what the target reads (it takes the sources it lacks as outside).
std::vector<std::uint8_t> RunOnRectangle(const PixelPaths& paths, ModeLevel ml, int canvasWidth, int canvasHeight) {
    const int tx = 37, ty = 29, tw = 71, th = 53;  // the target's columns and rows, 1-based from the bottom left
    const bool part = ml.mode == PixelMode::Swirl;
    const int sx = part ? 45 : 1, sy = part ? 35 : 1, sw = part ? 50 : canvasWidth, sh = part ? 40 : canvasHeight;  // the source's
    std::vector<std::uint8_t> target = RandomStore(tw, th, 5).Bytes();
    const std::vector<std::uint8_t> source = RandomStore(sw, sh, 6).Bytes();
    const Plane to(target.data(), 4 * tw, tx, ty, tw, th);
    const ConstPlane from(source.data() + 4 * static_cast<std::size_t>(sw) * (sh - 1), -4 * sw, sx, sy, sw, sh);
    KernelArgs args{};
    args.Mode = static_cast<std::int32_t>(ml.mode);
    args.Level = ml.level;
    args.Tint = Rgb(40, 200, 255);
    const std::vector<float> table = SwingTable(canvasHeight);
    RunPixelKernel(paths, KernelViews{canvasWidth, canvasHeight, to, from}, args, reinterpret_cast<std::uintptr_t>(table.data()));
    return target;
}

TEST(PixelPaths, VectorPathsMatchPlainOnRectanglesOfACanvas) {
    // The canvas's centre inside the target, and far from it.
    for (const auto& [w, h] : {std::pair{150, 120}, std::pair{1000, 900}})
        for (CpuPath path : VectorPathsOfThisProcessor())
            for (const ModeLevel& ml : kModes)
                EXPECT_EQ(RunOnRectangle(PixelPathsFor(path), ml, w, h), RunOnRectangle(PixelPathsFor(CpuPath::Plain), ml, w, h))
                    << PathName(path) << " mode " << int(ml.mode) << " level " << ml.level << " canvas " << w << "x" << h;
}

// Pictures without an interior: neighbourhood modes leave copy 2 as it was; the row wave and
// the swirl still write every pixel inside the copies.
TEST(PixelPaths, SmallPicturesStayInsideTheCopies) {
    const int sizes[][2] = {{1, 1}, {2, 2}, {1, 7}, {7, 1}, {2, 9}, {9, 2}};
    for (CpuPath path : PathsOfThisProcessor()) {
        const PixelPaths* paths = &PixelPathsFor(path);
        for (const auto& size : sizes)
            for (const ModeLevel& ml : kModes) {
                const int w = size[0], h = size[1];
                const std::vector<std::uint8_t> before = RandomStore(w, h, static_cast<std::uint32_t>(w * 131 + h)).Bytes();
                const std::vector<std::uint8_t> after = RunWith(*paths, w, h, ml, Rgb(1, 2, 3));
                const std::size_t copy = before.size() / 3;
                const bool writesAll = ml.mode == PixelMode::RowWave || ml.mode == PixelMode::Swirl;
                const std::vector<std::uint8_t> copy2Before(before.begin() + copy, before.begin() + 2 * copy);
                const std::vector<std::uint8_t> copy2After(after.begin() + copy, after.begin() + 2 * copy);
                if (!writesAll) {
                    EXPECT_EQ(copy2After, copy2Before) << PathName(path) << " " << w << "x" << h;
                }
                EXPECT_TRUE(std::equal(before.begin(), before.begin() + copy, after.begin()));
                EXPECT_TRUE(std::equal(before.begin() + 2 * copy, before.end(), after.begin() + 2 * copy));
            }
    }
}

TEST(PixelPaths, OtherModesAndEmptyRecordsDoNothing) {
    for (const std::int32_t mode : {6, -1, 100}) {
        TestStore store = RandomStore(5, 5, 9);
        const std::vector<std::uint8_t> before = store.Bytes();
        store.args.Mode = mode;
        PixelKernel(&store.args, 0, 0, 4);
        EXPECT_EQ(store.Bytes(), before) << mode;
    }
    KernelArgs empty{};
    empty.Mode = static_cast<std::int32_t>(PixelMode::Swirl);
    EXPECT_EQ(PixelKernel(&empty, 0, 0, 4), 0u);
}

}  // namespace
}  // namespace scintara::testing
