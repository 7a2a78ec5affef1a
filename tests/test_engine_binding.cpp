// Binding a picture control: the store, the capture, the depth check and the failure table.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "runtime/errors.h"

namespace scintara::testing {
namespace {

// A 3 x 2 picture whose pixel (x, y) from the top-left is 0x00RRGGBB = (10x+y+1, 20+x, 30+y).
std::uint32_t Gradient(int x, int y) {
    return static_cast<std::uint32_t>((10 * x + y + 1) << 16 | (20 + x) << 8 | (30 + y));
}

const rt::RecordedMessage kMissing{"You must assign a picturebox to the class first!",
                                   rt::MessageIcon::Information, "clsASM"};

TEST(EngineBinding, StoreHoldsThreeEqualBottomUpCopiesWithSpareZero) {
    BoundEngine b(3, 2, Gradient);
    ASSERT_EQ(b.engine.Store().size(), 12u * 3 * 2);
    // Row 1 of each copy is the picture's bottom row (y = 1 from the top).
    const std::vector<std::uint8_t> expected = {
        31, 20, 2, 0, 31, 21, 12, 0, 31, 22, 22, 0,  // bottom row: blue, green, red, spare
        30, 20, 1, 0, 30, 21, 11, 0, 30, 22, 21, 0,  // top row
    };
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(b.Copy(n), expected) << "copy " << n;
    EXPECT_EQ(b.engine.Args().Width, 3);
    EXPECT_EQ(b.engine.Args().Height, 2);
    EXPECT_EQ(b.engine.Args().Pixels, b.engine.Store().data());
    EXPECT_TRUE(b.host.messages.empty());
    EXPECT_EQ(b.box.refreshes, 1);  // copy 3 drawn once
    EXPECT_EQ(b.Shown(1, 0), Gradient(1, 0));
}

TEST(EngineBinding, ViewerSizedPictureGivesTheDocumentedStoreSize) {
    BoundEngine b(476, 650, [](int, int) { return 0x123456u; });
    EXPECT_EQ(b.engine.Store().size(), 3712800u);
}

TEST(EngineBinding, AcceptsExactly16And32BitsPerPixel) {
    for (int bpp : {16, 32}) {
        BoundEngine b(2, 2, Gradient, bpp);
        EXPECT_EQ(b.engine.PictureBox(), &b.box) << bpp;
        EXPECT_TRUE(b.host.messages.empty()) << bpp;
    }
    for (int bpp : {8, 24, 30}) {
        BoundEngine b(2, 2, Gradient, bpp);
        EXPECT_EQ(b.engine.PictureBox(), nullptr) << bpp;
        EXPECT_EQ(b.host.messages, (std::vector<rt::RecordedMessage>{
                                       {"Not 16 or 24-bit color setting", rt::MessageIcon::Error,
                                        "clsASM"}}));
        EXPECT_TRUE(b.engine.Store().empty());
        EXPECT_EQ(b.engine.Width(), 2);  // W and H are measured before the check
    }
}

TEST(EngineBinding, FailedDepthCheckKeepsAnEarlierStoreAndRecord) {
    BoundEngine b(3, 2, Gradient);
    const std::vector<std::uint8_t> before = b.engine.Store();
    const KernelArgs args = b.engine.Args();
    b.box.Resize(4 * 15.0f, 5 * 15.0f);
    b.host.screen.bitsPerPixel = 24;
    b.engine.PictureBox(b.box);
    EXPECT_EQ(b.engine.PictureBox(), nullptr);
    EXPECT_EQ(b.engine.Width(), 4);
    EXPECT_EQ(b.engine.Height(), 5);
    EXPECT_EQ(b.engine.Store(), before);
    EXPECT_EQ(b.engine.Args().Width, args.Width);
    // Unbound again: guarded methods only show the guard's message.
    b.host.messages.clear();
    b.engine.UndoLast();
    b.engine.ResetPic();
    EXPECT_EQ(b.host.messages, (std::vector<rt::RecordedMessage>{kMissing, kMissing}));
}

TEST(EngineBinding, ZeroSizedControlFailsInTheReaderThenTheBinding) {
    BoundEngine b(2, 2, Gradient);
    b.box.Resize(0, 30);
    b.host.messages.clear();
    b.engine.PictureBox(b.box);
    EXPECT_EQ(b.engine.PictureBox(), nullptr);
    EXPECT_EQ(b.host.messages,
              (std::vector<rt::RecordedMessage>{
                  {"Error in function GETDIBS", rt::MessageIcon::Error, "clsASM"},
                  {"Couldn't assign picturebox", rt::MessageIcon::Error, "clsASM"}}));
}

TEST(EngineBinding, UnmeasurableControlFailsTheBinding) {
    BoundEngine b(2, 2, Gradient);
    b.host.screen.twipsPerPixelX = 0;  // division fault: the width is no number
    b.host.messages.clear();
    b.engine.PictureBox(b.box);
    EXPECT_EQ(b.engine.PictureBox(), nullptr);
    EXPECT_EQ(b.host.messages, (std::vector<rt::RecordedMessage>{
                                   {"Couldn't assign picturebox", rt::MessageIcon::Error, "clsASM"}}));
}

TEST(EngineBinding, OversizedStoreIsRefusedWithoutTouchingMemory) {
    BoundEngine b(2, 2, Gradient);
    // A finer screen measures the same control as 30000 x 30000 pixels: 12·W·H would not fit
    // 32-bit sizes.
    b.host.screen.twipsPerPixelX = b.host.screen.twipsPerPixelY = 0.001f;
    b.host.messages.clear();
    b.engine.PictureBox(b.box);
    EXPECT_EQ(b.engine.PictureBox(), nullptr);
    ASSERT_EQ(b.host.messages.size(), 2u);
    EXPECT_EQ(b.host.messages[0].text, "Error in function GETDIBS");
    EXPECT_EQ(b.host.messages[1].text, "Couldn't assign picturebox");
}

TEST(EngineBinding, RebindingCapturesWhatTheControlShows) {
    BoundEngine b(2, 1, [](int, int) { return 0x000000u; });
    // Draw an edit into the control, then rebind: it becomes the pristine copy.
    b.engine.AutoDraw(0);
    b.box.Image().Row(0)[1] = 0xFF0A0B0Cu;
    b.engine.PictureBox(b.box);
    const std::vector<std::uint8_t> expected = {0, 0, 0, 0, 0x0C, 0x0B, 0x0A, 0};
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(b.Copy(n), expected);
    b.engine.ResetPic();
    EXPECT_EQ(b.Copy(2), expected);
}

TEST(EngineBinding, UnboundEngineShowsTheGuardAndHasAZeroRecord) {
    rt::HeadlessHost host;
    rt::ScopedHost scope(host);
    clsASMpic engine;
    EXPECT_EQ(engine.AutoDraw(), rt::kTrue);
    EXPECT_EQ(engine.Args().Width, 0);
    EXPECT_EQ(engine.Args().Pixels, nullptr);
    EXPECT_EQ(engine.Args().Mode, 0);
    engine.UndoLast();
    engine.UndoLastDontDraw();
    engine.ResetPic();
    engine.ASM_PalEffects(11);
    EXPECT_EQ(host.messages, (std::vector<rt::RecordedMessage>(4, kMissing)));
    EXPECT_EQ(engine.dialogChoseColor(), 0);
}

}  // namespace
}  // namespace scintara::testing
