#include "cli/runner.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/statements.h"
#include "engine/clsASMpic.h"
#include "runtime/errors.h"
#include "runtime/headless.h"
#include "runtime/qt/picture_files.h"

namespace scintara::fx {

namespace {

constexpr const char* kHelp = R"HELP(Usage:
  scintara-fx [OPTIONS] INPUT OUTPUT [STATEMENT ...]
  scintara-fx [OPTIONS] --script FILE INPUT OUTPUT

Runs engine calls on a picture file. INPUT (BMP, PPM/PGM, PNG, JPEG, GIF, ...) becomes the
picture of a borderless picture control "Picture1" that sizes itself to it; the engine is bound
to it as the viewer binds its picture: measure, depth check, capture into three copies (row 1 =
bottom row; bytes blue, green, red, 0), draw copy 3. Then each STATEMENT runs, in order.
OUTPUT receives what the control shows (the copy drawn last) in the format of its extension
(.bmp, .png, .ppm, ...); OUTPUT "-" writes nothing.

Options:
  --script FILE           read statements from FILE: one per non-blank line; lines starting
                          with # are comments
  --twips-per-pixel N     the screen's twips per pixel (default 15)
  --screen-depth N        the screen's bits per pixel (default 32; the engine accepts 16 or 32)
  --back-color C          the control's background colour 0x00BBGGRR (default 0xC0C0C0)
  --dump-store FILE       write the raw pixel store after the last statement: copies 1, 2, 3,
                          4*W*H bytes each, as in memory (blue, green, red, spare; bottom row
                          first); an empty file when there is no store; written also when a
                          statement failed
  -h, --help              show this help

Statements:
  Name                    UndoLast, UndoLastDontDraw, ResetPic, DrawNow
  Name(arg, arg, ...)     positional, in the method's parameter order; an empty position omits
                          that optional argument: ASM_Magnify(1.25,,,true)
  AutoDraw=value          the property set
  PictureBox=Picture1     rebinds the same control
Values: integers (-12, 0x1F, &H1F), decimals (10.5, -0.04, 1e3), true/false (true is -1) and
"double-quoted text"; text where a number is expected is converted as numbers are, so text that
is no number is a Type mismatch.

Known statements:
)HELP";

constexpr const char* kHelpTail = R"HELP(
Message boxes print to stderr as [caption] text and are answered OK.

Exit status: 0 success; 1 usage error, unreadable INPUT, unwritable OUTPUT, or a statement that
does not parse (then nothing runs); 3 an engine call raised an error to its caller (stderr
names the statement and the error; later statements do not run; OUTPUT is not written, the
dump is).

Examples:
  scintara-fx photo.jpg lens.png "ASM_ColorXEffects(9, 0, 5, 100, 120)"
  scintara-fx --dump-store store.bin in.ppm - "AutoDraw=false" "ASM_PalEffects(11)" UndoLast
  scintara-fx --script effects.txt in.png out.bmp
)HELP";

struct Options {
    std::string script, input, output, dumpStore;
    float twipsPerPixel = 15.0f;
    int screenDepth = 32;
    std::uint32_t backColour = 0xC0C0C0;
    std::vector<std::string> statements;
};

int Usage(const std::string& message) {
    std::fprintf(stderr, "scintara-fx: %s\nTry 'scintara-fx --help'.\n", message.c_str());
    return kUsageError;
}

void PrintHelp() {
    std::fputs(kHelp, stdout);
    for (const StatementSpec& entry : Statements()) std::printf("  %s\n", entry.usage);
    std::fputs(kHelpTail, stdout);
}

bool ParseNumberOption(const std::string& text, double& out) {
    Literal literal;
    if (!ParseLiteral(text, literal) || !std::holds_alternative<double>(literal)) return false;
    out = std::get<double>(literal);
    return true;
}

