// The process-wide pseudo-random source: 32-bit floats in [0, 1).
#pragma once

#include <cstdint>

namespace scintara::rt {

float Rnd();           // the next value
float Rnd(float arg);  // arg < 0: seed from arg's bits, then draw; 0: the last value again; > 0: next
void Randomize();               // reseed from the clock
void Randomize(double seed);    // reseed with a number

}  // namespace scintara::rt
