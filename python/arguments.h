// Conversions of the keyword arguments that the effects share.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <utility>

#include "image/effects.h"
#include "python/numpy_image.h"

namespace scintara::python {

namespace py = pybind11;

/// Raises OverflowError with `message`.
[[noreturn]] void RaiseOverflow(const std::string& message);

/// A Python int as a C int; OverflowError outside its range, as the engine raises Overflow.
int IntArgument(const py::int_& value, const char* name);

/// A colour given as three channels in the array's channel order (what `image[y, x]` holds),
/// or nothing for black; ValueError for anything else.
image::Rgb ColourArgument(const py::object& colour, ChannelOrder order, const char* name);

/// A centre (x, y) in pixels from the top-left corner, or nothing for the picture's middle.
std::optional<image::Point> CentreArgument(const std::optional<std::pair<float, float>>& centre);

}  // namespace scintara::python
