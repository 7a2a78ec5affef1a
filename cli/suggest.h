// "Did you mean ...?" for a misspelt statement or mode name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scintara::fx {

// The candidates nearest to `word` (edit distance, ignoring case, '_' and '-'), when they are
// near enough to be a typo of it: "; did you mean A?" or "; did you mean A or B?", else empty.
std::string Suggestion(std::string_view word, const std::vector<std::string_view>& candidates);

}  // namespace scintara::fx
