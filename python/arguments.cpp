/*
 * Turns Python integers, colours and centres into the C++ arguments the effects take, and raises a
 * Python exception for a value that does not fit.
 */
#include "python/arguments.h"

#include <climits>
#include <string>

namespace scintara::python {

void RaiseOverflow(const std::string& message) {
    // error_already_set picks up the pending Python error when it is constructed, so the error has
    // to be set first.
    PyErr_SetString(PyExc_OverflowError, message.c_str());
    throw py::error_already_set();
}

int IntArgument(const py::int_& value, const char* name) {
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    // On overflow number is -1, which lies within int, so the flag must be tested as well.
    if (overflow != 0 || number < INT_MIN || number > INT_MAX)
        RaiseOverflow(std::string(name) + " " + py::repr(value).cast<std::string>() + " out of range");
    return static_cast<int>(number);
}

image::Rgb ColourArgument(const py::object& colour, ChannelOrder order, const char* name) {
    if (colour.is_none()) return {};
    const std::string message = std::string(name) + " must be three channel values 0..255";
    if (py::isinstance<py::str>(colour) || !PySequence_Check(colour.ptr())) throw py::value_error(message);
    // The tuple fixes the channels, so the size checked next still holds in the loop.
    py::sequence channels = py::module_::import("builtins").attr("tuple")(colour);
    if (channels.size() != 3) throw py::value_error(message);
    std::uint8_t bytes[3];
    for (std::size_t i = 0; i < 3; ++i) {
        py::object channel = channels[i];
        // Accepts numpy integers as well as int, and refuses floats such as 1.0.
        if (!py::hasattr(channel, "__index__")) throw py::value_error(message);
        py::object index = channel.attr("__index__")();
        int overflow = 0;
        const long long value = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
        if (overflow != 0 || value < 0 || value > 255) throw py::value_error(message);
        bytes[i] = static_cast<std::uint8_t>(value);
    }
    // With Bgr, (10, 20, 30) becomes red 30, green 20, blue 10.
    if (order == ChannelOrder::Rgb) return {bytes[0], bytes[1], bytes[2]};
    return {bytes[2], bytes[1], bytes[0]};
}

std::optional<image::Point> CentreArgument(const std::optional<std::pair<float, float>>& centre) {
    if (!centre) return std::nullopt;
    return image::Point{centre->first, centre->second};
}

}  // namespace scintara::python
