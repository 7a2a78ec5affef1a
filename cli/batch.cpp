#include "cli/batch.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/progress.h"
#include "cli/runner.h"
#include "kernels/threads.h"
#include "runtime/atomic_file_p.h"
#include "runtime/qt/picture_formats_p.h"
#include "runtime/temporary_files_p.h"

namespace scintara::fx {

namespace {

// The signal that asked the batch to stop (SIGINT, SIGTERM or SIGHUP), or 0.
volatile std::sig_atomic_t stopSignal = 0;

void NoteStop(int signal) { stopSignal = signal; }

constexpr int kPassedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// While it lives, SIGINT, SIGTERM and SIGHUP only note that the batch must stop; the handlers
// they had before (which remove temporaries) come back with it, and in every worker.
class StopSignals {
public:
    StopSignals() {
        stopSignal = 0;
        for (std::size_t i = 0; i < std::size(kPassedSignals); ++i) sigaction(kPassedSignals[i], nullptr, &before_[i]);
        Arm();
    }
    void Arm() const {
        struct sigaction action {};
        action.sa_handler = NoteStop;
        sigemptyset(&action.sa_mask);
        for (int signal : kPassedSignals) sigaction(signal, &action, nullptr);
    }
    ~StopSignals() { Restore(); }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    // The earlier handlers again (in a worker, before it runs).
    void Restore() const {
        for (std::size_t i = 0; i < std::size(kPassedSignals); ++i) sigaction(kPassedSignals[i], &before_[i], nullptr);
    }

private:
    struct sigaction before_[std::size(kPassedSignals)] {};
};

// A worker: a process forked from this one that takes file numbers from `tasks` one at a time
// and answers each with the file's exit status on `results`; what it writes to stderr comes
// through `messages`. Workers live for many files, so a file costs no process start, and the
// memory a file frees serves the next one.
struct Worker {
    pid_t pid;
    int tasks, results, messages;
    std::optional<std::size_t> file;  // the file it works on, if any
    std::string text;                 // what it wrote to stderr for that file
};

// Moves `size` bytes at `at` through `io` (read or write) on `fd`, going on after interruptions;
// false at the end of the pipe or on a failure.
template <class Bytes, class Io>
bool MoveWhole(int fd, Bytes* at, std::size_t size, Io io) {
    while (size > 0) {
        const ssize_t n = io(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
bool ReadWhole(int fd, void* data, std::size_t size) { return MoveWhole(fd, static_cast<char*>(data), size, ::read); }
bool WriteWhole(int fd, const void* data, std::size_t size) {
    return MoveWhole(fd, static_cast<const char*>(data), size, ::write);
}

// Memory a worker frees stays with it for its next file, so that a file of the size of the one
// before finds its buffers' pages there instead of faulting in fresh ones from the system.
void KeepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

[[noreturn]] void WorkerMain(int tasks, int results, const std::vector<std::string>& inputs,
                             const std::function<int(const std::string&)>& runOne) {
    KeepFreedMemory();
    rt::SetSyncNewFiles(false);
    std::uint64_t file = 0;
    while (ReadWhole(tasks, &file, sizeof file) && file < inputs.size()) {
        const std::int32_t status = runOne(inputs[file]);
        std::fflush(stdout);
        std::fflush(stderr);  // all of the file's messages are in the pipe before its status
        if (!WriteWhole(results, &status, sizeof status)) break;
    }
    ::_exit(0);  // no static destructors: they belong to the parent
}

// Forks a worker; false when the system refuses. The stop signals are held over the fork, so
// that a worker has its own handlers before one can reach it.
bool StartWorker(const std::vector<std::string>& inputs, const std::function<int(const std::string&)>& runOne,
                 std::vector<Worker>& workers, const StopSignals& stop) {
    int tasks[2], results[2], messages[2];
    if (::pipe(tasks) != 0) return false;
    if (::pipe(results) != 0) {
        ::close(tasks[0]);
        ::close(tasks[1]);
        return false;
    }
    if (::pipe(messages) != 0) {
        for (int fd : {tasks[0], tasks[1], results[0], results[1]}) ::close(fd);
        return false;
    }
    std::fflush(nullptr);  // nothing buffered may be written twice, by parent and child
    std::optional<rt::EndingSignalsHeld> held(std::in_place);
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {tasks[0], tasks[1], results[0], results[1], messages[0], messages[1]}) ::close(fd);
        return false;
    }
    if (pid == 0) {
        stop.Restore();
        ::signal(SIGPIPE, SIG_DFL);
        held.reset();
        // Only this worker's own ends stay open: the other workers' pipes belong to them.
        for (const Worker& other : workers)
            for (int fd : {other.tasks, other.results, other.messages}) ::close(fd);
        for (int fd : {tasks[1], results[0], messages[0]}) ::close(fd);
        ::dup2(messages[1], STDERR_FILENO);
        ::close(messages[1]);
        WorkerMain(tasks[0], results[1], inputs, runOne);
    }
    for (int fd : {tasks[0], results[1], messages[1]}) ::close(fd);
    ::fcntl(messages[0], F_SETFL, ::fcntl(messages[0], F_GETFL) | O_NONBLOCK);
    workers.push_back({pid, tasks[1], results[0], messages[0], std::nullopt, {}});
    return true;
}

// Reads what a worker has written to stderr so far.
void DrainMessages(Worker& worker) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(worker.messages, buffer, sizeof buffer);
        if (n > 0) {
            worker.text.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return;
    }
}

// Closes a worker's pipes and waits for it to end; its raw wait status.
int EndWorker(Worker& worker) {
    for (int fd : {worker.tasks, worker.results, worker.messages}) ::close(fd);
    int raw = 0;
    while (::waitpid(worker.pid, &raw, 0) < 0 && errno == EINTR) {}
    return raw;
}

// Passes the stop signal on to every worker and waits for them all; each removes its own
// temporaries as the signal ends it. 128 + the signal.
int StopAll(std::vector<Worker>& workers, int signal, Progress& progress) {
    for (const Worker& worker : workers) ::kill(worker.pid, signal);
    for (Worker& worker : workers) EndWorker(worker);
    progress.Clear();
    return 128 + signal;
}

// How a worker that ended in the middle of `input` is reported: its messages so far and the
// signal (or status) it ended with.
std::string LostFile(const std::string& input, std::string text, int raw) {
    if (WIFSIGNALED(raw))
        text += "scintara-fx: " + input + ": stopped by signal " + std::to_string(WTERMSIG(raw)) + "\n";
    else
        text += "scintara-fx: " + input + ": its worker ended with status " +
                std::to_string(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1) + "\n";
    return text;
}

}  // namespace

std::string OutputPathIn(const Options& o, const std::string& input) {
    const std::filesystem::path in(input);
    std::filesystem::path out = std::filesystem::path(o.outputDir) / in.filename();
    if (!o.format.empty()) {
        const std::string_view extensions = rt::FindPictureFormat(o.format)->extensions;
        out.replace_extension(std::string(extensions.substr(0, extensions.find(' '))));
    }
    return out.string();
}

std::size_t BatchWidth(const Options& o) {
    const std::size_t width = o.jobs != 0 ? o.jobs : static_cast<std::size_t>(AvailableCores());
    return std::max<std::size_t>(1, std::min(width, o.inputs.size()));
}

int RunEach(const Options& o, const std::function<int(const std::string& input)>& runOne) {
    const std::size_t width = BatchWidth(o);
    Progress progress(o.inputs.size(), "files");
    const StopSignals stop;
    // A worker that died is found by its results; giving it a file must not end the batch.
    struct sigaction pipeBefore {}, ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &pipeBefore);
    std::vector<Worker> workers;
    std::size_t next = 0, done = 0;
    int worst = kSuccess;
    const auto finished = [&](int status, const std::string& text) {
        worst = std::max(worst, status);
        if (!text.empty()) {
            progress.Clear();
            std::fputs(text.c_str(), stderr);
        }
        ++done;
        progress.Update(done);
    };
    while (done < o.inputs.size()) {
        if (stopSignal != 0) {
            ::sigaction(SIGPIPE, &pipeBefore, nullptr);
            return StopAll(workers, stopSignal, progress);
        }
        // As many workers as files may still need them, up to the width.
        while (workers.size() < std::min(width, o.inputs.size() - done) &&
               StartWorker(o.inputs, runOne, workers, stop)) {}
        if (workers.empty()) {  // the system gives no process: run the next file here
            stop.Restore();
            finished(runOne(o.inputs[next++]), {});
            stop.Arm();
            continue;
        }
        for (Worker& worker : workers) {
            if (worker.file || next >= o.inputs.size()) continue;
            const std::uint64_t file = next;
            if (!WriteWhole(worker.tasks, &file, sizeof file)) continue;  // it died: found below
            worker.file = next++;
        }
        std::vector<pollfd> polls;
        for (const Worker& worker : workers) {
            polls.push_back({worker.results, POLLIN, 0});
            polls.push_back({worker.messages, POLLIN, 0});
        }
        if (::poll(polls.data(), polls.size(), 200) <= 0) continue;
        for (std::size_t i = workers.size(); i-- > 0;) {
            Worker& worker = workers[i];
            if (polls[2 * i + 1].revents != 0) DrainMessages(worker);
            if (polls[2 * i].revents == 0) continue;
            std::int32_t status = 0;
            if (ReadWhole(worker.results, &status, sizeof status)) {
                DrainMessages(worker);  // the file's last messages came before its status
                finished(status, worker.text);
                worker.text.clear();
                worker.file.reset();
                continue;
            }
            // The worker is gone: its file is lost (reported as such), and another takes its place.
            DrainMessages(worker);
            const int raw = EndWorker(worker);
            if (worker.file) finished(kUsageError, LostFile(o.inputs[*worker.file], worker.text, raw));
            workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (Worker& worker : workers) EndWorker(worker);
    ::sigaction(SIGPIPE, &pipeBefore, nullptr);
    return worst;
}

}  // namespace scintara::fx
