// The Python module scintara: the engine's effects on numpy arrays.
#include <pybind11/pybind11.h>

#include "image/image_view.h"
#include "image/limits_p.h"
#include "kernels/threads.h"
#include "python/arguments.h"
#include "python/engine_object.h"
#include "python/mode_enums.h"
#include "python/operation_calls.h"
#include "python/signatures.h"
#include "runtime/errors.h"

namespace py = pybind11;

PYBIND11_MODULE(_scintara, module) {
    module.doc() = scintara::python::ModuleDoc();
    module.attr("__version__") = SCINTARA_VERSION;

    // The engine raises Overflow for a number outside its type; the buffer effects refuse the
    // same numbers as out of range.
    py::register_exception_translator([](std::exception_ptr raised) {
        // An exception that neither handler matches leaves the translator again, and pybind11 then
        // tries the next one registered, so py::value_error and its like keep their usual
        // translation.
        try {
            if (raised) std::rethrow_exception(raised);
        } catch (const scintara::image::ImageError& error) {
            using scintara::image::ImageErrorCode;
            PyObject* type = error.Code() == ImageErrorCode::ValueOutOfRange ? PyExc_OverflowError
                             : error.Code() == ImageErrorCode::OutOfMemory   ? PyExc_MemoryError
                                                                             : PyExc_ValueError;
            PyErr_SetString(type, error.what());
        } catch (const scintara::rt::RuntimeError& error) {
            // Unlike the image errors above, which fall back to ValueError, a runtime error other
            // than Overflow becomes RuntimeError.
            PyObject* type = error.Number() == scintara::rt::ErrorNumber::Overflow ? PyExc_OverflowError
                                                                                    : PyExc_RuntimeError;
            PyErr_SetString(type, error.what());
        }
    });

    scintara::python::AddModeEnums(module);
    // Has to come before AddOperations, which hangs its methods on the Engine class created here.
    scintara::python::AddEngine(module);
    module.attr("Engine").attr("__module__") = "scintara";  // the package's, as help and pickle name it
    scintara::python::AddOperations(module, module.attr("Engine"));

    module.def(
        "set_threads",
        [](const py::object& value) {
            const int count = scintara::python::CountArgument(value, "count");
            // 0 is passed on to SetThreadCount as the request for the default; only negative
            // counts are refused here.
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
        "set_max_pixels",
        [](const py::object& value) {
            // bool has __index__ as well, so it is turned away by type. A numpy integer has it and
            // passes, while a float such as 1e6 has none and gets the TypeError.
            if (py::isinstance<py::bool_>(value) || !py::hasattr(value, "__index__"))
                throw py::type_error("pixels must be a whole number");
            // Fails with a Python error set for negative numbers and for 2**64 or more. The value
            // returned then is also the largest valid number, so only PyErr_Occurred tells the two
            // apart.
            const unsigned long long pixels = PyLong_AsUnsignedLongLong(value.attr("__index__")().ptr());
            if (PyErr_Occurred()) {
                // Python's own error must be gone before the exception below sets ValueError in
                // its place.
                PyErr_Clear();
                throw py::value_error("pixels must be a whole number from 0 up");
            }
            scintara::image::SetMaxPixels(pixels);
        },
        py::arg("pixels"),
        "Sets the most pixels (height x width) an image may have: larger ones are refused with\n"
        "ValueError before anything is copied.\n\nArguments:\n"
        "    pixels: the cap; 0 restores the default, what the engine's store holds.\n");
    module.def("get_max_pixels", &scintara::image::MaxPixels, "The most pixels an image may have.");
}
