// Writing a whole file so that a reader sees either the old contents or the new, never a part.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace scintara::rt {

// Writes `bytes` to `path`. A regular file (or a new one) is written beside the target under a
// temporary name and renamed over it only once every byte is out, so a failed write (a full
// disk, a file-size limit) leaves the old file as it was; a symbolic link to a regular file
// stays a link and its target is replaced. Anything else that exists at `path` (a device, a
// FIFO) is written through as a stream. Returns false on any failure.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace scintara::rt
