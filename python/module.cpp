// The Python module scintara: the engine's effects on numpy arrays.
#include <pybind11/pybind11.h>

#include "image/image_view.h"
#include "python/engine_object.h"
#include "python/mode_enums.h"
#include "python/operation_calls.h"
#include "runtime/errors.h"

namespace py = pybind11;

PYBIND11_MODULE(scintara, module) {
    module.doc() = R"(The Scintara picture effects on numpy arrays.

One function per operation of the engine (operations() lists them with their parameters)
applies it to a uint8 array of shape (H, W, 3) or (H, W, 4), RGB or BGR, and gives the same
bytes as the engine's effect method. ColourMode, PaletteMode and PixelMode name the modes.
Engine keeps the engine's three copies and one-level history. Every call releases the GIL while
its kernel runs.)";

    // The engine raises Overflow for a number outside its type; the buffer effects refuse the
    // same numbers as out of range.
    py::register_exception_translator([](std::exception_ptr raised) {
        try {
            if (raised) std::rethrow_exception(raised);
        } catch (const scintara::image::ImageError& error) {
            PyObject* type = error.Code() == scintara::image::ImageErrorCode::ValueOutOfRange ? PyExc_OverflowError
                                                                                                : PyExc_ValueError;
            PyErr_SetString(type, error.what());
        } catch (const scintara::rt::RuntimeError& error) {
            PyObject* type = error.Number() == scintara::rt::ErrorNumber::Overflow ? PyExc_OverflowError
                                                                                    : PyExc_RuntimeError;
            PyErr_SetString(type, error.what());
        }
    });

    scintara::python::AddModeEnums(module);
    scintara::python::AddEngine(module);
    scintara::python::AddOperations(module, module.attr("Engine"));
}
