#include "runtime/atomic_file_p.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/errors.h"
#include "runtime/temporary_files_p.h"

namespace scintara::rt {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw RuntimeError(ErrorNumber::PathFileAccessError,
                       std::string(ErrorMessage(ErrorNumber::PathFileAccessError)) + " (" + path +
                           ": " + reason + ")",
                       reason);
}

[[noreturn]] void FailErrno(const std::string& path, int error) { Fail(path, std::strerror(error)); }

// Closes a descriptor once, reporting the error of the close itself (NFS and friends report
// late write errors there).
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    int Close() {
        const int result = ::close(fd_);
        // Cleared even when close fails: the number may already belong to another thread's file,
        // and the destructor must not close it again.
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// 0 or the errno of the first failed write.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // A signal that arrives before any byte is written is no failure, so the same bytes
            // are tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

void WriteThrough(const std::string& path, std::string_view bytes, bool truncate) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | (truncate ? O_TRUNC : 0)));
    if (fd.Get() < 0) FailErrno(path, errno);
    if (const int error = WriteAll(fd.Get(), bytes)) FailErrno(path, error);
    if (const int error = fd.Close()) FailErrno(path, error);
}

// A name beside `target` for its temporary: hidden, with this process and a counter in it.
std::string TemporaryName(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    return (target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                                    "-" + std::to_string(counter.fetch_add(1))))
        .string();
}

std::atomic<bool> syncNewFiles{true};

// The bytes into a file open as `fd`, with the permissions of `existing` when given; 0 or the
// errno of the first failure. A file that replaces an existing one reaches the disk before it
// takes the old one's name, so that a crash leaves the old file or the new one whole; so does a
// new one unless SetSyncNewFiles switched that off.
int Fill(int fd, std::string_view bytes, const struct stat* existing) {
    if (existing != nullptr && ::fchmod(fd, existing->st_mode & 07777) != 0) return errno;
    if (const int error = WriteAll(fd, bytes)) return error;
    const bool sync = existing != nullptr || syncNewFiles.load(std::memory_order_relaxed);
    return sync && ::fsync(fd) != 0 ? errno : 0;
}

// Gives the complete unnamed file `fd` a name beside `target` and renames it over the target.
// The signals that end the program are held meanwhile, so that no name is left behind; false
// (errno set) when the file system cannot link an unnamed file.
bool Publish(int fd, const std::filesystem::path& target, bool targetExists) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const auto link = [&](const std::string& name) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        return errno != ENOENT && errno != EPERM
                   ? false
                   : ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
    };
    const EndingSignalsHeld held;
    if (!targetExists && link(target.string())) return true;
    if (!targetExists && errno != EEXIST) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = TemporaryName(target);
        if (!link(temporary)) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (::rename(temporary.c_str(), target.c_str()) == 0) return true;
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    errno = EEXIST;
    return false;
}

// Writes through an unnamed file in the target's folder (O_TMPFILE), which has no name until
// it is complete; 0, -1 when the file system has no unnamed files, or the errno of a failure.
int ReplaceThroughUnnamed(const std::filesystem::path& target, std::string_view bytes, const struct stat* existing) {
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    Descriptor fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd.Get() < 0) return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? -1 : errno;
    if (const int error = Fill(fd.Get(), bytes, existing)) return error;
    if (!Publish(fd.Get(), target, existing != nullptr)) return errno == ENOENT || errno == EPERM ? -1 : errno;
    return fd.Close();
}

// Writes through a named temporary beside the target, listed so that a signal removes it.
int ReplaceThroughNamed(const std::filesystem::path& target, std::string_view bytes, const struct stat* existing) {
    std::string temporary;
    int opened = -1;
    for (int attempt = 0; attempt < 100 && opened < 0; ++attempt) {
        temporary = TemporaryName(target);
        opened = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (opened < 0 && errno != EEXIST) return errno;
    }
    if (opened < 0) return EEXIST;
    const ListedTemporary listed(temporary);
    Descriptor fd(opened);
    int error = Fill(fd.Get(), bytes, existing);
    if (const int closeError = fd.Close(); error == 0) error = closeError;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return error;
}

void ReplaceRegular(const std::string& shown, const std::filesystem::path& target, std::string_view bytes,
                    const struct stat* existing) {
    int error = ReplaceThroughUnnamed(target, bytes, existing);
    if (error < 0) error = ReplaceThroughNamed(target, bytes, existing);
    if (error != 0) FailErrno(shown, error);
}

bool UnderDeviceFolders(const std::string& path) {
    return path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0;
}

}  // namespace

void SetSyncNewFiles(bool on) { syncNewFiles.store(on, std::memory_order_relaxed); }

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) Fail(path, "no file name");
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) FailErrno(path, errno);
        // A new file; a dangling symlink is replaced by the file.
        ReplaceRegular(path, path, bytes, nullptr);
        return;
    }
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) {
        WriteThrough(path, bytes, false);
        return;
    }
    if (!S_ISREG(status.st_mode))
        Fail(path, S_ISDIR(status.st_mode) ? "is a directory" : "is not a regular file");
    if (UnderDeviceFolders(path)) {  // /dev/stdout redirected to a file: write that file
        WriteThrough(path, bytes, true);
        return;
    }
    // As cp does: a file the user may not write is not replaced (root keeps its rights).
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        Fail(path, "permission denied");
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error) Fail(path, error.message());
    ReplaceRegular(path, target, bytes, &status);
}

}  // namespace scintara::rt
