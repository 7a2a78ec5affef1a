#include "cli/batch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/progress.h"
#include "cli/runner.h"
#include "kernels/threads.h"
#include "runtime/qt/picture_formats.h"

namespace scintara::fx {

namespace {

// One input being worked on in a child process; its stderr comes through `fd`.
struct Child {
    pid_t pid;
    int fd;
    std::string input;
    std::string messages;
};

// Forks a child for `input`; false (with a message) when the system refuses.
bool Start(const std::string& input, const std::function<int(const std::string&)>& runOne,
           std::vector<Child>& children) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    std::fflush(nullptr);  // nothing buffered may be written twice, by parent and child
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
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
    std::vector<Child> children;
    std::size_t next = 0, done = 0;
    int worst = kSuccess;
    while (next < o.inputs.size() || !children.empty()) {
        while (children.size() < width && next < o.inputs.size()) {
            if (!Start(o.inputs[next], runOne, children)) {
                if (children.empty()) {  // nothing to wait for: run it here
                    worst = std::max(worst, runOne(o.inputs[next]));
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
