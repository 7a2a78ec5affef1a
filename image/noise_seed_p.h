// The noise seed of clsASMpic::ASM_IncrementalPalEffects, shared by the buffer effects.
#pragma once

#include <cstdint>

namespace scintara::image {

/// The engine resets its random source to a fixed state before every call and seeds the noise
/// with the next value x 255: the bits of that float32.
std::uint32_t IncrementalNoiseSeed();

}  // namespace scintara::image
