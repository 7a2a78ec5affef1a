/*
 * Turns loosely typed Python arguments into C++ values, or raises a Python exception whose text
 * names the argument. Whole numbers all pass through one range check for a C int. Colours are told
 * apart by Python type, in the order number, text, then three-channel sequence, and end as one
 * packed value, which the stricter colour conversion then limits to 24 bits.
 */
#include "python/arguments.h"

#include <array>
#include <climits>
#include <string>

#include "runtime/colour_text_p.h"

namespace scintara::python {

void RaiseOverflow(const std::string& message) {
    // The error must be set first: error_already_set takes over the Python error pending when it
    // is constructed.
    PyErr_SetString(PyExc_OverflowError, message.c_str());
    throw py::error_already_set();
}

int IntArgument(const py::int_& value, const char* name) {
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    // Both tests are needed: 2**70 sets `overflow` and returns -1, which the range alone would
    // accept, while 2**31 fits a long long but not an int.
    if (overflow != 0 || number < INT_MIN || number > INT_MAX)
        RaiseOverflow(std::string(name) + " " + py::repr(value).cast<std::string>() + " out of range");
    return static_cast<int>(number);
}

bool FlagArgument(const py::handle& value, const char* name) {
    // Asking for __index__ keeps None, text and floats from being judged by their truthiness; a
    // whole number such as 2 counts as true.
    if (py::isinstance<py::bool_>(value) || py::isinstance<py::int_>(value) || py::hasattr(value, "__index__"))
        return PyObject_IsTrue(value.ptr()) == 1;
    throw py::type_error(std::string(name) + " must be True or False");
}

int CountArgument(const py::handle& value, const char* name) {
    // bool is a subclass of int and has __index__, so it has to be refused by name.
    if (py::isinstance<py::bool_>(value) || !py::hasattr(value, "__index__"))
        throw py::type_error(std::string(name) + " must be a whole number");
    return IntArgument(py::reinterpret_borrow<py::object>(value.attr("__index__")()), name);
}

namespace {

constexpr const char* kForms =
    " must be a colour: (r, g, b) with 0..255 each in the array's channel order, a name (\"red\"), "
    "\"#rrggbb\", \"#rgb\", \"rgb(r, g, b)\" or the engine's number 0x00BBGGRR";

// Three channels 0..255 from a sequence, in its own order; nothing for anything else.
std::optional<std::array<std::uint8_t, 3>> Channels(const py::object& colour) {
    // Text and bytes are sequences too: without this test b"abc" would pass as the channels 97,
    // 98, 99.
    if (py::isinstance<py::str>(colour) || py::isinstance<py::bytes>(colour) || !PySequence_Check(colour.ptr()))
        return std::nullopt;
    py::sequence channels = py::module_::import("builtins").attr("tuple")(colour);
    if (channels.size() != 3) return std::nullopt;
    std::array<std::uint8_t, 3> bytes{};
    for (std::size_t i = 0; i < 3; ++i) {
        py::object channel = channels[i];
        if (py::isinstance<py::bool_>(channel) || !py::hasattr(channel, "__index__")) return std::nullopt;
        int overflow = 0;
        const long long value = PyLong_AsLongLongAndOverflow(channel.attr("__index__")().ptr(), &overflow);
        if (overflow != 0 || value < 0 || value > 255) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(value);
    }
    return bytes;
}

}  // namespace

std::int32_t ColourValueArgument(const py::object& colour, ChannelOrder order, const char* name) {
    // True and False skip this branch and, being no sequence, end in the TypeError below.
    if (py::isinstance<py::int_>(colour) && !py::isinstance<py::bool_>(colour)) return IntArgument(colour, name);
    if (py::isinstance<py::str>(colour)) {
        const std::string text = colour.cast<std::string>();
        if (const std::optional<std::uint32_t> value = rt::ColourFromText(text)) return static_cast<std::int32_t>(*value);
        throw py::value_error(std::string(name) + kForms + "; '" + text + "' is none");
    }
    if (const std::optional<std::array<std::uint8_t, 3>> bytes = Channels(colour)) {
        const auto [first, second, third] = *bytes;
        // In a BGR array (255, 0, 0) is blue: it becomes Rgb{0, 0, 255}, value 0xFF0000.
        const image::Rgb rgb = order == ChannelOrder::Rgb ? image::Rgb{first, second, third} : image::Rgb{third, second, first};
        return rgb.ColourValue();
    }
    // A sequence that fails, such as (300, 0, 0) or one of four channels, is a ValueError instead.
    if (!PySequence_Check(colour.ptr())) throw py::type_error(std::string(name) + kForms);
    throw py::value_error(std::string(name) + kForms);
}

image::Rgb ColourArgument(const py::object& colour, ChannelOrder order, const char* name) {
    if (colour.is_none()) return {};
    const std::int32_t value = ColourValueArgument(colour, order, name);
    // Numbers come through unchecked beyond the int range, so -1 is refused only here.
    if (value < 0 || value > 0xFFFFFF)
        throw py::value_error(std::string(name) + " " + std::to_string(value) + " is no colour value 0..0xFFFFFF");
    return image::Rgb::FromColourValue(value);
}

std::optional<image::Point> CentreArgument(const std::optional<std::pair<float, float>>& centre) {
    if (!centre) return std::nullopt;
    return image::Point{centre->first, centre->second};
}

}  // namespace scintara::python