// Returns -1 to go on, or an exit status.
int ParseOptions(int argc, char** argv, Options& o) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        double number = 0;
        if (arg == "-h" || arg == "--help") {
            PrintHelp();
            return kSuccess;
        } else if (arg == "--script") {
            if (!value(o.script)) return Usage("--script needs a FILE");
        } else if (arg == "--dump-store") {
            if (!value(o.dumpStore)) return Usage("--dump-store needs a FILE");
        } else if (arg == "--twips-per-pixel") {
            if (!value(v) || !ParseNumberOption(v, number) || !(number > 0) || number > 1e6)
                return Usage("--twips-per-pixel needs a positive number");
            o.twipsPerPixel = static_cast<float>(number);
        } else if (arg == "--screen-depth") {
            if (!value(v) || !ParseNumberOption(v, number) || number != static_cast<int>(number) ||
                number < 1 || number > 64)
                return Usage("--screen-depth needs a whole number of bits (1..64)");
            o.screenDepth = static_cast<int>(number);
        } else if (arg == "--back-color") {
            if (!value(v) || !ParseNumberOption(v, number) || number < 0 || number > 0xFFFFFF ||
                number != static_cast<std::uint32_t>(number))
                return Usage("--back-color needs a colour 0x00BBGGRR");
            o.backColour = static_cast<std::uint32_t>(number);
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-" && positional.size() < 2) {
            return Usage("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    const std::size_t files = 2;
    if (positional.size() < files) return Usage("INPUT and OUTPUT are required");
    if (!o.script.empty() && positional.size() > files)
        return Usage("statements come from the script; give none on the command line");
    o.input = positional[0];
    o.output = positional[1];
    o.statements.assign(positional.begin() + files, positional.end());
    return -1;
}

bool ReadScript(const std::string& path, std::vector<std::string>& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        out.push_back(line);
    }
    return !in.bad();
}

// Parses and checks every statement before any runs.
bool Prepare(const std::vector<std::string>& texts, std::vector<Statement>& out) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string error;
        std::optional<Statement> st = ParseStatement(texts[i], error);
        const StatementSpec* entry = st ? FindStatement(*st) : nullptr;
        if (st && !entry) error = "unknown statement '" + st->name + "'";
        if (entry && st->args.size() > entry->maximum)
            error = "too many arguments; usage: " + std::string(entry->usage);
        if (entry && error.empty())
            for (std::size_t a = 0; a < entry->required; ++a)
                if (a >= st->args.size() || !st->args[a])
                    error = "missing argument; usage: " + std::string(entry->usage);
        if (entry && error.empty() && entry->name == std::string("PictureBox")) {
            const auto* name = std::get_if<std::string>(&*st->args[0]);
            if (name == nullptr || strcasecmp(name->c_str(), "Picture1") != 0)
                error = "the only control is Picture1";
        }
        if (!error.empty()) {
            std::fprintf(stderr, "scintara-fx: statement %zu (%s): %s\n", i + 1, texts[i].c_str(),
                         error.c_str());
            return false;
        }
        out.push_back(*st);
    }
    return true;
}

bool WriteDump(const std::string& path, const std::vector<std::uint8_t>& store) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(store.data()), static_cast<std::streamsize>(store.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace

int RunFx(int argc, char** argv) {
    Options o;
    if (const int status = ParseOptions(argc, argv, o); status >= 0) return status;
    std::vector<std::string> texts = o.statements;
    if (!o.script.empty() && !ReadScript(o.script, texts))
        return Usage("cannot read script " + o.script);
    std::vector<Statement> statements;
    if (!Prepare(texts, statements)) return kUsageError;

    rt::HeadlessHost host(rt::HeadlessHost::Messages::PrintToStderr);
    host.screen = {o.twipsPerPixel, o.twipsPerPixel, o.screenDepth};
    host.loadPicture = rt::LoadPictureFile;
    host.savePicture = rt::SavePictureFile;
    rt::ScopedHost scope(host);

    rt::Picture picture;
    try {
        picture = rt::LoadPictureFile(o.input);
    } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "scintara-fx: cannot read %s: %s\n", o.input.c_str(), e.what());
        return kUsageError;
    }

    rt::HeadlessWindow window("Scintara effect");
    rt::HeadlessPictureBox control(window);
    control.SetBackColor(o.backColour);
    control.SetAutoSize(true);
    control.SetPicture(std::move(picture));
    clsASMpic engine;
    engine.PictureBox(control);

    Session session{engine, control};
    int status = kSuccess;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        try {
            FindStatement(statements[i])->run(session, Arguments(statements[i].args));
        } catch (const rt::RuntimeError& e) {
            std::fprintf(stderr, "scintara-fx: statement %zu (%s): error %d: %s\n", i + 1,
                         statements[i].text.c_str(), static_cast<int>(e.Number()), e.what());
            status = kEngineError;
            break;
        }
    }
    if (!o.dumpStore.empty() && !WriteDump(o.dumpStore, engine.Store())) {
        std::fprintf(stderr, "scintara-fx: cannot write %s\n", o.dumpStore.c_str());
        if (status == kSuccess) status = kUsageError;
    }
    if (status == kSuccess && o.output != "-") {
        try {
            rt::SavePictureFile(control.Image(), o.output);
        } catch (const rt::RuntimeError& e) {
            std::fprintf(stderr, "scintara-fx: cannot write %s: %s\n", o.output.c_str(), e.what());
            status = kUsageError;
        }
    }
    return status;
}

}  // namespace scintara::fx
