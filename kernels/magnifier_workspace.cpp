/*
 * Supplies the memory of a pass from a single block, on the heap for wide passes and otherwise
 * inside the object. The constructor settles columns_ and then calls Carve, which lays out the
 * arrays in the order and sizes that Bytes adds up. The two must change together, or the last
 * array runs past the block.
 */
#include "kernels/magnifier_workspace.h"

#include <algorithm>
#include <new>

namespace scintara::zoom {

namespace {
constexpr std::size_t kAlign = 32;
}

// Without smooth, 256 columns take 3072 bytes of indices and weights plus 128 for 32 windows. The
// division drops a partial last group, which has no window.
std::size_t ZoomWorkspace::Bytes(std::int32_t columns, bool smooth) {
    const auto n = static_cast<std::size_t>(columns);
    const std::size_t rows = smooth ? 2 * kLanes * sizeof(double) * n : 0;
    return rows + (sizeof(std::int32_t) + sizeof(double)) * n + sizeof(std::int32_t) * (n / kGroupColumns);
}

ZoomWorkspace::ZoomWorkspace(std::int32_t width, bool smooth) {
    const std::int32_t wanted = std::min(width, kMaxPassColumns);
    if (wanted > kStackPassColumns) {
        heap_.reset(new (std::nothrow) std::byte[Bytes(wanted, smooth) + kAlign]);
        if (heap_) {
            columns_ = wanted;
            const auto address = reinterpret_cast<std::uintptr_t>(heap_.get());
            Carve(heap_.get() + (kAlign - address % kAlign) % kAlign, smooth);
            return;
        }
    }
    // Reached for narrow widths and after a failed allocation; columns_ may then be less than
    // width.
    columns_ = std::min(width, kStackPassColumns);
    Carve(stack_, smooth);
}

// Row buffers first (32-byte aligned), then the per-column plan arrays, widest first.
void ZoomWorkspace::Carve(std::byte* memory, bool smooth) {
    const auto n = static_cast<std::size_t>(columns_);
    if (smooth) {
        rows_ = reinterpret_cast<double*>(memory);
        memory += 2 * kLanes * sizeof(double) * n;
    }
    weight_ = reinterpret_cast<double*>(memory);
    index_ = reinterpret_cast<std::int32_t*>(memory + sizeof(double) * n);
    window_ = reinterpret_cast<std::int32_t*>(memory + (sizeof(double) + sizeof(std::int32_t)) * n);
}

}  // namespace scintara::zoom
