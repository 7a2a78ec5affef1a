// Writing whole files: replaced only when complete, devices and FIFOs written through and
// never replaced, other kinds of file refused, links kept.
#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/atomic_file_p.h"
#include "runtime/errors.h"
#include "runtime/temporary_files_p.h"
#include "tests/permission_override.h"
#include "tests/picture_file_fixtures.h"

namespace scintara::testing {
namespace {

namespace fs = std::filesystem;

bool Writes(const std::string& path, const std::string& bytes) {
    try {
        rt::WriteFileAtomically(path, bytes);
        return true;
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number(), rt::ErrorNumber::PathFileAccessError);
        return false;
    }
}

std::size_t Entries(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(AtomicFile, ReplacesARegularFileKeepingItsPermissionsAndLinks) {
    TempFolder folder;
    const std::string path = folder.Write("old", "the previous file");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string link = folder.File("link");
    fs::create_symlink("old", link);

    ASSERT_TRUE(Writes(link, "new bytes"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(path), "new bytes");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(folder.Path()), 2u);  // no temporary file left

    ASSERT_TRUE(Writes(folder.File("new"), ""));
    EXPECT_EQ(ReadBytes(folder.File("new")), "");
}

TEST(AtomicFile, FailedWriteKeepsTheOldFileAndLeavesNothingBeside) {
    TempFolder folder;
    const std::string path = folder.Write("old", "the previous file");
    {
        FileSizeLimit limit(10);
        EXPECT_FALSE(Writes(path, std::string(100, 'x')));
    }
    EXPECT_EQ(ReadBytes(path), "the previous file");
    EXPECT_EQ(Entries(folder.Path()), 1u);
    EXPECT_FALSE(Writes(folder.File("missing-folder/new"), "x"));
}

// A file the user may not write is refused as cp refuses it, and stays as it was; a new file
// in a writable folder gets the permissions a new file gets.
TEST(AtomicFile, ReadOnlyFileIsRefusedAndKept) {
    TempFolder folder;
    const std::string path = folder.Write("read-only", "keep me");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    WithoutPermissionOverride asUser;
    if (!asUser.Active()) GTEST_SKIP() << "cannot drop the permission override";
    try {
        rt::WriteFileAtomically(path, "new");
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const rt::RuntimeError& e) {
        EXPECT_STREQ(e.Reason(), "permission denied");
    }
    EXPECT_EQ(ReadBytes(path), "keep me");
    EXPECT_EQ(Entries(folder.Path()), 1u);
}

// A signal that ends the program removes a listed temporary before the program ends.
TEST(AtomicFile, EndingSignalRemovesAListedTemporary) {
    TempFolder folder;
    for (int signal : rt::EndingSignals()) {
        const std::string temporary = folder.Write(".out.tmp-1-1", "half written");
        const pid_t child = ::fork();
        if (child == 0) {
            rt::RemoveTemporariesOnSignals();
            const rt::ListedTemporary listed(temporary);
            ::raise(signal);
            ::_exit(0);
        }
        int raw = 0;
        ::waitpid(child, &raw, 0);
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == signal) << signal;
        EXPECT_FALSE(fs::exists(temporary)) << signal;
    }
}

// A FIFO is what a reader on the other end means: the bytes go through it, and it stays.
TEST(AtomicFile, WritesThroughAFifo) {
    TempFolder folder;
    const std::string fifo = folder.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadBytes(fifo); });
    const bool written = Writes(fifo, "streamed bytes");
    reader.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(received, "streamed bytes");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// /dev/stdout redirected to a file names that file through /proc: the file is written in
// place (the shell's descriptor keeps seeing it), not replaced by a new one.
TEST(AtomicFile, WritesThroughARegularFileNamedUnderProc) {
    TempFolder folder;
    const std::string path = folder.Write("redirected", "old contents, longer than the new");
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    struct stat before {}, after {};
    fstat(fd, &before);
    EXPECT_TRUE(Writes("/proc/self/fd/" + std::to_string(fd), "new"));
    stat(path.c_str(), &after);
    close(fd);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadBytes(path), "new");
}

TEST(AtomicFile, DirectoriesAndSocketsAreRefusedAndKept) {
    TempFolder folder;
    const std::string directory = folder.File("directory");
    fs::create_directory(directory);
    EXPECT_FALSE(Writes(directory, "x"));
    EXPECT_TRUE(fs::is_directory(directory));

    const std::string socketPath = folder.File("socket");
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_FALSE(Writes(socketPath, "x"));
    EXPECT_TRUE(fs::is_socket(socketPath));
    close(fd);
}

// Copies of /dev/null and /dev/full made with mknod (root only): written through, never
// replaced by a regular file; the full one's write error is reported.
TEST(AtomicFile, CharacterDevicesAreWrittenThroughNeverReplaced) {
    if (geteuid() != 0) GTEST_SKIP() << "mknod needs root";
    TempFolder folder;
    const std::string null = folder.File("null"), full = folder.File("full");
    ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    EXPECT_TRUE(Writes(null, "bytes"));
    EXPECT_FALSE(Writes(full, "bytes"));
    EXPECT_TRUE(fs::is_character_file(null));
    EXPECT_TRUE(fs::is_character_file(full));
    EXPECT_EQ(Entries(folder.Path()), 2u);
}

}  // namespace
}  // namespace scintara::testing
