// scintara-fx --list: every statement with its parameters, and every mode by number and name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scintara::fx {

// The groups --list FAMILY takes, in listing order: "history", "colour", "palette", ...
std::vector<std::string_view> ListFamilies();

// The listing of one group (any case), or of all when `family` is empty; nothing for a group
// that does not exist.
std::optional<std::string> ListText(std::string_view family);

}  // namespace scintara::fx
