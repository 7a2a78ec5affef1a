#include "runtime/random.h"

#include <chrono>
#include <cstring>

namespace scintara::rt {

// A 24-bit linear congruential generator; each value is state / 2^24.
namespace {

std::uint32_t state = 0x50000;

float Value() { return static_cast<float>(state) / 16777216.0f; }

void Step() { state = (state * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu; }

}  // namespace

float Rnd() {
    Step();
    return Value();
}

float Rnd(float arg) {
    if (arg < 0) {
        std::uint32_t bits;
        std::memcpy(&bits, &arg, sizeof bits);
        state = (bits + (bits >> 24)) & 0xFFFFFFu;
    } else if (arg == 0) {
        return Value();
    }
    return Rnd();
}

void Randomize(double seed) {
    std::uint64_t bits;
    std::memcpy(&bits, &seed, sizeof bits);
    const auto folded = static_cast<std::uint32_t>(bits >> 32) ^ static_cast<std::uint32_t>(bits);
    const std::uint32_t mixed = (folded ^ (folded >> 16)) & 0xFFFFu;
    state = (mixed << 8) | (state & 0xFFu);  // keeps the low byte, so resets stay deterministic
}

void Randomize() {
    using namespace std::chrono;
    const auto ns = static_cast<std::uint64_t>(
        duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count());
    const auto folded = static_cast<std::uint32_t>(ns >> 32) ^ static_cast<std::uint32_t>(ns);
    state = (folded ^ (folded >> 8)) & 0xFFFFFFu;
}

}  // namespace scintara::rt
