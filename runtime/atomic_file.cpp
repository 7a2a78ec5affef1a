/*
 * Writes a byte string to a path in one of two ways, chosen by WriteFileAtomically from what stat
 * finds there. Regular and new files go through ReplaceRegular, which fills a temporary file and
 * renames it; streams go through WriteThrough, which writes to the path itself. WriteAll and Close
 * hand back errno as a plain int, 0 for success, so that a later call such as unlink cannot
 * overwrite the reason before it is thrown.
 */
#include "runtime/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/errors.h"

namespace scintara::rt {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw RuntimeError(ErrorNumber::PathFileAccessError,
                       std::string(ErrorMessage(ErrorNumber::PathFileAccessError)) + " (" + path +
                           ": " + reason + ")");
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

// A new file beside `target`, created with the permissions a new file gets (umask applied).
int CreateTemporary(const std::filesystem::path& target, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = (target.parent_path() / ("." + target.filename().string() + ".tmp-" +
                                        std::to_string(::getpid()) + "-" +
                                        std::to_string(counter.fetch_add(1))))
                   .string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name, perhaps left by an earlier process with the same id, leads to another
        // try with the next counter value.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The temporary file shares the target's folder because rename cannot cross file systems. shown is
// the path as the caller gave it, for messages; existing is null for a new file.
void ReplaceRegular(const std::string& shown, const std::filesystem::path& target,
                    std::string_view bytes, const struct stat* existing) {
    std::string temporary;
    Descriptor fd(CreateTemporary(target, temporary));
    if (fd.Get() < 0) FailErrno(shown, errno);
    int error = 0;
    // open applied the umask to 0666, so the earlier file's mode is set explicitly, before any
    // content is written.
    if (existing != nullptr && ::fchmod(fd.Get(), existing->st_mode & 07777) != 0) error = errno;
    if (error == 0) error = WriteAll(fd.Get(), bytes);
    // Without the flush before the rename, a crash could leave the name on a file whose data never
    // reached the disk.
    if (error == 0 && ::fsync(fd.Get()) != 0) error = errno;
    // The close runs in any case, but its error counts only if nothing failed earlier.
    if (const int closeError = fd.Close(); error == 0) error = closeError;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        FailErrno(shown, error);
    }
}

bool UnderDeviceFolders(const std::string& path) {
    return path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0;
}

}  // namespace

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
    std::error_code error;
    // Resolving links first makes rename replace the file a link points to and not the link.
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error) Fail(path, error.message());
    ReplaceRegular(path, target, bytes, &status);
}

}  // namespace scintara::rt
