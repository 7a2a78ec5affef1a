// The Python module scintara: the engine's effects on numpy arrays.
#include <pybind11/pybind11.h>

#include "image/image_view.h"
#include "python/effect_functions.h"
#include "python/engine_object.h"
#include "python/mode_enums.h"
#include "python/regions.h"
#include "runtime/errors.h"

namespace py = pybind11;

PYBIND11_MODULE(scintara, module) {
    module.doc() = R"(The Scintara picture effects on numpy arrays.

palette, colour, pixel, rotate and magnify apply one effect of a family to a uint8 array of
shape (H, W, 3) or (H, W, 4), RGB or BGR, and give the same bytes as the engine's effect
methods. ColourMode, PaletteMode and PixelMode name the modes. Engine keeps the engine's three
copies and one-level history. Every call releases the GIL while its kernel runs.)";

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
    scintara::python::AddEffectFunctions(module);
    scintara::python::AddEngine(module);
    scintara::python::AddFootprint(module);

    // scintara.dask.apply lives in Python (_scintara_dask.py, beside the module) and imports
    // dask only when it is called.
    py::module_ dask = module.def_submodule("dask", "Effects over dask arrays of pictures larger than one call.");
    dask.def(
        "apply", [](const py::args& args, const py::kwargs& kwargs) {
            return py::module_::import("_scintara_dask").attr("apply")(*args, **kwargs);
        },
        R"(apply(array, function, **params): the dask array of function(picture, **params) for the
picture held by the dask array `array` (uint8, (H, W, 3) or (H, W, 4), chunks of any size).
Each chunk of the result is one region of the whole call's result, read through its
footprint, so the bytes equal the whole call's.)");
    py::module_::import("sys").attr("modules")["scintara.dask"] = dask;
}
