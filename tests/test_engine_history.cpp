// Drawing, auto-draw and the one-level history: every operation's effect on the copies and the
// screen, and the effect-method frame around a kernel.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "runtime/errors.h"

namespace scintara::testing {
namespace {

// Puts a recognisable value into one pixel of copy n (and of no other copy).
void Mark(BoundEngine& b, int n, std::uint8_t value) {
    auto& store = b.engine.EditStore();
    store[(n - 1) * store.size() / 3] = value;  // blue of the bottom-left pixel
}
std::uint8_t MarkOf(const BoundEngine& b, int n) { return b.Copy(n)[0]; }
// Blue of the bottom-left pixel as the control shows it.
std::uint8_t ShownMark(const BoundEngine& b) { return b.Shown(0, b.box.Image().Height() - 1) & 0xFF; }

struct HistoryCase {
    const char* name;
    std::function<void(clsASMpic&)> operation;
    std::array<std::uint8_t, 3> copiesAfter;  // marks of copies 1, 2, 3
    int shown;                                // mark on screen, or -1 when nothing is drawn
};

TEST(EngineHistory, EachOperationMovesCopiesAndDrawsAsDocumented) {
    // Before each operation: copy 1 holds 1, copy 2 holds 2, copy 3 holds 3.
    const HistoryCase cases[] = {
        {"UndoLast", [](clsASMpic& e) { e.UndoLast(); }, {1, 3, 3}, 3},
        {"UndoLastDontDraw", [](clsASMpic& e) { e.UndoLastDontDraw(); }, {1, 3, 3}, -1},
        {"ResetPic", [](clsASMpic& e) { e.ResetPic(); }, {1, 1, 1}, 1},
        {"DrawNow", [](clsASMpic& e) { e.DrawNow(); }, {1, 2, 3}, 2},
        {"AutoDraw on", [](clsASMpic& e) { e.AutoDraw(rt::kTrue); }, {1, 2, 3}, 2},
        {"AutoDraw 1", [](clsASMpic& e) { e.AutoDraw(1); }, {1, 2, 3}, 2},
        {"AutoDraw off", [](clsASMpic& e) { e.AutoDraw(rt::kFalse); }, {1, 2, 2}, -1},
        {"effect, AutoDraw on", [](clsASMpic& e) { e.ASM_PalEffects(-1); }, {1, 2, 2}, 2},
        {"effect, AutoDraw off",
         [](clsASMpic& e) {
             e.AutoDraw(rt::kFalse);
             e.ASM_PalEffects(-1);
         },
         {1, 2, 2}, -1},
    };
    for (const HistoryCase& c : cases) {
        BoundEngine b(2, 2, [](int, int) { return 0x00000000u; });
        Mark(b, 1, 1);
        Mark(b, 2, 2);
        Mark(b, 3, 3);
        const int refreshes = b.box.refreshes;
        c.operation(b.engine);
        EXPECT_EQ(MarkOf(b, 1), c.copiesAfter[0]) << c.name;
        EXPECT_EQ(MarkOf(b, 2), c.copiesAfter[1]) << c.name;
        EXPECT_EQ(MarkOf(b, 3), c.copiesAfter[2]) << c.name;
        if (c.shown < 0) {
            EXPECT_EQ(b.box.refreshes, refreshes) << c.name;
            EXPECT_EQ(ShownMark(b), 0) << c.name;
        } else {
            EXPECT_EQ(b.box.refreshes, refreshes + 1) << c.name;
            EXPECT_EQ(ShownMark(b), c.shown) << c.name;
        }
        EXPECT_TRUE(b.host.messages.empty()) << c.name;
    }
}

TEST(EngineHistory, AutoDrawKeepsTheAssignedValue) {
    BoundEngine b(1, 1, [](int, int) { return 0u; });
    b.engine.AutoDraw(1);
    EXPECT_EQ(b.engine.AutoDraw(), 1);
    b.engine.AutoDraw(0);
    EXPECT_EQ(b.engine.AutoDraw(), 0);
}

TEST(EngineHistory, UndoTwiceEqualsOnceAndResetThenUndoShowsPristine) {
    BoundEngine b(2, 1, [](int, int) { return 0u; });
    Mark(b, 2, 2);
    Mark(b, 3, 3);
    b.engine.UndoLast();
    b.engine.UndoLast();
    EXPECT_EQ(MarkOf(b, 2), 3);
    Mark(b, 2, 9);
    b.engine.ResetPic();
    b.engine.UndoLast();
    EXPECT_EQ(MarkOf(b, 2), 0);
    EXPECT_EQ(ShownMark(b), 0);
}

TEST(EngineHistory, SecondCheckpointMovesTheUndoPoint) {
    BoundEngine b(1, 1, [](int, int) { return 0u; });
    b.engine.AutoDraw(0);
    Mark(b, 2, 5);  // an edit between the two switches
    b.engine.AutoDraw(0);
    Mark(b, 2, 6);
    b.engine.UndoLast();
    EXPECT_EQ(MarkOf(b, 2), 5);
}

TEST(EngineHistory, DrawNowYieldsToPendingEvents) {
    BoundEngine b(1, 1, [](int, int) { return 0u; });
    b.engine.DrawNow();
    b.engine.DrawNow();
    EXPECT_EQ(b.host.doEventsCalls, 2);
}

TEST(EngineHistory, UnguardedMembersRaiseWithoutControlOrStore) {
    rt::HeadlessHost host;
    rt::ScopedHost scope(host);
    clsASMpic engine;
    auto errorOf = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const rt::RuntimeError& e) {
            return static_cast<int>(e.Number());
        }
        return 0;
    };
    EXPECT_EQ(errorOf([&] { engine.AutoDraw(rt::kTrue); }), 91);
    EXPECT_EQ(engine.AutoDraw(), rt::kTrue);
    EXPECT_EQ(errorOf([&] { engine.AutoDraw(rt::kFalse); }), 9);  // no store to checkpoint
    EXPECT_EQ(engine.AutoDraw(), rt::kFalse);                     // stored before the failure
    EXPECT_EQ(errorOf([&] { engine.DrawNow(); }), 91);
    EXPECT_TRUE(host.messages.empty());
}

#if GTEST_HAS_DEATH_TEST  // not under WebAssembly, which cannot start a process
// Binds a 1 x 1 control whose drawing fails, then draws.
void DrawIntoFailingControl() {
    rt::HeadlessHost host(rt::HeadlessHost::Messages::PrintToStderr);
    rt::ScopedHost scope(host);
    rt::HeadlessWindow window;
    rt::HeadlessPictureBox box(window);
    box.SetPicture(rt::Picture{1, 1, {0xFF000000u}});
    clsASMpic engine;
    engine.PictureBox(box);
    box.hDC()->failDrawing = true;
    engine.DrawNow();
    std::fprintf(stderr, "still running\n");
}

TEST(EngineHistoryDeathTest, FailedDrawShowsBlitErrorAndEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DrawIntoFailingControl(), ::testing::ExitedWithCode(1), "^\\[clsASM\\] Blit Error\n$");
}
#endif

}  // namespace
}  // namespace scintara::testing
