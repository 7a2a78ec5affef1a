// Copies and draws that follow where the copies differ: long random sequences of engine calls,
// run in step on an engine with dirty tracking and on one without, must leave the same three
// copies and the same control image after every call. A third engine runs them on a control
// that defers draws, bound to a picture in a store block: its image shows store copies without
// pixels of its own, and must still show exactly what the others' images hold.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runtime/dialogs_p.h"
#include "runtime/errors.h"
#include "engine/lens_bound_p.h"
#include "runtime/headless.h"
#include "tests/fixtures.h"

namespace scintara::testing {
namespace {

constexpr int kWidth = 300, kHeight = 220;

rt::Picture Photo(int width, int height, std::uint32_t salt) {
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.push_back(0xFF000000u | ((static_cast<std::uint32_t>(i) + salt) * 2654435761u >> 8));
    return rt::Picture{width, height, std::move(pixels)};
}

// The same picture with its words in a block the store can take over.
rt::Picture InStoreBlock(rt::Picture picture) {
    const std::size_t count = picture.Count();
    std::vector<std::uint8_t> block(count * rt::kStoreBytesPerPixel);
    std::memcpy(block.data() + rt::Picture::StoreBlockOffset(count), picture.pixels.data(), 4 * count);
    picture.pixels = {};
    picture.storeBlock = std::move(block);
    return picture;
}

// What a control's image holds, read without making shown rows its own.
std::vector<std::uint32_t> ImageWords(const rt::PictureControl& box) {
    const rt::Bitmap& image = box.Image();
    const auto width = static_cast<std::size_t>(image.Width()), height = static_cast<std::size_t>(image.Height());
    std::vector<std::uint32_t> words(width * height);
    if (const std::uint8_t* rows = box.ShownRows()) {
        const auto* bottomUp = reinterpret_cast<const std::uint32_t*>(rows);
        for (std::size_t y = 0; y < height; ++y)
            for (std::size_t x = 0; x < width; ++x)
                words[y * width + x] = bottomUp[(height - 1 - y) * width + x] | 0xFF000000u;
    } else {
        std::copy(image.Data(), image.Data() + width * height, words.begin());
    }
    return words;
}

// One engine with its own window and control on the shared host.
struct Side {
    explicit Side(bool tracking, bool defers = false) : box(window) {
        box.SetDefersDraws(defers);
        box.SetPicture(defers ? InStoreBlock(Photo(kWidth, kHeight, 7)) : Photo(kWidth, kHeight, 7));
        engine.SetDirtyTracking(tracking);
        engine.PictureBox(box);
    }
    rt::HeadlessWindow window{"Test window"};
    rt::HeadlessPictureBox box;
    clsASMpic engine;
};

// Both engines, and the calls the sequences draw from. Each call runs on both sides with the
// same arguments; an error must reach both.
class DirtyRegions : public ::testing::Test {
protected:
    DirtyRegions() : scope(host), dialogScope(dialogs) {
        host.loadPicture = [](const std::string& name) {
            if (name == "same.bmp") return Photo(kWidth, kHeight, 99);
            if (name == "small.bmp") return Photo(90, 70, 5);
            rt::Raise(rt::ErrorNumber::FileNotFound);
        };
    }

    // Runs `call` on both sides and checks that both raised the same error or none.
    void Both(const std::string& what, const std::function<void(Side&)>& call) {
        int errors[3] = {0, 0, 0};
        Side* sides[3] = {&tracked, &whole, &deferred};
        for (int i = 0; i < 3; ++i) {
            try {
                call(*sides[i]);
            } catch (const rt::RuntimeError& e) {
                errors[i] = static_cast<int>(e.Number());
            }
        }
        ASSERT_EQ(errors[0], errors[1]) << what;
        ASSERT_EQ(errors[2], errors[1]) << what;
        ExpectSame(what);
    }

