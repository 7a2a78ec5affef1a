// The twenty palette modes on small stores, through every dispatch table this processor runs.
// Expected bytes are worked out by hand from the mode rules.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/test_palette_support.h"

namespace scintara::testing {

using namespace palette;

namespace {

// The parameter is one dispatch table with its name. Each test body below runs once for every
// entry PalPaths() returns, so a table that disagrees with the others fails under its own name.
class PalModes : public ::testing::TestWithParam<PalPath> {
protected:
    const PalTable& Table() const { return *GetParam().table; }
};

// 5 x 5 = 25 pixels: two whole vector steps of 8 and 16 pixels, then an odd last pixel.
constexpr int kSide = 5;

// Both pixels hold all four bytes, so a case also checks what happens to the spare byte, which a
// level outside 0..255 can reach.
struct ModeCase {
    const char* name;
    PalMode mode;
    int level;
    Bgrs input, expected;  // blue, green, red, spare
};

// A level is spread over the pixel's bytes from its lane upwards, low byte first. 300 is 0x012C,
// so AddRed puts 44 on red and 1 on spare: 230 + 44 stops at 255 and 7 becomes 8. A level of -1
// puts 255 on its lane and on each lane above it. For Brighten and Darken the three colours each
// take the low byte, and only spare gets the overflow: with 300, green goes from 20 to 64, not 65.
const ModeCase kModeCases[] = {
    {"AddRedSaturates", PalMode::AddRed, 10, {1, 2, 250, 7}, {1, 2, 255, 7}},
    {"AddRed300ReachesSpare", PalMode::AddRed, 300, {1, 2, 230, 7}, {1, 2, 255, 8}},
    {"SubRedStopsAtZero", PalMode::SubRed, 10, {1, 2, 5, 7}, {1, 2, 0, 7}},
    {"AddGreen300ReachesRed", PalMode::AddGreen, 300, {10, 20, 30, 40}, {10, 64, 31, 40}},
    {"SubGreenMinus1ClearsUpperLanes", PalMode::SubGreen, -1, {10, 20, 30, 40}, {10, 0, 0, 0}},
    {"AddBlueMinus2FillsAllLanes", PalMode::AddBlue, -2, {0, 0, 0, 0}, {254, 255, 255, 255}},
    {"SubBlue300ReachesGreen", PalMode::SubBlue, 300, {50, 50, 50, 50}, {6, 49, 50, 50}},
    {"Brighten300", PalMode::Brighten, 300, {10, 20, 250, 40}, {54, 64, 255, 41}},
    {"BrightenMinus1", PalMode::Brighten, -1, {10, 20, 30, 40}, {255, 255, 255, 255}},
    {"DarkenMinus1", PalMode::Darken, -1, {10, 20, 30, 40}, {0, 0, 0, 0}},
    {"Darken30", PalMode::Darken, 30, {10, 20, 40, 50}, {0, 0, 10, 50}},
    {"WrapBrighten16", PalMode::WrapBrighten, 16, {250, 0, 255, 9}, {10, 16, 15, 9}},
    {"WrapBrightenMinus1", PalMode::WrapBrighten, -1, {10, 20, 30, 40}, {9, 19, 29, 39}},
    {"WrapDarken16", PalMode::WrapDarken, 16, {5, 16, 0, 9}, {245, 0, 240, 9}},
    {"WrapDarken300", PalMode::WrapDarken, 300, {44, 0, 50, 0}, {0, 212, 6, 255}},
    {"InvertEveryByte", PalMode::Invert, 0, {0, 1, 128, 255}, {255, 254, 127, 0}},
    {"GreyTruncates", PalMode::GreyAverage, 0, {10, 20, 31, 77}, {20, 20, 20, 77}},
    {"GreyOfBrightest", PalMode::GreyAverage, 0, {255, 255, 254, 5}, {254, 254, 254, 5}},
    {"CrushBlacksAt24", PalMode::CrushBlacks, 0, {24, 24, 24, 9}, {0, 0, 0, 9}},
    {"CrushBlacksSpares25", PalMode::CrushBlacks, 0, {25, 0, 0, 9}, {25, 0, 0, 9}},
    {"CrushBlacksSparesRed25", PalMode::CrushBlacks, 0, {0, 24, 25, 9}, {0, 24, 25, 9}},
    {"CrushWhitesAt249", PalMode::CrushWhites, 0, {249, 249, 249, 9}, {255, 255, 255, 9}},
    {"CrushWhitesSpares248", PalMode::CrushWhites, 0, {248, 255, 255, 9}, {248, 255, 255, 9}},
    {"CrushWhitesSparesRed248", PalMode::CrushWhites, 0, {255, 255, 248, 9}, {255, 255, 248, 9}},
    {"BlackToWhite", PalMode::BlackToWhite, 0, {0, 0, 0, 9}, {255, 255, 255, 9}},
    {"BlackToWhiteSparesNearBlack", PalMode::BlackToWhite, 0, {0, 0, 1, 9}, {0, 0, 1, 9}},
    {"WhiteToBlack", PalMode::WhiteToBlack, 0, {255, 255, 255, 9}, {0, 0, 0, 9}},
    {"WhiteToBlackSparesNearWhite", PalMode::WhiteToBlack, 0, {255, 254, 255, 9}, {255, 254, 255, 9}},
    {"WhiteOnlyKeepsWhite", PalMode::WhiteOnly, 0, {255, 255, 255, 9}, {255, 255, 255, 9}},
    {"WhiteOnlyBlackensRest", PalMode::WhiteOnly, 0, {255, 255, 254, 9}, {0, 0, 0, 9}},
    {"BlackOnlyKeepsBlack", PalMode::BlackOnly, 0, {0, 0, 0, 9}, {0, 0, 0, 9}},
    {"BlackOnlyWhitensRest", PalMode::BlackOnly, 0, {0, 1, 0, 9}, {255, 255, 255, 9}},
};

TEST_P(PalModes, EachModeGivesItsBytesOnEveryPixel) {
    for (const ModeCase& c : kModeCases) {
        // The coordinates in the assertion's message don't say which case failed; the trace adds
        // its name. The first wrong pixel ends the whole test for this table, so later cases are
        // then not run.
        SCOPED_TRACE(c.name);
        // The modes work in place, so each case needs a fresh store.
        TestStore store(kSide, kSide);
        store.Fill(2, c.input);
        RunPal(Table(), store, static_cast<int>(c.mode), c.level);
        for (int y = 1; y <= kSide; ++y)
            for (int x = 1; x <= kSide; ++x) ASSERT_EQ(store.Get(2, x, y), c.expected) << x << "," << y;
    }
}

// Two-tone tests blue first: at or above 180 only red decides, below it green or red.
TEST_P(PalModes, TwoToneFollowsItsTruthTable) {
    struct Row {
        Bgrs input;
        std::uint8_t tone;
    };
    // The rows at 179 and 180 pin the comparison as "at least 180". In {180, 180, 179} blue is
    // bright, so red alone decides and the tone is 0 although green is bright; in {179, 180, 179}
    // blue is just below, so green counts and the tone is 255.
    const Row rows[] = {
        {{100, 100, 100, 3}, 0},   {{100, 100, 200, 3}, 255}, {{100, 200, 100, 3}, 255},
        {{100, 200, 200, 3}, 255}, {{200, 100, 100, 3}, 0},   {{200, 100, 200, 3}, 255},
        {{200, 200, 100, 3}, 0},   {{200, 200, 200, 3}, 255}, {{179, 180, 179, 3}, 255},
        {{180, 180, 179, 3}, 0},   {{179, 179, 179, 3}, 0},   {{180, 0, 180, 3}, 255},
    };
    constexpr int kRows = sizeof rows / sizeof rows[0];
    TestStore store(kRows, 2);  // each row twice, 24 pixels
    store.FillWith(2, [&](int x, int) { return rows[x - 1].input; });
    RunPal(Table(), store, static_cast<int>(PalMode::TwoTone), 0);
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= kRows; ++x) {
            const std::uint8_t t = rows[x - 1].tone;
            // The parentheses around Bgrs{...} keep the macro from splitting its argument at the
            // commas. EXPECT lets the loop go on, so one run lists every wrong row.
            EXPECT_EQ(store.Get(2, x, y), (Bgrs{t, t, t, 3})) << "row " << x - 1;
        }
}

// Every value of each of blue, green and red, the other two on either side of the threshold
// or at the ends, against the rule written out: white when red is bright, or green is bright
// and blue is not.
TEST_P(PalModes, TwoToneDecidesEveryChannelValueByTheThreshold) {
    const std::uint8_t others[] = {0, 179, 180, 255};
    std::vector<Bgrs> inputs;
    for (int k = 0; k < 3; ++k)
        for (int value = 0; value < 256; ++value)
            for (std::uint8_t a : others)
                for (std::uint8_t b : others) {
                    // The spare byte changes with the value (0 gives 0x5A, 0x5A gives 0), so a
                    // routine that writes a constant there, or the tone itself, is caught.
                    Bgrs p{a, b, a, static_cast<std::uint8_t>(value ^ 0x5A)};
                    p[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value);
                    p[static_cast<std::size_t>((k + 1) % 3)] = b;
                    inputs.push_back(p);
                }
    // 3 * 256 * 4 * 4 = 12,288 pixels in one row. A failing pixel number decodes as k * 4096 +
    // value * 16 + 4 * (index of a) + (index of b): 6976 is k = 1, value 180, with a and b both 0.
    const int width = static_cast<int>(inputs.size());
    TestStore store(width, 1);
    store.FillWith(2, [&](int x, int) { return inputs[static_cast<std::size_t>(x - 1)]; });
    RunPal(Table(), store, static_cast<int>(PalMode::TwoTone), 0);
    for (int x = 1; x <= width; ++x) {
        const Bgrs& in = inputs[static_cast<std::size_t>(x - 1)];
        // This is the blue-first rule in another form: bright red gives white whatever blue is,
        // and green counts only while blue is below 180.
        const bool white = in[2] >= 180 || (in[1] >= 180 && in[0] < 180);
        const std::uint8_t t = white ? 255 : 0;
        ASSERT_EQ(store.Get(2, x, 1), (Bgrs{t, t, t, in[3]})) << "pixel " << x - 1;
    }
}

// A store whose pixels all differ, so that a routine writing the wrong pixel shows.
void FillVaried(TestStore& store, int copy, int salt) {
    store.FillWith(copy, [&](int x, int y) {
        // The multipliers are odd, so within a channel no byte repeats in 256 consecutive values
        // of i, far more than the pixels of the stores filled here. With salt 0 the first pixel is
        // {11, 3, 200, 0} and the second {48, 62, 27, 13}. A different salt shifts the sequence,
        // which gives each copy its own contents.
        const int i = (y - 1) * store.Width() + (x - 1) + salt;
        return Bgrs{static_cast<std::uint8_t>(i * 37 + 11), static_cast<std::uint8_t>(i * 59 + 3),
                    static_cast<std::uint8_t>(i * 83 + 200), static_cast<std::uint8_t>(i * 13)};
    });
}

TEST_P(PalModes, LevelZeroLeavesLaneModesUnchanged) {
    // The literal bound stands for the modes that add or subtract the level and must follow the
    // numbering of PalMode. Modes such as Invert change pixels even at level zero and can't be
    // included.
    for (int mode = 0; mode <= 9; ++mode) {
        TestStore store(kSide, kSide);
        FillVaried(store, 2, 0);
        const auto before = store.Copy(2);
        RunPal(Table(), store, mode, 0);
        EXPECT_EQ(store.Copy(2), before) << "mode " << mode;
    }
}

TEST_P(PalModes, InvertTwiceGivesEveryByteBack) {
    TestStore store(7, 3);
    FillVaried(store, 2, 5);
    const auto before = store.Copy(2);
    RunPal(Table(), store, static_cast<int>(PalMode::Invert), 0);
    // Without this check an Invert that did nothing would pass, since the picture would also be
    // equal after two calls.
    EXPECT_NE(store.Copy(2), before);
    RunPal(Table(), store, static_cast<int>(PalMode::Invert), 0);
    EXPECT_EQ(store.Copy(2), before);
}

TEST_P(PalModes, ModesOutsideTheRangeChangeNothing) {
    // The first number past the end, both sides of zero and the extremes of int: a range check
    // that looks at one end only fails here.
    for (int mode : {kPalModeCount, -1, 1000, INT_MIN, INT_MAX}) {
        TestStore store(kSide, kSide);
        FillVaried(store, 2, 0);
        // All the store's bytes are compared, not just copy 2. Level 300 makes a lane mode chosen
        // by mistake visible, which level 0 would not.
        const auto before = store.Bytes();
        RunPal(Table(), store, mode, 300);
        EXPECT_EQ(store.Bytes(), before) << "mode " << mode;
    }
}

// Only copy 2 changes, in every mode.
TEST_P(PalModes, CopiesOneAndThreeStayUntouched) {
    for (int mode = 0; mode < kPalModeCount; ++mode) {
        TestStore store(9, 3);
        // Salts 100, 200 and 300 make the three copies differ, so writing one copy over another
        // can't go unnoticed.
        for (int copy = 1; copy <= 3; ++copy) FillVaried(store, copy, copy * 100);
        const auto first = store.Copy(1), third = store.Copy(3);
        RunPal(Table(), store, mode, 300);
        EXPECT_EQ(store.Copy(1), first) << "mode " << mode;
        EXPECT_EQ(store.Copy(3), third) << "mode " << mode;
    }
}

TEST_P(PalModes, PictureWithoutPixelsIsLeftAlone) {
    for (int mode = 0; mode < kPalModeCount; ++mode) {
        // Nothing is compared for the zero width; the call only has to return.
        TestStore empty(0, 4);
        RunPal(Table(), empty, mode, 5);
        TestStore negative(3, 2);
        FillVaried(negative, 2, 0);
        const auto before = negative.Bytes();
        // The height is changed after the store is built, so six real pixels exist to be compared.
        // A pixel count of 3 * -2 taken as unsigned would be huge.
        negative.args.Height = -2;
        RunPal(Table(), negative, mode, 5);
        EXPECT_EQ(negative.Bytes(), before) << "mode " << mode;
    }
}

// The lambda makes the table's name the suffix of each test name, so the names must be unique and
// made of characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Pal, PalModes, ::testing::ValuesIn(PalPaths()),
                         [](const ::testing::TestParamInfo<PalPath>& info) { return info.param.name; });

}  // namespace
}  // namespace scintara::testing
