// Writing a whole file so that nothing is lost when the write fails. Standard library and
// POSIX only.
#pragma once

#include <string>
#include <string_view>

namespace scintara::rt {

// Writes `bytes` as the file at `path`.
// - A new file or an existing regular file is written as an unnamed file in the target's
//   folder (else under a hidden temporary name that the handlers of RemoveTemporariesOnSignals
//   remove) and takes the target's name only when complete (flushed to disk), so a failure or
//   a signal leaves the earlier file as it was and nothing beside it. An existing file keeps
//   its permissions; a symlink stays a link and its target is replaced. An existing file that
//   the user may not write is refused ("permission denied"), as cp refuses it.
// - An existing character device or FIFO (a terminal, /dev/null, a pipe) and any path under
//   /dev or /proc (/dev/stdout) are written through as a stream: they are never replaced.
// - Any other existing kind of file (directory, socket, block device) is refused.
// Raises Path/File access error, with the reason in its message and as its Reason(), when the file cannot be
// written completely (a full disk, a file-size limit, a missing or read-only folder).
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Whether WriteFileAtomically waits for a new file (one that replaces nothing) to reach the disk
// before it names it, as it always does for a file that replaces another: on unless switched
// off. A batch of many new files switches it off, so that they do not wait on the disk one by
// one; a crash then loses at most outputs that can be made again, never an older file.
void SetSyncNewFiles(bool on);

}  // namespace scintara::rt
