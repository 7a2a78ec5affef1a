// One rectangle of an effect's result shown on the engine's control without running the effect
// on the engine's copies: the studio's preview of only what the view shows. The effect is the
// engine call the studio would make, translated into the buffer API's call for one rectangle
// (image/regions.h), which gives the same bytes as the whole call; the rectangle is computed
// from the copy the engine method reads and drawn as the engine draws (opaque), so the screen
// shows there exactly what the whole preview would show.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/effect_call.h"
#include "image/operation_call.h"

namespace scintara {
class clsASMpic;
}

namespace scintara::studio {

// The buffer API's call that gives the same bytes as an engine call, and the copy it reads.
struct RegionCall {
    Operation operation = Operation::PaletteEffects;
    std::vector<image::OperationArgument> arguments;  // in the buffer door's order
    int sourceCopy = 3;  // the copy the method reads: the pristine one for a turn of it (SourcePic)
};

// The region call for `call` on `engine` (bound, with a store), or nothing when the engine's
// result cannot be had by one: the speckles, whose places come from the clock; a value the
// engine converts in a way of its own (not whole where it takes a whole number, outside 16 bits
// or a colour value's range); a rotation by 0 degrees, which the engine does not run at all, or
// one past what its 16-bit arithmetic takes. Such calls keep the whole preview, which also
// reports the engine's own errors as before.
std::optional<RegionCall> RegionCallOf(const clsASMpic& engine, const EffectCall& call);

// The rectangle of the source (picture pixels from the top-left) that `wanted` of the call reads.
image::Rect ReadFootprint(const clsASMpic& engine, const RegionCall& call, image::Rect wanted);

// The pixels the engine's whole call writes, which its preview restores and draws: the whole
// picture, except for the glow lens, which writes only the square its rings reach.
std::int64_t WholeCallWrites(const clsASMpic& engine, const RegionCall& call);

// Computes the rectangle `wanted` (inside the picture) of the call's result from the engine's
// copies, writes it into the bound control's persistent image as a draw writes it, and
// refreshes that part of the screen. The engine's copies stay as they are. Throws ImageError as
// the buffer call does; nothing is shown then.
void DrawRegion(clsASMpic& engine, const RegionCall& call, image::Rect wanted);
// Draws the rectangle `wanted` of the working copy onto the bound control, as a draw of it does.
void DrawWorkingRegion(clsASMpic& engine, image::Rect wanted);

}  // namespace scintara::studio
