/*
 * Picks the lens strength from the pointer's position and repaints the lens on a restored picture,
 * holding back drawing until both steps are done.
 */
#include "app/lens_move.h"

#include <climits>

#include "engine/clsASMpic.h"
#include "runtime/conversions.h"
#include "runtime/errors.h"
#include "runtime/host.h"

namespace scintara::viewer {

LensMove LensForMove(float widthTwips, float twipsPerPixelX, float x) {
    const std::int32_t a = rt::CLng(widthTwips);
    const std::int32_t b = rt::CLng(twipsPerPixelX);
    // Both tests guard the division below, which C++ leaves undefined for a zero divisor and for
    // INT_MIN / -1.
    if (b == 0) rt::Raise(rt::ErrorNumber::DivisionByZero);
    if (a == INT_MIN && b == -1) rt::Raise(rt::ErrorNumber::Overflow);
    // For 7215 twips at 15 per pixel, 481 halves to 240: x = 239.5 gets amount 5, x = 240 gets 4.
    const std::int16_t halfWidth = rt::CInt((a / b) / 2);
    const std::int16_t amount = x < static_cast<float>(halfWidth) ? kLeftHalfAmount : kRightHalfAmount;
    return {halfWidth, amount};
}

void RunLensMove(clsASMpic& engine, const rt::PictureControl& picture, float X, float Y) {
    const LensMove lens = LensForMove(picture.Width(), rt::CurrentHost().GetScreen().twipsPerPixelX, X);
    engine.UndoLastDontDraw();
    engine.AutoDraw(rt::kFalse);
    engine.ASM_ColorXEffects(kGlowLensMode, kLensOverflowColour, lens.amount, rt::Value(X),
                             rt::Value(Y));
    engine.AutoDraw(rt::kTrue);
}

}  // namespace scintara::viewer
