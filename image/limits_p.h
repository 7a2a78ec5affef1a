// The largest picture the buffer effects take: a cap an operator may lower for the whole
// process (a service that takes pictures from outside), below what the kernels' store holds.
#pragma once

#include <cstdint>

namespace scintara::image {

/// The most pixels (width x height) a view may have; views beyond it are refused with
/// BadSize. At most, and by default, what the kernels' store holds (178,956,970).
std::uint64_t MaxPixels();

/// Sets MaxPixels for every later call on any thread; 0, or more than the store holds, gives
/// the store's limit back.
void SetMaxPixels(std::uint64_t pixels);

}  // namespace scintara::image
