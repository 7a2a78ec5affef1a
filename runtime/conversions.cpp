#include "runtime/conversions.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/errors.h"

namespace scintara::rt {

namespace {

// Rounds to the nearest integer with ties to even and checks the range [lo, hi].
double RoundChecked(double value, double lo, double hi) {
    // NaN fails both comparisons below and would reach the integer cast.
    if (std::isnan(value)) Raise(ErrorNumber::Overflow);
    const double r = std::nearbyint(value);  // default rounding mode: ties to even
    // The rounded value is tested, so CInt takes 32767.4 as 32767 but refuses 32767.5, which
    // rounds to 32768.
    if (r < lo || r > hi) Raise(ErrorNumber::Overflow);
    return r;
}

std::int16_t CheckedInt16(std::int32_t v) {
    if (v < INT16_MIN || v > INT16_MAX) Raise(ErrorNumber::Overflow);
    return static_cast<std::int16_t>(v);
}

// A decimal number filling [first, last) exactly, as std::from_chars reads one in the general
// format. Standard libraries without the floating from_chars (emscripten's) read it with strtod,
// which the C locale of such a build reads the same way once hex and padding are turned away.
bool ParseDecimal(const char* first, const char* last, double& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const auto [p, ec] = std::from_chars(first, last, out, std::chars_format::general);
    return ec == std::errc() && p == last;
#else
    const std::string text(first, last);
    if (text.empty() || text.find_first_of("xX \t\n\v\f\r+") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno == ERANGE || end != text.c_str() + text.size()) return false;
    out = value;
    return true;
#endif
}

}  // namespace

std::int16_t CInt(double value) {
    return static_cast<std::int16_t>(RoundChecked(value, INT16_MIN, INT16_MAX));
}

std::int32_t CLng(double value) {
    return static_cast<std::int32_t>(RoundChecked(value, INT32_MIN, INT32_MAX));
}

float CSng(double value) {
    const float f = static_cast<float>(value);
    // Infinity and NaN pass through; only a finite value that became infinite is an overflow.
    if (std::isfinite(value) && std::isinf(f)) Raise(ErrorNumber::Overflow);
    return f;
}

std::int16_t Int16Add(std::int16_t a, std::int16_t b) { return CheckedInt16(std::int32_t{a} + b); }
std::int16_t Int16Mul(std::int16_t a, std::int16_t b) { return CheckedInt16(std::int32_t{a} * b); }

bool ParseNumber(const std::string& text, double& out) {
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return false;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    if (last - first > 2 && first[0] == '&' && (first[1] == 'H' || first[1] == 'h')) {
        std::uint32_t bits = 0;
        auto [p, ec] = std::from_chars(first + 2, last, bits, 16);
        if (ec != std::errc() || p != last) return false;
        out = static_cast<std::int32_t>(bits);  // &H literals are 32-bit patterns
        return true;
    }
    if (*first == '+') ++first;
    return ParseDecimal(first, last, out);
}

double Value::ToNumber() const {
    if (const double* d = std::get_if<double>(&v_)) return *d;
    double out = 0;
    if (!ParseNumber(std::get<std::string>(v_), out)) Raise(ErrorNumber::TypeMismatch);
    return out;
}

}  // namespace scintara::rt
