// The colour kernel's entry, its mode table, and the modes that paint C: speckle, lines and
// the dot grid.
#include <cmath>

#include "kernels/KernelArgs.h"
#include "kernels/dispatch_p.h"
#include "kernels/colour/colour_modes_p.h"
#include "kernels/staged_rows_p.h"

namespace scintara {

namespace colour {

namespace {

// Rounds u·size + 1 to a whole coordinate; above size becomes size.
std::int64_t SpeckleCoordinate(float u, std::int32_t size) {
    const double rounded = std::nearbyint(static_cast<double>(u) * size + 1.0);
    if (!(rounded >= 1.0)) return 0;  // never from the engine, whose fractions lie in [0, 1)
    return rounded > size ? size : static_cast<std::int64_t>(rounded);
}

void PaintRow(const ColourCall& call, std::int64_t y) {
    for (std::int64_t x = 1; x <= call.copy.width; ++x) call.tint.Paint(call.copy.At(x, y));
}

void PaintColumn(const ColourCall& call, std::int64_t x) {
    for (std::int64_t y = 1; y <= call.copy.height; ++y) call.tint.Paint(call.copy.At(x, y));
}

// The lines of one direction are the canvas's lines size, size − L, size − 2L, ... above 0.
// The copy's columns (or rows) 1..count are canvas lines origin + 1..origin + count: the last
// line among them, as a copy coordinate, or 0 when there is none.
std::int64_t LastLine(std::int64_t size, std::int64_t origin, std::int64_t count, std::int64_t step) {
    const std::int64_t top = origin + count;                       // the copy's last canvas line
    const std::int64_t stepsDown = (size - top + step - 1) / step;  // size − top >= 0
    const std::int64_t line = size - stepsDown * step;
    return line > origin ? line - origin : 0;
}

std::int64_t LastRow(const ColourCall& call) {
    return LastLine(call.place.height, call.place.target.originY, call.copy.height, call.level);
}
std::int64_t LastColumn(const ColourCall& call) {
    return LastLine(call.place.width, call.place.target.originX, call.copy.width, call.level);
}

}  // namespace

void Speckle(const ColourCall& call) {
    const std::int64_t x = SpeckleCoordinate(call.posX, call.place.width) - call.place.target.originX;
    const std::int64_t y = SpeckleCoordinate(call.posY, call.place.height) - call.place.target.originY;
    if (call.copy.Contains(x, y)) call.tint.Paint(call.copy.At(x, y));
}

void HorizontalLines(const ColourCall& call) {
    if (call.level <= 0) return;
    for (std::int64_t y = LastRow(call); y > 0; y -= call.level) PaintRow(call, y);
}

void VerticalLines(const ColourCall& call) {
    if (call.level <= 0) return;
    for (std::int64_t x = LastColumn(call); x > 0; x -= call.level) PaintColumn(call, x);
}

void DotGrid(const ColourCall& call) {
    if (call.level <= 0) return;
    for (std::int64_t y = LastRow(call); y > 0; y -= call.level)
        for (std::int64_t x = LastColumn(call); x > 0; x -= call.level)
            call.tint.Paint(call.copy.At(x, y));
}

const std::array<ModeEntry, kColourModeInfo.size()>& ColourModes() {
    static constexpr std::array<ModeEntry, kColourModeInfo.size()> table{{
        {ColourMode::Speckle, &Speckle, ColourCallWords::RandomPoint},
        {ColourMode::HorizontalLines, &HorizontalLines, ColourCallWords::Unread},
        {ColourMode::VerticalLines, &VerticalLines, ColourCallWords::Unread},
        {ColourMode::DotGrid, &DotGrid, ColourCallWords::Unread},
        {ColourMode::Halo, &Halo, ColourCallWords::Blend},
        {ColourMode::StreakUp, &StreakUp, ColourCallWords::Blend},
        {ColourMode::StreakDown, &StreakDown, ColourCallWords::Blend},
        {ColourMode::StreakLeft, &StreakLeft, ColourCallWords::Blend},
        {ColourMode::StreakRight, &StreakRight, ColourCallWords::Blend},
        {ColourMode::GlowLens, &GlowLens, ColourCallWords::Centre},
    }};
    static_assert(RowsInModeOrder(table), "one row per colour mode, in mode order");
    return table;
}

ModeFunction ModeFor(std::int32_t mode) {
    const bool named = mode >= 0 && mode <= static_cast<std::int32_t>(ColourMode::StreakRight);
    return ColourModes()[static_cast<std::size_t>(named ? mode : static_cast<std::int32_t>(ColourMode::GlowLens))].run;
}

ColourCall WholeCopyCall(WorkingCopy copy, std::int32_t level, std::int32_t tint, float posX, float posY) {
    return ColourCall{copy, level, PaintColour(tint), posX, posY, CanvasPlace{copy.width, copy.height, {}, {}}};
}

void RunMode(const ColourCall& call, std::int32_t mode) { ModeFor(mode)(call); }

}  // namespace colour

ColourCallWords ColourCallWordsOf(std::int32_t mode) {
    const auto& modes = colour::ColourModes();
    if (mode < 0 || static_cast<std::size_t>(mode) >= modes.size()) return ColourCallWords::None;
    return modes[static_cast<std::size_t>(mode)].words;
}

// Works in place on copy 2: Level is L, Tint is C, PosX and PosY are float32 bit patterns whose
// meaning depends on the mode; Extra is not read.
std::uint32_t ColorXKernel(const KernelArgs* args, std::uint32_t PosX, std::uint32_t PosY,
                           std::uintptr_t) {
    const KernelArgs record = *args;
    if (record.Width <= 0 || record.Height <= 0) return 0;
    const std::size_t pixelsPerCopy = static_cast<std::size_t>(record.Width) * record.Height;
    const colour::ColourCall call = colour::WholeCopyCall(
        colour::WorkingCopy{record.Pixels + 4 * pixelsPerCopy, record.Width, record.Height},
        record.Level, record.Tint, BitsFloat(PosX), BitsFloat(PosY));
    colour::RunMode(call, record.Mode);
    return 0;
}

// The modes scan in place in an order of their own (halos and streaks spread what they paint),
// so a target in another layout is converted whole, in bands on the pool, and back. Speckles,
// lines, the grid and the lens are placed in the canvas, so their target may be any rectangle
// of it; halos and streaks need a target that covers the whole canvas, and do nothing on any
// other.
std::uint32_t ColorXKernelOn(const KernelViews& views, const KernelArgs& args, std::uint32_t PosX, std::uint32_t PosY,
                             std::uintptr_t) {
    const Plane& target = views.target;
    const bool whole = target.x == 1 && target.y == 1 && target.width == views.canvasWidth &&
                       target.height == views.canvasHeight;
    if (target.Empty() || (!whole && ColourCallWordsOf(args.Mode) == ColourCallWords::Blend)) return 0;
    const StagedTarget staged(target, FourthByte::Kept);
    const Plane& copy = staged.View();
    colour::ColourCall call = colour::WholeCopyCall(colour::WorkingCopy{copy.origin, copy.width, copy.height, copy.rowStep},
                                                    args.Level, args.Tint, BitsFloat(PosX), BitsFloat(PosY));
    call.place = {views.canvasWidth, views.canvasHeight, {target.x - 1, target.y - 1}, {}};
    colour::RunMode(call, args.Mode);
    staged.Store();
    return 0;
}

}  // namespace scintara
