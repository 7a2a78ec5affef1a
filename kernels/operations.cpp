/*
 * Describes the six operations in compile-time tables and answers questions about them. Each entry
 * of kOperations points to a parameter array whose order is also the order of the engine's
 * arguments. A parameter may belong to the engine door, the buffer door or both, and ParametersAt
 * makes that selection; the functions that count or find engine positions walk its result. Static
 * assertions keep the table in step with the Operation enum, on which the direct indexing in
 * OperationOf depends.
 */
#include "kernels/operations.h"

#include <algorithm>
#include <initializer_list>

namespace scintara {

namespace {

using K = ParameterKind;

// Packs mode numbers into a bit set, bit n for mode n: Reading({0, 3, 5}) is 1 + 8 + 32 = 41. The
// 1 is a ModeSet before it is shifted, so the shift is not done in a plain int. A repeated number
// changes nothing, and an empty list means no mode.
constexpr ModeSet Reading(std::initializer_list<int> modes) {
    ModeSet set = 0;
    for (int mode : modes) set |= ModeSet{1} << mode;
    return set;
}

// The highest mode number of a family, the top of its OpCode's range.
constexpr double LastMode(ModeFamily family) { return static_cast<double>(ModesOf(family).size() - 1); }

constexpr double kInt16Min = -32768, kInt16Max = 32767;
// Factor x 10 must fit 32 bits once rounded.
constexpr double kFactorLimit = 214748364.7;
// Any coordinate: a centre may lie outside the picture.
constexpr double kCoordinateLimit = 1e9;

// The upper limit comes from the family's name table, so a row added there widens the range by
// itself; the palette's 20 rows give 0..19.
constexpr ParameterInfo OpCode(ModeFamily family, std::string_view description) {
    return {.name = "OpCode", .key = "mode", .kind = K::Mode, .minimum = 0, .maximum = LastMode(family),
            .sliderMinimum = 0, .sliderMaximum = LastMode(family), .fallback = 0,
            .description = description, .label = "&Mode", .required = kBothDoors};
}

// One entry stands for two engine arguments, centerX and then centerY, and its one range serves
// both. Code that counts engine positions must therefore count a Point as two.
constexpr ParameterInfo Centre(std::string_view description, ModeSet modes = kEveryMode) {
    return {.name = "centerX", .nameY = "centerY", .key = "center", .kind = K::Point,
            .minimum = -kCoordinateLimit, .maximum = kCoordinateLimit, .sliderMinimum = 0,
            .sliderMaximum = 0, .fallback = 0, .unit = "pixels", .description = description,
            .label = "Ce&ntre", .modes = modes};
}

// Shared by the rotation and the magnifier, so a change here reaches both.
constexpr ParameterInfo AntiAlias() {
    return {.name = "AntiAlias", .key = "antialias", .kind = K::Flag, .minimum = 0, .maximum = 1,
            .sliderMinimum = 0, .sliderMaximum = 1, .fallback = 0,
            .description = "false: the nearest source pixel; true: four of them blended",
            .label = "&Smooth"};
}

// The fallback of -1 lies below the minimum, so it can't be confused with a colour that a caller
// may pass, black included.
constexpr ParameterInfo Outside() {
    return {.name = "colorX", .key = "outside", .kind = K::Colour, .minimum = 0, .maximum = 0xFFFFFF,
            .sliderMinimum = 0, .sliderMaximum = 0, .fallback = -1,
            .description = "the colour where the source lies outside the picture",
            .label = "&Colour"};
}

// The modes are plain numbers here, not enumerators: 0-9 are the level changes and 10 is the
// noise, while 11-19 take no amount. Renumbering the palette modes means changing this list and
// the description too.
constexpr ParameterInfo PaletteAmount() {
    return {.name = "Amount", .key = "amount", .kind = K::Whole, .minimum = kInt16Min,
            .maximum = kInt16Max, .sliderMinimum = 0, .sliderMaximum = 255, .fallback = 1,
            .description = "the level added or taken (modes 0-9) or the noise's reach, 20 x Amount",
            .label = "&Amount", .modes = Reading({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})};
}

// The order is the engine's argument order: OpCode, colorX, Amount, centerX, centerY. The seed
// exists only at the buffer door and takes no engine position, so moving the other entries would
// change what the engine's callers pass.
constexpr ParameterInfo kColourParameters[] = {
    OpCode(ModeFamily::Colour, "the colour effect"),
    {.name = "colorX", .key = "colour", .kind = K::Colour, .minimum = 0, .maximum = 0xFFFFFF,
     .sliderMinimum = 0, .sliderMaximum = 0, .fallback = 0,
     .description = "the colour painted, looked for (modes 4-8) or put where the lens overflows; "
                    "used as given",
     .label = "&Colour", .required = kEngineDoor},
    {.name = "Amount", .key = "amount", .kind = K::Whole, .minimum = kInt16Min, .maximum = kInt16Max,
     .sliderMinimum = 0, .sliderMaximum = 50, .fallback = 1,
     .description = "20 x Amount speckles, the spacing of lines and dots, the reach of halos and "
                    "streaks, or the lens radius 24 x Amount",
     .label = "&Amount"},
    Centre("the lens centre",
           Reading({static_cast<int>(ColourMode::GlowLens)})),
    {.name = "seed", .key = "seed", .kind = K::Whole, .minimum = 0, .maximum = 4294967295.0,
     .sliderMinimum = 0, .sliderMaximum = 0, .fallback = 0,
     .description = "where the speckles' random places start: one seed, one picture",
     .label = "S&eed", .doors = kBufferDoor, .modes = Reading({static_cast<int>(ColourMode::Speckle)})},
};

// An empty mode set marks colorX as read by no mode, yet the entry stays because it holds the
// third engine position.
constexpr ParameterInfo kPaletteParameters[] = {
    OpCode(ModeFamily::Palette, "the palette effect"),
    PaletteAmount(),
    {.name = "colorX", .key = "colour", .kind = K::Colour, .minimum = 0, .maximum = 0xFFFFFF,
     .sliderMinimum = 0, .sliderMaximum = 0, .fallback = -1,
     .description = "stored for the kernel, which no palette mode reads",
     .label = "&Colour", .doors = kEngineDoor, .modes = 0},
};

// A separate array, since this operation has no colorX argument.
constexpr ParameterInfo kIncrementalParameters[] = {
    OpCode(ModeFamily::Palette, "the palette effect"),
    PaletteAmount(),
};

// The mode sets are built from enumerators and so follow any renumbering. Amount is read by modes
// 0, 3 and 5, colorX by 1, 2, 4 and 5.
constexpr ParameterInfo kPixelParameters[] = {
    OpCode(ModeFamily::Pixel, "the neighbourhood effect"),
    {.name = "Amount", .key = "amount", .kind = K::Whole, .minimum = kInt16Min, .maximum = kInt16Max,
     .sliderMinimum = 0, .sliderMaximum = 50, .fallback = 1,
     .description = "the blur's direction (1 horizontal, 2 vertical, 4 diagonal, 8 all eight; "
                    "any other blurs nothing), the wave's strength or the swirl's twist",
     .label = "&Amount",
     .modes = Reading({static_cast<int>(PixelMode::Blur), static_cast<int>(PixelMode::RowWave),
                       static_cast<int>(PixelMode::Swirl)})},
    {.name = "colorX", .key = "colour", .kind = K::Colour, .minimum = 0, .maximum = 0xFFFFFF,
     .sliderMinimum = 0, .sliderMaximum = 0, .fallback = -1,
     .description = "the edge effects' offset, the relief's colour past 255, the swirl's colour "
                    "outside",
     .label = "&Colour",
     .modes = Reading({static_cast<int>(PixelMode::EdgeDetect), static_cast<int>(PixelMode::DiagonalEdge),
                       static_cast<int>(PixelMode::Relief), static_cast<int>(PixelMode::Swirl)})},
};

// SourcePic has the fallback -1, which is neither flag value, and a separate start value of 0.
// Being for the engine door only, it drops out of the buffer API's list, where Outside follows
// AntiAlias directly.
constexpr ParameterInfo kRotateParameters[] = {
    {.name = "Angle", .key = "degrees", .kind = K::Whole, .minimum = kInt16Min, .maximum = kInt16Max,
     .sliderMinimum = -180, .sliderMaximum = 180, .fallback = 0, .unit = "degrees",
     .description = "clockwise on screen, whole (22.5 rounds to 22, ties to even); at the engine "
                    "0 does nothing",
     .label = "An&gle", .required = kBothDoors},
    AntiAlias(),
    {.name = "SourcePic", .key = "source_pic", .kind = K::Flag, .minimum = 0, .maximum = 1,
     .sliderMinimum = 0, .sliderMaximum = 1, .fallback = -1, .start = 0,
     .description = "true: turn copy 1, the picture as loaded, dropping the effects since; "
                    "false: turn copy 3, the backup, to chain them",
     .label = "Start from the &original picture",
     .whenOn = "This turns the picture as it was opened: the edits made since are lost.",
     .doors = kEngineDoor},
    Outside(),
    Centre("the centre of the turn"),
};

// The range reaches equally far below zero because a negative factor is a zoom as well, turned by
// half a turn; the slider covers only 0.1 to 20.
constexpr ParameterInfo kMagnifyParameters[] = {
    {.name = "Factor", .key = "factor", .kind = K::Number, .minimum = -kFactorLimit,
     .maximum = kFactorLimit, .sliderMinimum = 0.1, .sliderMaximum = 20, .fallback = 2,
     .unit = "times",
     .description = "the zoom, counted in tenths (1.25 counts as 1.2): above 1 enlarges, 0..1 "
                    "shrinks, negative also turns half a turn",
     .label = "&Factor", .required = kBothDoors},
    Centre("the point the zoom keeps in place"),
    AntiAlias(),
    Outside(),
};
// The buffer API takes the centre last: magnify(image, factor, antialias, outside, center).
constexpr std::uint8_t kMagnifyBufferOrder[] = {0, 2, 3, 1};

// The position of an entry is its Operation value, so a new one goes where its enumerator stands.
// Rotate and Magnify have no family because they take no OpCode. Only Magnify sets bufferOrder;
// with an empty one, the buffer door uses the array order.
constexpr OperationInfo kOperations[] = {
    {.id = Operation::ColourEffects, .method = "ASM_ColorXEffects", .name = "colour", .group = "colour",
     .menu = "&Colour", .label = "&Colour", .family = ModeFamily::Colour,
     .summary = "ten effects in one colour: speckles, lines, dots, halos, streaks, the glow lens",
     .copies = "works on copy 2 in place", .parameters = kColourParameters},
    {.id = Operation::PaletteEffects, .method = "ASM_PalEffects", .name = "palette", .group = "palette",
     .menu = "&Palette", .label = "&Palette", .family = ModeFamily::Palette,
     .summary = "twenty effects on each pixel alone: levels, noise, inversion, grey, black and white",
     .copies = "works on copy 2 in place", .parameters = kPaletteParameters},
    {.id = Operation::IncrementalPaletteEffects, .method = "ASM_IncrementalPalEffects",
     .name = "incremental", .group = "palette", .menu = "&Palette", .label = "&Incremental",
     .family = ModeFamily::Palette,
     .summary = "the palette effects, with the noise restarted from a fixed seed on every call",
     .copies = "works on copy 2 in place", .parameters = kIncrementalParameters,
     .flagOf = Operation::PaletteEffects},
    {.id = Operation::PixelEffects, .method = "ASM_PixelEffects", .name = "pixel", .group = "pixel",
     .menu = "Pi&xel", .label = "Pi&xel", .family = ModeFamily::Pixel,
     .summary = "six effects of each pixel's neighbourhood: blur, edges, wave, relief, swirl",
     .copies = "reads copy 3 (the backup), writes copy 2; with AutoDraw=false the backup is the "
               "picture of that moment",
     .parameters = kPixelParameters},
    {.id = Operation::Rotate, .method = "ASM_Rotate", .name = "rotate", .group = "rotation",
     .menu = "&Rotation", .label = "&Rotate...", .family = std::nullopt,
     .summary = "the picture turned by whole degrees about a centre",
     .copies = "reads copy 1 with SourcePic, else copy 3 (the backup); writes copy 2",
     .parameters = kRotateParameters},
    {.id = Operation::Magnify, .method = "ASM_Magnify", .name = "magnify", .group = "magnifier",
     .menu = "&Magnifier", .label = "&Magnify...", .family = std::nullopt,
     .summary = "the picture zoomed about a centre",
     .copies = "reads copy 3 (the backup), writes copy 2", .parameters = kMagnifyParameters,
     .bufferOrder = kMagnifyBufferOrder},
};

constexpr bool EveryOperationInOrder() {
    for (std::size_t i = 0; i < std::size(kOperations); ++i)
        if (static_cast<std::size_t>(kOperations[i].id) != i) return false;
    // The loop alone would accept a table that ends too early, so the length is compared as well.
    return std::size(kOperations) == kOperationCount;
}
static_assert(EveryOperationInOrder(), "one entry per Operation, in its order");

// Counts every parameter whatever its doors, so the sum is never below EnginePositions. The colour
// effects come to 6 here, seed included, but to 5 at the engine.
constexpr bool EveryOperationFits() {
    for (const OperationInfo& operation : kOperations) {
        std::size_t positions = 0;
        for (const ParameterInfo& parameter : operation.parameters)
            positions += parameter.kind == ParameterKind::Point ? 2 : 1;
        if (positions > kMaxParameters) return false;
    }
    return true;
}
static_assert(EveryOperationFits(), "at most kMaxParameters engine positions an operation");

// Ignores the case of ASCII letters only, whatever the locale. Unlike SameModeName it doesn't skip
// '_' or '-', so "asm_rotate" matches "ASM_Rotate" but "ASMRotate" does not. Equal sizes are
// settled first, which lets one index serve both strings.
constexpr bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace

std::span<const OperationInfo> Operations() { return kOperations; }

// Indexes without a check, so id must be one of the table's operations.
const OperationInfo& OperationOf(Operation id) { return kOperations[static_cast<std::size_t>(id)]; }

// Accepts the method name or the short name, but not the group: "palette" finds PaletteEffects,
// and the incremental variant needs its own name. The pointer refers to the static table and stays
// valid; an unknown name gives nullptr.
const OperationInfo* FindOperation(std::string_view name) {
    for (const OperationInfo& operation : kOperations)
        if (SameLetters(operation.method, name) || SameLetters(operation.name, name)) return &operation;
    return nullptr;
}

// The result holds pointers into the static tables, not copies, in the order in which the door
// takes its arguments.
DoorParameters ParametersAt(const OperationInfo& operation, Door door) {
    DoorParameters result;
    const std::size_t count = operation.parameters.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A bufferOrder must list each index of the array once, since i runs over all parameters.
        // Magnify's {0, 2, 3, 1} yields Factor, AntiAlias, colorX and then the centre.
        const std::size_t index =
            door == kBufferDoor && !operation.bufferOrder.empty() ? operation.bufferOrder[i] : i;
        const ParameterInfo& parameter = operation.parameters[index];
        if (parameter.At(door)) result.items[result.count++] = &parameter;
    }
    return result;
}

std::size_t EnginePositions(const OperationInfo& operation) {
    std::size_t positions = 0;
    for (const ParameterInfo* parameter : ParametersAt(operation, kEngineDoor))
        positions += parameter->kind == ParameterKind::Point ? 2 : 1;
    return positions;
}

// Finds the zero-based argument index of a name, compared exactly, case included. For Magnify,
// Factor is 0, centerX 1, centerY 2 and AntiAlias 3, because the centre moves the count on by two.
std::optional<std::size_t> EnginePosition(const OperationInfo& operation, std::string_view name) {
    std::size_t position = 0;
    for (const ParameterInfo* parameter : ParametersAt(operation, kEngineDoor)) {
        if (parameter->name == name) return position;
        if (parameter->kind == ParameterKind::Point && parameter->nameY == name) return position + 1;
        position += parameter->kind == ParameterKind::Point ? 2 : 1;
    }
    return std::nullopt;
}

// This is a count, not an index. It tells how many leading arguments must be given only while the
// required parameters stand first and none of them is a Point, which would count as one here.
std::size_t RequiredEnginePositions(const OperationInfo& operation) {
    std::size_t positions = 0;
    for (const ParameterInfo* parameter : ParametersAt(operation, kEngineDoor))
        if (parameter->RequiredAt(kEngineDoor)) ++positions;
    return positions;
}

// Writes the modes that read a parameter as text with runs shortened: the palette's Amount gives
// "modes 0-10", the pixel family's colorX "modes 1, 2, 4, 5". The text is empty where there is
// nothing to restrict. The runs come out right because ModesOf lists the modes in rising order.
std::string ModesReading(const OperationInfo& operation, const ParameterInfo& parameter) {
    if (!operation.family || parameter.modes == kEveryMode) return {};
    std::string numbers;
    // With last at -2, mode 0 differs from last + 1 and opens a run; starting at -1 would make it
    // seem to continue one, and runStart would never be set.
    int count = 0, runStart = -1, last = -2;
    auto closeRun = [&] {
        if (runStart < 0) return;
        if (!numbers.empty()) numbers += ", ";
        numbers += std::to_string(runStart);
        // Two neighbouring modes are joined by a comma and three or more by a dash; a run of one
        // has its number written already.
        if (last > runStart) numbers.append(last == runStart + 1 ? ", " : "-").append(std::to_string(last));
    };
    for (const ModeInfo& mode : ModesOf(*operation.family)) {
        if (!parameter.ReadBy(mode.number)) continue;
        ++count;
        if (mode.number != last + 1) {
            // The finished run must be written before runStart is overwritten; on the first mode
            // there is none, and closeRun returns at once.
            closeRun();
            runStart = mode.number;
        }
        last = mode.number;
    }
    // The last run has no later gap to close it, so it is written here.
    closeRun();
    if (count == 0) return "no mode";
    return (count == 1 ? "mode " : "modes ") + numbers;
}

// There is no default case, so compilers that check switches over enums can report a family added
// without a name. The empty string is left for values outside the enum.
std::string_view ModeFamilyName(ModeFamily family) {
    switch (family) {
        case ModeFamily::Colour: return "colour";
        case ModeFamily::Palette: return "palette";
        case ModeFamily::Pixel: return "pixel";
    }
    return "";
}

std::string_view KindName(ParameterKind kind) {
    switch (kind) {
        case ParameterKind::Whole: return "whole number";
        case ParameterKind::Number: return "number";
        case ParameterKind::Flag: return "flag";
        case ParameterKind::Colour: return "colour";
        case ParameterKind::Mode: return "mode";
        case ParameterKind::Point: return "point";
    }
    return "";
}

}  // namespace scintara
