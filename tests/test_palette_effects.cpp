// ASM_PalEffects and ASM_IncrementalPalEffects on a bound engine: the record they fill, the
// effect-method frame around the kernel, and the seeds of the noise mode.
#include <gtest/gtest.h>

#include <array>

#include "runtime/random_p.h"
#include "tests/test_palette_support.h"

namespace scintara::testing {

using namespace palette;

namespace {

constexpr std::uint32_t kBackColour = 0x00123456;

constexpr std::int32_t Op(PalMode mode) { return static_cast<std::int32_t>(mode); }

std::uint32_t Varied(int x, int y) { return static_cast<std::uint32_t>(x * 0x0A0B0C + y * 0x030507 + 0x404040); }

// The first two values of the shared source after the reset ASM_IncrementalPalEffects makes:
// a draw seeded from -1, then a reseed with 1.
std::array<float, 2> DrawsAfterReset() {
    rt::Rnd(-1.0f);
    rt::Randomize(1.0);
    const float first = rt::Rnd();
    return {first, rt::Rnd()};
}

struct PalEngine : BoundEngine {
    PalEngine(int width = 7, int height = 5, std::uint32_t (*colour)(int, int) = Varied)
        : BoundEngine(width, height, colour) {
        box.SetBackColor(kBackColour);
    }
};

TEST(PalEffects, FillsTheRecordFromItsArguments) {
    PalEngine e;
    e.engine.ASM_PalEffects(Op(PalMode::Brighten), -300, Rgb(1, 2, 3));
    EXPECT_EQ(e.engine.Args().Mode, Op(PalMode::Brighten));
    EXPECT_EQ(e.engine.Args().Level, -300);
    EXPECT_EQ(e.engine.Args().Tint, Rgb(1, 2, 3));
    e.engine.ASM_PalEffects(Op(PalMode::SubRed));
    EXPECT_EQ(e.engine.Args().Level, 1);
    EXPECT_EQ(e.engine.Args().Tint, static_cast<std::int32_t>(kBackColour));
    e.engine.ASM_IncrementalPalEffects(Op(PalMode::GreyAverage), 9);
    EXPECT_EQ(e.engine.Args().Mode, Op(PalMode::GreyAverage));
    EXPECT_EQ(e.engine.Args().Level, 9);
    EXPECT_EQ(e.engine.Args().Tint, static_cast<std::int32_t>(kBackColour));
}

// The frame still backs up and redraws, so UndoLast shows the same picture.
TEST(PalEffects, ModesOutsideTheRangeKeepThePictureButStillBackUpAndRedraw) {
    for (std::int32_t mode : {kPalModeCount, -1}) {
        PalEngine e;
        e.engine.ASM_PalEffects(Op(PalMode::Invert));  // copy 3 now differs from copy 2
        const auto working = e.Copy(2);
        const int refreshes = e.box.refreshes;
        e.engine.ASM_PalEffects(mode, 5);
        EXPECT_EQ(e.Copy(2), working) << "mode " << mode;
        EXPECT_EQ(e.Copy(3), working) << "mode " << mode;
        EXPECT_GT(e.box.refreshes, refreshes);
        e.engine.ASM_IncrementalPalEffects(mode, 5);
        EXPECT_EQ(e.Copy(2), working) << "mode " << mode;
        e.engine.UndoLast();
        EXPECT_EQ(e.Copy(2), working) << "mode " << mode;
    }
}

TEST(PalEffects, EachCallIsOneUndoableStepInPlaceOnTheWorkingCopy) {
    PalEngine e;
    const auto pristine = e.Copy(1);
    e.engine.ASM_PalEffects(Op(PalMode::Brighten), 16);
    const auto once = e.Copy(2);
    e.engine.ASM_PalEffects(Op(PalMode::Brighten), 16);
    EXPECT_EQ(e.Copy(3), once);  // the second call worked on top of the first
    EXPECT_NE(e.Copy(2), once);
    e.engine.UndoLast();
    EXPECT_EQ(e.Copy(2), once);
    EXPECT_EQ(e.Copy(1), pristine);
}

// The first pixel in memory order is the bottom row's first.
TEST(PalEffects, NoiseGivesTheWorkedExampleAndRepeatsAfterUndo) {
    PalEngine e(5, 3, [](int, int) { return 0x646464u; });
    e.engine.ASM_PalEffects(Op(PalMode::Noise), 1);
    const auto noisy = e.Copy(2);
    EXPECT_EQ(noisy[0], 81);
    EXPECT_EQ(noisy[1], 107);
    EXPECT_EQ(noisy[2], 93);
    e.engine.UndoLast();
    e.engine.ASM_PalEffects(Op(PalMode::Noise), 1);
    EXPECT_EQ(e.Copy(2), noisy);
}

// The seed is the float bits of (the first draw after the reset) x 255.
TEST(PalEffects, IncrementalNoiseIsSeededFromTheResetRandomSource) {
    const auto [first, second] = DrawsAfterReset();
    const float seedValue = first * 255.0f;

    PalEngine e;
    TestStore expected(7, 5);
    expected.Bytes() = e.engine.Store();
    expected.args.Mode = static_cast<int>(PalMode::Noise);
    expected.args.Level = 3;
    PalKernel(&expected.args, FloatBits(seedValue), 0, 0);

    rt::Randomize(42.0);
    e.engine.ASM_IncrementalPalEffects(Op(PalMode::Noise), 3);
    EXPECT_EQ(e.Copy(2), expected.Copy(2));
    EXPECT_EQ(rt::Rnd(), second);  // the source is left one draw after its fixed state
}

TEST(PalEffects, IncrementalNoiseTwiceWithUndoBetweenGivesIdenticalPictures) {
    PalEngine e;
    e.engine.ASM_IncrementalPalEffects(Op(PalMode::Noise), 2);
    const auto first = e.Copy(2);
    EXPECT_NE(first, e.Copy(1));
    rt::Rnd();  // other users of the shared source do not change the next call's noise
    e.engine.UndoLast();
    e.engine.ASM_IncrementalPalEffects(Op(PalMode::Noise), 2);
    EXPECT_EQ(e.Copy(2), first);
}

TEST(PalEffects, IncrementalResetsTheRandomSourceInEveryMode) {
    const float first = DrawsAfterReset()[0];
    PalEngine e;
    for (std::int32_t mode : {Op(PalMode::AddRed), Op(PalMode::Invert), Op(PalMode::TwoTone), kPalModeCount + 5}) {
        rt::Randomize(7.0);
        rt::Rnd();
        e.engine.ASM_IncrementalPalEffects(mode);
        EXPECT_EQ(rt::Rnd(), first) << "mode " << mode;
    }
}

TEST(PalEffects, WithoutAPictureBoxNothingIsTouched) {
    rt::HeadlessHost host;
    rt::ScopedHost scope(host);
    clsASMpic engine;
    rt::Rnd(-3.0f);
    const float next = rt::Rnd();
    rt::Rnd(-3.0f);
    engine.ASM_PalEffects(Op(PalMode::Brighten), 3, 0x10);
    engine.ASM_IncrementalPalEffects(Op(PalMode::Noise), 3);
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(engine.Args().Mode, 0);
    EXPECT_EQ(engine.Args().Level, 0);
    EXPECT_EQ(engine.Args().Tint, 0);
    EXPECT_EQ(rt::Rnd(), next);
}

}  // namespace
}  // namespace scintara::testing
