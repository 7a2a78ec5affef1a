#include "cli/suggest.h"

#include <algorithm>
#include <cctype>

namespace scintara::fx {

namespace {

std::string Folded(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '_' && c != '-') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Levenshtein distance, one row at a time.
std::size_t Distance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string Suggestion(std::string_view word, const std::vector<std::string_view>& candidates) {
    const std::string folded = Folded(word);
    if (folded.size() > 64) return {};  // no name is that long; spare the quadratic work
    // A typo: at most a third of the word's letters wrong, and at least one allowed.
    const std::size_t limit = std::max<std::size_t>(1, folded.size() / 3);
    std::size_t best = limit + 1;
    std::vector<std::string_view> nearest;
    for (std::string_view candidate : candidates) {
        const std::size_t d = Distance(folded, Folded(candidate));
        if (d < best) nearest.clear(), best = d;
        if (d == best) nearest.push_back(candidate);
    }
    if (nearest.empty() || nearest.size() > 3) return {};
    std::string out = "; did you mean ";
    for (std::size_t i = 0; i < nearest.size(); ++i)
        out += (i == 0 ? "" : i + 1 == nearest.size() ? " or " : ", ") + std::string(nearest[i]);
    return out + "?";
}

}  // namespace scintara::fx
