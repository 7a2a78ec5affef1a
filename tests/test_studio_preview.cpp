// The studio's live preview on the engine's one-level history, on a headless control: a
// session of several previews then Apply leaves the same three copies as the engine calls for
// the last values made directly, Cancel and errors bring back the picture from before the
// effect, and with AutoDraw off the session still starts from the current picture.
#include <gtest/gtest.h>

#include <functional>

#include "app/preview_session.h"
#include "fixtures.h"
#include "runtime/errors.h"

namespace scintara::studio {
namespace {

using scintara::testing::BoundEngine;

std::uint32_t Pattern(int x, int y) {
    return static_cast<std::uint32_t>((x * 37 + y * 11) & 0xFF) << 16 |
           static_cast<std::uint32_t>((x * 5 + y * 29) & 0xFF) << 8 |
           static_cast<std::uint32_t>((x * y * 3 + 60) & 0xFF);
}

struct Picture : BoundEngine {
    Picture() : BoundEngine(9, 7, Pattern) {}
    std::vector<std::uint8_t> All() const { return engine.Store(); }
};

EffectCall Call(Operation operation, std::int32_t mode = 0) { return StartingCall(operation, mode); }

TEST(StudioPreview, PreviewsThenApplyEqualTheDirectCallOfTheLastValues) {
    struct Row {
        const char* name;
        EffectCall first, last;
        std::function<void(clsASMpic&)> direct;  // the engine call for `last`, spelt out
    };
    std::vector<Row> rows;
    {
        EffectCall first = Call(Operation::PaletteEffects, 0), last = first;
        last["Amount"] = 90;
        rows.push_back({"palette add red", first, last, [](clsASMpic& e) { e.ASM_PalEffects(0, 90); }});
    }
    {
        EffectCall first = Call(Operation::IncrementalPaletteEffects, 10), last = first;
        last["Amount"] = 3;
        rows.push_back({"incremental noise", first, last, [](clsASMpic& e) { e.ASM_IncrementalPalEffects(10, 3); }});
    }
    {
        EffectCall first = Call(Operation::ColourEffects, 9), last = first;
        last["colorX"] = 0x00FF00;
        last["Amount"] = 2;
        last["centerX"] = 3;
        last["centerY"] = 2;
        rows.push_back({"glow lens with a centre", first, last,
                        [](clsASMpic& e) { e.ASM_ColorXEffects(9, 0x00FF00, 2, rt::Value(3.0f), rt::Value(2.0f)); }});
    }
    {
        // The background reaches the colour effects as the control's BackColor.
        EffectCall first = Call(Operation::ColourEffects, 1), last = first;
        last["colorX"] = std::nullopt;
        last["Amount"] = 2;
        rows.push_back({"lines in the background colour", first, last,
                        [](clsASMpic& e) { e.ASM_ColorXEffects(1, 0x00C0C0C0, 2); }});
    }
    {
        EffectCall first = Call(Operation::PixelEffects, 1), last = first;
        last["colorX"] = 0x000030;
        rows.push_back({"edge detect with a colour", first, last,
                        [](clsASMpic& e) { e.ASM_PixelEffects(1, 1, 0x000030); }});
    }
    {
        EffectCall first = Call(Operation::Rotate), last = first;
        first["Angle"] = 10;
        last["Angle"] = 30;
        last["AntiAlias"] = rt::kTrue;
        last["SourcePic"] = rt::kFalse;
        last["centerX"] = 2;
        last["centerY"] = 5;
        rows.push_back({"rotation smooth about a centre", first, last, [](clsASMpic& e) {
                            e.ASM_Rotate(30, rt::kTrue, rt::kFalse, -1, rt::Value(2.0f), rt::Value(5.0f));
                        }});
    }
    {
        EffectCall first = Call(Operation::Magnify), last = first;
        last["Factor"] = 3.5;
        last["AntiAlias"] = rt::kTrue;
        last["colorX"] = 0x112233;
        rows.push_back({"magnifier", first, last, [](clsASMpic& e) {
                            e.ASM_Magnify(3.5f, std::nullopt, std::nullopt, rt::kTrue, 0x112233);
                        }});
    }
    for (const Row& row : rows) {
        Picture studio, direct;
        studio.engine.ASM_PalEffects(11);  // an earlier change, so copy 3 starts different
        direct.engine.ASM_PalEffects(11);
        PreviewSession session(studio.engine);
        session.Preview(row.first);
        session.Preview(row.last);
        session.Apply();
        row.direct(direct.engine);
        EXPECT_EQ(studio.All(), direct.All()) << row.name;
        EXPECT_EQ(studio.box.Image().Row(3)[4], direct.box.Image().Row(3)[4]) << row.name;
    }
}

TEST(StudioPreview, CancelAndErrorsBringBackThePictureFromBeforeTheEffect) {
    Picture p;
    p.engine.ASM_PalEffects(7, 40);
    const std::vector<std::uint8_t> before = p.Copy(2);
    const std::uint32_t shownBefore = p.Shown(4, 3);

    // A rotation of the pristine copy makes no backup of its own.
    EffectCall turn = Call(Operation::Rotate);
    turn["Angle"] = 90;
    PreviewSession cancelled(p.engine);
    cancelled.Preview(turn);
    cancelled.Preview(Call(Operation::PixelEffects, 4));
    ASSERT_NE(p.Copy(2), before);
    cancelled.Cancel();
    EXPECT_EQ(p.Copy(2), before);
    EXPECT_EQ(p.Copy(3), before);
    EXPECT_EQ(p.Shown(4, 3), shownBefore);

    // Angle + 360 overflows 16 bits above 32407: first and later previews alike.
    EffectCall overflowing = Call(Operation::Rotate);
    overflowing["Angle"] = 32408;
    for (int earlierPreviews : {0, 1}) {
        PreviewSession session(p.engine);
        if (earlierPreviews) session.Preview(Call(Operation::PaletteEffects, 11));
        try {
            session.Preview(overflowing);
            ADD_FAILURE() << "no error";
        } catch (const rt::RuntimeError& error) {
            EXPECT_EQ(error.Number(), rt::ErrorNumber::Overflow);
        }
        EXPECT_FALSE(session.Previewed());
        EXPECT_EQ(p.Copy(2), before) << earlierPreviews;
        EXPECT_EQ(p.Shown(4, 3), shownBefore) << earlierPreviews;
    }
}

// With AutoDraw off the engine makes no backup around an effect, so the backup may be older
// than the working copy; the session must not fall back to it.
TEST(StudioPreview, WithAutoDrawOffTheSessionStartsFromTheCurrentPicture) {
    Picture p;
    p.engine.AutoDraw(rt::kFalse);
    p.engine.ASM_PalEffects(11);  // only in copy 2: copy 3 still holds the picture before it
    const std::vector<std::uint8_t> current = p.Copy(2);
    ASSERT_NE(p.Copy(3), current);

    PreviewSession session(p.engine);
    session.Preview(Call(Operation::PaletteEffects, 6));
    EffectCall darker = Call(Operation::PaletteEffects, 7);
    darker["Amount"] = 20;
    session.Preview(darker);
    Picture direct;
    direct.engine.AutoDraw(rt::kFalse);
    direct.engine.ASM_PalEffects(11);
    direct.engine.ASM_PalEffects(7, 20);
    EXPECT_EQ(p.Copy(2), direct.Copy(2));
    session.Cancel();
    EXPECT_EQ(p.Copy(2), current);
}

}  // namespace
}  // namespace scintara::studio
