// The noise mode through the kernel entry, against the worked example and a slow oracle that
// writes out the generator and the channel formula literally.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <thread>

#include "image/effects.h"
#include "kernels/palette/palette_noise_p.h"
#include "tests/test_palette_support.h"
#include "tests/thread_counts.h"

namespace scintara::testing {

using namespace palette;

namespace {

constexpr std::uint32_t kPalEffectsSeed = 0x40000000;  // the float 2.0

void RunNoise(TestStore& store, int level, std::uint32_t seed) {
    store.args.Mode = static_cast<int>(PalMode::Noise);
    store.args.Level = level;
    PalKernel(&store.args, seed, kFixedPosY, kFixedExtra);
}

// Each channel, blue then green then red of each pixel in memory order: step the generator
// (state * 0x11813 mod 2^32, plus 0xAB209 as a 33-bit sum, halved), draw its low byte, and set
// the channel to round(r / 255 * S - A + c) clamped, in doubles, with A = 20 * level, S = 2A + 1.
std::vector<std::uint8_t> NoiseOracle(std::vector<std::uint8_t> copy, int level, std::uint32_t seed) {
    std::uint64_t state = seed;
    const double a = 20.0 * level;
    const double s = 2.0 * a + 1.0;
    for (std::size_t pixel = 0; pixel < copy.size(); pixel += 4)
        for (std::size_t k = 0; k < 3; ++k) {
            state = ((state * 0x11813u) % 4294967296u + 0xAB209u) / 2;
            const double r = static_cast<double>(state % 256);
            double v = r / 255.0;
            v = v * s;
            v = v - a;
            v = v + copy[pixel + k];
            copy[pixel + k] = static_cast<std::uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0));
        }
    return copy;
}

// The seed 0x40000000 draws 4, 170 and 83 first.
TEST(PalNoise, FirstPixelOfTheWorkedExample) {
    struct Row {
        int level;
        Bgrs input, expected;
    };
    const Row rows[] = {
        {1, {100, 100, 100, 55}, {81, 107, 93, 55}},
        {0, {100, 100, 100, 55}, {100, 101, 100, 55}},  // S = 1: only the draw 170 reaches 0.5
        {0, {255, 255, 255, 55}, {255, 255, 255, 55}},
        {-1, {100, 100, 100, 55}, {119, 94, 107, 55}},  // A = -20, S = -39
    };
    for (const Row& row : rows) {
        TestStore store(1, 1);
        store.Set(2, 1, 1, row.input);
        RunNoise(store, row.level, kPalEffectsSeed);
        EXPECT_EQ(store.Get(2, 1, 1), row.expected) << "level " << row.level;
    }
}

TEST(PalNoise, MatchesTheLiteralFormulaAcrossLevelsAndSeeds) {
    const int levels[] = {0, 1, -1, 2, 7, 13, 300, -300, 6553, 32767, -32768};
    const std::uint32_t seeds[] = {kPalEffectsSeed, 0, 0xFFFFFFFFu, 0x12345678u, FloatBits(0.5f * 255.0f)};
    for (int level : levels)
        for (std::uint32_t seed : seeds) {
            TestStore store(37, 7);  // 259 pixels, 777 draws
            store.FillWith(2, [](int x, int y) {
                const int i = x * 31 + y * 17;
                return Bgrs{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7 + 128),
                            static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 3)};
            });
            const auto expected = NoiseOracle(store.Copy(2), level, seed);
            RunNoise(store, level, seed);
            ASSERT_EQ(store.Copy(2), expected) << "level " << level << " seed " << seed;
        }
}

// The generator starts afresh from the seed in every call, so a second call adds the same
// pattern on top of the first.
TEST(PalNoise, EveryCallRestartsTheGenerator) {
    TestStore once(3, 3), twice(3, 3);
    once.Fill(2, {120, 120, 120, 0});
    twice.Fill(2, {120, 120, 120, 0});
    RunNoise(twice, 1, kPalEffectsSeed);
    RunNoise(twice, 1, kPalEffectsSeed);
    const auto expected = NoiseOracle(NoiseOracle(once.Copy(2), 1, kPalEffectsSeed), 1, kPalEffectsSeed);
    EXPECT_EQ(twice.Copy(2), expected);
}

// A store whose copy 2 is worked out from its coordinates, for the long-picture tests.
TestStore PatternStore(int width, int height) {
    TestStore store(width, height);
    store.FillWith(2, [](int x, int y) {
        const int i = x * 131 + y * 71;
        return Bgrs{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 3), static_cast<std::uint8_t>(i * 5),
                    static_cast<std::uint8_t>(i >> 1)};
    });
    store.args.Pixels = store.Bytes().data();
    return store;
}

// The generator falls into a cycle after some hundred thousand draws (from 0x40000000 within
// 91,573 pixels, from 0 within 8,191, from 0xFFFFFFFF within 47,883); pictures larger than that
// must go on with exactly the same sequence, through every table.
class PalNoiseLong : public ::testing::TestWithParam<PalPath> {};

TEST_P(PalNoiseLong, LargePicturesMatchTheLiteralFormulaThroughout) {
    const std::uint32_t seeds[] = {kPalEffectsSeed, 0, 0xFFFFFFFFu};
    for (int level : {1, -7, 300})
        for (std::uint32_t seed : seeds) {
            TestStore store = PatternStore(331, 330);  // 109,230 pixels, odd
            const auto expected = NoiseOracle(store.Copy(2), level, seed);
            RunPal(*GetParam().table, store, static_cast<int>(PalMode::Noise), level, seed);
            ASSERT_EQ(store.Copy(2), expected) << "level " << level << " seed " << seed;
        }
}

