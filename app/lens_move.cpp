#include "app/lens_move.h"

#include <climits>

#include "runtime/conversions.h"
#include "runtime/errors.h"

namespace scintara::viewer {

LensMove LensForMove(float widthTwips, float twipsPerPixelX, float x) {
    const std::int32_t a = rt::CLng(widthTwips);
    const std::int32_t b = rt::CLng(twipsPerPixelX);
    if (b == 0) rt::Raise(rt::ErrorNumber::DivisionByZero);
    if (a == INT_MIN && b == -1) rt::Raise(rt::ErrorNumber::Overflow);
    const std::int16_t halfWidth = rt::CInt((a / b) / 2);
    const std::int16_t amount = x < static_cast<float>(halfWidth) ? kLeftHalfAmount : kRightHalfAmount;
    return {halfWidth, amount};
}

}  // namespace scintara::viewer
