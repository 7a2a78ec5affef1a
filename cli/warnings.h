// Warnings for statements that do nothing or discard earlier work. They change nothing: the
// statements still run as written, and the exit status stays what it would be.
#pragma once

#include <string>
#include <vector>

#include "cli/statement.h"

namespace scintara::fx {

// One line per warning, without the "scintara-fx: warning: " prefix, in statement order.
// `outputWritten`: OUTPUT receives the picture drawn last, so an undrawn result matters.
std::vector<std::string> Warnings(const std::vector<Statement>& statements, bool outputWritten);

}  // namespace scintara::fx
