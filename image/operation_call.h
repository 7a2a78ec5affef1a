// Runs an operation of kernels/operations.h on a caller's pixels, with arguments as the buffer
// API's function takes them.
#pragma once

#include <span>
#include <variant>

#include "image/effects.h"
#include "image/regions.h"
#include "kernels/operations.h"

namespace scintara::image {

/// One argument at the buffer door: nothing (the function's default), a number (whole numbers,
/// numbers, flags and modes), a colour or a point.
using OperationArgument = std::variant<std::monostate, double, Rgb, Point>;

/// Runs `operation`'s buffer function in place on `image`, the picture being both source and
/// target. `arguments` stand in the buffer door's order (ParametersAt(..., kBufferDoor)); a
/// missing one takes the default. Throws ImageError as the function does, and ValueOutOfRange
/// for a whole number that is not whole or lies outside what its function can take.
void Apply(ImageView image, Operation operation, std::span<const OperationArgument> arguments);
/// The same from `source` into `target`, for the operations that read a source (pixel effects,
/// rotation, magnifier); the others work on `target` alone. With Untouched::Source the target
/// starts as the source: the result is that of Copy(source, target) followed by the call, the
/// copy made in the effect's own pass where the effect has one.
void Apply(ConstImageView source, ImageView target, Operation operation, std::span<const OperationArgument> arguments,
           Untouched untouched = Untouched::Target);

/// The rectangle `place` asks for of `operation`'s whole-picture result on the picture that
/// `source` is part of, into `target` (regions.h): for the pixel, rotation and magnifier
/// operations the target holds the picture's own pixels there, as the image does in Apply.
void Apply(ConstImageView source, ImageView target, const Placement& place, Operation operation,
           std::span<const OperationArgument> arguments);

/// The source rectangle that the rectangle `wanted` of `operation` reads (regions.h).
Rect Footprint(Canvas canvas, Rect wanted, Operation operation, std::span<const OperationArgument> arguments);

}  // namespace scintara::image
