// The studio's live preview on the engine's one-level history, on a headless control: a
// session of several previews then Apply leaves the same three copies as the engine calls for
// the last values made directly, Cancel and errors bring back the picture from before the
// effect, and with AutoDraw off the session still starts from the current picture. A preview
// of the part the view shows paints there what the whole preview paints, and Apply then
// leaves what the whole preview and Apply leave.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>

#include "app/preview_session.h"
#include "engine/alpha_plane_p.h"
#include "image/regions.h"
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

// The picture's colour at (x, y) as the engine's colour value 0x00BBGGRR.
std::int32_t ColourValueAt(int x, int y) {
    const std::uint32_t rgb = Pattern(x, y);
    return static_cast<std::int32_t>((rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16);
}

struct LargerPicture : BoundEngine {
    LargerPicture() : BoundEngine(61, 47, Pattern) { engine.ASM_PalEffects(11); }  // copy 3 differs
    std::vector<std::uint8_t> All() const { return engine.Store(); }
    // The persistent image's pixels inside `r`, row by row.
    std::vector<std::uint32_t> ShownIn(image::Rect r) const {
        std::vector<std::uint32_t> pixels;
        for (int y = r.y; y < r.y + r.height; ++y)
            pixels.insert(pixels.end(), box.Image().Row(y) + r.x, box.Image().Row(y) + r.x + r.width);
        return pixels;
    }
};

// A session on LargerPicture, with alpha carried beside it or without.
struct Previewed {
    explicit Previewed(bool withAlpha)
        : alpha(withAlpha ? std::make_unique<AlphaPlane>(picture.box, 61, 47, Alphas()) : nullptr),
          session(picture.engine, alpha.get()) {}
    static std::vector<std::uint8_t> Alphas() {
        std::vector<std::uint8_t> alphas(61 * 47);
        for (std::size_t i = 0; i < alphas.size(); ++i) alphas[i] = static_cast<std::uint8_t>(i * 37 % 251);
        return alphas;
    }
    // Both engines' stores, one after the other.
    std::vector<std::uint8_t> All() const {
        std::vector<std::uint8_t> all = picture.All();
        if (alpha) all.insert(all.end(), alpha->Engine().Store().begin(), alpha->Engine().Store().end());
        return all;
    }
    // The colours shown in `r`, then the alpha.
    std::vector<std::uint32_t> ShownIn(image::Rect r) const {
        std::vector<std::uint32_t> shown = picture.ShownIn(r);
        for (int y = r.y; alpha && y < r.y + r.height; ++y)
            shown.insert(shown.end(), alpha->Control().Image().Row(y) + r.x, alpha->Control().Image().Row(y) + r.x + r.width);
        return shown;
    }

    LargerPicture picture;
    std::unique_ptr<AlphaPlane> alpha;
    PreviewSession session;
};

TEST(StudioPreview, APartOfThePictureShowsWhatTheWholePreviewShowsThereAndApplyRunsItWhole) {
    struct Row {
        const char* name;
        EffectCall call;
        bool part;  // whether the first view below is computed alone
    };
    auto with = [](Operation operation, std::int32_t mode,
                   std::initializer_list<std::pair<const char*, std::optional<double>>> values) {
        EffectCall call = Call(operation, mode);
        for (const auto& [name, value] : values) call[name] = value;
        return call;
    };
    const double marked = ColourValueAt(20, 12);
    const std::vector<Row> rows = {
        {"brighten", with(Operation::PaletteEffects, 6, {{"Amount", 40}}), true},
        {"noise", with(Operation::PaletteEffects, 10, {{"Amount", 3}}), true},
        {"incremental noise", with(Operation::IncrementalPaletteEffects, 10, {{"Amount", 3}}), true},
        {"horizontal lines", with(Operation::ColourEffects, 1, {{"colorX", 0x00FF00}, {"Amount", 3}}), true},
        {"dot grid", with(Operation::ColourEffects, 3, {{"colorX", 0x0000FF}, {"Amount", 4}}), true},
        // A small halo reads around what it shows; one whose blends can chain reads everything
        // left of and below it, most of this picture.
        {"halo", with(Operation::ColourEffects, 4, {{"colorX", marked}, {"Amount", 3}}), true},
        {"chained halo", with(Operation::ColourEffects, 4, {{"colorX", marked}, {"Amount", 16}}), false},
        {"streak up", with(Operation::ColourEffects, 5, {{"colorX", marked}, {"Amount", 4}}), true},
        {"glow lens", with(Operation::ColourEffects, 9, {{"Amount", 1}, {"centerX", 20}, {"centerY", 15}}), true},
        {"blur", with(Operation::PixelEffects, 0, {{"Amount", 8}}), true},
        {"edges in the background colour", with(Operation::PixelEffects, 1, {{"colorX", std::nullopt}}), true},
        {"diagonal edge", with(Operation::PixelEffects, 2, {{"colorX", 0x000030}}), true},
        {"row wave", with(Operation::PixelEffects, 3, {{"Amount", 2}}), true},
        {"relief", with(Operation::PixelEffects, 4, {}), true},
        {"swirl", with(Operation::PixelEffects, 5, {{"Amount", 2}}), true},
        {"smooth turn about a point",
         with(Operation::Rotate, -1, {{"Angle", 30}, {"AntiAlias", rt::kTrue}, {"centerX", 20}, {"centerY", 15}}), true},
        {"nearest turn", with(Operation::Rotate, -1, {{"Angle", -100}, {"AntiAlias", rt::kFalse}}), true},
        {"turn of the original", with(Operation::Rotate, -1, {{"Angle", 90}, {"SourcePic", rt::kTrue}}), true},
        {"no turn", with(Operation::Rotate, -1, {{"Angle", 0}}), false},
        {"smooth zoom", with(Operation::Magnify, -1, {{"Factor", 3.5}, {"AntiAlias", rt::kTrue}, {"colorX", 0x112233}}),
         true},
        {"nearest zoom out", with(Operation::Magnify, -1, {{"Factor", 0.6}, {"centerX", 10}}), true},
    };
    // Views of the picture and where scrolling takes each: inside, along the edges, one row
    // and one column.
    const std::vector<std::pair<image::Rect, image::Rect>> views = {
        {{5, 4, 23, 17}, {12, 9, 23, 17}},
        {{38, 30, 23, 17}, {30, 30, 23, 17}},
        {{0, 20, 61, 1}, {0, 0, 61, 3}},
        {{30, 0, 1, 47}, {29, 0, 3, 47}},
    };
    for (const bool withAlpha : {false, true}) {
        for (const Row& row : rows) {
            for (std::size_t v = 0; v < views.size(); ++v) {
                const auto& [first, scrolled] = views[v];
                SCOPED_TRACE(::testing::Message() << row.name << ", view " << v << (withAlpha ? ", with alpha" : ""));
                Previewed whole(withAlpha), part(withAlpha);
                whole.session.Preview(row.call);
                const std::vector<std::uint8_t> before = part.All();
                part.session.Preview(row.call, first);
                // The alpha's blur is the rounded mean of the pixels it mixes, which no region call makes.
                const bool blurOfAlpha = withAlpha && std::string_view(row.name) == "blur";
                if (v == 0) {
                    EXPECT_EQ(part.session.OfPart(), row.part && !blurOfAlpha);
                }
                if (part.session.OfPart()) {
                    EXPECT_EQ(part.All(), before) << "the copies stay as they were";
                }
                EXPECT_EQ(part.ShownIn(first), whole.ShownIn(first));
                part.session.Show(scrolled);
                EXPECT_EQ(part.ShownIn(scrolled), whole.ShownIn(scrolled));
                whole.session.Apply();
                part.session.Apply();
                EXPECT_EQ(part.All(), whole.All());
                EXPECT_EQ(part.ShownIn({0, 0, 61, 47}), whole.ShownIn({0, 0, 61, 47}));
            }
        }
    }
}

// The preview stays whole while it cannot be had by a part: the view shows the whole picture,
// AutoDraw is off, the speckles' places come from the clock, the part would read more than
// half of what the whole call writes (the picture, or the square a glow lens reaches), or the
// values are ones the engine refuses (the error then comes from the engine, as
// before).
TEST(StudioPreview, APreviewStaysWholeWhereAPartDoesNotPayOrCannotSay) {
    const image::Rect small{5, 4, 10, 10};
    {
        LargerPicture p;
        PreviewSession session(p.engine);
        session.Preview(Call(Operation::PaletteEffects, 11), image::Rect{0, 0, 61, 47});
        EXPECT_FALSE(session.OfPart());
    }
    {
        LargerPicture p;
        p.engine.AutoDraw(rt::kFalse);
        PreviewSession session(p.engine);
        session.Preview(Call(Operation::PaletteEffects, 11), small);
        EXPECT_FALSE(session.OfPart());
    }
    {
        LargerPicture p;
        PreviewSession session(p.engine);
        EffectCall speckles = Call(Operation::ColourEffects, 0);
        speckles["Amount"] = 2;
        session.Preview(speckles, small);
        EXPECT_FALSE(session.OfPart());
    }
    {
        // A lens of radius 24 about (20, 15) writes under 45 x 40 pixels (the picture's corner
        // clips its square): a 30 x 30 view reads more than half of that, a 20 x 20 one less.
        LargerPicture p;
        PreviewSession session(p.engine);
        EffectCall lens = Call(Operation::ColourEffects, 9);
        lens["Amount"] = 1;
        lens["centerX"] = 20;
        lens["centerY"] = 15;
        session.Preview(lens, image::Rect{0, 0, 30, 30});
        EXPECT_FALSE(session.OfPart());
        session.Preview(lens, image::Rect{0, 0, 20, 20});
        EXPECT_TRUE(session.OfPart());
    }
    {
        // A small view reads little; scrolling over most of the picture at once runs it whole.
        LargerPicture p;
        PreviewSession session(p.engine);
        session.Preview(Call(Operation::PaletteEffects, 11), small);
        EXPECT_TRUE(session.OfPart());
        session.Show({0, 0, 61, 40});
        EXPECT_FALSE(session.OfPart());
        LargerPicture direct;
        direct.engine.ASM_PalEffects(11);
        EXPECT_EQ(p.All(), direct.All());
    }
    {
        LargerPicture p;
        PreviewSession session(p.engine);
        const std::vector<std::uint8_t> before = p.All();
        EffectCall loud = Call(Operation::PaletteEffects, 6);
        loud["Amount"] = 40000;
        EXPECT_THROW(session.Preview(loud, small), rt::RuntimeError);
        EXPECT_FALSE(session.Previewed());
        EXPECT_EQ(p.All(), before);
    }
}

// ASM_Rotate by 0 degrees returns before its frame and draws nothing; the picture from before
// the effect, back in the working copy, is what the preview must show.
TEST(StudioPreview, ATurnByNoDegreesShowsThePictureFromBeforeTheEffect) {
    for (const std::optional<image::Rect> view : {std::optional<image::Rect>(), std::optional<image::Rect>({5, 4, 23, 17})}) {
        LargerPicture p;
        const std::vector<std::uint32_t> before = p.ShownIn({0, 0, 61, 47});
        PreviewSession session(p.engine);
        EffectCall turn = Call(Operation::Rotate);
        turn["Angle"] = 10;
        session.Preview(turn, view);
        ASSERT_NE(p.ShownIn({0, 0, 61, 47}), before);
        turn["Angle"] = 0;
        session.Preview(turn, view);
        EXPECT_EQ(p.ShownIn({0, 0, 61, 47}), before) << view.has_value();
    }
}

}  // namespace
}  // namespace scintara::studio
