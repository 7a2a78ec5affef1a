// ASM_Rotate on a bound engine: what it does to the three copies and the screen, its
// arguments, and its failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/errors.h"
#include "tests/fixtures.h"
#include "tests/test_rotation_oracle.h"

namespace scintara::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Distinct colours everywhere, so that any misplaced pixel shows.
std::uint32_t Gradient(int x, int y) {
    return static_cast<std::uint32_t>((x * 37 & 255) << 16 | (y * 23 & 255) << 8 | (x * y & 255));
}

// Copy 2 as the rotation of `source` over `target` should leave it.
Bytes Expected(const BoundEngine& e, bool smooth, int angle, float x, float y, const Bytes& source,
               const Bytes& target, std::int32_t tint = Rgb(1, 2, 3)) {
    return ExpectedRotation({e.engine.Width(), e.engine.Height(), smooth, angle + 360, x, y, tint},
                            source, target);
}

struct Snapshot {
    Bytes one, two, three;
    int refreshes;
    bool operator==(const Snapshot&) const = default;
};
Snapshot Take(const BoundEngine& e) { return {e.Copy(1), e.Copy(2), e.Copy(3), e.box.refreshes}; }

// Puts the three copies into different states: copy 2 turned, copy 3 the picture before.
void Scramble(BoundEngine& e) {
    e.engine.ASM_Rotate(90, rt::kFalse, rt::kFalse, Rgb(1, 2, 3));
    e.engine.ASM_Rotate(45, rt::kTrue, rt::kFalse, Rgb(1, 2, 3));
}

TEST(RotationEngine, AngleZeroChangesNoCopyAndDrawsNothing) {
    BoundEngine e(8, 6, Gradient);
    Scramble(e);
    const Snapshot before = Take(e);
    e.engine.ASM_Rotate(0);
    e.engine.ASM_Rotate(0, rt::kTrue, rt::kFalse, 5, "not a number", 1e300);
    EXPECT_EQ(Take(e), before);
    EXPECT_TRUE(e.host.messages.empty());
}

TEST(RotationEngine, WithoutAControlOnlyTheGuardSpeaks) {
    rt::HeadlessHost host;
    rt::ScopedHost scope(host);
    clsASMpic engine;
    engine.ASM_Rotate(0);
    engine.ASM_Rotate(30, rt::kTrue, rt::kFalse, -1, "not a number");
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].text, "You must assign a picturebox to the class first!");
    EXPECT_EQ(engine.Args().Mode, 0);
}

// A marker two rows above the default centre (control pixel (3, 4) of a 9 x 9 picture, which
// is kernel column 4, row 5) moves two columns to its right after a quarter turn.
TEST(RotationEngine, QuarterTurnMovesWhatWasAboveTheCentreToItsRight) {
    constexpr std::uint32_t kMarker = 0xFF2010, kGrey = 0x808080;
    BoundEngine e(9, 9, [](int x, int y) { return x == 3 && y == 2 ? kMarker : kGrey; });
    e.engine.ASM_Rotate(90);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (x == 5 && y == 4)
                EXPECT_EQ(e.Shown(x, y), kMarker);
            else if (e.Shown(x, y) == kMarker)
                ADD_FAILURE() << "marker also at " << x << "," << y;
}

// A fractional centre keeps its fraction: half a turn about x = 10.5 mirrors 20 columns
// completely (x reads 21 - x), while about x = 10 column 20 reads column 0, outside.
TEST(RotationEngine, FractionalCentreTurnsAboutThatPoint) {
    BoundEngine e(20, 1, Gradient);
    for (const rt::Value& centre : {rt::Value(10.5), rt::Value(" 10.5 ")}) {
        e.engine.ResetPic();
        e.engine.ASM_Rotate(180, rt::kFalse, rt::kTrue, Rgb(1, 2, 3), centre);
        for (int x = 0; x < 20; ++x) EXPECT_EQ(e.Shown(x, 0), Gradient(19 - x, 0)) << x;
    }
    e.engine.ASM_Rotate(180, rt::kFalse, rt::kTrue, Rgb(1, 2, 3), 10.0);
    EXPECT_EQ(e.Shown(19, 0), 0x010203u);
    EXPECT_EQ(e.Shown(0, 0), Gradient(18, 0));
}

// With SourcePic on every call starts from the pristine copy and leaves the backup alone.
TEST(RotationEngine, FromPristineTurnsToTheNewAngleAndKeepsTheBackup) {
    BoundEngine e(12, 10, Gradient);
    Scramble(e);
    const Bytes backup = e.Copy(3);
    e.engine.ASM_Rotate(10, rt::kTrue, rt::kTrue, Rgb(1, 2, 3));
    const Bytes afterTen = e.Copy(2);
    e.engine.ASM_Rotate(20, rt::kTrue, rt::kTrue, Rgb(1, 2, 3));
    EXPECT_EQ(e.Copy(2), Expected(e, true, 20, 6, 5, e.Copy(1), afterTen));
    EXPECT_EQ(e.Copy(3), backup);
}

