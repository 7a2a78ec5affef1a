/*
 * Writes the statement table as the text of --list, group by group. ListText picks the wanted
 * groups from the names that ListFamilies collects, and ListFamily writes each with its usage, its
 * wrapped details and, at the end, its modes. A name that matches no group gives no text, which is
 * how the option parser tells a bad one.
 */
#include "cli/listing.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <strings.h>

#include "cli/operation_words.h"
#include "cli/statements.h"
#include "kernels/modes.h"

namespace scintara::fx {

namespace {

constexpr std::size_t kListWidth = 96;

// Each line of `text` after `indent`, wrapped at kListWidth columns between words; a wrapped
// line goes on two columns further in than it began.
void Indented(std::ostringstream& out, const std::string& text, const char* indent) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A blank line gives npos, which min turns into the line's own length.
        const std::size_t lead = std::min(line.find_first_not_of(' '), line.size());
        const std::string first = indent + line.substr(0, lead), next = first + "  ";
        std::string row = first;
        bool bare = true;  // no word on the row yet
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            // The 1 is the space before the word: a row of 90 columns takes a word of 5 but not
            // one of 6. A word is never split; when it is too long for any row, the bare test lets
            // it stand alone without an empty row before it.
            if (!bare && row.size() + 1 + word.size() > kListWidth) {
                out << row << '\n';
                row = next;
                bare = true;
            }
            if (!bare) row += ' ';
            row += word;
            bare = false;
        }
        out << row << '\n';
    }
}

void ListModes(std::ostringstream& out, ModeFamily family) {
    out << "  " << FamilyName(family) << " modes (OpCode, by number or name):\n";
    for (const ModeInfo& mode : ModesOf(family)) {
        char line[64];
        // The name is a view that need not end in a null byte, so its length goes along as the
        // precision. The summary is written outside the buffer and cannot be cut by it.
        std::snprintf(line, sizeof line, "    %3d  %-18.*s ", static_cast<int>(mode.number),
                      static_cast<int>(mode.name.size()), mode.name.data());
        out << line << mode.summary << '\n';
    }
}

void ListFamily(std::ostringstream& out, std::string_view family) {
    out << family << ":\n";
    std::optional<ModeFamily> modes;
    for (const StatementSpec& entry : Statements()) {
        if (family != entry.family) continue;
        out << "  " << entry.usage << '\n';
        if (entry.operation) out << "  or " << WordUsage(OperationOf(*entry.operation)) << '\n';
        Indented(out, entry.details, "      ");
        // Kept until the loop is over, so that the modes are listed once, after the group's last
        // statement.
        if (entry.modes) modes = entry.modes;
    }
    if (modes) ListModes(out, *modes);
}

}  // namespace

std::vector<std::string_view> ListFamilies() {
    std::vector<std::string_view> families;
    for (const StatementSpec& entry : Statements())
        if (std::find(families.begin(), families.end(), entry.family) == families.end())
            families.emplace_back(entry.family);
    return families;
}

std::optional<std::string> ListText(std::string_view family) {
    std::ostringstream out;
    bool found = false;
    for (std::string_view name : ListFamilies()) {
        // With the sizes compared first, "pal" does not match "palette" and strncasecmp stays
        // inside both views.
        const bool wanted = family.empty() || (family.size() == name.size() &&
                                               strncasecmp(family.data(), name.data(), name.size()) == 0);
        if (!wanted) continue;
        if (found) out << '\n';
        ListFamily(out, name);
        found = true;
    }
    if (!found) return std::nullopt;
    return out.str();
}

}  // namespace scintara::fx
