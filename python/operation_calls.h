// The module's functions and Engine methods, one of each per operation of the registry, defined
// from python/signatures.h, and scintara.operations().
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <vector>

#include "kernels/operations.h"
#include "runtime/conversions.h"

namespace scintara::python {

namespace py = pybind11;

/// Python values as the engine's arguments of `operation`, by position: each checked against
/// the parameter's kind and range (OverflowError outside it, TypeError or ValueError for a
/// value of another kind), None for an omitted one.
std::vector<std::optional<rt::Value>> EngineArguments(const OperationInfo& operation, const py::tuple& values);

/// Adds _apply, every operation's function, operations() and the Engine methods that call
/// `engine`'s _invoke.
void AddOperations(py::module_& module, py::object engine);

}  // namespace scintara::python