// With SourcePic off and AutoDraw on, each call backs up and turns the backup: 10 then 20
// is the picture resampled twice, not once by 30; the backup holds the first result.
TEST(RotationEngine, FromBackupAccumulatesTurns) {
    BoundEngine e(12, 10, Gradient);
    const Bytes start = e.Copy(2);
    const int refreshes = e.box.refreshes;
    e.engine.ASM_Rotate(10, rt::kTrue, rt::kFalse, Rgb(1, 2, 3));
    e.engine.ASM_Rotate(20, rt::kTrue, rt::kFalse, Rgb(1, 2, 3));
    const Bytes first = Expected(e, true, 10, 6, 5, start, start);
    const Bytes twice = Expected(e, true, 20, 6, 5, first, first);
    EXPECT_EQ(e.Copy(3), first);
    EXPECT_EQ(e.Copy(2), twice);
    EXPECT_NE(twice, Expected(e, true, 30, 6, 5, start, start));
    EXPECT_EQ(e.box.refreshes, refreshes + 2);
}

// With AutoDraw off nothing is backed up or drawn, and the backup is what is turned.
TEST(RotationEngine, AutoDrawOffTurnsTheBackupWithoutDrawing) {
    BoundEngine e(12, 10, Gradient);
    Scramble(e);
    e.engine.AutoDraw(rt::kFalse);  // checkpoint: copy 3 := copy 2
    const Snapshot before = Take(e);
    e.engine.ASM_Rotate(-30, rt::kFalse, rt::kFalse, Rgb(1, 2, 3), 2.5, 7);
    EXPECT_EQ(e.Copy(2), Expected(e, false, -30, 2.5f, 7, before.three, before.two));
    EXPECT_EQ(e.Copy(3), before.three);
    EXPECT_EQ(e.box.refreshes, before.refreshes);
}

TEST(RotationEngine, ModeFromAntiAliasAndSourcePic) {
    struct Row { std::int16_t antiAlias, sourcePic; std::int32_t mode; };
    const Row rows[] = {{0, 0, 0}, {-1, 0, 1}, {0, -1, 2}, {-1, -1, 3}, {1, 5, 3}, {7, 0, 1}};
    BoundEngine e(4, 4, Gradient);
    for (const Row row : rows) {
        e.engine.ASM_Rotate(15, row.antiAlias, row.sourcePic, Rgb(9, 8, 7));
        EXPECT_EQ(e.engine.Args().Mode, row.mode) << row.antiAlias << "," << row.sourcePic;
        EXPECT_EQ(e.engine.Args().Tint, Rgb(9, 8, 7));
    }
}

// A negative colorX takes the control's background colour; others are used as given.
TEST(RotationEngine, OutsideColourDefaultsToTheBackground) {
    BoundEngine e(4, 4, Gradient);
    e.box.SetBackColor(Rgb(0x11, 0x22, 0x33));
    for (const std::int32_t colour : {-1, -5, Rgb(0x44, 0x55, 0x66)}) {
        e.engine.ASM_Rotate(180, rt::kFalse, rt::kTrue, colour);
        const std::uint32_t shown = colour < 0 ? 0x112233u : 0x445566u;
        EXPECT_EQ(e.Shown(3, 2), shown) << colour;  // column W reads column 0
        EXPECT_EQ(e.Shown(1, 0), shown) << colour;  // row H reads row 0
    }
}

TEST(RotationEngine, AngleLimitsOfTheSixteenBitSum) {
    for (const int angle : {32407, -32768}) {
        BoundEngine e(9, 7, Gradient);
        const Bytes start = e.Copy(2);
        e.engine.ASM_Rotate(static_cast<std::int16_t>(angle), rt::kTrue, rt::kTrue, Rgb(1, 2, 3));
        EXPECT_EQ(e.Copy(2), Expected(e, true, angle, 4, 3, e.Copy(1), start)) << angle;
    }
}

// 32408 + 360 overflows after the backup, colour and mode are set; the kernel and the redraw do
// not run. A centre that is no number or beyond the float range fails the same way.
TEST(RotationEngine, ErrorsInTheKernelStepLeaveBeforeTheKernel) {
    struct Row {
        const char* name;
        std::int16_t angle;
        std::optional<rt::Value> x, y;
        rt::ErrorNumber error;
    };
    const Row rows[] = {
        {"angle", 32408, {}, {}, rt::ErrorNumber::Overflow},
        {"x text", 30, rt::Value("ten"), {}, rt::ErrorNumber::TypeMismatch},
        {"y text", 30, 4.0, rt::Value(""), rt::ErrorNumber::TypeMismatch},
        {"x too large", 30, 1e300, 3.0, rt::ErrorNumber::Overflow},
    };
    for (const Row& row : rows) {
        BoundEngine e(8, 6, Gradient);
        Scramble(e);
        const Snapshot before = Take(e);
        try {
            e.engine.ASM_Rotate(row.angle, rt::kTrue, rt::kFalse, Rgb(4, 5, 6), row.x, row.y);
            ADD_FAILURE() << row.name << ": no error";
        } catch (const rt::RuntimeError& error) {
            EXPECT_EQ(error.Number(), row.error) << row.name;
        }
        EXPECT_EQ(e.Copy(3), before.two) << row.name;  // the frame's backup was taken
        EXPECT_EQ(e.Copy(2), before.two) << row.name;
        EXPECT_EQ(e.box.refreshes, before.refreshes) << row.name;
        EXPECT_EQ(e.engine.Args().Tint, Rgb(4, 5, 6)) << row.name;
        EXPECT_EQ(e.engine.Args().Mode, 1) << row.name;
    }
}

}  // namespace
}  // namespace scintara::testing
