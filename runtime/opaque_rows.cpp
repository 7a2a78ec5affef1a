#include "runtime/opaque_rows_p.h"

#include "runtime/opaque_rows_simd_p.h"

namespace scintara::rt {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

void PlainRows(const OpaqueRows& job) {
    std::uint32_t* target = job.target;
    const std::uint32_t* source = job.source;
    for (std::size_t r = 0; r < job.rows; ++r, target += job.targetStride, source += job.sourceStride)
        for (std::size_t x = 0; x < job.columns; ++x) target[x] = source[x] | kOpaque;
}

// Above this many bytes (a little below one 476 x 650 picture) stores that bypass the caches
// measured faster: the target and the source together outgrow a core's 2 MiB cache, and
// streaming saves reading each target line before writing it. Partial draws of a lens stay
// below it and keep their lines cached for the paint that follows.
constexpr std::size_t kStreamBytes = 1u << 20;

std::vector<OpaqueRowsPath> AvailablePaths() {
    std::vector<OpaqueRowsPath> paths{{"plain", &PlainRows, &PlainRows}};
#if SCINTARA_X86
    if (HasPath(CpuPath::Avx2)) paths.push_back(Avx2OpaqueRows());
    if (HasPath(CpuPath::Avx512)) paths.push_back(Avx512OpaqueRows());
#endif
    return paths;
}

// The path used: the widest vectors there are. At 4000 x 3000, where both stream, AVX-512
// draws about a tenth faster than AVX2; at 476 x 650 the two are level.
const OpaqueRowsPath& ChosenPath() {
    static const OpaqueRowsPath chosen = OpaqueRowsPaths().back();
    return chosen;
}

}  // namespace

const std::vector<OpaqueRowsPath>& OpaqueRowsPaths() {
    static const std::vector<OpaqueRowsPath> paths = AvailablePaths();
    return paths;
}

void CopyOpaqueRows(const OpaqueRows& job) {
    const OpaqueRowsPath& path = ChosenPath();
    const std::size_t bytes = 4 * job.columns * job.rows;
    (bytes > kStreamBytes ? path.streamed : path.cached)(job);
}

}  // namespace scintara::rt
