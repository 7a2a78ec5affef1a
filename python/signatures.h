// The Python side of the operation registry, without Python: the functions' and Engine methods'
// parameters, defaults, annotations and docstrings, which the module defines and the type stubs
// print, so that the two never differ.
#pragma once

#include <string>
#include <vector>

#include "kernels/operations.h"

namespace scintara::python {

struct PythonParameter {
    std::string name;
    std::string annotation;      // for the stubs: "int", "Optional[Centre]", ...
    std::string fallback = {};   // the default as Python source, or empty when required
    bool keywordOnly = false;
    std::string doc = {};        // "name: what it is" lines for the docstring, indented by 4
};

// The operations with a module function of their own (those that are no other's flag).
std::vector<const OperationInfo*> FunctionOperations();

// The module function's parameters: image, the operation's buffer parameters, a flag for each
// operation that is this one's flag, order, out, and the region keywords.
std::vector<PythonParameter> FunctionParameters(const OperationInfo& operation);
// The Engine method's parameters after self: the engine's, a point as its x and y.
std::vector<PythonParameter> MethodParameters(const OperationInfo& operation);

// "a, b=1, *, c=None", with ": annotation" after each name when `annotated`.
std::string ParameterList(const std::vector<PythonParameter>& parameters, bool annotated);

std::string FunctionDoc(const OperationInfo& operation);
std::string MethodDoc(const OperationInfo& operation);

// The Python source that defines every function (calling _apply) and every Engine method
// (calling self._invoke), without docstrings.
std::string DefinitionsSource();

// The module's docstring: what the functions take, each function with its summary.
std::string ModuleDoc();

// One line per mode, "name (number): summary", each after `indent`, for docstrings.
std::string ModeList(ModeFamily family, const std::string& indent);

// "ColourMode", "PaletteMode", "PixelMode".
const char* EnumName(ModeFamily family);

}  // namespace scintara::python
