// The command line of scintara-fx: one table of options, read by the parser, the help, the
// manual page and the shell completion alike.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/picture.h"

namespace scintara::fx {

struct Options {
    std::string script, input, output, dumpStore;
    bool noOutput = false;       // --no-output, or OUTPUT null:
    std::string format;          // --format: a format's name or extension; empty: OUTPUT's
    int quality = -1;            // --quality, JPEG and WebP; -1: the codec's default
    int pngCompression = 1;      // --png-compression
    bool pngCompressionGiven = false;
    bool autoOrient = true;      // false with --no-auto-orient
    std::uint64_t maxPixels = rt::kMaxPicturePixels;  // --max-pixels: larger pictures are refused
    std::string outputDir;       // --output-dir: many INPUTs, each written to DIR/NAME.EXT
    std::vector<std::string> inputs;  // the INPUTs with --output-dir
    unsigned jobs = 0;           // -j: files at once (or one file's threads); 0: one per core
    int threads = 0;             // --threads: the threads one effect may use; 0: the default
    float twipsPerPixel = 15.0f;
    int screenDepth = 32;
    std::uint32_t backColour = 0xC0C0C0;
    std::vector<std::string> statements;
    bool help = false;
    bool version = false;
    bool completion = false;  // --bash-completion
    bool quiet = false;
    std::optional<std::string> list;  // --list: the group to list, empty for all
    bool json = false;                // --json: --list as JSON
};

struct OptionSpec {
    std::vector<const char*> names;  // "-h", "--help"
    const char* value;               // the value's placeholder ("FILE"), or null for a flag
    // When set, the value is optional: the next word is taken only if this accepts it.
    bool (*takesWord)(const std::string& word) = nullptr;
    std::string help;                // one or more lines, without indent
    // Takes the value (empty for a flag) into the options; returns an error, or empty.
    std::function<std::string(Options&, const std::string&)> apply;
};

// Every option, in help order.
const std::vector<OptionSpec>& OptionTable();

// Reads argv into `options`: an error message for a usage error, or nothing.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& options);

}  // namespace scintara::fx
