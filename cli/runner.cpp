#include "cli/runner.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "cli/batch.h"
#include "cli/completion.h"
#include "cli/help.h"
#include "cli/listing.h"
#include "cli/options.h"
#include "cli/picture_io.h"
#include "cli/progress.h"
#include "cli/statements.h"
#include "cli/warnings.h"
#include "cli/workbench.h"
#include "kernels/operations_json_p.h"
#include "kernels/threads.h"
#include "runtime/atomic_file_p.h"
#include "runtime/errors.h"
#include "runtime/qt/picture_files_p.h"
#include "runtime/temporary_files_p.h"

namespace scintara::fx {

namespace {

// What --help, --version, --list and --bash-completion print, when one was given.
std::optional<std::string> InformationText(const Options& o) {
    if (o.help) return HelpText();
    if (o.version) return std::string("scintara-fx ") + SCINTARA_VERSION + "\n";
    if (o.list) return o.json ? OperationsJson(*o.list) : ListText(*o.list);
    if (o.completion) return BashCompletion();
    return std::nullopt;
}

int Usage(const std::string& message) {
    std::fprintf(stderr, "scintara-fx: %s\nTry 'scintara-fx --help'.\n", message.c_str());
    return kUsageError;
}

bool HasTransparency(const rt::Picture& picture) {
    const std::uint32_t* words = picture.Words();
    return picture.hasAlpha &&
           std::any_of(words, words + picture.Count(), [](std::uint32_t pixel) { return pixel < 0xFF000000u; });
}

void PrintWarnings(const Options& o, const std::vector<std::string>& warnings) {
    if (o.quiet) return;
    for (const std::string& warning : warnings) std::fprintf(stderr, "scintara-fx: warning: %s\n", warning.c_str());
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
    PrintWarnings(o, Warnings(statements, !o.noOutput || !o.outputDir.empty()));
    return std::nullopt;
}

// The warnings about the formats written: once for each format among the OUTPUTs.
void WarnAboutFormats(const Options& o, const rt::PictureFormat* format) {
    std::set<const rt::PictureFormat*> formats;
    if (format != nullptr) formats.insert(format);
    for (const std::string& input : o.outputDir.empty() ? std::vector<std::string>() : o.inputs) {
        try {
            formats.insert(&OutputFormat(o, OutputPathIn(o, input)));
        } catch (const rt::RuntimeError&) {  // reported when that file is written
        }
    }
    for (const rt::PictureFormat* written : formats) PrintWarnings(o, OutputWarnings(o, *written));
}

// What the run does now ("read in.png"), for a failure that ends it from another thread.
char currentStep[1024] = "run";

void NoteStep(const char* verb, const std::string& name) {
    std::snprintf(currentStep, sizeof currentStep, "%s %s", verb, name.c_str());
}

// A thread the system refused to start (the pool's, inside a library that cannot pass the
// failure on) ends the run with a message and status 1, as running out of memory does; any
// other exception that reaches here is a fault and aborts.
[[noreturn]] void OnTerminate() {
    rt::RemoveListedTemporaries();
    std::string what = "unknown exception";
    bool memory = false;
    try {
        if (const std::exception_ptr raised = std::current_exception()) std::rethrow_exception(raised);
    } catch (const std::bad_alloc&) {
        memory = true;
        what = "out of memory";
    } catch (const std::exception& e) {
        what = e.what();
        memory = what.find("pthread_create") != std::string::npos;
    } catch (...) {
    }
    if (!memory) {
        std::fprintf(stderr, "scintara-fx: internal error: %s\n", what.c_str());
        std::abort();
    }
    std::fprintf(stderr, "scintara-fx: cannot %s: out of memory (%s)\n", currentStep, what.c_str());
    std::fflush(stderr);
    std::_Exit(kUsageError);
}

// "scintara-fx: cannot VERB NAME: REASON"; kUsageError.
int Cannot(const char* verb, const std::string& name, const char* reason) {
    std::fprintf(stderr, "scintara-fx: cannot %s %s: %s\n", verb, name.c_str(), reason);
    return kUsageError;
}

// Runs `step`; kSuccess, or kUsageError after "cannot VERB NAME: REASON" when it raised a
// runtime error or ran out of memory (in a decoder, an encoder or the store).
template <class Step>
int Attempt(const char* verb, const std::string& name, Step&& step) {
    NoteStep(verb, name);
    try {
        step();
    } catch (const rt::RuntimeError& e) {
        return Cannot(verb, name, e.Reason());
    } catch (const std::bad_alloc&) {
        return Cannot(verb, name, "out of memory");
    }
    return kSuccess;
}

// Writes the dump (always, when asked); kSuccess, or kUsageError after a message.
int WriteDump(const std::string& path, const std::vector<std::uint8_t>& store) {
    return Attempt("write", path, [&] {
        rt::WriteFileAtomically(path, {reinterpret_cast<const char*>(store.data()), store.size()});
    });
}

// One INPUT through the statements to OUTPUT (none when `format` is null); the exit status.
// The dump is written even after a failed statement, OUTPUT only after success.
int RunFile(const Options& o, const std::vector<Statement>& statements, const std::string& input,
            const std::string& output, const rt::PictureFormat* format, Progress* progress = nullptr) {
    Workbench bench(o, progress);
    const bool keepAlpha = format != nullptr && format->KeepsAlpha();
    const int read = Attempt("read", input, [&] {
        rt::Picture picture = ReadInput(input, o);
        if (format != nullptr && !keepAlpha && HasTransparency(picture))
            PrintWarnings(o, {input + " has transparent pixels and " + std::string(format->description) +
                              " has no alpha channel: OUTPUT shows them on the background colour (--back-color)"});
        bench.Bind(std::move(picture), keepAlpha);
    });
    if (read != kSuccess) return kUsageError;
    NoteStep("run the statements on", input);
    int status = bench.Run(statements);
    if (!o.dumpStore.empty()) {
        const int dumped = WriteDump(o.dumpStore, bench.Store());
        if (status == kSuccess) status = dumped;
    }
    if (status != kSuccess || format == nullptr) return status;
    const bool alpha = bench.CarriesAlpha();
    return Attempt("write", output, [&] { WriteOutput(bench.Finish(), output, *format, o, alpha); });
}

// "--output-dir would write OUTPUT over its INPUT NAME" for the first output path that is
// one of the INPUTs (the same file, by device and inode, whatever the names); else nothing.
std::optional<std::string> OutputOverAnInput(const Options& o) {
    std::map<std::pair<dev_t, ino_t>, std::string> inputs;
    struct stat status {};
    for (const std::string& input : o.inputs)
        if (::stat(input.c_str(), &status) == 0) inputs.emplace(std::pair(status.st_dev, status.st_ino), input);
    for (const std::string& input : o.inputs) {
        const std::string output = OutputPathIn(o, input);
        if (::stat(output.c_str(), &status) != 0) continue;
        const auto same = inputs.find({status.st_dev, status.st_ino});
        if (same != inputs.end()) return "--output-dir would write " + output + " over its INPUT " + same->second;
    }
    return std::nullopt;
}

// Makes the folder of --output-dir; an error message when it cannot.
std::optional<std::string> MakeOutputDir(const std::string& dir) {
    std::error_code ec;
    if (std::filesystem::is_symlink(dir, ec) && !std::filesystem::exists(dir, ec))
        return "cannot make " + dir + ": a dangling symbolic link";
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot make " + dir + ": " + ec.message();
    if (!std::filesystem::is_directory(dir, ec)) return "cannot make " + dir + ": not a directory";
    return std::nullopt;
}

// Every INPUT of --output-dir to DIR/NAME.EXT.
int RunMany(const Options& o, const std::vector<Statement>& statements) {
    std::set<std::string> outputs;
    for (const std::string& input : o.inputs)
        if (!outputs.insert(OutputPathIn(o, input)).second)
            return Usage("two INPUTs would both be written to " + OutputPathIn(o, input));
    if (const std::optional<std::string> error = OutputOverAnInput(o)) return Usage(*error);
    if (const std::optional<std::string> error = MakeOutputDir(o.outputDir)) return Usage(*error);
    return RunEach(o, [&](const std::string& input) {
        std::error_code ec;
        if (std::filesystem::is_directory(input, ec)) return Cannot("read", input, "is a directory");
        const std::string output = OutputPathIn(o, input);
        const rt::PictureFormat* format = nullptr;
        if (const int status = Attempt("write", output, [&] { format = &OutputFormat(o, output); })) return status;
        return RunFile(o, statements, input, output, format);
    });
}

// The threads one effect may use: --threads, else -j for one INPUT, else in a batch the default
// shared out among the files worked on at once (so that it does not run cores x cores threads).
void SetEffectThreads(const Options& o) {
    if (o.threads > 0)
        SetThreadCount(o.threads);
    else if (!o.outputDir.empty())
        SetThreadCount(std::max(1, DefaultThreadCount() / static_cast<int>(BatchWidth(o))));
    else if (o.jobs > 0)
        SetThreadCount(static_cast<int>(o.jobs));
}

// RunFx without its last guard.
int RunFxUnguarded(int argc, char** argv) {
    Options o;
    if (const std::optional<std::string> error = ParseOptions(argc, argv, o)) return Usage(*error);
    if (const std::optional<std::string> text = InformationText(o)) {
        std::fputs(text->c_str(), stdout);
        return kSuccess;
    }
    SetEffectThreads(o);
    const rt::PictureFormat* format = nullptr;
    if (!o.noOutput && o.outputDir.empty()) {
        try {
            format = &OutputFormat(o, o.output);
        } catch (const rt::RuntimeError& e) {
            return Usage("cannot write " + o.output + ": " + e.what());
        }
    }
    std::vector<Statement> statements;
    if (const std::optional<int> status = LoadStatements(o, statements)) return *status;
    WarnAboutFormats(o, format);
    if (!o.outputDir.empty()) return RunMany(o, statements);
    Progress progress(statements.size(), "statements");
    return RunFile(o, statements, o.input, o.output, format, &progress);
}

}  // namespace

int RunFx(int argc, char** argv) {
    rt::RemoveTemporariesOnSignals();
    std::set_terminate(OnTerminate);
    // What the boundaries of reading and writing do not catch (a statement's step, a thread
    // the system could not start) still ends with a message, not an abort.
    try {
        return RunFxUnguarded(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("scintara-fx: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scintara-fx: %s\n", e.what());
    }
    return kUsageError;
}

}  // namespace scintara::fx
