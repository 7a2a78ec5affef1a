// Every value of a channel through each palette rule, and every grey sum through the grey
// average, on every table. The expected bytes come from the rules as the modes state them,
// pixel by pixel; one store holds one pixel per value, so the vector loops and their tails
// both meet every value.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/test_palette_support.h"

namespace scintara::testing {

using namespace palette;

namespace {

std::uint8_t Saturate(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }
std::uint8_t Wrap(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

bool AllAtMost(const Bgrs& p, int v) { return p[0] <= v && p[1] <= v && p[2] <= v; }
bool AllAtLeast(const Bgrs& p, int v) { return p[0] >= v && p[1] >= v && p[2] >= v; }
Bgrs Grey(const Bgrs& p, std::uint8_t v) { return {v, v, v, p[3]}; }

// Mode `mode` at a level of 0..255 on one pixel, as the mode's summary states it.
Bgrs Expected(PalMode mode, int level, Bgrs p) {
    const auto each = [&](int first, int last, auto op) {
        for (int c = first; c <= last; ++c) p[c] = op(p[c]);
        return p;
    };
    switch (mode) {
        case PalMode::AddRed: return each(2, 2, [&](int v) { return Saturate(v + level); });
        case PalMode::SubRed: return each(2, 2, [&](int v) { return Saturate(v - level); });
        case PalMode::AddGreen: return each(1, 1, [&](int v) { return Saturate(v + level); });
        case PalMode::SubGreen: return each(1, 1, [&](int v) { return Saturate(v - level); });
        case PalMode::AddBlue: return each(0, 0, [&](int v) { return Saturate(v + level); });
        case PalMode::SubBlue: return each(0, 0, [&](int v) { return Saturate(v - level); });
        case PalMode::Brighten: return each(0, 2, [&](int v) { return Saturate(v + level); });
        case PalMode::Darken: return each(0, 2, [&](int v) { return Saturate(v - level); });
        case PalMode::WrapBrighten: return each(0, 2, [&](int v) { return Wrap(v + level); });
        case PalMode::WrapDarken: return each(0, 2, [&](int v) { return Wrap(v - level); });
        case PalMode::Invert: return each(0, 3, [](int v) { return Wrap(255 - v); });
        case PalMode::CrushBlacks: return AllAtMost(p, 24) ? Grey(p, 0) : p;
        case PalMode::CrushWhites: return AllAtLeast(p, 249) ? Grey(p, 255) : p;
        case PalMode::BlackToWhite: return AllAtMost(p, 0) ? Grey(p, 255) : p;
        case PalMode::WhiteToBlack: return AllAtLeast(p, 255) ? Grey(p, 0) : p;
        case PalMode::WhiteOnly: return AllAtLeast(p, 255) ? p : Grey(p, 0);
        case PalMode::BlackOnly: return AllAtMost(p, 0) ? p : Grey(p, 255);
        case PalMode::TwoTone: {
            const bool white = p[0] >= 180 ? p[2] >= 180 : p[1] >= 180 || p[2] >= 180;
            return Grey(p, white ? 255 : 0);
        }
        default: ADD_FAILURE() << "no rule for mode " << static_cast<int>(mode); return p;
    }
}

// Runs `mode` over 256 pixels whose byte `channel` takes every value 0..255 and whose other
// bytes are those of `others`, and compares each pixel with Expected.
void ExpectEveryValue(const PalPath& path, PalMode mode, int level, int channel, Bgrs others) {
    TestStore store(256, 1);
    for (int v = 0; v < 256; ++v) {
        Bgrs p = others;
        p[channel] = static_cast<std::uint8_t>(v);
        store.Set(2, v + 1, 1, p);
    }
    RunPal(*path.table, store, static_cast<int>(mode), level);
    for (int v = 0; v < 256; ++v) {
        Bgrs p = others;
        p[channel] = static_cast<std::uint8_t>(v);
        ASSERT_EQ(store.Get(2, v + 1, 1), Expected(mode, level, p))
            << path.name << " mode " << static_cast<int>(mode) << " level " << level << " channel " << channel
            << " value " << v;
    }
}

class PalEveryByte : public ::testing::TestWithParam<PalPath> {};

TEST_P(PalEveryByte, LaneModesAndInvert) {
    const PalMode modes[] = {PalMode::AddRed,   PalMode::SubRed,   PalMode::AddGreen,     PalMode::SubGreen,
                             PalMode::AddBlue,  PalMode::SubBlue,  PalMode::Brighten,     PalMode::Darken,
                             PalMode::WrapBrighten, PalMode::WrapDarken, PalMode::Invert};
    for (const PalMode mode : modes)
        for (const int level : {0, 1, 100, 255})
            for (int channel = 0; channel < 4; ++channel) ExpectEveryValue(GetParam(), mode, level, channel, {77, 77, 77, 77});
}

// The tone modes around their thresholds: every value in one channel, the other two at values
// on both sides of each threshold.
TEST_P(PalEveryByte, ToneModes) {
    const PalMode modes[] = {PalMode::CrushBlacks, PalMode::CrushWhites, PalMode::BlackToWhite, PalMode::WhiteToBlack,
                             PalMode::WhiteOnly,   PalMode::BlackOnly,   PalMode::TwoTone};
    for (const PalMode mode : modes)
        for (int channel = 0; channel < 3; ++channel)
            for (const std::uint8_t other : {0, 24, 25, 179, 180, 248, 249, 255})
                ExpectEveryValue(GetParam(), mode, 0, channel, {other, other, other, 0x5A});
}

// Grey average: every sum 0..765 of blue, green and red gives floor(sum / 3) in all three.
TEST_P(PalEveryByte, GreyAverageOfEverySum) {
    constexpr int kSums = 766;
    TestStore store(kSums, 1);
    for (int sum = 0; sum < kSums; ++sum) {
        const int blue = std::min(sum, 255), green = std::min(sum - blue, 255), red = sum - blue - green;
        store.Set(2, sum + 1, 1, {Saturate(blue), Saturate(green), Saturate(red), 0x5A});
    }
    RunPal(*GetParam().table, store, static_cast<int>(PalMode::GreyAverage), 0);
    for (int sum = 0; sum < kSums; ++sum) {
        const auto grey = static_cast<std::uint8_t>(sum / 3);
        ASSERT_EQ(store.Get(2, sum + 1, 1), (Bgrs{grey, grey, grey, 0x5A})) << GetParam().name << " sum " << sum;
    }
}

INSTANTIATE_TEST_SUITE_P(Pal, PalEveryByte, ::testing::ValuesIn(PalPaths()),
                         [](const ::testing::TestParamInfo<PalPath>& info) { return info.param.name; });

}  // namespace
}  // namespace scintara::testing
