// The operation registry: every entry run at both doors, the engine's invoker and the buffer
// API's, with the same arguments gives the same bytes; and the entries are whole.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/operation_call.h"
#include "fixtures.h"
#include "image/operation_call.h"

namespace scintara::testing {
namespace {

using image::OperationArgument;
using image::Point;
using image::Rgb;

constexpr int kWidth = 19, kHeight = 14;

// Each channel wraps at 256, so neighbouring pixels differ sharply: at (18, 13) the top channel is
// 18 * 41 + 13 * 13 = 907, kept as 139. The fixed pixel holds the bytes of the halo row's 0x504030
// in reverse order; change one and the other must follow.
std::uint32_t Pattern(int x, int y) {
    if (x == 6 && y == 5) return 0x304050;  // the colour the halo finds
    return static_cast<std::uint32_t>((x * 41 + y * 13) & 0xFF) << 16 |
           static_cast<std::uint32_t>((x * 7 + y * 23 + 60) & 0xFF) << 8 |
           static_cast<std::uint32_t>((x * y * 5 + 9) & 0xFF);
}

// One call at both doors. Right after binding every copy holds the picture, so the engine's
// result in copy 2 must be the buffer's result on a packed copy of it.
struct DoorRow {
    const char* name;
    Operation operation;
    // An empty optional stands for an argument left out in the middle of the list. A point takes
    // two numbers here but a single Point in the buffer's list, and a colour is a plain number
    // here but an Rgb there.
    std::vector<std::optional<rt::Value>> engine;
    std::vector<OperationArgument> buffer;
};

// The two doors order their arguments differently: a zoom's centre comes second at the engine and
// last at the buffer. Smooth is -1.0 at the engine and 1.0 at the buffer. In the rows named for
// their defaults the engine is still given colour 0.0, which must match what the buffer does when
// its colour is left out.
const std::vector<DoorRow>& DoorRows() {
    const Rgb marked = Rgb::FromColourValue(0x504030), teal = Rgb::FromColourValue(0x806020);
    static const std::vector<DoorRow> rows = {
        {"glow lens about a point", Operation::ColourEffects, {9.0, 0.0, 2.0, 11.0, 8.0},
         {9.0, Rgb{}, 2.0, Point{11, 8}}},
        {"halo, amount by default", Operation::ColourEffects, {4.0, double{0x504030}}, {4.0, marked}},
        {"brighten", Operation::PaletteEffects, {6.0, 40.0}, {6.0, 40.0}},
        {"incremental noise", Operation::IncrementalPaletteEffects, {10.0, 3.0}, {10.0, 3.0}},
        {"edges with an offset", Operation::PixelEffects, {1.0, 1.0, double{0x806020}}, {1.0, 1.0, teal}},
        {"swirl", Operation::PixelEffects, {5.0, 2.0, double{0x806020}}, {5.0, 2.0, teal}},
        {"smooth turn about a point", Operation::Rotate, {33.0, -1.0, -1.0, double{0x806020}, 10.0, 7.0},
         {33.0, 1.0, teal, Point{10, 7}}},
        {"nearest turn, defaults", Operation::Rotate, {-100.0, {}, {}, 0.0}, {-100.0}},
        {"smooth zoom about a point", Operation::Magnify, {1.7, 5.0, 6.0, -1.0, double{0x806020}},
         {1.7, 1.0, teal, Point{5, 6}}},
        {"nearest zoom, defaults", Operation::Magnify, {0.6, {}, {}, {}, 0.0}, {0.6}},
    };
    return rows;
}

TEST(Operations, EveryEntryGivesTheSameBytesAtBothDoors) {
    std::set<Operation> covered;
    for (const DoorRow& row : DoorRows()) {
        // A new engine for each row, so that no row starts from the result of the one before.
        BoundEngine bound(kWidth, kHeight, Pattern);
        // Taken before the engine runs, so both doors start from the same picture. Rows are
        // packed, 4 * 19 = 76 bytes apart.
        std::vector<std::uint8_t> bytes = bound.Copy(1);
        Invoke(bound.engine, row.operation, row.engine);
        image::Apply({bytes.data(), kWidth, kHeight, 4u * kWidth, image::PixelFormat::Bgrx,
                      image::RowOrder::BottomUp},
                     row.operation, row.buffer);
        // Noise is held to this as well, so both doors must produce the same noise for the same
        // arguments.
        EXPECT_EQ(bytes, bound.Copy(2)) << row.name;
        // Without this, two doors that both did nothing would agree and pass.
        EXPECT_NE(bytes, bound.Copy(1)) << row.name << " changed nothing";
        covered.insert(row.operation);
    }
    // The set counts an operation once however many rows it has, so a new registry entry without a
    // row fails here.
    EXPECT_EQ(covered.size(), Operations().size()) << "every operation needs a row";
}

// The entries' shape: required parameters lead, each door's order names every parameter the
// door takes once, a parameter's modes exist in its family, and names are unique.
TEST(Operations, EntriesAreWhole) {
    // Methods and names share one set, so a method may not equal any operation's name, its own
    // included.
    std::set<std::string_view> names;
    for (const OperationInfo& operation : Operations()) {
        SCOPED_TRACE(std::string(operation.method));
        EXPECT_TRUE(names.insert(operation.method).second && names.insert(operation.name).second);
        // Compares addresses: both lookups must return the registry's own entry, not an equal
        // copy.
        EXPECT_EQ(FindOperation(operation.name), &operation);
        EXPECT_EQ(&OperationOf(operation.id), &operation);
        for (const Door door : {kEngineDoor, kBufferDoor}) {
            std::size_t taken = 0;
            bool optionalSeen = false;
            for (const ParameterInfo& parameter : operation.parameters) taken += parameter.At(door);
            const DoorParameters at = ParametersAt(operation, door);
            ASSERT_EQ(at.count, taken);
            // A parameter listed twice would shrink the set below the count just checked.
            std::set<const ParameterInfo*> once(at.begin(), at.end());
            EXPECT_EQ(once.size(), taken);
            for (const ParameterInfo* parameter : at) {
                EXPECT_FALSE(optionalSeen && parameter->RequiredAt(door)) << parameter->name;
                // Updated after the check, so the first optional parameter passes and a required
                // one behind it fails.
                optionalSeen = optionalSeen || !parameter->RequiredAt(door);
            }
        }
        // An empty buffer order is allowed; one that is given must be as long as the parameter
        // list.
        if (!operation.bufferOrder.empty()) {
            EXPECT_EQ(operation.bufferOrder.size(), operation.parameters.size());
        }
        for (const ParameterInfo& parameter : operation.parameters) {
            EXPECT_FALSE(parameter.label.empty() || parameter.description.empty()) << parameter.name;
            EXPECT_LE(parameter.minimum, parameter.maximum) << parameter.name;
            EXPECT_EQ(parameter.kind == ParameterKind::Point, !parameter.nameY.empty()) << parameter.name;
            EXPECT_EQ(parameter.kind == ParameterKind::Mode, parameter.name == "OpCode");
            // The modes are a bit mask with bit n for mode n. Shifting out one bit per mode of the
            // family must leave nothing: with 3 modes, a mask of binary 1000 leaves 1 and fails.
            if (operation.family && parameter.modes != kEveryMode) {
                EXPECT_EQ(parameter.modes >> ModesOf(*operation.family).size(), 0u) << parameter.name;
            }
        }
    }
}

// Values that do not fit are refused at each door before anything runs.
TEST(Operations, ValuesThatDoNotFitAreRefused) {
    BoundEngine bound(kWidth, kHeight, Pattern);
    // The same call as the brighten row, which passes with 40.
    const std::vector<std::optional<rt::Value>> tooLoud = {6.0, 40000.0};
    EXPECT_THROW(Invoke(bound.engine, Operation::PaletteEffects, tooLoud), rt::RuntimeError);
    // Both copies held the picture after binding, so equality shows that the refused call left
    // copy 2 alone.
    EXPECT_EQ(bound.Copy(2), bound.Copy(1));
    std::vector<std::uint8_t> bytes = bound.Copy(1);
    const image::ImageView view{bytes.data(), kWidth, kHeight, 4u * kWidth, image::PixelFormat::Bgrx,
                                image::RowOrder::BottomUp};
    // A negative fifth value, a fraction as the third, and a third value beyond the 32-bit signed
    // limit of 2147483647.
    for (const std::vector<OperationArgument>& arguments :
         {std::vector<OperationArgument>{0.0, Rgb{}, 1.0, {}, -1.0},
          std::vector<OperationArgument>{0.0, Rgb{}, 1.5}, std::vector<OperationArgument>{0.0, Rgb{}, 4e9}})
        EXPECT_THROW(image::Apply(view, Operation::ColourEffects, arguments), image::ImageError);
    // Apply works in place on these bytes, so one comparison after the loop covers all three
    // refused calls.
    EXPECT_EQ(bytes, bound.Copy(1));
}

}  // namespace
}  // namespace scintara::testing
