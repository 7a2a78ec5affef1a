// The arguments of one lens move: half the picture's width from twips, and 5 left of it, 4 from
// it rightwards. Expected values are worked out by hand from (a \ b) \ 2.
#include <gtest/gtest.h>

#include "app/lens_move.h"
#include "runtime/errors.h"

namespace scintara::viewer {
namespace {

TEST(ViewerLensMove, HalfWidthAndAmountTable) {
    const struct { const char* name; float widthTwips, twipsPerPixel, x; int halfWidth, amount; } rows[] = {
        {"left of the middle", 7140, 15, 237, 238, 5},
        {"at the middle", 7140, 15, 238, 238, 4},
        {"just left of the middle", 7140, 15, 237.99f, 238, 5},
        {"right edge", 7140, 15, 475, 238, 4},
        {"left of the picture", 7140, 15, -3, 238, 5},
        {"odd width truncates", 7155, 15, 238, 238, 4},  // 477 pixels
        {"width ties to even, down", 7140.5f, 15, 0, 238, 5},   // a = 7140
        {"width ties to even, up", 7141.5f, 15, 0, 238, 5},     // a = 7142, 476
        {"ratio ties to even", 7140, 14.5f, 254, 255, 5},       // b = 14: 510 \ 2
        {"ratio rounds up", 7140, 15.5f, 0, 223, 5},            // b = 16: 446 \ 2
        {"120 dpi", 5712, 12, 238, 238, 4},
        {"negative width truncates toward zero", -7155, 15, -238, -238, 4},
    };
    for (const auto& row : rows) {
        const LensMove lens = LensForMove(row.widthTwips, row.twipsPerPixel, row.x);
        EXPECT_EQ(lens.halfWidth, row.halfWidth) << row.name;
        EXPECT_EQ(lens.amount, row.amount) << row.name;
    }
}

TEST(ViewerLensMove, RatioBelowOneHalfDividesByZeroAndHugeWidthsOverflow) {
    const auto number = [](float width, float ratio) {
        try {
            LensForMove(width, ratio, 0);
        } catch (const rt::RuntimeError& error) {
            return error.Number();
        }
        return rt::ErrorNumber{};
    };
    EXPECT_EQ(number(7140, 0.5f), rt::ErrorNumber::DivisionByZero);  // ties to 0
    EXPECT_EQ(number(7140, 0.4f), rt::ErrorNumber::DivisionByZero);
    EXPECT_EQ(number(7140, 0.6f), rt::ErrorNumber{});
    EXPECT_EQ(number(2e6f, 15), rt::ErrorNumber::Overflow);   // halfW 66666
    EXPECT_EQ(number(3e9f, 15), rt::ErrorNumber::Overflow);   // a beyond 32 bits
    EXPECT_EQ(number(-2147483648.0f, -1), rt::ErrorNumber::Overflow);
}

}  // namespace
}  // namespace scintara::viewer
