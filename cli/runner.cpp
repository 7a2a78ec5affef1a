#include "cli/runner.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/completion.h"
#include "cli/help.h"
#include "cli/listing.h"
#include "cli/options.h"
#include "cli/picture_io.h"
#include "cli/progress.h"
#include "cli/statements.h"
#include "cli/warnings.h"
#include "cli/operations_json.h"
#include "cli/workbench.h"
#include "kernels/threads.h"
#include "runtime/atomic_file.h"
#include "runtime/errors.h"
#include "runtime/qt/picture_files.h"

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

// Writes the dump (always, when asked); kSuccess, or kUsageError after a message.
int WriteDump(const std::string& path, const std::vector<std::uint8_t>& store) {
    try {
        rt::WriteFileAtomically(path, {reinterpret_cast<const char*>(store.data()), store.size()});
    } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "scintara-fx: cannot write %s: %s\n", path.c_str(), e.what());
        return kUsageError;
    }
    return kSuccess;
}

// One INPUT through the statements to OUTPUT (none when `format` is null); the exit status.
// The dump is written even after a failed statement, OUTPUT only after success.
int RunFile(const Options& o, const std::vector<Statement>& statements, const std::string& input,
            const std::string& output, const rt::PictureFormat* format, Progress* progress = nullptr) {
    Workbench bench(o, progress);
    try {
        bench.Bind(ReadInput(input, o));
    } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "scintara-fx: cannot read %s: %s\n", input.c_str(), e.what());
        return kUsageError;
    }
    int status = bench.Run(statements);
    if (!o.dumpStore.empty()) {
        const int dumped = WriteDump(o.dumpStore, bench.Store());
        if (status == kSuccess) status = dumped;
    }
    if (status != kSuccess || format == nullptr) return status;
    try {
        WriteOutput(bench.Shown(), output, *format, o);
    } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "scintara-fx: cannot write %s: %s\n", output.c_str(), e.what());
        return kUsageError;
    }
    return kSuccess;
}

// Every INPUT of --output-dir to DIR/NAME.EXT.
int RunMany(const Options& o, const std::vector<Statement>& statements) {
    std::set<std::string> outputs;
    for (const std::string& input : o.inputs)
        if (!outputs.insert(OutputPathIn(o, input)).second)
            return Usage("two INPUTs would both be written to " + OutputPathIn(o, input));
    std::error_code ec;
    std::filesystem::create_directories(o.outputDir, ec);
    if (ec) return Usage("cannot make " + o.outputDir + ": " + ec.message());
    return RunEach(o, [&](const std::string& input) {
        const std::string output = OutputPathIn(o, input);
        try {
            return RunFile(o, statements, input, output, &OutputFormat(o, output));
        } catch (const rt::RuntimeError& e) {
            std::fprintf(stderr, "scintara-fx: cannot write %s: %s\n", output.c_str(), e.what());
            return kUsageError;
        }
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

}  // namespace

int RunFx(int argc, char** argv) {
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

}  // namespace scintara::fx