INSTANTIATE_TEST_SUITE_P(Pal, PalNoiseLong, ::testing::ValuesIn(PalPaths()),
                         [](const ::testing::TestParamInfo<PalPath>& info) { return info.param.name; });

// A long picture given as a view, in either row order, with rows back to back or apart, moves
// each pixel by the draws of its place in bottom-up order, past the point where they repeat, on
// one thread and on several; the bytes between rows stay.
TEST(PalNoise, LongViewsOfEitherRowOrderAndAnyStrideMatchTheLiteralFormula) {
    constexpr int kWidth = 331, kHeight = 330;
    const TestStore canvas = PatternStore(kWidth, kHeight);
    const std::vector<std::uint8_t> expected = NoiseOracle(canvas.Copy(2), 9, kPalEffectsSeed);
    constexpr std::size_t kRowBytes = 4 * kWidth;
    for (const image::RowOrder order : {image::RowOrder::TopDown, image::RowOrder::BottomUp})
        for (const std::size_t padding : {std::size_t{0}, std::size_t{12}})
            for (const int threads : {1, 4}) {
                const std::size_t stride = kRowBytes + padding;
                std::vector<std::uint8_t> bytes(stride * kHeight, 0x5A);
                const auto row = [&](int fromBottom) {
                    const int inMemory = order == image::RowOrder::TopDown ? kHeight - 1 - fromBottom : fromBottom;
                    return bytes.data() + static_cast<std::size_t>(inMemory) * stride;
                };
                const std::vector<std::uint8_t> start = canvas.Copy(2);
                for (int y = 0; y < kHeight; ++y) std::memcpy(row(y), start.data() + y * kRowBytes, kRowBytes);
                {
                    ScopedThreadCount scope(threads);
                    image::Apply(image::ImageView(bytes.data(), kWidth, kHeight, stride, image::PixelFormat::Bgrx, order),
                                 image::PaletteEffect::Noise, 9);
                }
                std::vector<std::uint8_t> got(expected.size());
                bool gapsKept = true;
                for (int y = 0; y < kHeight; ++y) {
                    std::memcpy(got.data() + y * kRowBytes, row(y), kRowBytes);
                    gapsKept = gapsKept && std::all_of(row(y) + kRowBytes, row(y) + stride, [](std::uint8_t b) { return b == 0x5A; });
                }
                const std::string name = std::string(order == image::RowOrder::TopDown ? "top-down" : "bottom-up") +
                                         ", padding " + std::to_string(padding) + ", threads " + std::to_string(threads);
                ASSERT_EQ(got, expected) << name;
                EXPECT_TRUE(gapsKept) << name;
            }
}

// The offsets kept from one call serve the next only with the same seed, level and pixel
// count: calls that change one of them in turn each still match the formula.
TEST(PalNoise, KeptOffsetsServeOnlyTheirOwnSeedLevelAndCount) {
    struct Call {
        int width, height, level;
        std::uint32_t seed;
    };
    const Call calls[] = {{331, 330, 1, kPalEffectsSeed}, {331, 330, 1, kPalEffectsSeed}, {330, 331, 1, kPalEffectsSeed},
                          {331, 331, 1, kPalEffectsSeed}, {331, 331, 2, kPalEffectsSeed}, {331, 331, 2, 0},
                          {331, 330, 1, kPalEffectsSeed}};
    for (const Call& call : calls) {
        TestStore store = PatternStore(call.width, call.height);
        const auto expected = NoiseOracle(store.Copy(2), call.level, call.seed);
        RunNoise(store, call.level, call.seed);
        ASSERT_EQ(store.Copy(2), expected) << call.width << " x " << call.height << ", level " << call.level;
    }
}

// Calls on threads at once, each with its own level on its own long picture and the same seed,
// share the kept draws and each still gives the formula's bytes.
TEST(PalNoise, CallsOnThreadsAtOnceWithTheirOwnLevelsMatchTheFormula) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    GTEST_SKIP() << "this WebAssembly build has no threads";
#endif
    const int levels[] = {1, 2, 3, -4};
    const TestStore start = PatternStore(331, 330);
    std::vector<std::vector<std::uint8_t>> expected, got(std::size(levels));
    for (int level : levels) expected.push_back(NoiseOracle(start.Copy(2), level, kPalEffectsSeed));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(levels); ++i)
        threads.emplace_back([&, i] {
            for (int repeat = 0; repeat < 3; ++repeat) {
                TestStore store = start;
                store.args.Pixels = store.Bytes().data();
                RunNoise(store, levels[i], kPalEffectsSeed);
                got[i] = store.Copy(2);
                if (got[i] != expected[i]) return;  // the first that differs is kept
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < std::size(levels); ++i) EXPECT_EQ(got[i], expected[i]) << "level " << levels[i];
}

// A call whose draws do not repeat within the pixels it may keep runs draw by draw.
TEST(PalNoise, DrawByDrawWhenTheLeadIsTooLongToKeep) {
    for (const std::size_t maxLead : {std::size_t{0}, std::size_t{1000}}) {
        TestStore store = PatternStore(331, 330);  // the lead from 0x40000000 is longer than 1000
        const auto expected = NoiseOracle(store.Copy(2), 5, kPalEffectsSeed);
        const std::size_t count = static_cast<std::size_t>(store.Width()) * store.Height();
        palette::RunNoise(store.At(2, 1, 1), count, PalParams{5, kPalEffectsSeed}, ReplayNoisePlain, maxLead);
        ASSERT_EQ(store.Copy(2), expected) << "at most " << maxLead << " pixels kept";
    }
}

}  // namespace
}  // namespace scintara::testing
