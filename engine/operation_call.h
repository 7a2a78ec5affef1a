// Runs an operation of kernels/operations.h on the engine, with arguments by position as its
// method takes them.
#pragma once

#include <optional>
#include <span>

#include "kernels/operations.h"
#include "runtime/conversions.h"

namespace scintara {

class clsASMpic;

// Calls `operation`'s method on `engine`. `arguments` stand in the method's order, a point's x
// and y as two (EnginePositions); an empty or missing one takes the method's default. They are
// converted in order as the runtime converts numbers (whole numbers and flags to 16 bits,
// OpCodes and colours to 32, factors to 32-bit floats), so a value that does not fit raises
// Overflow before the call; a point reaches the method unconverted, as the method converts it
// itself. Engine errors pass to the caller.
void Invoke(clsASMpic& engine, Operation operation, std::span<const std::optional<rt::Value>> arguments);

}  // namespace scintara
