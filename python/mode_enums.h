// The mode tables of the colour, palette and pixel families as Python enums, and the look-up
// of a mode given by name, enum or number.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "kernels/modes.h"

namespace scintara::python {

namespace py = pybind11;

/// Adds ColourMode, PaletteMode and PixelMode (enum.IntEnum, members named after the mode
/// tables in upper case) to the module.
void AddModeEnums(py::module_& module);

/// The mode number of `mode`: a name (case, '_' and '-' ignored), a member of the family's
/// enum or a plain number. ValueError for an unknown name or number or another family's enum
/// member, TypeError for anything else.
std::int32_t ModeNumber(ModeFamily family, const py::handle& mode);

}  // namespace scintara::python
