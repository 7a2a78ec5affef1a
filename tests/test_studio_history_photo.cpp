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

// `call` run on an engine showing `current`, a working copy the engine gave.
std::pair<Bytes, Bytes> StepOn(const Bytes& current, const EffectCall& call) {
    return Step([&](int x, int y) {
        std::uint32_t word;  // a copy holds the rows bottom-up
        std::memcpy(&word, &current[(static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4], 4);
        return word & 0x00FFFFFFu;
    }, call);
}

double BytesPerPixel(const PictureDifference& difference) {
    return static_cast<double>(difference.Bytes()) / (kWidth * kHeight);
}

// The steps that change every pixel are held in well under two bytes a pixel once compacted;
// the ones that change a few pixels or all alike in a few bytes. Both forms give back the
// same bytes.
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
        PictureDifference difference(before, after);
        for (const bool compacted : {false, true}) {
            SCOPED_TRACE(compacted ? "compacted" : "as made");
            if (compacted) {
                const std::size_t made = difference.Bytes();
                difference.Compact();
                EXPECT_TRUE(difference.Compacted()) << c.name;
                EXPECT_LE(difference.Bytes(), made) << c.name;
                EXPECT_LE(BytesPerPixel(difference), c.maxBytesPerPixel) << c.name;
            }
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
}

// Every-pixel steps undone and redone in turn, a new step recorded after two were undone and
// redone, then one after an undo: the picture is each state's very bytes at every moment, and
// the history holds the newest step as made and every older one compacted.
TEST(StudioHistoryOnAPhotograph, UndoAndRedoInAnyOrderGiveTheSameBytesAndOnlyTheNewestStepIsFast) {
    const EffectCall calls[] = {WithAmount(Operation::PixelEffects, 0, 8), Rotation(30),
                                WithAmount(Operation::PixelEffects, 0, 2), Rotation(-12)};
    std::vector<Bytes> states;
    std::vector<std::size_t> made, compacted;  // what each step holds as made and compacted
    auto next = [&](const EffectCall& call) {
        if (states.empty()) {
            auto [before, after] = Step(Photo, call);
            states.push_back(std::move(before));
            return after;
        }
        return StepOn(states.back(), call).second;
    };
    EditHistory history;
    auto record = [&](const EffectCall& call) {
        Bytes after = next(call);
        PictureDifference difference(states.back(), after);
        made.push_back(difference.Bytes());
        difference.Compact();
        compacted.push_back(difference.Bytes());
        ASSERT_LT(compacted.back(), made.back());  // every-pixel steps: the runs are dropped
        ASSERT_TRUE(history.Record("step", states.back(), after));
        states.push_back(std::move(after));
    };
    auto expectHeld = [&](const char* when) {
        std::size_t bytes = made.back();
        for (std::size_t i = 0; i + 1 < made.size(); ++i) bytes += compacted[i];
        EXPECT_EQ(history.Bytes(), bytes) << when;
    };

    for (const EffectCall& call : calls) {
        record(call);
        expectHeld("recorded");
    }
    Bytes picture = states.back();
    enum Move { kUndo, kRedo };
    for (const Move move : {kUndo, kUndo, kRedo, kRedo, kUndo, kRedo}) {
        if (move == kUndo) history.Undo(picture); else history.Redo(picture);
        ASSERT_EQ(picture, states[history.Done()]) << history.Done();
        expectHeld(move == kUndo ? "undone" : "redone");
    }
    record(Rotation(45));
    expectHeld("recorded after undo and redo");
    picture = states.back();
    history.Undo(picture);
    ASSERT_EQ(picture, states[4]);

    // A new step after an undo ends the redo: the undone newest step goes, the one before it
    // stays compacted and the new one is held as made.
    states.pop_back();
    made.pop_back();
    compacted.pop_back();
    record(WithAmount(Operation::PixelEffects, 0, 4));
    expectHeld("recorded after an undo");
    picture = states.back();
    for (std::size_t done = states.size() - 1; done-- > 0;) {
        history.Undo(picture);
        ASSERT_EQ(picture, states[done]) << done;
    }
    while (history.CanRedo()) {
        history.Redo(picture);
        ASSERT_EQ(picture, states[history.Done()]) << history.Done();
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
        auto [before, after] = step == 0 ? Step(Photo, call) : StepOn(current, call);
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
