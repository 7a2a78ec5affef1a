// A folder to run scintara-fx in, with a 2 x 2 PPM "in.ppm" and helpers to run it and read
// what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_folder.h"

namespace scintara::testing {

struct FxResult {
    int status;
    std::string err;
};

class Fx : public ::testing::Test {
protected:
    void SetUp() override {
        // 2 x 2 picture, top row (1,2,3) (4,5,6), bottom row (7,8,9) (10,11,12) as R, G, B.
        Write("in.ppm", std::string("P6\n2 2\n255\n") + kPixels);
    }

    std::string Path(const std::string& name) const { return folder_.File(name); }
    void Write(const std::string& name, const std::string& bytes) const { folder_.Write(name, bytes); }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // scintara-fx with `args` (shell words) in the folder.
    FxResult RunFx(const std::string& args) const { return RunShell("'" SCINTARA_FX_PATH "' " + args); }
    // A shell command in the folder, its standard output to out.txt.
    FxResult RunShell(const std::string& command) const {
        const std::string line = "cd '" + folder_.Path().string() + "' && (" + command + ") > out.txt 2> err.txt";
        const int raw = std::system(line.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read("err.txt")};
    }

    // scintara-fx started with `args` in the folder, its output to out.txt and err.txt; not
    // waited for.
    pid_t StartFx(const std::vector<std::string>& args) const {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        if (::chdir(folder_.Path().c_str()) != 0) ::_exit(127);
        ::dup2(::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        ::dup2(::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(SCINTARA_FX_PATH)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(SCINTARA_FX_PATH, argv.data());
        ::_exit(127);
    }
    // The raw wait status of a started process.
    static int WaitFor(pid_t pid) {
        int raw = 0;
        while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {}
        return raw;
    }
    // True once `pid` or one of its children has a file being written in `sub` of the folder
    // open: an unnamed one ("#N (deleted)") or a hidden temporary (".NAME.tmp-..."); false
    // once `pid` has ended, or after 120 s (a sanitized build on a busy machine may take long
    // to reach its write).
    bool AwaitWritingIn(pid_t pid, const std::string& sub) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < end) {
            if (WritesIn(pid, sub)) return true;
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
                return false;
        }
        return false;
    }
    // Runs scintara-fx with `args` and sends `signal` once it is caught writing in `sub`; the
    // raw wait status of the first run that the signal reached while it wrote. A run may end
    // between two looks, or before the signal, on a busy machine: it then runs again (after
    // `reset`), up to 10 times; -1 when none was reached. `workers`, when given, receives the
    // run's children at the moment it was caught.
    int SignalWhileWriting(const std::vector<std::string>& args, const std::string& sub, int signal,
                           const std::function<void()>& reset, std::vector<pid_t>* workers = nullptr) const {
        for (int attempt = 0; attempt < 10; ++attempt) {
            reset();
            const pid_t fx = StartFx(args);
            const bool caught = AwaitWritingIn(fx, sub);
            if (caught && workers != nullptr) *workers = ChildrenOf(fx);
            if (caught) ::kill(fx, signal);
            const int raw = WaitFor(fx);
            if (caught && !(WIFEXITED(raw) && WEXITSTATUS(raw) == 0)) return raw;
        }
        return -1;
    }
    static std::vector<pid_t> ChildrenOf(pid_t pid) {
        std::vector<pid_t> found;
        std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
        for (pid_t child; children >> child;) found.push_back(child);
        return found;
    }
    // True when `pid` or one of its children has a file being written in `sub` open.
    bool WritesIn(pid_t pid, const std::string& sub) const {
        const std::string where = (sub == "." ? folder_.Path() : folder_.Path() / sub).string() + "/";
        std::vector<pid_t> processes = ChildrenOf(pid);
        processes.push_back(pid);
        for (pid_t process : processes) {
            std::error_code ec;
            for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", ec)) {
                std::error_code linkError;
                const std::string target = std::filesystem::read_symlink(fd.path(), linkError).string();
                if (target.rfind(where, 0) != 0) continue;
                const std::string name = target.substr(where.size());
                if (name.rfind("#", 0) == 0 || name.find(".tmp-") != std::string::npos) return true;
            }
        }
        return false;
    }
    // The names in `sub` of the folder that are temporaries.
    std::vector<std::string> TemporariesIn(const std::string& sub) const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path() / sub))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos)
                found.push_back(entry.path().filename().string());
        return found;
    }

    // in.ppm's pixel bytes, top row first, red, green, blue.
    const std::string kPixels{"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 12};
    TempFolder folder_;
};

}  // namespace scintara::testing
