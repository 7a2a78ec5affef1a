// Pseudo-random 32-bit floats in [0, 1): a generator value type, and the process-wide source
// that the engine's effect methods draw from.
#pragma once

#include <cstdint>

namespace scintara::rt {

// A 24-bit linear congruential generator; each value is its state / 2^24.
class RandomSource {
public:
    explicit RandomSource(std::uint32_t state = 0x50000) : state_(state & 0xFFFFFFu) {}
    float Next();                  // the next value
    float Next(float arg);         // arg < 0: seed from arg's bits, then draw; 0: the last value again; > 0: next
    void Reseed(double seed);      // reseed with a number
    void ReseedFromClock();

private:
    std::uint32_t state_;
};

RandomSource& ProcessRandomSource();  // the process-wide source, which the functions below use
float Rnd();           // the next value of the process-wide source
float Rnd(float arg);  // as RandomSource::Next(arg), on the process-wide source
void Randomize();               // reseed the process-wide source from the clock
void Randomize(double seed);    // reseed the process-wide source with a number

}  // namespace scintara::rt
