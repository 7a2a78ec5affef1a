// scintara-fx --bash-completion: a bash completion script made from the option, statement and
// mode tables, so that it knows every name the program knows.
#pragma once

#include <string>

namespace scintara::fx {

// The script; `source` it, or install it as share/bash-completion/completions/scintara-fx.
std::string BashCompletion();

}  // namespace scintara::fx