    void ExpectSame(const std::string& what) {
        for (const Side* side : {&tracked, &deferred}) {
            const char* name = side == &tracked ? "tracked" : "deferred";
            ASSERT_TRUE(side->engine.Store() == whole.engine.Store()) << name << " copies after " << what;
            const rt::Bitmap& a = side->box.Image();
            const rt::Bitmap& b = whole.box.Image();
            ASSERT_EQ(a.Width(), b.Width()) << what;
            ASSERT_EQ(a.Height(), b.Height()) << what;
            ASSERT_TRUE(ImageWords(side->box) == ImageWords(whole.box)) << name << " image after " << what;
            ASSERT_EQ(side->box.refreshes, whole.box.refreshes) << what;
        }
    }

    // The viewer's mouse-move handler at (x, y).
    static void LensMove(clsASMpic& e, std::int16_t amount, float x, float y) {
        e.UndoLastDontDraw();
        e.AutoDraw(rt::kFalse);
        e.ASM_ColorXEffects(9, 0, amount, rt::Value(x), rt::Value(y));
        e.AutoDraw(rt::kTrue);
    }

    // A pointer position: whole or fractional, inside the picture or beyond its edges.
    float Coordinate(std::mt19937& random, int size) {
        std::uniform_real_distribution<float> at(-140.0f, static_cast<float>(size) + 140.0f);
        const float v = at(random);
        switch (random() % 3) {
            case 0: return std::nearbyint(v);
            case 1: return std::floor(v) + 0.5f;
            default: return v;
        }
    }

