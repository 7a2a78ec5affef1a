#include "cli/runner.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cli/completion.h"
#include "cli/help.h"
#include "cli/listing.h"
#include "cli/options.h"
#include "cli/statements.h"
#include "cli/warnings.h"
#include "engine/clsASMpic.h"
#include "runtime/atomic_file.h"
#include "runtime/errors.h"
#include "runtime/headless.h"
#include "runtime/qt/picture_files.h"

namespace scintara::fx {

namespace {

// What --help, --version, --list and --bash-completion print, when one was given.
std::optional<std::string> InformationText(const Options& o) {
    if (o.help) return HelpText();
    if (o.version) return std::string("scintara-fx ") + SCINTARA_VERSION + "\n";
    if (o.list) return ListText(*o.list);
    if (o.completion) return BashCompletion();
    return std::nullopt;
}

int Usage(const std::string& message) {
    std::fprintf(stderr, "scintara-fx: %s\nTry 'scintara-fx --help'.\n", message.c_str());
    return kUsageError;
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
        if (st) error = CheckStatement(*st);
        if (!error.empty()) {
            std::fprintf(stderr, "scintara-fx: statement %zu (%s): %s\n", i + 1,
                         Excerpt(texts[i]).c_str(), error.c_str());
            return false;
        }
        out.push_back(std::move(*st));
    }
    return true;
}

// The statements of the command line or the script, parsed; an exit status on failure.
std::optional<int> LoadStatements(const Options& o, std::vector<Statement>& statements) {
    std::vector<std::string> texts = o.statements;
    if (!o.script.empty() && !ReadScript(o.script, texts)) return Usage("cannot read script " + o.script);
    if (!Prepare(texts, statements)) return kUsageError;
    if (!o.quiet)
        for (const std::string& warning : Warnings(statements, o.output != "-"))
            std::fprintf(stderr, "scintara-fx: warning: %s\n", warning.c_str());
    return std::nullopt;
}

// What the statements act on: INPUT in a headless picture control with the engine bound to it.
class Workbench {
public:
    explicit Workbench(const Options& o) : window_("Scintara effect"), control_(window_) {
        host_.screen = {o.twipsPerPixel, o.twipsPerPixel, o.screenDepth};
        host_.loadPicture = rt::LoadPictureFile;
        host_.savePicture = rt::SavePictureFile;
        control_.SetBackColor(o.backColour);
        control_.SetAutoSize(true);
    }

    // Loads the picture and binds the engine; false (with a message) when INPUT is unreadable.
    bool Bind(const std::string& input) {
        try {
            control_.SetPicture(rt::LoadPictureFile(input));
        } catch (const rt::RuntimeError& e) {
            std::fprintf(stderr, "scintara-fx: cannot read %s: %s\n", input.c_str(), e.what());
            return false;
        }
        engine_.PictureBox(control_);
        return true;
    }

    // Runs the statements in order until one raises an error; the exit status.
    int Run(const std::vector<Statement>& statements) {
        Session session{engine_, control_};
        for (std::size_t i = 0; i < statements.size(); ++i) {
            try {
                FindStatement(statements[i])->run(session, Arguments(statements[i].args));
            } catch (const rt::RuntimeError& e) {
                std::fprintf(stderr, "scintara-fx: statement %zu (%s): error %d: %s\n", i + 1,
                             Excerpt(statements[i].text).c_str(), static_cast<int>(e.Number()), e.what());
                return kEngineError;
            }
        }
        return kSuccess;
    }

    const std::vector<std::uint8_t>& Store() const { return engine_.Store(); }
    const rt::Bitmap& Shown() const { return control_.Image(); }

private:
    rt::HeadlessHost host_{rt::HeadlessHost::Messages::PrintToStderr};
    rt::ScopedHost scope_{host_};
    rt::HeadlessWindow window_;
    rt::HeadlessPictureBox control_;
    clsASMpic engine_;
};

// Writes the dump (always, when asked) and OUTPUT (only after success); the final status.
int WriteResults(const Options& o, const Workbench& bench, int status) {
    if (!o.dumpStore.empty()) {
        const std::vector<std::uint8_t>& store = bench.Store();
        try {
            rt::WriteFileAtomically(o.dumpStore, {reinterpret_cast<const char*>(store.data()), store.size()});
        } catch (const rt::RuntimeError& e) {
            std::fprintf(stderr, "scintara-fx: cannot write %s: %s\n", o.dumpStore.c_str(), e.what());
            if (status == kSuccess) status = kUsageError;
        }
    }
    if (status != kSuccess || o.output == "-") return status;
    try {
        rt::SavePictureFile(bench.Shown(), o.output);
    } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "scintara-fx: cannot write %s: %s\n", o.output.c_str(), e.what());
        return kUsageError;
    }
    return status;
}

}  // namespace

int RunFx(int argc, char** argv) {
    Options o;
    if (const std::optional<std::string> error = ParseOptions(argc, argv, o)) return Usage(*error);
    if (const std::optional<std::string> text = InformationText(o)) {
        std::fputs(text->c_str(), stdout);
        return kSuccess;
    }
    std::vector<Statement> statements;
    if (const std::optional<int> status = LoadStatements(o, statements)) return *status;
    Workbench bench(o);
    if (!bench.Bind(o.input)) return kUsageError;
    return WriteResults(o, bench, bench.Run(statements));
}

}  // namespace scintara::fx
