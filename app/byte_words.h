// Byte-wise sums and differences of four bytes in one 32-bit word, each byte wrapping on its own.
#pragma once

#include <cstdint>

namespace scintara::studio {

inline constexpr std::uint32_t kByteHighBits = 0x80808080u;
constexpr std::uint32_t AddBytes(std::uint32_t x, std::uint32_t y) {
    return ((x & ~kByteHighBits) + (y & ~kByteHighBits)) ^ ((x ^ y) & kByteHighBits);
}
constexpr std::uint32_t SubtractBytes(std::uint32_t x, std::uint32_t y) {
    return ((x | kByteHighBits) - (y & ~kByteHighBits)) ^ ((x ^ ~y) & kByteHighBits);
}

}  // namespace scintara::studio
