// Writes the module's type stubs: the template with each @NAME_MODES@ line replaced by the
// enum members of that family's mode table, and @FUNCTIONS@ and @ENGINE_METHODS@ by the
// operations' signatures as the module defines them, so the stubs never list one of their own.
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "kernels/modes.h"
#include "python/signatures.h"

namespace {

std::string Members(scintara::ModeFamily family) {
    std::string members;
    for (const scintara::ModeInfo& mode : scintara::ModesOf(family)) {
        std::string name(mode.name);
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        members += "    " + name + " = " + std::to_string(mode.number) + "  # " + std::string(mode.summary) + "\n";
    }
    return members;
}

// The summary line of a docstring, as a stub's body.
std::string FirstLine(const std::string& doc) { return doc.substr(0, doc.find('\n')); }

std::string Functions() {
    using namespace scintara::python;
    std::string text;
    for (const scintara::OperationInfo* operation : FunctionOperations())
        text += "def " + std::string(operation->name) + "(" + ParameterList(FunctionParameters(*operation), true) +
                ") -> Image:\n    \"\"\"" + FirstLine(FunctionDoc(*operation)) + "\"\"\"\n\n";
    return text;
}

std::string EngineMethods() {
    using namespace scintara::python;
    std::string text;
    for (const scintara::OperationInfo& operation : scintara::Operations()) {
        const std::string parameters = ParameterList(MethodParameters(operation), true);
        text += "    def " + std::string(operation.method) + "(self" + (parameters.empty() ? "" : ", ") + parameters +
                ") -> None: ...\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: scintara_make_stub TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::ostringstream out;
    const struct {
        const char* line;
        scintara::ModeFamily family;
    } slots[] = {{"@COLOUR_MODES@", scintara::ModeFamily::Colour},
                 {"@PALETTE_MODES@", scintara::ModeFamily::Palette},
                 {"@PIXEL_MODES@", scintara::ModeFamily::Pixel}};
    for (std::string line; std::getline(in, line);) {
        if (line == "@FUNCTIONS@") {
            out << Functions();
            continue;
        }
        if (line == "@ENGINE_METHODS@") {
            out << EngineMethods();
            continue;
        }
        bool replaced = false;
        for (const auto& slot : slots)
            if (line.find(slot.line) != std::string::npos) {
                out << Members(slot.family);
                replaced = true;
            }
        if (!replaced) out << line << '\n';
    }
    if (!in.eof()) {
        std::cerr << "cannot read " << argv[1] << '\n';
        return 1;
    }
    std::ofstream file(argv[2]);
    file << out.str();
    return file ? 0 : 1;
}
