// Writes the reference page of the operations for the API docs: one section per operation of
// kernels/operations.h with its parameters and modes, in Doxygen's Markdown.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "kernels/operations.h"

namespace {

using namespace scintara;

// Text fit for a Markdown table cell.
std::string Cell(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // A bare bar would end the table cell, and a backslash could escape the character after
        // it, so both get a backslash in front: "a|b" becomes "a\|b".
        if (c == '|') out += "\\|";
        else if (c == '\\') out += "\\\\";
        else if (c != '&') out += c;
    }
    return out;
}

std::string Number(double value) {
    char text[32];
    // Ten significant digits without trailing zeros: 0.5 stays "0.5" and 16777215 is not rounded.
    // The longest result, with sign and exponent, fits well within the 32 bytes.
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string Default(const ParameterInfo& p) {
    // Tested first, so that a required parameter never shows its fallback as if it could be left
    // out.
    if (p.RequiredAt(kEngineDoor)) return "required";
    if (p.kind == ParameterKind::Point) return "the middle";
    if (p.kind == ParameterKind::Flag) return p.fallback != 0 ? "true" : "false";
    // A negative fallback is a marker, not a colour. Other colours go on to Number and appear in
    // decimal.
    if (p.kind == ParameterKind::Colour && p.fallback < 0) return "-1 (the control's background)";
    return Number(p.fallback);
}

std::string Doors(std::uint8_t doors) {
    // Whatever is neither both nor engine comes out as "buffer", so a new door value needs its own
    // case here.
    if (doors == kBothDoors) return "both";
    return doors == kEngineDoor ? "engine" : "buffer";
}

void Section(std::ostringstream& out, const OperationInfo& operation) {
    out << "\n## " << operation.method << " {#operation_" << operation.name << "}\n\n"
        << Cell(operation.summary) << "; " << Cell(operation.copies) << ".\n\n"
        << "Short name `" << operation.name << "` (the Python function";
    // Continues the bracket opened above, which the next statement closes whether or not the
    // operation is a flag.
    if (operation.flagOf) out << "'s flag: `" << OperationOf(*operation.flagOf).name << "(..., " << operation.name << "=True)`";
    out << "), listed under `" << operation.group << "`.\n\n"
        << "| Engine | Buffer API, Python | Kind | Range | Default | Unit | Taken by | Read by | What it does |\n"
        << "|---|---|---|---|---|---|---|---|---|\n";
    for (const ParameterInfo& p : operation.parameters) {
        std::string name(p.name);
        // A parameter with a second name, such as a point's y, shares one row with the first.
        if (!p.nameY.empty()) name.append(", ").append(p.nameY);
        const bool ranged = p.kind == ParameterKind::Whole || p.kind == ParameterKind::Number || p.kind == ParameterKind::Mode;
        const std::string readers = ModesReading(operation, p);
        // The nine cells must keep the order of the header row above; kinds without limits leave
        // the range blank.
        out << "| `" << name << "` | `" << p.key << "` | " << KindName(p.kind) << " | "
            << (ranged ? Number(p.minimum) + " .. " + Number(p.maximum) : "") << " | " << Cell(Default(p)) << " | "
            << p.unit << " | " << Doors(p.doors) << " | " << (readers.empty() ? "every mode" : readers) << " | "
            << Cell(p.description) << " |\n";
    }
    if (!operation.family) return;
    // The leading newline leaves an empty line, without which these rows would join the parameter
    // table.
    out << "\n| Mode | Name | What it does |\n|---|---|---|\n";
    for (const ModeInfo& mode : ModesOf(*operation.family))
        out << "| " << mode.number << " | `" << mode.name << "` | " << Cell(mode.summary) << " |\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: scintara-make-reference OUTPUT\n";
        return 2;
    }
    // The page is built in memory first, so an exception on the way leaves an existing output file
    // untouched.
    std::ostringstream out;
    out << "# Operations {#operations}\n\n"
           "Every effect operation of the engine, as `scintara-fx --list --json` and "
           "`scintara.operations()` list them. The engine takes the parameters marked engine or "
           "both, by position, in the order shown; the buffer API (`image::Apply`) and the Python "
           "functions take those marked buffer or both, where a colour is three channels (default "
           "black) and a point (x, y).\n";
    for (const OperationInfo& operation : Operations()) Section(out, operation);
    std::ofstream file(argv[1]);
    file << out.str();
    return file ? 0 : 1;
}