    void RunSequence(unsigned seed, int calls) {
        std::mt19937 random(seed);
        ExpectSame("the start");
        const std::int16_t amounts[] = {5, 4, 5, 4, 1, 0, -2, 30};
        for (int i = 0; i < calls; ++i) {
            const unsigned kind = random() % 100;
            const std::string step = "call " + std::to_string(i) + " kind " + std::to_string(kind);
            if (kind < 55) {
                const std::int16_t amount = amounts[random() % std::size(amounts)];
                const float x = Coordinate(random, kWidth), y = Coordinate(random, kHeight);
                Both(step + " lens move", [&](Side& s) { LensMove(s.engine, amount, x, y); });
            } else if (kind < 60) {
                const float x = Coordinate(random, kWidth), y = Coordinate(random, kHeight);
                Both(step + " lens", [&](Side& s) { s.engine.ASM_ColorXEffects(9, 0x123456, 3, rt::Value(x), rt::Value(y)); });
            } else if (kind < 63) {
                Both(step + " UndoLast", [](Side& s) { s.engine.UndoLast(); });
            } else if (kind < 66) {
                Both(step + " UndoLastDontDraw", [](Side& s) { s.engine.UndoLastDontDraw(); });
            } else if (kind < 68) {
                Both(step + " ResetPic", [](Side& s) { s.engine.ResetPic(); });
            } else if (kind < 72) {
                const std::int16_t on = random() % 2 ? rt::kTrue : rt::kFalse;
                Both(step + " AutoDraw", [&](Side& s) { s.engine.AutoDraw(on); });
            } else if (kind < 74) {
                Both(step + " DrawNow", [](Side& s) { s.engine.DrawNow(); });
            } else if (kind < 77) {
                const std::int32_t mode = static_cast<std::int32_t>(random() % 20);
                Both(step + " palette", [&](Side& s) { s.engine.ASM_PalEffects(mode, 3); });
            } else if (kind < 79) {
                Both(step + " incremental palette", [](Side& s) { s.engine.ASM_IncrementalPalEffects(2, 4); });
            } else if (kind < 81) {
                const std::int32_t mode = static_cast<std::int32_t>(random() % 6);
                Both(step + " pixel", [&](Side& s) { s.engine.ASM_PixelEffects(mode, 2); });
            } else if (kind < 83) {
                const std::int16_t angle = static_cast<std::int16_t>(random() % 360);
                const std::int16_t source = random() % 2 ? rt::kTrue : rt::kFalse;
                Both(step + " rotate", [&](Side& s) { s.engine.ASM_Rotate(angle, rt::kFalse, source); });
            } else if (kind < 84) {
                Both(step + " magnify", [](Side& s) { s.engine.ASM_Magnify(15.0f); });
            } else if (kind < 86) {
                const std::int32_t mode = 1 + static_cast<std::int32_t>(random() % 8);
                Both(step + " colour mode", [&](Side& s) { s.engine.ASM_ColorXEffects(mode, 0xFFFFFF, 2); });
            } else if (kind < 88) {
                Both(step + " centre no number", [](Side& s) {
                    s.engine.ASM_ColorXEffects(9, 0, 5, rt::Value("left"), rt::Value(3.0));
                });
            } else if (kind < 89) {
                Both(step + " rebind", [](Side& s) { s.engine.PictureBox(s.box); });
            } else if (kind < 91) {
                const char* names[] = {"same.bmp", "small.bmp", "missing.bmp"};
                const char* name = names[random() % 3];
                Both(step + " open " + name, [&](Side& s) {
                    dialogs.openAnswers.push_back(std::string(name));
                    s.engine.dialogShowOpen();
                });
            } else if (kind < 92) {
                // A binding that fails its depth check leaves the engine without a control.
                Both(step + " failed rebind", [&](Side& s) {
                    host.screen.bitsPerPixel = 24;
                    s.engine.PictureBox(s.box);
                    host.screen.bitsPerPixel = 32;
                });
            } else if (kind < 94) {
                // Someone else draws into the control's image.
                const int x = static_cast<int>(random() % 60), y = static_cast<int>(random() % 60);
                Both(step + " outside write", [&](Side& s) {
                    rt::Bitmap& image = s.box.Image();
                    if (y < image.Height() && x < image.Width()) image.Row(y)[x] = 0xFF0000FFu;
                });
            } else if (kind < 95) {
                Both(step + " edit store", [&](Side& s) { s.engine.EditStore()[4 * (kWidth + 3)] ^= 0x5A; });
            } else if (kind < 96) {
                Both(step + " new picture", [](Side& s) { s.box.SetPicture(Photo(kWidth, kHeight, 3)); });
            } else if (kind < 97) {
                Both(step + " tracking off and back", [](Side& s) {
                    const bool was = s.engine.DirtyTracking();
                    s.engine.SetDirtyTracking(false);
                    s.engine.ASM_ColorXEffects(9, 0, 2, rt::Value(40.0f), rt::Value(40.0f));
                    s.engine.SetDirtyTracking(was);
                });
            } else {
                Both(step + " rebind after failure", [](Side& s) {
                    if (s.engine.PictureBox() == nullptr) s.engine.PictureBox(s.box);
                });
            }
            if (HasFatalFailure()) return;
        }
    }

    rt::HeadlessHost host;
    rt::ScopedHost scope;
    rt::ScriptedDialogs dialogs;
    rt::ScopedDialogs dialogScope;
    Side tracked{true};
    Side whole{false};
    Side deferred{true, true};
};

TEST_F(DirtyRegions, RandomSequencesGiveTheWholeCopyBytes) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RunSequence(seed, 400);
        if (HasFatalFailure()) return;
    }
}

TEST_F(DirtyRegions, LensMovesAloneGiveTheWholeCopyBytes) {
    // The viewer's own pattern, back and forth across the middle and past every edge.
    std::mt19937 random(11);
    for (int i = 0; i < 300; ++i) {
        const float x = Coordinate(random, kWidth), y = Coordinate(random, kHeight);
        const std::int16_t amount = x < kWidth / 2 ? 5 : 4;
        Both("move " + std::to_string(i), [&](Side& s) { LensMove(s.engine, amount, x, y); });
        if (HasFatalFailure()) return;
    }
}

// A control that records the areas it is asked to bring to the screen.
struct AreaBox : rt::HeadlessPictureBox {
    using HeadlessPictureBox::HeadlessPictureBox;
    void RefreshArea(int x, int y, int width, int height) override {
        areas.push_back({x, y, x + width, y + height});
        Refresh();
    }
    std::vector<StoreRect> areas;  // in image coordinates, from the top-left
};

