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

/// True or False from a bool (or a whole number, as Python takes them); TypeError naming
/// `name` for anything else.
bool FlagArgument(const py::handle& value, const char* name);

/// A whole number as a C int: TypeError for anything else, OverflowError outside an int.
int CountArgument(const py::handle& value, const char* name);

/// A colour as the engine's colour value 0x00BBGGRR: three channels in the array's channel
/// order (what `image[y, x]` holds), a colour text ("red", "#ff0000", "#f00", "rgb(255, 0, 0)")
/// or the engine's number itself (any 32-bit int: -1 is the control's background).
/// TypeError or ValueError naming the accepted forms for anything else.
std::int32_t ColourValueArgument(const py::object& colour, ChannelOrder order, const char* name);

/// A colour as ColourValueArgument takes it (a number 0..0xFFFFFF), or black for None.
image::Rgb ColourArgument(const py::object& colour, ChannelOrder order, const char* name);

/// A centre (x, y) in pixels from the top-left corner, or nothing for the picture's middle.
std::optional<image::Point> CentreArgument(const std::optional<std::pair<float, float>>& centre);

}  // namespace scintara::python
