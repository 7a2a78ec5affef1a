// The operations of kernels/operations.h as JSON, for programs: what scintara-fx --list --json
// prints.
#pragma once

#include <string>
#include <string_view>

namespace scintara {

// {"operations": [...]}: each operation with its method, name, group, family, summary, copies,
// modes (number, name, summary) and parameters (name, key, kind, range, default, start, unit,
// description, label, doors, the doors that require it, the modes that read it). Only the
// operations of `group` (any case) when it is not empty.
std::string OperationsJson(std::string_view group = {});

}  // namespace scintara
