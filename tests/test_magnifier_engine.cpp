// ASM_Magnify through the engine: what it hands the kernel (zoom in tenths, centre, mode,
// background), its errors and their state, and which copy it magnifies under AutoDraw.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "fixtures.h"
#include "runtime/errors.h"
#include "test_magnifier_reference.h"

namespace scintara::testing {
namespace {

constexpr int kW = 7, kH = 5;

// Each channel mixes x and y differently, so a shifted, turned or channel-swapped picture does not
// compare equal: (1, 1) gives 128, 13 ^ 71 = 74 and 5, that is 0x804A05.
std::uint32_t Pattern(int x, int y) {
    return static_cast<std::uint32_t>((x * 37 + y * 91) & 255) << 16 |
           static_cast<std::uint32_t>((x * 13 ^ y * 71) & 255) << 8 | static_cast<std::uint32_t>(x * y * 5 & 255);
}

// Copy 2 as the reference makes it from the engine's current copies 3 and 2.
std::vector<std::uint8_t> Expected(const BoundEngine& e, const ZoomCall& call) {
    // Call it before ASM_Magnify, which changes copy 2. It holds only while copies 3 and 2 show
    // the same picture, because the call first backs copy 2 up into copy 3 and magnifies that.
    return ReferenceZoom(e.Copy(3), e.Copy(2), e.engine.Width(), e.engine.Height(), call);
}

TEST(MagnifierEngine, PassesTenthsCentreModeAndBackgroundToTheKernel) {
    // Rows with a ColorX of -1 and -5 expect this colour; 0 and 0x123456 reach the kernel
    // unchanged.
    const std::int32_t back = 0x00C0C0C0;  // the control's background colour
    struct Row {
        float factor;
        std::optional<rt::Value> centerX, centerY;
        std::int16_t antiAlias;
        std::int32_t colorX;
        ZoomCall expected;
    };
    // Tenths are the factor times 10, rounded: 2.04 gives 20, and -0.04 gives 0, which paints only
    // background. The factors of ±214748352 are the largest floats whose tenfold still fits 32
    // bits.
    const Row rows[] = {
        {1.0f, {}, {}, 0, -1, {0, 3.0f, 2.0f, 10, back}},          // centre W \ 2, H \ 2
        {1.25f, {}, {}, 0, -1, {0, 3.0f, 2.0f, 12, back}},         // 12.5 rounds to even 12
        {2.04f, {}, {}, 0, -1, {0, 3.0f, 2.0f, 20, back}},
        {0.05f, {}, {}, 0, -1, {0, 3.0f, 2.0f, 1, back}},          // 0.500000007 rounds up
        {0.04f, {}, {}, 0, -5, {0, 3.0f, 2.0f, 0, back}},          // all background
        {-0.04f, {}, {}, -1, 0, {1, 3.0f, 2.0f, 0, 0}},
        {-1.5f, 2.5, 1.0, 1, 0x123456, {1, 2.5f, 1.0f, -15, 0x123456}},
        {2.0f, " 4.75 ", "&H2", -1, 0, {1, 4.75f, 2.0f, 20, 0}},   // text converts as numbers do
        {2.0f, 1e30, -1e30, 2, 0, {1, 1e30f, -1e30f, 20, 0}},      // any non-zero AntiAlias
        {214748352.0f, {}, {}, 0, 0, {0, 3.0f, 2.0f, 2147483520, 0}},
        {-214748352.0f, {}, {}, 1, 0, {1, 3.0f, 2.0f, -2147483520, 0}},
    };
    for (const Row& row : rows) {
        BoundEngine e(kW, kH, Pattern);
        const std::vector<std::uint8_t> expected = Expected(e, row.expected);
        e.engine.ASM_Magnify(row.factor, row.centerX, row.centerY, row.antiAlias, row.colorX);
        // The centre and the zoom are checked through the pixels alone; mode and tint are also
        // read back from the arguments.
        EXPECT_EQ(e.Copy(2), expected) << "Factor " << row.factor;
        EXPECT_EQ(e.engine.Args().Mode, row.expected.mode) << "Factor " << row.factor;
        EXPECT_EQ(e.engine.Args().Tint, row.expected.tint) << "Factor " << row.factor;
    }
}

TEST(MagnifierEngine, ConversionErrorsLeaveAfterTheBackupWithoutKernelOrRedraw) {
    struct Row {
        float factor;
        std::optional<rt::Value> centerX, centerY;
        rt::ErrorNumber error;
    };
    const Row rows[] = {
        {214748368.0f, {}, {}, rt::ErrorNumber::Overflow},  // x 10 is just beyond 32 bits
        {-214748368.0f, {}, {}, rt::ErrorNumber::Overflow},
        {NAN, {}, {}, rt::ErrorNumber::Overflow},
        {INFINITY, {}, {}, rt::ErrorNumber::Overflow},
        {3e8f, "abc", {}, rt::ErrorNumber::Overflow},  // the zoom is converted first
        {2.0f, "abc", {}, rt::ErrorNumber::TypeMismatch},
        {2.0f, {}, "", rt::ErrorNumber::TypeMismatch},
        {2.0f, 1e39, {}, rt::ErrorNumber::Overflow},   // beyond the float range
    };
    for (const Row& row : rows) {
        BoundEngine e(kW, kH, Pattern);
        // Without this call the backup check below would pass even if no backup were made.
        e.engine.ASM_Magnify(0.5f);  // copy 2 now differs from copy 3
        const std::vector<std::uint8_t> working = e.Copy(2);
        // Counted after the preparing call, so that only a redraw by the failing call would show.
        const int refreshes = e.box.refreshes;
        try {
            e.engine.ASM_Magnify(row.factor, row.centerX, row.centerY, -1, 0);
            // This failure does not end the test, so the state checks below still run for the row.
            ADD_FAILURE() << "no error for Factor " << row.factor;
        } catch (const rt::RuntimeError& error) {
            EXPECT_EQ(error.Number(), row.error) << "Factor " << row.factor;
        }
        EXPECT_EQ(e.Copy(3), working) << "the backup has happened";
        EXPECT_EQ(e.Copy(2), working) << "the kernel has not run";
        EXPECT_EQ(e.box.refreshes, refreshes) << "no redraw";
        // The error reaches the caller as an exception and not as a host message.
        EXPECT_TRUE(e.host.messages.empty());
    }
}

TEST(MagnifierEngine, AutoDrawOnMagnifiesTheCurrentPictureAndShowsIt) {
    BoundEngine e(kW, kH, Pattern);
    const ZoomCall twice{0, 3.0f, 2.0f, 20, 0};
    e.engine.ASM_Magnify(2.0f, {}, {}, 0, 0);
    const std::vector<std::uint8_t> first = e.Copy(2);
    // The second call backs up the first result before zooming, so that result is both the source
    // and the old copy 2.
    const std::vector<std::uint8_t> expected = ReferenceZoom(first, first, kW, kH, twice);
    e.engine.ASM_Magnify(2.0f, {}, {}, 0, 0);
    EXPECT_EQ(e.Copy(3), first);
    EXPECT_EQ(e.Copy(2), expected);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Rows are stored bottom-up while Shown counts from the top: y = 0 reads stored row 4,
            // from byte 4 * 28 = 112. Bytes lie blue, green, red.
            const std::uint8_t* p = expected.data() + 4 * ((kH - 1 - y) * kW + x);
            EXPECT_EQ(e.Shown(x, y), static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]));
        }
}

