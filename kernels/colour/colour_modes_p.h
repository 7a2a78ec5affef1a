// The colour family: ten effects that paint or spread one colour C over copy 2 of the store.
// ColorXKernel (KernelArgs.h) decodes its record into a ColourCall and runs one mode function.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kernels/call_words_p.h"
#include "kernels/canvas_place_p.h"
#include "kernels/colour_value_p.h"
#include "kernels/footprints_p.h"
#include "kernels/modes.h"

namespace scintara::colour {

// The modes, by number (kernels/modes.h).
using ColourMode = scintara::ColourMode;

// The picture the modes paint, addressed in kernel coordinates: column x = 1..W from the left,
// row y = 1..H from the bottom; bytes blue, green, red, spare. `pixels` is pixel (1, 1), and
// each row up lies `rowStep` bytes further (0 stands for 4·W, the rows of a store copy).
struct WorkingCopy {
    std::uint8_t* pixels;
    std::int32_t width;
    std::int32_t height;
    std::ptrdiff_t rowStep = 0;

    // Always inlined, so that vector files may use them without emitting copies of their own.
    [[gnu::always_inline]] std::ptrdiff_t Step() const {
        return rowStep != 0 ? rowStep : 4 * static_cast<std::ptrdiff_t>(width);
    }
    [[gnu::always_inline]] std::uint8_t* At(std::int64_t x, std::int64_t y) const {
        return pixels + (y - 1) * Step() + 4 * (x - 1);
    }
    bool Contains(std::int64_t x, std::int64_t y) const {
        return x >= 1 && x <= width && y >= 1 && y <= height;
    }
};

// C, the colour the modes paint and look for, with its channels at hand.
struct PaintColour {
    explicit PaintColour(std::int32_t colour)
        : value(ColourValue::FromWord(colour)), blue(value.Blue()), green(value.Green()), red(value.Red()) {}

    void Paint(std::uint8_t* pixel) const { WriteColour(pixel, value.ToPixel()); }
    // A pixel matches when its colour value equals all 32 bits of C, so a C with a non-zero
    // top byte matches nothing.
    bool Matches(const std::uint8_t* pixel) const {
        return ColourValue::FromChannels(pixel[2], pixel[1], pixel[0]) == value;
    }

    ColourValue value;
    std::uint8_t blue, green, red;
};

// One kernel call, decoded. `place` puts the copy in its canvas (the copy itself for a kernel
// call); speckles, lines, the grid and the lens are placed in the canvas, so a copy that is one
// rectangle of it gets that rectangle of the whole picture's result.
struct ColourCall {
    WorkingCopy copy;
    std::int32_t level;  // L
    PaintColour tint;    // C
    float posX;
    float posY;
    CanvasPlace place;

    // Canvas column and row of the copy's column and row.
    std::int64_t CanvasX(std::int64_t x) const { return x + place.target.originX; }
    std::int64_t CanvasY(std::int64_t y) const { return y + place.target.originY; }
};

// The call as the kernel makes it: the copy is the whole canvas.
ColourCall WholeCopyCall(WorkingCopy copy, std::int32_t level, std::int32_t tint, float posX, float posY);

// Runs one mode on a copy placed in a canvas (Halo and the streaks ignore the place: their
// result depends on the scan through the whole picture, so their callers give them a copy
// that meets the canvas's edges where their scan does).
void RunMode(const ColourCall& call, std::int32_t mode);

using ModeFunction = void (*)(const ColourCall& call);

// The modes; each works in place on copy 2 and never leaves it.
void Speckle(const ColourCall& call);          // one pixel in C at (PosX·W + 1, PosY·H + 1)
void HorizontalLines(const ColourCall& call);  // rows H, H − L, ... in C; L <= 0 paints nothing
void VerticalLines(const ColourCall& call);    // columns W, W − L, ...; L <= 0 paints nothing
void DotGrid(const ColourCall& call);          // their crossings; L <= 0 paints nothing
void Halo(const ColourCall& call);             // a (2n+1)² square blended around each pixel equal to C
void StreakUp(const ColourCall& call);         // n pixels above each pixel equal to C
void StreakDown(const ColourCall& call);
void StreakLeft(const ColourCall& call);
void StreakRight(const ColourCall& call);
void GlowLens(const ColourCall& call);         // rings around (PosX, H − PosY) multiplied by 2 − r/R

struct ModeEntry {
    ColourMode mode;
    ModeFunction run;
    ColourCallWords words;  // the calls the effect methods make for it
};

// Every mode in number order (their names are kColourModeInfo's); Mode values outside 0..8 run
// GlowLens.
const std::array<ModeEntry, kColourModeInfo.size()>& ColourModes();
ModeFunction ModeFor(std::int32_t mode);

}  // namespace scintara::colour
