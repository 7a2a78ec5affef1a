// The text of scintara-fx --help, made from the option and statement tables.
#pragma once

#include <string>

namespace scintara::fx {

// The whole help text, as --help prints it.
std::string HelpText();

}  // namespace scintara::fx
