// The SIMD table against the plain one, byte for byte, in every mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/test_palette_support.h"

namespace scintara::testing {

using namespace palette;

namespace {

// Bytes that sit on or beside the thresholds and limits of the modes, mixed with random ones.
std::uint8_t EdgeOrRandomByte(std::mt19937& random) {
    static constexpr std::uint8_t kEdges[] = {0, 1, 2, 23, 24, 25, 127, 128, 179, 180, 181, 248, 249, 250, 254, 255};
    const std::uint32_t pick = random();
    return (pick & 1) != 0 ? kEdges[(pick >> 1) % sizeof kEdges] : static_cast<std::uint8_t>(pick >> 8);
}

void FillForComparison(TestStore& store, std::mt19937& random) {
    for (std::uint8_t& byte : store.Bytes()) byte = EdgeOrRandomByte(random);
    // Some pure black and pure white pixels, which random bytes alone seldom give.
    for (int x = 1; x <= store.Width(); x += 3) store.Set(2, x, 1, {0, 0, 0, EdgeOrRandomByte(random)});
    for (int x = 2; x <= store.Width(); x += 5) store.Set(2, x, 1, {255, 255, 255, EdgeOrRandomByte(random)});
}

TEST(PalPaths, VectorTablesGiveThePlainBytesInEveryMode) {
    const int counts[] = {1, 7, 8, 9, 15, 16, 17, 24, 31, 33, 250, 1001};
    const int levels[] = {0, 1, 16, 255, 256, 300, -1, -300, 32767, -32768};
    std::mt19937 random(1234);
    const std::vector<PalPath> paths = PalPaths();
    for (auto path = paths.begin() + 1; path != paths.end(); ++path)
        for (int mode = 0; mode < kPalModeCount; ++mode)
            for (int count : counts)
                for (int level : levels) {
                    TestStore plain(count, 1);
                    FillForComparison(plain, random);
                    TestStore simd(count, 1);
                    simd.Bytes() = plain.Bytes();
                    RunPal(PalPlainTable(), plain, mode, level);
                    RunPal(*path->table, simd, mode, level);
                    ASSERT_EQ(simd.Bytes(), plain.Bytes())
                        << path->name << " mode " << mode << " count " << count << " level " << level;
                }
}

// The vector loops start their stores on a 64-byte boundary and leave the pixels before it to
// the plain loop: every start within a cache line, with runs that end before, on and after the
// first boundary, gives the plain bytes.
TEST(PalPaths, VectorTablesGiveThePlainBytesFromEveryStartInACacheLine) {
    constexpr std::size_t kLinePixels = 16;
    const std::size_t counts[] = {1, 3, 15, 16, 17, 31, 32, 33, 47, 95};
    std::mt19937 random(99);
    std::vector<std::uint8_t> pattern(4 * (kLinePixels + 96 + kLinePixels));
    for (std::uint8_t& byte : pattern) byte = EdgeOrRandomByte(random);
    const PalParams params{0x2A1B0C37, 7};
    const std::vector<PalPath> paths = PalPaths();
    for (auto path = paths.begin() + 1; path != paths.end(); ++path)
        for (int mode = 0; mode < kPalModeCount; ++mode)
            for (std::size_t start = 0; start < kLinePixels; ++start)
                for (std::size_t count : counts) {
                    std::vector<std::uint8_t> plain(pattern.size() + 64), simd(pattern.size() + 64);
                    // Both buffers' pixel 0 on a 64-byte boundary, then `start` pixels in.
                    const auto onLine = [](std::vector<std::uint8_t>& bytes) {
                        return bytes.data() + (64 - reinterpret_cast<std::uintptr_t>(bytes.data()) % 64) % 64;
                    };
                    std::uint8_t* const plainAt = onLine(plain);
                    std::uint8_t* const simdAt = onLine(simd);
                    std::copy(pattern.begin(), pattern.end(), plainAt);
                    std::copy(pattern.begin(), pattern.end(), simdAt);
                    PalPlainTable()[static_cast<std::size_t>(mode)](plainAt + 4 * start, count, params);
                    (*path->table)[static_cast<std::size_t>(mode)](simdAt + 4 * start, count, params);
                    ASSERT_TRUE(std::equal(plainAt, plainAt + pattern.size(), simdAt))
                        << path->name << " mode " << mode << " start " << start << " count " << count;
                }
}

// The AVX2 overrides apply only where the processor has AVX2; elsewhere the AVX2 table is the
// plain one. Modes without an AVX2 routine keep their plain entry.
TEST(PalPaths, Avx2TableOverridesOnlyWhereTheProcessorHasIt) {
    EXPECT_EQ(PalTableFor(CpuPath::Avx2) != PalPlainTable(), HasAvx2());
    EXPECT_EQ(PalTableFor(CpuPath::Plain), PalPlainTable());
}

}  // namespace
}  // namespace scintara::testing