TEST(DirtyRegionsDraw, LensMovesRedrawThePreviousAndTheCurrentLens) {
    BoundEngine b(1, 1, [](int, int) { return 0u; });
    AreaBox box(b.window);
    box.SetPicture(Photo(kWidth, kHeight, 1));
    b.engine.PictureBox(box);
    const auto move = [&](float x, float y) {
        b.engine.UndoLastDontDraw();
        b.engine.AutoDraw(rt::kFalse);
        b.engine.ASM_ColorXEffects(9, 0, 1, rt::Value(x), rt::Value(y));  // radius 24
        b.engine.AutoDraw(rt::kTrue);
    };
    const int refreshes = box.refreshes;
    move(100, 80);
    move(110, 90);
    ASSERT_EQ(box.areas.size(), 2u);
    EXPECT_EQ(box.refreshes, refreshes + 2);
    // Columns x +- 24 (the kernel's column x is the control's x - 1 counting from 0) and rows
    // y +- 24 from the top; the second draw also clears the first lens.
    EXPECT_EQ(box.areas[0], (StoreRect{75, 56, 124, 105}));
    EXPECT_EQ(box.areas[1], (StoreRect{75, 56, 134, 115}));
}

// Every pixel that the colour kernel's mode 9 changes lies inside LensWriteBound, for centres
// whole, on a half, fractional, beyond each edge and not finite, and for every kind of Level.
TEST(DirtyRegionsLensBound, HoldsEveryPixelTheLensChanges) {
    constexpr int w = 150, h = 110;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct Row {
        float x, y;
        std::int32_t level;
        bool inside;  // the whole lens lies inside the picture
    } rows[] = {
        {75, 55, 1, true},      {75.5f, 55.5f, 2, true},  {40.37f, 80.81f, 3, false},
        {0, 0, 1, false},       {-20, 50, 1, false},      {w + 20.0f, 50, 1, false},
        {70, -23.5f, 1, false}, {70, h + 24.4f, 1, false}, {-30, 50, 1, false},
        {w + 30.0f, 50, 1, false}, {60.5f, 30, 0, true},  {60, 30, -3, true},
        {75, 55, 25, false},    {1e30f, 5, 5, false},     {nan, 40, 5, false},
        {20.25f, 90.75f, 5, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "centre " << r.x << ", " << r.y << " level " << r.level);
        TestStore store(w, h);
        // Mid-grey channels change on every hit that can change them (factor above 1).
        store.Fill(2, {100, 120, 140, 0});
        const std::vector<std::uint8_t> before = store.Copy(2);
        store.args.Level = r.level;
        store.args.Mode = 9;
        store.args.Tint = 0;
        ColorXKernel(&store.args, FloatBits(r.x), FloatBits(r.y), 0);
        const StoreRect bound = LensWriteBound(w, h, r.level, r.x, r.y);
        const std::vector<std::uint8_t> after = store.Copy(2);
        StoreRect changed;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                const std::size_t at = 4 * (static_cast<std::size_t>(row) * w + col);
                if (std::equal(&before[at], &before[at] + 4, &after[at])) continue;
                EXPECT_TRUE(col >= bound.x0 && col < bound.x1 && row >= bound.y0 && row < bound.y1)
                    << "column " << col << " row " << row;
                changed = changed.Union({col, row, col + 1, row + 1});
            }
        // Around a lens inside the picture the bound is at most two pixels wider on each side
        // (the rim ring multiplies by 1 and changes nothing).
        if (r.inside) {
            EXPECT_LE(changed.x0 - bound.x0, 2);
            EXPECT_LE(bound.x1 - changed.x1, 2);
            EXPECT_LE(changed.y0 - bound.y0, 2);
            EXPECT_LE(bound.y1 - changed.y1, 2);
        }
    }
}

}  // namespace
}  // namespace scintara::testing
