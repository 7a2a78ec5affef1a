// Calls that change no pixel: the one rule by which the command line and Python warn about them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kernels/operations.h"

namespace scintara {

// Why a call of a family's effect with this mode (OpCode) and Amount changes nothing: a mode
// outside the family ("mode 42 is outside the palette modes 0..19 and does nothing"), or a blur
// whose Amount is no direction; empty when it may change pixels. `amount` is nothing when it is
// not known (a conversion that will fail).
std::string WhyItChangesNothing(ModeFamily family, std::int32_t mode, std::optional<std::int32_t> amount);

}  // namespace scintara
