// The arguments the viewer hands to the glow lens for one mouse move over the picture.
#pragma once

#include <cstdint>

#include "kernels/modes.h"

namespace scintara {
class clsASMpic;
namespace rt {
class PictureControl;
}
}  // namespace scintara

namespace scintara::viewer {

constexpr auto kGlowLensMode = static_cast<std::int32_t>(ColourMode::GlowLens);
constexpr std::int32_t kLensOverflowColour = 0;  // channels that overflow turn black
constexpr std::int16_t kLeftHalfAmount = 5;  // the lens's amount in the left half of the picture
constexpr std::int16_t kRightHalfAmount = 4; // and in the right half

struct LensMove {
    std::int16_t halfWidth;  // half the picture's width in pixels
    std::int16_t amount;     // lens strength: the radius is colour::LensRadius(amount) pixels
};

// halfWidth = (a \ b) \ 2 with a = the control's width in twips and b = the screen's twips
// per pixel, each rounded to the nearest integer (ties to even) and \ truncating toward zero.
// amount is kLeftHalfAmount when x < halfWidth (compared as 32-bit floats), else
// kRightHalfAmount. Raises Division by zero when b rounds to 0, Overflow when a value leaves
// its integer range.
LensMove LensForMove(float widthTwips, float twipsPerPixelX, float x);

// One lens move at (X, Y) in control pixels over `picture`, the control bound to `engine`:
// restore the clean picture without drawing, switch AutoDraw off, paint the glow lens with the
// amount LensForMove gives at the current screen scale, switch AutoDraw on (which draws).
// Engine errors pass to the caller.
void RunLensMove(clsASMpic& engine, const rt::PictureControl& picture, float X, float Y);

}  // namespace scintara::viewer
