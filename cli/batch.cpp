#include "cli/batch.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/progress.h"
#include "cli/runner.h"
#include "kernels/threads.h"
#include "runtime/qt/picture_formats.h"
#include "runtime/temporary_files.h"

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

// One input being worked on in a child process; its stderr comes through `fd`.
struct Child {
    pid_t pid;
    int fd;
    std::string input;
    std::string messages;
};

// Forks a child for `input`; false (with a message) when the system refuses. The stop signals
// are held over the fork, so that a worker has its own handlers before one can reach it.
bool Start(const std::string& input, const std::function<int(const std::string&)>& runOne,
           std::vector<Child>& children, const StopSignals& stop) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    std::fflush(nullptr);  // nothing buffered may be written twice, by parent and child
    std::optional<rt::EndingSignalsHeld> held(std::in_place);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        stop.Restore();
        held.reset();
        ::close(fds[0]);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[1]);
        const int status = runOne(input);
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(status);  // no static destructors: they belong to the parent
    }
    ::close(fds[1]);
    children.push_back({pid, fds[0], input, {}});
    return true;
}

// Passes the stop signal on to every worker and waits for them all; each removes its own
// temporaries as the signal ends it. 128 + the signal.
int StopAll(std::vector<Child>& children, int signal, Progress& progress) {
    for (const Child& child : children) ::kill(child.pid, signal);
    for (Child& child : children) {
        int raw = 0;
        while (::waitpid(child.pid, &raw, 0) < 0 && errno == EINTR) {}
        ::close(child.fd);
    }
    progress.Clear();
    return 128 + signal;
}

// The child's exit status; a child that died of a signal counts as a failed file.
int Reap(Child& child) {
    int raw = 0;
    while (::waitpid(child.pid, &raw, 0) < 0 && errno == EINTR) {}
    ::close(child.fd);
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    child.messages += "scintara-fx: " + child.input + ": stopped by signal " +
                      std::to_string(WIFSIGNALED(raw) ? WTERMSIG(raw) : 0) + "\n";
    return kUsageError;
}

// Reads what the children wrote, for up to `timeoutMs`; the indices of those that ended.
std::vector<std::size_t> Collect(std::vector<Child>& children, int timeoutMs) {
    std::vector<pollfd> polls;
    for (const Child& child : children) polls.push_back({child.fd, POLLIN, 0});
    std::vector<std::size_t> ended;
    if (::poll(polls.data(), polls.size(), timeoutMs) <= 0) return ended;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (polls[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(children[i].fd, buffer, sizeof buffer);
        if (n > 0) children[i].messages.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR) ended.push_back(i);
    }
    return ended;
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
    std::vector<Child> children;
    std::size_t next = 0, done = 0;
    int worst = kSuccess;
    while (next < o.inputs.size() || !children.empty()) {
        if (stopSignal != 0) return StopAll(children, stopSignal, progress);
        while (children.size() < width && next < o.inputs.size()) {
            if (!Start(o.inputs[next], runOne, children, stop)) {
                if (children.empty()) {  // nothing to wait for: run it here
                    stop.Restore();
                    worst = std::max(worst, runOne(o.inputs[next]));
                    stop.Arm();
                    ++done;
                } else {
                    break;
                }
            }
            ++next;
        }
        std::vector<std::size_t> ended = Collect(children, 200);
        std::sort(ended.rbegin(), ended.rend());
        for (std::size_t i : ended) {
            worst = std::max(worst, Reap(children[i]));
            if (!children[i].messages.empty()) {
                progress.Clear();
                std::fputs(children[i].messages.c_str(), stderr);
            }
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
            ++done;
        }
        progress.Update(done);
    }
    return worst;
}

}  // namespace scintara::fx
