// The module's functions and Engine methods, one of each per operation of the registry, defined
// from python/signatures.h, and scintara.operations().
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <span>
#include <vector>

#include "kernels/operations.h"
#include "python/numpy_image.h"
#include "runtime/conversions.h"

namespace scintara::python {

namespace py = pybind11;

/// Python values as the engine's arguments of `operation`, by position: each checked against
/// the parameter's kind and range (OverflowError outside it, TypeError or ValueError for a
/// value of another kind), None for an omitted one. Colours given as channels are in `order`.
std::vector<std::optional<rt::Value>> EngineArguments(const OperationInfo& operation, const py::tuple& values,
                                                      ChannelOrder order);

/// Warns (UserWarning, at the caller's line) when a call of `operation` with this OpCode and
/// Amount changes nothing, by the rule the command line warns by (kernels/idle_calls_p.h).
void WarnIfItChangesNothing(const OperationInfo& operation, std::optional<std::int32_t> mode,
                            std::optional<std::int32_t> amount);

/// The same for the engine's arguments by position, as EngineArguments gives them.
void WarnIfItChangesNothing(const OperationInfo& operation, std::span<const std::optional<rt::Value>> arguments);

/// Adds _apply, every operation's function, operations() and the Engine methods that call
/// `engine`'s _invoke.
void AddOperations(py::module_& module, py::object engine);

}  // namespace scintara::python
