/*
 * Turns the command line into an Options record. One table describes each option's names, value,
 * help text and handler; ParseOptions looks words up in it and the help prints it. A handler
 * checks its text, writes into the record and returns an empty string, or else the message to
 * show. Words that are no options are collected in order and divided into files and statements
 * only after the whole line is read, because options such as --output-dir change how they are
 * divided.
 */
#include "cli/options.h"

#include <cmath>
#include <filesystem>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>

#include "cli/listing.h"
#include "cli/operation_words.h"
#include "cli/picture_io.h"
#include "cli/statement.h"
#include "cli/statements.h"
#include "cli/suggest.h"
#include "runtime/colour_text_p.h"
#include "runtime/errors.h"
#include "runtime/qt/picture_files_p.h"

namespace scintara::fx {

namespace {

// A number option's value as a finite double, or nothing.
std::optional<double> Number(const std::string& text) {
    Literal literal;
    // A literal can also be text, which is no number here even though it parsed.
    if (!ParseLiteral(text, literal) || !std::holds_alternative<double>(literal)) return std::nullopt;
    const double value = std::get<double>(literal);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// A whole number in [lo, hi], checked before any conversion so that NaN, infinities and huge
// values never reach one.
std::optional<std::int64_t> WholeNumber(const std::string& text, std::int64_t lo, std::int64_t hi) {
    const std::optional<double> value = Number(text);
    // The limits are compared as doubles, and the floor test then refuses fractions: 8.0 passes as
    // 8 and 8.5 does not.
    if (!value || *value < static_cast<double>(lo) || *value > static_cast<double>(hi) ||
        std::floor(*value) != *value)
        return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

// The handler of an option that takes a whole number in [lo, hi] into one field, or says `need`.
template <auto Field>
std::function<std::string(Options&, const std::string&)> WholeNumberInto(std::int64_t lo, std::int64_t hi,
                                                                       std::string need) {
    // The limits and the message are captured by value, because the handler lives on in the table
    // after this call has returned. Both returns must be a std::string for the lambda's type to be
    // deduced. A refused text leaves the field as it was.
    return [=](Options& o, const std::string& text) {
        const std::optional<std::int64_t> value = WholeNumber(text, lo, hi);
        if (!value) return need;
        // The cast does not check anything, so lo and hi have to lie within the range of the
        // field's type.
        o.*Field = static_cast<std::remove_reference_t<decltype(o.*Field)>>(*value);
        return std::string();
    };
}

// Zero and negative numbers fail the first test. A tiny one such as 1e-50 passes it but becomes 0
// as a float, and is caught by the comparison with the smallest normal float.
std::string TwipsPerPixel(Options& o, const std::string& text) {
    const std::optional<double> value = Number(text);
    // The float the screen holds must stay a positive normal number: 1e-50 would become 0.
    if (!value || !(*value > 0) || *value > 1e6 ||
        static_cast<float>(*value) < std::numeric_limits<float>::min())
        return "--twips-per-pixel needs a positive number (at most 1e6)";
    o.twipsPerPixel = static_cast<float>(*value);
    return {};
}

// Colour texts are tried first, and only what they do not cover is read as the engine's number,
// red in the low byte: 255 is red. The upper limit keeps it to three bytes.
std::string BackColour(Options& o, const std::string& text) {
    if (const std::optional<std::uint32_t> colour = rt::ColourFromText(text)) {
        o.backColour = *colour;
        return {};
    }
    const std::optional<std::int64_t> value = WholeNumber(text, 0, 0xFFFFFF);
    if (!value) return "--back-color needs a colour: " + std::string(rt::kColourForms) + ", at most 0xFFFFFF";
    o.backColour = static_cast<std::uint32_t>(*value);
    return {};
}

// A lone "-" is not an option, since it names standard input or output.
bool LooksLikeOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }
// Lets --list take a following word as its group while leaving --json or another option to be read
// on its own.
bool IsNoOption(const std::string& arg) { return !LooksLikeOption(arg); }

// The listing is built here just to learn whether the group exists. The field is set even for an
// empty name, because its being set is what asks for a listing; the empty text then means all
// groups.
std::string ListWhat(Options& o, const std::string& family) {
    if (!family.empty() && !ListText(family)) {
        const std::vector<std::string_view> families = ListFamilies();
        return "--list knows no family '" + Excerpt(family) + "'" + Suggestion(family, families);
    }
    o.list = family;
    return {};
}

// The lookup reports an unknown name by throwing, which is turned into a message like those of the
// other handlers. What is stored is the name from the format's own entry, not the text as typed.
std::string Format(Options& o, const std::string& name) {
    try {
        o.format = rt::WritablePictureFormat(name).name;
    } catch (const rt::RuntimeError& e) {
        return std::string("--format: ") + e.what();
    }
    return {};
}

// Each entry gives the names, the word for the value, the test for an optional value, the help
// text and the handler. A null value word makes a flag, and a test makes the value optional. The
// entries appear in --help in this order, and a newline in a help text starts a continuation row
// there.
std::vector<OptionSpec> MakeOptionTable() {
    return {
        {{"--script"}, "FILE", nullptr,
         "read statements from FILE: one per non-blank line; lines starting\nwith # are comments",
         [](Options& o, const std::string& v) { o.script = v; return std::string(); }},
        {{"--output-dir"}, "DIR", nullptr,
         "run the statements on every INPUT given (no OUTPUT then), each written to\n"
         "DIR/NAME.EXT: NAME the input's, EXT that of --format or the input's own.\n"
         "Statements on the command line follow the INPUTs (or a word --). Each file\n"
         "is on its own: a bad one is reported and the rest go on; the exit status is\n"
         "the worst of all",
         [](Options& o, const std::string& v) { o.outputDir = v; return std::string(); }},
        {{"-j", "--jobs"}, "N", nullptr,
         "with --output-dir, N files at once; for one INPUT, as --threads N\n"
         "(default: one file per core)",
         WholeNumberInto<&Options::jobs>(1, 4096, "-j needs a whole number of files at once (1..4096)")},
        {{"--threads"}, "N", nullptr,
         "the threads one effect may split its picture over (default: the cores\n"
         "available, or SCINTARA_THREADS; in a batch, shared out among the files at\n"
         "once); every N gives the same bytes",
         WholeNumberInto<&Options::threads>(1, 4096, "--threads needs a whole number of threads (1..4096)")},
        {{"--no-output"}, nullptr, nullptr,
         "write no OUTPUT: give INPUT alone (an OUTPUT named null: does the same)",
         [](Options& o, const std::string&) { o.noOutput = true; return std::string(); }},
        {{"--format"}, "NAME", nullptr,
         "OUTPUT's format by name or extension (one of the pictures written,\n"
         "above), instead of OUTPUT's extension; for OUTPUT - the default is ppm", Format},
        {{"--quality"}, "N", nullptr, "JPEG and WebP quality 0..100 (default: the codec's own, 75 for JPEG)",
         WholeNumberInto<&Options::quality>(0, 100, "--quality needs a whole number 0..100")},
        {{"--png-compression"}, "N", nullptr,
         "PNG compression level 0 (fastest) .. 9 (smallest), default " +
             std::to_string(rt::kDefaultPngCompression),
         [](Options& o, const std::string& text) {
             // Noted apart from the level, because a level equal to the default would not show
             // that it was asked for.
             o.pngCompressionGiven = true;
             // The handler is made and called on the spot, so this option keeps the same range
             // check and message style as the other number options.
             return WholeNumberInto<&Options::pngCompression>(0, 9, "--png-compression needs a whole number 0..9")(o, text);
         }},
        {{"--no-auto-orient"}, nullptr, nullptr,
         "keep a picture's stored orientation; by default one with an EXIF\norientation is turned upright",
         [](Options& o, const std::string&) { o.autoOrient = false; return std::string(); }},
        {{"--max-pixels"}, "N", nullptr,
         "refuse a picture whose header declares more than N pixels (a metafile's\n"
         "or an animation's canvas included), before decoding it (default and\n"
         "most: " + std::to_string(rt::kMaxPicturePixels) + ", what the pixel store holds)",
         WholeNumberInto<&Options::maxPixels>(1, static_cast<std::int64_t>(rt::kMaxPicturePixels),
                                              "--max-pixels needs a whole number of pixels (1.." +
                                                  std::to_string(rt::kMaxPicturePixels) + ")")},
        {{"--twips-per-pixel"}, "N", nullptr, "the screen's twips per pixel (default 15)", TwipsPerPixel},
        {{"--screen-depth"}, "N", nullptr,
         "the screen's bits per pixel (default 32; the engine accepts 16 or 32)",
         WholeNumberInto<&Options::screenDepth>(1, 64, "--screen-depth needs a whole number of bits (1..64)")},
        {{"--back-color"}, "C", nullptr,
         "the control's background colour: a name, #rrggbb, #rgb, rgb(r, g, b) or\n"
         "0x00BBGGRR (default silver, 0xC0C0C0)",
         BackColour},
        {{"--dump-store"}, "FILE", nullptr,
         "write the raw pixel store after the last statement: copies 1, 2, 3,\n"
         "4*W*H bytes each, as in memory (blue, green, red, spare; bottom row\n"
         "first); an empty file when there is no store; written also when a\n"
         "statement failed",
         [](Options& o, const std::string& v) { o.dumpStore = v; return std::string(); }},
        {{"--list"}, "[FAMILY]", IsNoOption,
         "list every statement with its parameters (units, ranges, defaults, the\n"
         "copies it reads) and every mode by number and name; with FAMILY only that\n"
         "group: history, colour, palette, pixel, rotation or magnifier",
         ListWhat},
        {{"--json"}, nullptr, nullptr,
         "with --list, the effect operations as JSON instead: each with its modes and\n"
         "its parameters (kind, range, default, unit, description)",
         [](Options& o, const std::string&) { o.json = true; return std::string(); }},
        {{"-q", "--quiet"}, nullptr, nullptr, "print no warnings",
         [](Options& o, const std::string&) { o.quiet = true; return std::string(); }},
        {{"--bash-completion"}, nullptr, nullptr,
         "print a bash completion script for options, statements, words and their keys",
         [](Options& o, const std::string&) { o.completion = true; return std::string(); }},
        {{"--version"}, nullptr, nullptr, "print the version and exit",
         [](Options& o, const std::string&) { o.version = true; return std::string(); }},
        {{"-h", "--help"}, nullptr, nullptr, "show this help",
         [](Options& o, const std::string&) { o.help = true; return std::string(); }},
    };
}

// The whole word has to match, so --threads 4 is found but --threads=4 is not. The pointer stays
// good because the table is never rebuilt.
const OptionSpec* FindOption(const std::string& arg) {
    for (const OptionSpec& option : OptionTable())
        for (const char* name : option.names)
            if (arg == name) return &option;
    return nullptr;
}

// INPUT, OUTPUT and the statements from the words that are not options.
// A word that stands for a statement rather than an INPUT: no such file, and it parses as a
// statement that the table knows, an operation word, or one with arguments (so that a
// misspelt one is reported as a statement, with a suggestion, not as a missing file).
bool IsStatementWord(const std::string& word) {
    std::error_code ec;
    // A file that exists wins over a word of the same name: with a file called invert present,
    // invert is an INPUT. The form with an error code does not throw for a path that cannot be
    // examined, which then counts as absent.
    if (std::filesystem::exists(word, ec)) return false;
    std::string error;
    // A failed parse only means that the word is no statement, so its message is dropped.
    const std::optional<Statement> st = ParseStatement(word, error);
    return st && (FindStatement(*st) != nullptr || !st->args.empty() || word.find('(') != std::string::npos ||
                  st->kind == Statement::Kind::Word || IsOperationWord(st->name));
}

// The INPUTs and statements of --output-dir: statements start at `separator` (a "--"), or
// else at the first word that is one.
std::optional<std::string> TakeInputs(const std::vector<std::string>& positional,
                                      std::optional<std::size_t> separator, Options& o) {
    std::size_t end = 0;
    // With "--" the words before it are INPUTs without being tested, so a name that reads like a
    // statement can still be given as a file.
    if (separator) end = *separator;
    else
        while (end < positional.size() && !IsStatementWord(positional[end])) ++end;
    // Everything from the first statement on is a statement, even a word that names a file. For
    // a.png b.png blur:8, with both files present, end is 2: two INPUTs and one statement.
    o.inputs.assign(positional.begin(), positional.begin() + static_cast<std::ptrdiff_t>(end));
    o.statements.assign(positional.begin() + static_cast<std::ptrdiff_t>(end), positional.end());
    if (o.inputs.empty()) return "--output-dir needs at least one INPUT";
    // Statements come from one source only, so there is no question of which would run first.
    if (!o.script.empty() && !o.statements.empty())
        return "statements come from the script; give none on the command line";
    // The option names a single file, while each INPUT of a batch would have a store of its own.
    if (!o.dumpStore.empty()) return "--dump-store takes one INPUT; it cannot go with --output-dir";
    for (const std::string& input : o.inputs)
        if (IsStandardStream(input)) return "standard input cannot be one of many INPUTs";
    return std::nullopt;
}

std::optional<std::string> TakePositional(const std::vector<std::string>& positional,
                                          std::optional<std::size_t> separator, Options& o) {
    if (!o.outputDir.empty()) return TakeInputs(positional, separator, o);
    // The number of leading words that are files. With --no-output the second word is already a
    // statement.
    const std::size_t files = o.noOutput ? 1 : 2;
    if (positional.size() < files) return o.noOutput ? "INPUT is required" : "INPUT and OUTPUT are required";
    if (!o.script.empty() && positional.size() > files)
        return "statements come from the script; give none on the command line";
    o.input = positional[0];
    if (!o.noOutput) o.output = positional[1];
    // The word null: has taken OUTPUT's place, so the statements still begin at the third word
    // although nothing will be written. The name is cleared so that it is not taken for a path.
    if (o.output == "null:") o.noOutput = true, o.output.clear();
    o.statements.assign(positional.begin() + static_cast<std::ptrdiff_t>(files), positional.end());
    return std::nullopt;
}

}  // namespace

// Built at the first call and kept until the program ends, so pointers and references to its
// entries stay valid.
const std::vector<OptionSpec>& OptionTable() {
    static const std::vector<OptionSpec> table = MakeOptionTable();
    return table;
}

// Returns nothing on success and the message otherwise. Fields set before a failing word keep
// their new values, so the record should not be used after an error.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& o) {
    std::vector<std::string> positional;
    std::optional<std::size_t> separator;  // where "--" stood among the positional words
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Only the first "--" separates; a later one is kept as an ordinary word. The count of
        // words so far is remembered because the batch form divides its words there.
        if (arg == "--" && !separator) {
            separator = positional.size();
            continue;
        }
        // After "--", or after INPUT and OUTPUT, an unknown word is a statement.
        const OptionSpec* option = separator ? nullptr : FindOption(arg);
        // Judged afresh for every word from what has been read so far: two words complete the
        // files, or one if --no-output came earlier. With --output-dir the number of INPUTs is
        // open, so only "--" ends them and an unknown word with a dash before it is an error.
        const bool filesDone = separator || (o.outputDir.empty() && positional.size() >= (o.noOutput ? 1u : 2u));
        if (option == nullptr && !filesDone && LooksLikeOption(arg)) return "unknown option " + arg;
        if (option == nullptr) {
            positional.push_back(arg);
            continue;
        }
        std::string value;
        if (option->takesWord != nullptr) {
            // An optional value is taken only if the next word passes the option's test; otherwise
            // the value stays empty and that word is read in its own turn.
            if (i + 1 < argc && option->takesWord(argv[i + 1])) value = argv[++i];
        } else if (option->value != nullptr) {
            // A required value is taken whatever it looks like, so --script -q reads a script
            // named -q.
            if (i + 1 >= argc) return std::string(arg) + " needs " + option->value;
            value = argv[++i];
        }
        if (std::string error = option->apply(o, value); !error.empty()) return error;
        // These requests end the parse at once: the words after them are not looked at, and a
        // missing INPUT is no error.
        if (o.help || o.list || o.version || o.completion) {
            // The listing's form may follow it: --list [FAMILY] --json.
            if (o.list && i + 1 < argc && std::string(argv[i + 1]) == "--json") o.json = true;
            return std::nullopt;
        }
    }
    // A --list would have returned above, so reaching this line with json set means that --json
    // stood without it.
    if (o.json) return std::string("--json goes with --list");
    // Left until the end, since --output-dir, --no-output and --script may stand after the files
    // they affect.
    return TakePositional(positional, separator, o);
}

}  // namespace scintara::fx