TEST(MagnifierEngine, AutoDrawOffMagnifiesTheBackupSoEarlierEffectsDoNotShow) {
    BoundEngine e(kW, kH, Pattern);
    const std::vector<std::uint8_t> original = e.Copy(2);
    e.engine.AutoDraw(rt::kFalse);
    const int refreshes = e.box.refreshes;
    e.engine.ASM_Magnify(2.0f, {}, {}, -1, 0);  // the other effect, also with AutoDraw off
    // Had this call started from the smooth zoom above, copy 2 would differ from the half turn of
    // the original expected below.
    e.engine.ASM_Magnify(-1.0f, 1.0, 1.0, 0, 0);
    EXPECT_EQ(e.Copy(3), original);
    EXPECT_EQ(e.Copy(2), ReferenceZoom(original, original, kW, kH, {0, 1.0f, 1.0f, -10, 0}));
    EXPECT_EQ(e.box.refreshes, refreshes);
}

TEST(MagnifierEngine, WithoutAPictureBoxOnlyTheGuardSpeaks) {
    rt::HeadlessHost host;
    // Declared before the engine, so the engine is destroyed while this host is still in place.
    rt::ScopedHost scope(host);
    clsASMpic engine;
    // The text "abc" would raise a type mismatch if it were converted, so returning normally shows
    // that the guard comes first.
    engine.ASM_Magnify(2.0f, "abc");
    // Must stop the test on failure, since the next line indexes the first message.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "You must assign a picturebox to the class first!");
    EXPECT_EQ(engine.Args().Mode, 0);
}

}  // namespace
}  // namespace scintara::testing
