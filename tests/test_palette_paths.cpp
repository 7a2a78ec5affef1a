// The SIMD table against the plain one, byte for byte, in every mode.
#include <gtest/gtest.h>

#include <random>

#include "tests/test_palette_support.h"

namespace scintara::testing {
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
    for (CpuPath path : VectorPathsOfThisProcessor())
        for (int mode = 0; mode < kPalModeCount; ++mode)
            for (int count : counts)
                for (int level : levels) {
                    TestStore plain(count, 1);
                    FillForComparison(plain, random);
                    TestStore simd(count, 1);
                    simd.Bytes() = plain.Bytes();
                    RunPal(PalPlainTable(), plain, mode, level);
                    RunPal(PalTableFor(path), simd, mode, level);
                    ASSERT_EQ(simd.Bytes(), plain.Bytes())
                        << PathName(path) << " mode " << mode << " count " << count << " level " << level;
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
