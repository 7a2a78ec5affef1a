/*
 * Gives a magnifier pass its memory and keeps its last column plan. The constructor settles how
 * many columns a pass takes and which block serves, and Carve points the row, weight, index and
 * window arrays into it. NearestPlan and SmoothPlan then fill those arrays on demand. Both write
 * the same index array and share one key of first and count, so a workspace must stay with one
 * mode, one geometry and one axis.
 */
#include "kernels/magnifier/magnifier_workspace_p.h"

#include <algorithm>
#include <new>

namespace scintara::magnifier {

namespace {
constexpr std::size_t kAlign = 32;
}

ZoomWorkspace::ZoomWorkspace(std::int32_t width, bool smooth, bool useHeap) {
    const std::int32_t wanted = std::min(width, kMaxPassColumns);
    if (useHeap && wanted > kStackPassColumns) {
        // The spare kAlign bytes leave room to move the start up to a 32-byte boundary; a failed
        // allocation gives null and falls through to the stack block.
        heap_.reset(new (std::nothrow) std::byte[WorkspaceBytes(wanted, smooth) + kAlign]);
        if (heap_) {
            columns_ = wanted;
            const auto address = reinterpret_cast<std::uintptr_t>(heap_.get());
            // An address 16 past a boundary skips 16 bytes; the outer remainder turns a skip of 32
            // into 0.
            Carve(heap_.get() + (kAlign - address % kAlign) % kAlign, smooth);
            return;
        }
    }
    columns_ = std::min(width, kStackPassColumns);
    Carve(stack_, smooth);
}

// In the order WorkspaceBytes counts; the row buffers start 32-byte aligned.
void ZoomWorkspace::Carve(std::byte* memory, bool smooth) {
    const auto n = static_cast<std::size_t>(columns_);
    if (smooth) {
        rows_ = reinterpret_cast<double*>(memory);
        memory += 2 * kLanes * sizeof(double) * n;
    }
    // The doubles come before the 32-bit arrays, which keeps them aligned for any column count.
    weight_ = reinterpret_cast<double*>(memory);
    index_ = reinterpret_cast<std::int32_t*>(memory + sizeof(double) * n);
    window_ = reinterpret_cast<std::int32_t*>(memory + (sizeof(double) + sizeof(std::int32_t)) * n);
}

const NearestColumns& ZoomWorkspace::NearestPlan(const ZoomGeometry& geometry, const Axis& axis, std::int32_t first,
                                                 std::int32_t count) {
    if (first != plannedFirst_ || count != plannedCount_) {
        nearest_ = Nearest();
        PlanNearestColumns(geometry, axis, first, count, nearest_);
        plannedFirst_ = first, plannedCount_ = count;
    }
    return nearest_;
}

const SmoothColumns& ZoomWorkspace::SmoothPlan(const ZoomGeometry& geometry, const Axis& axis, std::int32_t first,
                                               std::int32_t count) {
    if (first != plannedFirst_ || count != plannedCount_) {
        smooth_ = Smooth();
        PlanSmoothColumns(geometry, axis, first, count, smooth_);
        plannedFirst_ = first, plannedCount_ = count;
    }
    return smooth_;
}

}  // namespace scintara::magnifier
