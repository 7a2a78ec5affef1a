// The studio's history on the engine's own steps over a photograph-like picture (smooth shading
// with a little grain): every kind of step comes back byte for byte, and steps that change every
// pixel are held tightly enough that 50 of a 12 Mpx picture fit the default budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "app/edit_history.h"
#include "app/effect_call.h"
#include "fixtures.h"

namespace scintara::studio {
namespace {

using scintara::testing::BoundEngine;
using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 400, kHeight = 300;

// Broad shading in each channel plus a grain of a few levels, as a photograph has.
std::uint32_t Photo(int x, int y) {
    auto channel = [&](double fx, double fy, double phase, std::uint32_t seed) {
        const double shade = 128 + 90 * std::sin(x * fx + phase) * std::cos(y * fy - phase);
        std::uint32_t h = (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u) ^ seed;
        h = (h ^ (h >> 13)) * 1274126177u;
        const int grain = static_cast<int>(h >> 31);
        return static_cast<std::uint32_t>(std::clamp(static_cast<int>(shade) + grain, 0, 255));
    };
    return channel(0.011, 0.017, 0.3, 1) << 16 | channel(0.008, 0.013, 1.1, 2) << 8 | channel(0.014, 0.009, 2.0, 3);
}

EffectCall WithAmount(Operation operation, std::int32_t mode, std::int16_t amount) {
    EffectCall call = StartingCall(operation, mode);
    call["Amount"] = amount;
    return call;
}
EffectCall Rotation(float angle) {
    EffectCall call = StartingCall(Operation::Rotate);
    call["Angle"] = angle;
    return call;
}

// `call` run on an engine showing `colourAt`: the working copy before and after it.
std::pair<Bytes, Bytes> Step(const std::function<std::uint32_t(int, int)>& colourAt, const EffectCall& call) {
    BoundEngine bound(kWidth, kHeight, colourAt);
    Run(bound.engine, call);
    return {bound.Copy(3), bound.Copy(2)};
}

double BytesPerPixel(const PictureDifference& difference) {
    return static_cast<double>(difference.Bytes()) / (kWidth * kHeight);
}

// The steps that change every pixel are held in well under two bytes a pixel; the ones that
// change a few pixels or all alike in a few bytes.
TEST(StudioHistoryOnAPhotograph, EveryKindOfStepComesBackExactly) {
    struct Case {
        const char* name;
        EffectCall call;
        double maxBytesPerPixel;
    };
    const Case cases[] = {
        {"blur", WithAmount(Operation::PixelEffects, 0, 8), 1.6},
        {"rotation", Rotation(30), 1.6},
        {"invert", WithAmount(Operation::PaletteEffects, 11, 1), 0.01},
        {"speckle", WithAmount(Operation::ColourEffects, 0, 5), 0.05},
    };
    for (const Case& c : cases) {
        const auto [before, after] = Step(Photo, c.call);
        ASSERT_NE(before, after) << c.name;
        const PictureDifference difference(before, after);
        EXPECT_LE(BytesPerPixel(difference), c.maxBytesPerPixel) << c.name;
        Bytes picture = before;
        difference.Redo(picture);
        EXPECT_EQ(picture, after) << c.name;
        difference.Undo(picture);
        EXPECT_EQ(picture, before) << c.name;
        difference.Undo(picture);  // undone past its start: only the history may forbid that
        difference.Redo(picture);
        EXPECT_EQ(picture, before) << c.name;
    }
}

// 50 steps that each change every pixel, one after the other, within the default budget scaled
// from 12 Mpx to this picture: none is dropped, and undoing all of them gives the first picture.
TEST(StudioHistoryOnAPhotograph, FiftyEveryPixelStepsFitTheBudgetOfTwelveMegapixels) {
    const std::size_t budget = EditHistory::kDefaultBudget / (4000 * 3000 / (kWidth * kHeight));
    EditHistory history(budget);
    std::vector<Bytes> states;
    Bytes current;
    for (int step = 0; step < 50; ++step) {
        const EffectCall call = step % 2 == 0 ? WithAmount(Operation::PixelEffects, 0, 2) : Rotation(7);
        auto [before, after] = step == 0 ? Step(Photo, call) : Step([&](int x, int y) {
            std::uint32_t word;  // a copy holds the rows bottom-up
            std::memcpy(&word, &current[(static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4], 4);
            return word & 0x00FFFFFFu;
        }, call);
        if (step == 0) states.push_back(before);
        ASSERT_EQ(before, states.back()) << step;
        ASSERT_TRUE(history.Record("step", before, after)) << step;
        states.push_back(after);
        current = std::move(after);
    }
    EXPECT_EQ(history.Dropped(), 0u);
    EXPECT_EQ(history.Done(), 50u);
    EXPECT_LE(history.Bytes(), budget);
    Bytes picture = states.back();
    for (std::size_t done = 50; done-- > 0;) {
        history.Undo(picture);
        ASSERT_EQ(picture, states[done]) << done;
    }
}

}  // namespace
}  // namespace scintara::studio
