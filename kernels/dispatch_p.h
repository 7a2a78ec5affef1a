// The one way a family builds its dispatch table: the plain file fills every named entry, the
// vector files override the entries they have once the processor check allows it, and the
// result is built once per path.
#pragma once

#include <cstddef>

#include "kernels/cpu_p.h"

namespace scintara {

// A table of named entries from one function per entry, in the table's order. Table holds
// function pointers only, so leaving one out fails to compile.
template <class Table, class... Functions>
constexpr Table EveryEntry(Functions... functions) {
    static_assert(sizeof...(Functions) * sizeof(void (*)()) == sizeof(Table), "give every entry of the table");
    return Table{functions...};
}

// True when row i of `rows` is the row of mode i, for every row.
template <class Rows>
constexpr bool RowsInModeOrder(const Rows& rows) {
    std::size_t i = 0;
    for (const auto& row : rows)
        if (static_cast<std::size_t>(row.mode) != i++) return false;
    return true;
}

// The table of `path`, made once by Make (plain entries, then the overrides the processor
// allows). A path the processor lacks gets the plain entries.
template <class Table, Table (*Make)(CpuPath)>
const Table& CachedTable(CpuPath path) {
    static const Table plain = Make(CpuPath::Plain);
    static const Table avx2 = Make(CpuPath::Avx2);
    static const Table avx512 = Make(CpuPath::Avx512);
    return path == CpuPath::Avx512 ? avx512 : path == CpuPath::Avx2 ? avx2 : plain;
}

}  // namespace scintara
