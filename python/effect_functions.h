// The module's effect functions: palette, colour, pixel, rotate and magnify.
#pragma once

#include <pybind11/pybind11.h>

namespace scintara::python {

/// Adds the five effect functions to the module.
void AddEffectFunctions(pybind11::module_& module);

}  // namespace scintara::python
