/*
 * Draws floats from a 24-bit state that each step multiplies, offsets and masks; the free
 * functions share one process-wide source, so each caller's draws move the sequence for the
 * others.
 */
#include "runtime/random_p.h"

#include <chrono>
#include <cstring>

namespace scintara::rt {

namespace {

RandomSource processSource;

}  // namespace

float RandomSource::Next() {
    // From the default 0x50000 the next state is 0xB49EC3, which gives about 0.70555.
    state_ = (state_ * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return static_cast<float>(state_) / 16777216.0f;
}

float RandomSource::Next(float arg) {
    if (arg < 0) {
        std::uint32_t bits;
        std::memcpy(&bits, &arg, sizeof bits);
        // For -1 the bits 0xBF800000 plus 0xBF leave 0x8000BF, whatever the state was.
        state_ = (bits + (bits >> 24)) & 0xFFFFFFu;
    } else if (arg == 0) {
        return static_cast<float>(state_) / 16777216.0f;
    }
    return Next();
}

void RandomSource::Reseed(double seed) {
    std::uint64_t bits;
    std::memcpy(&bits, &seed, sizeof bits);
    const auto folded = static_cast<std::uint32_t>(bits >> 32) ^ static_cast<std::uint32_t>(bits);
    const std::uint32_t mixed = (folded ^ (folded >> 16)) & 0xFFFFu;
    // Seed 1.0 folds to 0x3FF0, giving 0x3FF000 plus the old low byte; the same seed therefore
    // repeats a sequence only if that byte is equal.
    state_ = (mixed << 8) | (state_ & 0xFFu);  // keeps the low byte, so resets stay deterministic
}

void RandomSource::ReseedFromClock() {
    using namespace std::chrono;
    const auto ns = static_cast<std::uint64_t>(
        duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count());
    const auto folded = static_cast<std::uint32_t>(ns >> 32) ^ static_cast<std::uint32_t>(ns);
    state_ = (folded ^ (folded >> 8)) & 0xFFFFFFu;
}

RandomSource& ProcessRandomSource() { return processSource; }
float Rnd() { return processSource.Next(); }
float Rnd(float arg) { return processSource.Next(arg); }
void Randomize(double seed) { processSource.Reseed(seed); }
void Randomize() { processSource.ReseedFromClock(); }

}  // namespace scintara::rt
