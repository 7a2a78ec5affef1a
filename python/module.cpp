// The Python module scintara: the engine's effects on numpy arrays.
#include <pybind11/pybind11.h>

#include "image/image_view.h"
#include "image/limits.h"
#include "kernels/threads.h"
#include "python/effect_functions.h"
#include "python/engine_object.h"
#include "python/mode_enums.h"
#include "runtime/errors.h"

namespace py = pybind11;

PYBIND11_MODULE(_scintara, module) {
    module.doc() = R"(The Scintara picture effects on numpy arrays.

Functions, each on a uint8 array of shape (H, W, 3) or (H, W, 4), RGB (or order="bgr"), giving
a new array (or writing into out=) with the same bytes as the engine's effect methods:
    palette(image, mode, amount=1)              each pixel on its own: invert, grey, brighten...
    colour(image, mode, colour=None, amount=1, center=None)    lines, dots, halos, glow lens
    pixel(image, mode, amount=1, colour=None)   from the pixels around: blur, edges, swirl...
    rotate(image, degrees, antialias=False, outside=None, center=None)
    magnify(image, factor, antialias=False, outside=None, center=None)
    set_threads(n), get_threads()               the threads one call may split over
    set_max_pixels(n), get_max_pixels()         the largest image taken, in pixels
A mode is a name ("invert"), a member of ColourMode, PaletteMode or PixelMode, or its number;
a colour is (r, g, b) in the array's order, "#rrggbb", "#rgb" or a CSS name ("red").
Engine(image) is the engine itself, with its three copies and one-level undo. Every call
releases the GIL while its kernel runs.)";
    module.attr("__version__") = SCINTARA_VERSION;

    // The engine raises Overflow for a number outside its type; the buffer effects refuse the
    // same numbers as out of range.
    py::register_exception_translator([](std::exception_ptr raised) {
        try {
            if (raised) std::rethrow_exception(raised);
        } catch (const scintara::image::ImageError& error) {
            using scintara::image::ImageErrorCode;
            PyObject* type = error.Code() == ImageErrorCode::ValueOutOfRange ? PyExc_OverflowError
                             : error.Code() == ImageErrorCode::OutOfMemory   ? PyExc_MemoryError
                                                                             : PyExc_ValueError;
            PyErr_SetString(type, error.what());
        } catch (const scintara::rt::RuntimeError& error) {
            PyObject* type = error.Number() == scintara::rt::ErrorNumber::Overflow ? PyExc_OverflowError
                                                                                    : PyExc_RuntimeError;
            PyErr_SetString(type, error.what());
        }
    });

    scintara::python::AddModeEnums(module);
    scintara::python::AddEffectFunctions(module);
    scintara::python::AddEngine(module);
    module.attr("Engine").attr("__module__") = "scintara";  // the package's, as help and pickle name it

    module.def(
        "set_threads",
        [](int count) {
            if (count < 0) throw py::value_error("set_threads takes a count of threads >= 1, or 0 for the default");
            scintara::SetThreadCount(count);
        },
        py::arg("count"),
        "Sets how many threads one call may split its picture over; the bytes are the same for\n"
        "every count.\n\nArguments:\n"
        "    count: 1 keeps every call on the calling thread, 0 restores the default\n"
        "        (SCINTARA_THREADS, else the cores available).\n");
    module.def("get_threads", &scintara::ThreadCount, "The number of threads one call may split its picture over.");
    module.def(
        "set_max_pixels", [](std::uint64_t pixels) { scintara::image::SetMaxPixels(pixels); }, py::arg("pixels"),
        "Sets the most pixels (height x width) an image may have: larger ones are refused with\n"
        "ValueError before anything is copied.\n\nArguments:\n"
        "    pixels: the cap; 0 restores the default, what the engine's store holds.\n");
    module.def("get_max_pixels", &scintara::image::MaxPixels, "The most pixels an image may have.");
}
