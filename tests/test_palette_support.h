// Helpers for the palette tests: the dispatch tables to force, and one mode run over a store.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "kernels/palette/palette_p.h"
#include "tests/cpu_paths.h"
#include "tests/fixtures.h"

namespace scintara::testing {

struct PalPath {
    std::string name;
    const palette::PalTable* table;
};
inline void PrintTo(const PalPath& path, std::ostream* out) { *out << path.name; }

// Every table this processor can run: the plain one first, then each vector one it supports.
inline std::vector<PalPath> PalPaths() {
    std::vector<PalPath> paths;
    for (CpuPath path : PathsOfThisProcessor()) paths.push_back({PathName(path), &palette::PalTableFor(path)});
    return paths;
}

// Runs mode over copy 2 of the store through one table, as PalKernel would with PosX = seed.
inline void RunPal(const palette::PalTable& table, TestStore& store, int mode, int level,
                   std::uint32_t seed = kFixedPosX) {
    store.args.Mode = mode;
    store.args.Level = level;
    palette::RunPalMode(table, store.args, seed);
}

}  // namespace scintara::testing
