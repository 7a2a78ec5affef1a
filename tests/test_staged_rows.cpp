// The layout moves between a caller's pixels and the kernels' BGRX: one pixel of each layout
// worked by hand, and every vector path moving the plain path's bytes for every row length.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kernels/staged_rows_p.h"
#include "tests/cpu_paths.h"

namespace scintara::testing {
namespace {

constexpr PixelLayout kLayouts[] = {PixelLayout::Bgrx, PixelLayout::Rgbx, PixelLayout::Bgr,      PixelLayout::Rgb,
                                    PixelLayout::Bgra, PixelLayout::Rgba, PixelLayout::AlphaGrey};

TEST(StagedRows, OnePixelOfEachLayoutByHand) {
    // A caller's pixel of bytes 1, 2, 3 (, 4) and the BGRX the kernels see; a kernel's BGRX
    // 10, 20, 30, 40 written over a caller's pixel of 9s.
    const struct {
        PixelLayout layout;
        std::vector<std::uint8_t> loaded, stored;
    } rows[] = {
        {PixelLayout::Bgrx, {1, 2, 3, 4}, {10, 20, 30, 40}},
        {PixelLayout::Rgbx, {3, 2, 1, 4}, {30, 20, 10, 40}},
        {PixelLayout::Bgr, {1, 2, 3, 0}, {10, 20, 30}},
        {PixelLayout::Rgb, {3, 2, 1, 0}, {30, 20, 10}},
        {PixelLayout::Bgra, {1, 2, 3, 4}, {10, 20, 30, 9}},
        {PixelLayout::Rgba, {3, 2, 1, 4}, {30, 20, 10, 9}},
        {PixelLayout::AlphaGrey, {4, 4, 4, 4}, {9, 9, 9, 10}},
    };
    const std::uint8_t caller[4] = {1, 2, 3, 4};
    const std::uint8_t kernel[4] = {10, 20, 30, 40};
    for (const auto& row : rows) {
        std::vector<std::uint8_t> loaded(4, 0xEE), stored(BytesPerPixel(row.layout), 9);
        LoadPixels(row.layout, caller, loaded.data(), 1);
        StorePixels(row.layout, kernel, stored.data(), 1);
        EXPECT_EQ(loaded, row.loaded) << int(row.layout);
        EXPECT_EQ(stored, row.stored) << int(row.layout);
    }
}

class StagedRowPaths : public ::testing::TestWithParam<CpuPath> {};

TEST_P(StagedRowPaths, MoveThePlainBytesForEveryRowLength) {
    const PixelMoves& plain = PixelMovesFor(CpuPath::Plain);
    const PixelMoves& vector = PixelMovesFor(GetParam());
    std::uint32_t state = 12345;
    auto random = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(state >> 24);
    };
    for (const PixelLayout layout : kLayouts)
        for (std::size_t n = 0; n <= 70; ++n) {
            const std::size_t bpp = BytesPerPixel(layout);
            // A guard byte after each row shows a write past its end.
            std::vector<std::uint8_t> caller(bpp * n + 1), kernel(4 * n + 1), oldCaller(bpp * n + 1);
            for (auto& b : caller) b = random();
            for (auto& b : kernel) b = random();
            for (auto& b : oldCaller) b = random();
            std::vector<std::uint8_t> loadedPlain(4 * n + 1, 0x77), loadedVector = loadedPlain;
            plain.load[static_cast<std::size_t>(layout)](caller.data(), loadedPlain.data(), n);
            vector.load[static_cast<std::size_t>(layout)](caller.data(), loadedVector.data(), n);
            EXPECT_EQ(loadedVector, loadedPlain) << "load, layout " << int(layout) << ", " << n << " pixels";
            std::vector<std::uint8_t> storedPlain = oldCaller, storedVector = oldCaller;
            plain.store[static_cast<std::size_t>(layout)](kernel.data(), storedPlain.data(), n);
            vector.store[static_cast<std::size_t>(layout)](kernel.data(), storedVector.data(), n);
            EXPECT_EQ(storedVector, storedPlain) << "store, layout " << int(layout) << ", " << n << " pixels";
        }
}

INSTANTIATE_TEST_SUITE_P(Each, StagedRowPaths, ::testing::ValuesIn(VectorPathsOfThisProcessor()),
                         [](const auto& info) { return PathName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StagedRowPaths);

}  // namespace
}  // namespace scintara::testing
