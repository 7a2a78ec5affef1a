// The operations of kernels/operations.h as JSON, for programs: what scintara-fx --list --json
// prints, and the buffer door's order of their parameters, which the browser module adds.
#pragma once

#include <string>
#include <string_view>

namespace scintara {

// {"operations": [...]}: each operation with its method, name, group, family, summary, copies,
// modes (number, name, summary) and parameters (name, key, kind, range, default, start, unit,
// description, label, doors, the doors that require it, the modes that read it). Only the
// operations of `group` (any case) when it is not empty.
std::string OperationsJson(std::string_view group = {});

// Where each operation's buffer door takes its parameters: for every operation, in the
// registry's order, the indices into its parameters (as OperationsJson lists them) in the
// order of the buffer API's function, those of the engine alone left out: [[0,1,2],...].
std::string BufferOrdersJson();

}  // namespace scintara
