// Writing a whole file so that nothing is lost when the write fails. Standard library and
// POSIX only.
#pragma once

#include <string>
#include <string_view>

namespace scintara::rt {

// Writes `bytes` as the file at `path`.
// - A new file or an existing regular file is written beside the target under a temporary
//   name and renamed over it only when complete (flushed to disk), so a failure leaves the
//   earlier file as it was. An existing file keeps its permissions; a symlink stays a link and
//   its target is replaced.
// - An existing character device or FIFO (a terminal, /dev/null, a pipe) and any path under
//   /dev or /proc (/dev/stdout) are written through as a stream: they are never replaced.
// - Any other existing kind of file (directory, socket, block device) is refused.
// Raises Path/File access error, with the reason in its message, when the file cannot be
// written completely (a full disk, a file-size limit, a missing or read-only folder).
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace scintara::rt
