// Number conversions, 16-bit arithmetic, "any number" values and the random source.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/conversions.h"
#include "runtime/errors.h"
#include "runtime/random_p.h"

namespace scintara::rt {
namespace {

// Each conversion is checked at the last input that still fits and at the first that does not,
// with failures observed as thrown RuntimeError values. ErrorOf turns such a throw into an error
// number that can be compared. The random source keeps state between calls, so its test depends on
// the exact order of seeding and drawing.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// When f throws nothing, ADD_FAILURE marks the test as failed but lets it run on, so a number must
// still be returned. It differs from the Overflow and TypeMismatch expected here, so the caller's
// comparison fails too. Other exception types pass through.
ErrorNumber ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.Number();
    }
    ADD_FAILURE() << "no error raised";
    return ErrorNumber::InvalidProcedureCall;
}

TEST(Conversions, Int16RoundsTiesToEvenWithinRange) {
    // The range applies after rounding: -32768.5 is a tie, goes to the even -32768 and still fits.
    const struct { double in; int out; } rows[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2},
        {32767.0, 32767}, {32767.4, 32767}, {-32768.0, -32768}, {-32768.5, -32768},
    };
    for (const auto& r : rows) EXPECT_EQ(CInt(r.in), r.out) << r.in;
}

TEST(Conversions, Int32RoundsTiesToEvenWithinRange) {
    const struct { double in; std::int64_t out; } rows[] = {
        {0.5, 0}, {3.5, 4}, {-3.5, -4}, {2147483647.0, 2147483647}, {2147483647.49, 2147483647},
        {-2147483648.0, -2147483648LL}, {-2147483648.5, -2147483648LL},
    };
    for (const auto& r : rows) EXPECT_EQ(CLng(r.in), r.out) << r.in;
}

TEST(Conversions, OutOfRangeAndNotANumberOverflow) {
    // The tie 32767.5 rounds to the even 32768, one too many, and -32768.51 rounds to -32769.
    for (double v : {32767.5, 32768.0, -32768.51, -40000.0, kNaN, kInf})
        EXPECT_EQ(ErrorOf([&] { CInt(v); }), ErrorNumber::Overflow) << v;
    for (double v : {2147483647.5, -2147483648.51, 1e10, kNaN, -kInf})
        EXPECT_EQ(ErrorOf([&] { CLng(v); }), ErrorNumber::Overflow) << v;
    // A finite value beyond float's range is an error, while an infinity given as input passes
    // through.
    EXPECT_EQ(ErrorOf([] { CSng(1e39); }), ErrorNumber::Overflow);
    EXPECT_TRUE(std::isinf(CSng(INFINITY)));
}

TEST(Conversions, Int16ArithmeticOverflowsOutside16Bits) {
    EXPECT_EQ(Int16Add(32047, 360), 32407);
    EXPECT_EQ(Int16Add(-32768, 0), -32768);
    EXPECT_EQ(ErrorOf([] { Int16Add(32408, 360); }), ErrorNumber::Overflow);
    EXPECT_EQ(Int16Mul(1638, 20), 32760);
    // 1639 * 20 is 32780, past 32767, although both factors fit.
    EXPECT_EQ(ErrorOf([] { Int16Mul(1639, 20); }), ErrorNumber::Overflow);
    EXPECT_EQ(ErrorOf([] { Int16Mul(-1639, 20); }), ErrorNumber::Overflow);
}

TEST(Conversions, ValueTextConvertsOrIsATypeMismatch) {
    EXPECT_EQ(Value(12.5).ToNumber(), 12.5);
    EXPECT_EQ(Value(" 12 ").ToNumber(), 12.0);
    EXPECT_EQ(Value("-0.25").ToNumber(), -0.25);
    EXPECT_EQ(Value("1e3").ToNumber(), 1000.0);
    EXPECT_EQ(Value("&H1F").ToNumber(), 31.0);
    for (const char* text : {"", "abc", "12px", "1,5", "&H", "--1"})
        EXPECT_EQ(ErrorOf([&] { Value(text).ToNumber(); }), ErrorNumber::TypeMismatch) << text;
    EXPECT_EQ(RuntimeError(ErrorNumber::TypeMismatch).what(), std::string("Type mismatch"));
    EXPECT_EQ(RuntimeError(ErrorNumber::Overflow).what(), std::string("Overflow"));
}

TEST(RandomSource, DrawsInUnitIntervalAndReseedsDeterministically) {
    // The same negative call precedes Randomize both times, so that seeding starts from the same
    // state and the draws can be compared.
    Rnd(-1.0f);
    Randomize(5.0);
    const float a = Rnd(), b = Rnd();
    Rnd(-1.0f);
    Randomize(5.0);
    EXPECT_EQ(Rnd(), a);
    EXPECT_EQ(Rnd(), b);
    // Must directly follow the draw of b, as another draw in between would change the last value.
    EXPECT_EQ(Rnd(0.0f), b);  // zero repeats the last value
    for (int i = 0; i < 10000; ++i) {
        const float v = Rnd();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
    Rnd(-3.0f);
    const float c = Rnd();
    Rnd(-3.0f);
    EXPECT_EQ(Rnd(), c);  // a negative argument seeds from itself
}

}  // namespace
}  // namespace scintara::rt
