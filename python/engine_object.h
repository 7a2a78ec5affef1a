// scintara.Engine: clsASMpic bound to a headless picture control that shows a numpy image.
#pragma once

#include <pybind11/pybind11.h>

namespace scintara::python {

/// Adds the Engine class to the module.
void AddEngine(pybind11::module_& module);

}  // namespace scintara::python
