// Writes the module's type stubs: the template with each @NAME_MODES@ line replaced by the
// enum members of that family's mode table, so the stubs never list a mode of their own.
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "kernels/modes.h"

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
