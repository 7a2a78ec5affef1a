// The instruction-set paths this processor runs, for every test that holds a vector path
// against the plain one.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "kernels/cpu_p.h"

namespace scintara {

inline std::string PathName(CpuPath path) {
    return path == CpuPath::Avx512 ? "Avx512" : path == CpuPath::Avx2 ? "Avx2" : "Plain";
}
inline void PrintTo(CpuPath path, std::ostream* out) { *out << PathName(path); }

namespace testing {

// Plain first, then every vector path the processor has.
inline std::vector<CpuPath> PathsOfThisProcessor() {
    std::vector<CpuPath> paths;
    for (CpuPath path : {CpuPath::Plain, CpuPath::Avx2, CpuPath::Avx512})
        if (HasPath(path)) paths.push_back(path);
    return paths;
}

// The vector paths only: the ones to compare with the plain path (none on some processors).
inline std::vector<CpuPath> VectorPathsOfThisProcessor() {
    std::vector<CpuPath> paths = PathsOfThisProcessor();
    paths.erase(paths.begin());
    return paths;
}

}  // namespace testing
}  // namespace scintara
