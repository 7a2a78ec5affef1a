// Number conversions as the runtime performs them: round to nearest with ties to even,
// out-of-range results and 16-bit arithmetic overflow raise Overflow, text that is not a
// number raises Type mismatch.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace scintara::rt {

std::int16_t CInt(double value);   // to a 16-bit integer
std::int32_t CLng(double value);   // to a 32-bit integer
float CSng(double value);          // to a 32-bit float; beyond the float range is Overflow

// 16-bit integer arithmetic: a result outside -32768..32767 is Overflow.
std::int16_t Int16Add(std::int16_t a, std::int16_t b);
std::int16_t Int16Mul(std::int16_t a, std::int16_t b);

// 16-bit booleans: true is all bits set.
constexpr std::int16_t kTrue = -1;
constexpr std::int16_t kFalse = 0;

// An "any number" argument: a number, or text that is converted when the number is needed.
class Value {
public:
    Value(double number) : v_(number) {}  // NOLINT: implicit on purpose, like a number literal
    Value(std::string text) : v_(std::move(text)) {}  // NOLINT
    Value(const char* text) : v_(std::string(text)) {}  // NOLINT

    // The value as a number; text is parsed (spaces around it allowed, decimal or &H hex),
    // and text that is not a number raises Type mismatch.
    double ToNumber() const;

private:
    std::variant<double, std::string> v_;
};

// Parses text as a number the way Value::ToNumber does; false when it is none.
bool ParseNumber(const std::string& text, double& out);

}  // namespace scintara::rt
