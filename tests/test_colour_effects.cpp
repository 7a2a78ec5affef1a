// ASM_ColorXEffects on a bound engine: the call words each mode receives, default centres,
// speckle counts, errors and their effect on the frame, reseeding, the viewer's mouse-move
// sequence, and the scintara-fx statement end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/errors.h"
#include "runtime/random_p.h"
#include "temp_folder.h"
#include "test_colour_support.h"

namespace scintara::testing {
namespace {

std::uint32_t Pattern(int x, int y) {
    const std::uint32_t h = static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u;
    return h & 0x00FFFFFFu;
}

// A kernel-level store holding the engine's three copies.
TestStore StoreOf(const BoundEngine& b) {
    TestStore store(b.engine.Width(), b.engine.Height());
    std::copy(b.engine.Store().begin(), b.engine.Store().end(), store.Bytes().begin());
    return store;
}

// Each mode reaches the kernel with the documented call words: 2.0 and 3.0 for modes 1-3,
// 0.9 and 0.1 for modes 4-8, the centre as floats for mode 9 (W \ 2 and H \ 2 when omitted,
// text converted as numbers are).
TEST(ColourEffects, EachModeGetsItsCallWords) {
    struct Row {
        std::int32_t opCode, colorX;
        std::optional<std::int16_t> amount;
        std::optional<rt::Value> centerX, centerY;
        std::int32_t level;
        float posX, posY;
    } rows[] = {
        {1, Rgb(1, 2, 3), 4, {}, {}, 4, 2.0f, 3.0f},
        {3, -1, {}, {}, {}, 1, 2.0f, 3.0f},
        {4, 0, 2, {}, {}, 2, 0.9f, 0.1f},
        {5, 0, 16, {}, {}, 16, 0.9f, 0.1f},
        {8, 0, 3, {}, {}, 3, 0.9f, 0.1f},
        {9, 0, 1, 12.0, 9.0, 1, 12.0f, 9.0f},
        {9, Rgb(9, 8, 7), {}, {}, {}, 1, 20.0f, 15.0f},  // 41 \ 2, 31 \ 2
        {9, 0, {}, rt::Value(" 7.5 "), rt::Value("&H10"), 1, 7.5f, 16.0f},
        {9, 0, -2, 30.0, 2.0, -2, 30.0f, 2.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "OpCode " << r.opCode << " L " << r.level);
        BoundEngine b(41, 31, [](int x, int y) { return (x / 3 + y) % 4 == 0 ? 0u : Pattern(x, y); });
        TestStore expected = StoreOf(b);
        RunColourKernel(expected, r.opCode, r.level, r.colorX, r.posX, r.posY);
        b.engine.ASM_ColorXEffects(r.opCode, r.colorX, r.amount, r.centerX, r.centerY);
        EXPECT_EQ(b.Copy(2), expected.Copy(2));
        EXPECT_EQ(b.engine.Args().Level, r.level);
        EXPECT_EQ(b.engine.Args().Tint, r.colorX);
        EXPECT_EQ(b.engine.Args().Mode, r.opCode);
    }
}

// The lens centre (X, Y) in control pixels is the control's pixel (X − 1, Y) counted from 0.
TEST(ColourEffects, LensCentreInControlPixels) {
    BoundEngine b(40, 30, [](int, int) { return 0x00406080u; });
    b.engine.ASM_ColorXEffects(9, 0, 1, 20.0, 10.0);
    EXPECT_EQ(b.Shown(19, 10), 0x00406080u);
    for (const auto& [x, y] : {std::pair{18, 10}, {20, 10}, {19, 9}, {19, 11}, {18, 9}, {20, 11}})
        EXPECT_EQ(b.Shown(x, y), 0u) << x << ", " << y;
}

// Mode 0 calls the kernel Amount × 20 times; none for Amount <= 0.
TEST(ColourEffects, SpeckleCount) {
    for (const std::int16_t amount : {3, 0, -5}) {
        BoundEngine b(200, 200, [](int, int) { return 0x00FFFFFFu; });
        b.engine.ASM_ColorXEffects(0, 0, amount);
        TestStore store = StoreOf(b);
        std::size_t painted = 0;
        for (int y = 1; y <= 200; ++y)
            for (int x = 1; x <= 200; ++x) painted += store.Get(2, x, y) == Bgrs{0, 0, 0, 0};
        if (amount > 0) {  // 60 draws over 40,000 pixels: a repeat or two at most
            EXPECT_LE(painted, 60u);
            EXPECT_GE(painted, 55u);
        } else {
            EXPECT_EQ(painted, 0u) << amount;
        }
    }
    BoundEngine b(8, 8, [](int, int) { return 0x00FFFFFFu; });
    EXPECT_NO_THROW(b.engine.ASM_ColorXEffects(0, 0, 1638));  // 32,760 calls
}

// Errors in the kernel step reach the caller after the backup and before any kernel call,
// with no redraw; an unknown OpCode calls nothing but still backs up and redraws.
TEST(ColourEffects, ErrorsAndUnknownModesKeepTheFrame) {
    struct Row {
        const char* name;
        std::int32_t opCode;
        std::int16_t amount;
        std::optional<rt::Value> centerX, centerY;
        std::optional<rt::ErrorNumber> error;
    } rows[] = {
        {"speckle 1639", 0, 1639, {}, {}, rt::ErrorNumber::Overflow},
        {"speckle -1639", 0, -1639, {}, {}, rt::ErrorNumber::Overflow},
        {"centre text", 9, 5, rt::Value("left"), 3.0, rt::ErrorNumber::TypeMismatch},
        {"centre beyond float", 9, 5, 3.0, 1e39, rt::ErrorNumber::Overflow},
        {"OpCode 10", 10, 5, {}, {}, {}},
        {"OpCode -1", -1, 5, rt::Value("ignored"), {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        BoundEngine b(6, 5, Pattern);
        auto& store = b.engine.EditStore();
        store[2 * store.size() / 3] ^= 0xFF;  // copy 3 differs from copy 2 until a backup
        const std::vector<std::uint8_t> working = b.Copy(2);
        const int refreshes = b.box.refreshes;
        if (r.error) {
            try {
                b.engine.ASM_ColorXEffects(r.opCode, 0, r.amount, r.centerX, r.centerY);
                ADD_FAILURE() << "no error";
            } catch (const rt::RuntimeError& e) {
                EXPECT_EQ(e.Number(), *r.error);
            }
        } else {
            b.engine.ASM_ColorXEffects(r.opCode, 0, r.amount, r.centerX, r.centerY);
        }
        EXPECT_EQ(b.Copy(2), working);
        EXPECT_EQ(b.Copy(3), working);
        EXPECT_EQ(b.box.refreshes, refreshes + (r.error ? 0 : 1));
    }
}

// Every call reseeds from the clock, whatever the mode; without a control nothing happens.
TEST(ColourEffects, ReseedsOnEveryBoundCall) {
    rt::Rnd(-1.0f);  // a fixed state
    const float first = rt::Rnd();

    rt::HeadlessHost host;
    rt::ScopedHost scope(host);
    clsASMpic unbound;
    rt::Rnd(-1.0f);
    unbound.ASM_ColorXEffects(9, 0);
    EXPECT_EQ(rt::Rnd(), first);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "You must assign a picturebox to the class first!");

    BoundEngine b(4, 4, Pattern);
    rt::Rnd(-1.0f);
    b.engine.ASM_ColorXEffects(10, 0);
    EXPECT_NE(rt::Rnd(), first);
}

// The viewer's mouse move: restore, checkpoint, lens, draw. Repeating a move gives the same
// picture, the backup keeps the clean picture, and the control shows copy 2.
TEST(ColourEffects, ViewerMouseMoveSequence) {
    BoundEngine b(120, 90, Pattern);
    const std::vector<std::uint8_t> clean = b.Copy(1);
    auto move = [&](float x, float y, std::int16_t amount) {
        b.engine.UndoLastDontDraw();
        b.engine.AutoDraw(rt::kFalse);
        b.engine.ASM_ColorXEffects(9, 0, amount, x, y);
        b.engine.AutoDraw(rt::kTrue);
    };
    move(60, 45, 2);
    const std::vector<std::uint8_t> once = b.Copy(2);
    move(30, 20, 1);
    move(60, 45, 2);
    EXPECT_EQ(b.Copy(2), once);
    EXPECT_EQ(b.Copy(3), clean);
    EXPECT_NE(once, clean);
    TestStore store = StoreOf(b);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const Bgrs p = store.Get(2, x + 1, 90 - y);
            ASSERT_EQ(b.Shown(x, y), std::uint32_t{p[2]} << 16 | p[1] << 8 | p[0]) << x << ", " << y;
        }
}

// scintara-fx runs the statement on a picture file: its dump's copy 2 is the engine's.
TEST(ColourEffects, StatementEndToEnd) {
    const TempFolder folder;
    const std::filesystem::path& dir = folder.Path();
    constexpr int kWidth = 33, kHeight = 21;
    std::string ppm = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t c = Pattern(x, y);
            ppm += {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)};
        }
    std::ofstream(dir / "in.ppm", std::ios::binary) << ppm;
    const std::string command = "cd '" + dir.string() + "' && '" SCINTARA_FX_PATH
                                "' --dump-store store.bin --no-output in.ppm \"ASM_ColorXEffects(9, 0, 1, 16, 11)\""
                                " \"ASM_ColorXEffects(6, 0, 3)\" 2> err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir / "store.bin", std::ios::binary);
    const std::vector<std::uint8_t> dump{std::istreambuf_iterator<char>(in), {}};

    BoundEngine b(kWidth, kHeight, Pattern);
    b.engine.ASM_ColorXEffects(9, 0, 1, 16.0, 11.0);
    b.engine.ASM_ColorXEffects(6, 0, 3);
    ASSERT_EQ(dump.size(), b.engine.Store().size());
    EXPECT_TRUE(std::equal(dump.begin(), dump.end(), b.engine.Store().begin()));
}

}  // namespace
}  // namespace scintara::testing
