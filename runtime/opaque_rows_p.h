// The draw's inner loop: rows of 32-bit pixels copied with the opaque byte set
// (target = source | 0xFF000000), through one of several paths that give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace scintara::rt {

// `rows` rows of `columns` pixels; strides in pixels, so a negative source stride walks the
// source upward (the row flip of a bottom-up picture).
struct OpaqueRows {
    std::uint32_t* target;
    std::ptrdiff_t targetStride;
    const std::uint32_t* source;
    std::ptrdiff_t sourceStride;
    std::size_t columns;
    std::size_t rows;
};

using OpaqueRowsCopy = void (*)(const OpaqueRows& job);

// One path: `cached` stores through the caches; `streamed` stores past them, for targets too
// large to stay cached, and is done with its stores when it returns.
struct OpaqueRowsPath {
    const char* name;
    OpaqueRowsCopy cached;
    OpaqueRowsCopy streamed;
};

// Every path this processor can run, the plain one first.
const std::vector<OpaqueRowsPath>& OpaqueRowsPaths();

// Copies with the fastest path for the job's size.
void CopyOpaqueRows(const OpaqueRows& job);

}  // namespace scintara::rt
