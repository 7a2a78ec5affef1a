// The studio's history of edits: differences that turn one picture into another and back, and
// the steps kept within a memory budget.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>

#include "app/edit_history.h"

namespace scintara::studio {
namespace {

using Bytes = std::vector<std::uint8_t>;

// `words` 32-bit words of 4 bytes each, word i made from i.
Bytes Picture(std::size_t words) {
    Bytes bytes(words * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4);
    return bytes;
}

void SetWord(Bytes& bytes, std::size_t word, std::uint32_t value) { std::memcpy(&bytes[word * 4], &value, 4); }

// Pictures larger than one chunk of the difference (32768 words), changed in the ways that
// take each kind of run: a whole uniform change, single words, short and long runs of one
// change, changes across a chunk's edge and at both ends, and nothing at all.
TEST(PictureDifference, TurnsEachSideIntoTheOther) {
    constexpr std::size_t kWords = 70001;
    const Bytes before = Picture(kWords);
    struct Case {
        const char* name;
        void (*change)(Bytes&);
    };
    const Case cases[] = {
        {"every word inverted", [](Bytes& b) { for (std::size_t i = 0; i < b.size(); ++i) if (i % 4 != 3) b[i] ^= 0xFF; }},
        {"first and last word", [](Bytes& b) { SetWord(b, 0, 1); SetWord(b, kWords - 1, 2); }},
        {"three equal words, then four", [](Bytes& b) {
             for (std::size_t i = 100; i < 103; ++i) SetWord(b, i, 0xABCDEF);
             for (std::size_t i = 200; i < 204; ++i) SetWord(b, i, 0xABCDEF);
         }},
        {"across a chunk's edge", [](Bytes& b) { for (std::size_t i = 32760; i < 32780; ++i) SetWord(b, i, static_cast<std::uint32_t>(i)); }},
        {"every byte + 40, saturating at 255", [](Bytes& b) { for (auto& v : b) v = static_cast<std::uint8_t>(std::min(255, v + 40)); }},
        {"every byte - 1, wrapping", [](Bytes& b) { for (auto& v : b) v = static_cast<std::uint8_t>(v - 1); }},
        {"a long constant run in the middle of noise", [](Bytes& b) {
             for (std::size_t i = 40000; i < 60000; ++i) SetWord(b, i, i % 3000 < 1500 ? 0x11223344u : static_cast<std::uint32_t>(i * 2654435761u));
         }},
    };
    for (const Case& c : cases) {
        Bytes after = before;
        c.change(after);
        const PictureDifference difference(before, after);
        EXPECT_FALSE(difference.Empty()) << c.name;
        Bytes picture = before;
        difference.Redo(picture);
        EXPECT_EQ(picture, after) << c.name;
        difference.Undo(picture);
        EXPECT_EQ(picture, before) << c.name;
    }
    EXPECT_TRUE(PictureDifference(before, before).Empty());

    // A uniform change and a local one cost a small fraction of the picture.
    Bytes inverted = before;
    for (std::size_t i = 0; i < inverted.size(); ++i) inverted[i] ^= 0xFF;
    EXPECT_LT(PictureDifference(before, inverted).Bytes(), before.size() / 100);
    Bytes brighter = before;
    for (std::size_t i = 0; i < brighter.size(); ++i) brighter[i] = static_cast<std::uint8_t>(brighter[i] + (i % 4 == 1 ? 40 : 0));
    EXPECT_LT(PictureDifference(before, brighter).Bytes(), before.size() / 100);
    Bytes dotted = before;
    SetWord(dotted, 50000, 0);
    EXPECT_LT(PictureDifference(before, dotted).Bytes(), 1000u);

    // A picture of another size is left as it is.
    Bytes other = Picture(10);
    const Bytes kept = other;
    PictureDifference(before, inverted).Redo(other);
    EXPECT_EQ(other, kept);
}

TEST(EditHistory, UndoesAndRedoesStepByStepAndANewStepEndsTheRedo) {
    EditHistory history;
    std::vector<Bytes> states{Picture(5000)};
    for (int step = 0; step < 4; ++step) {
        Bytes next = states.back();
        SetWord(next, static_cast<std::size_t>(step) * 1000, 0xFFu * static_cast<std::uint32_t>(step + 1));
        ASSERT_TRUE(history.Record("step " + std::to_string(step), states.back(), next));
        states.push_back(next);
    }
    EXPECT_FALSE(history.Record("nothing", states.back(), states.back()));
    EXPECT_EQ(history.Names(), (std::vector<std::string>{"step 0", "step 1", "step 2", "step 3"}));

    Bytes picture = states.back();
    for (int done = 3; done >= 0; --done) {
        EXPECT_EQ(history.UndoName(), "step " + std::to_string(done));
        history.Undo(picture);
        EXPECT_EQ(picture, states[done]);
    }
    EXPECT_FALSE(history.CanUndo());
    history.Undo(picture);  // nothing left: no change
    EXPECT_EQ(picture, states[0]);
    history.Redo(picture);
    history.Redo(picture);
    EXPECT_EQ(picture, states[2]);
    EXPECT_EQ(history.Done(), 2u);

    Bytes branch = picture;
    SetWord(branch, 1, 7);
    history.Record("branch", picture, branch);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Names(), (std::vector<std::string>{"step 0", "step 1", "branch"}));
    history.Undo(branch);
    EXPECT_EQ(branch, states[2]);
}

TEST(EditHistory, KeepsTheNewestStepsWithinTheBudgetAndCountsTheDropped) {
    const Bytes before = Picture(20000);
    auto noisy = [&](std::uint32_t seed) {  // every word changed unlike any other step: 80 kB of literals
        Bytes after = before;
        for (std::size_t i = 0; i < 20000; ++i) {
            std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u + seed * 40503u;
            x ^= x >> 15;
            x *= 2246822519u;
            SetWord(after, i, x ^ (x >> 13));
        }
        return after;
    };
    const std::size_t stepBytes = PictureDifference(before, noisy(1)).Bytes();
    EditHistory history(stepBytes * 3 + stepBytes / 2);
    std::vector<Bytes> states{before};
    for (std::uint32_t step = 1; step <= 5; ++step) {
        states.push_back(noisy(step));
        history.Record(std::to_string(step), states[step - 1], states[step]);
        EXPECT_LE(history.Bytes(), history.Budget());
    }
    EXPECT_EQ(history.Names(), (std::vector<std::string>{"3", "4", "5"}));
    EXPECT_EQ(history.Dropped(), 2u);
    Bytes picture = states[5];
    while (history.CanUndo()) history.Undo(picture);
    EXPECT_EQ(picture, states[2]);

    // A step larger than the whole budget is not kept either.
    EditHistory tiny(stepBytes / 2);
    EXPECT_TRUE(tiny.Record("large", before, noisy(9)));
    EXPECT_FALSE(tiny.CanUndo());
    EXPECT_EQ(tiny.Dropped(), 1u);
    EXPECT_EQ(tiny.Bytes(), 0u);

    history.Clear();
    EXPECT_EQ(history.Names().size(), 0u);
    EXPECT_EQ(history.Dropped(), 0u);
}

}  // namespace
}  // namespace scintara::studio
