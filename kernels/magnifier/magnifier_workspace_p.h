// Memory for the magnifier's passes: the column plans and, in the smooth mode, two row
// buffers of blended source rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kernels/magnifier/magnifier_plan_p.h"

namespace scintara::magnifier {

// A pass covers the whole width, up to kMaxPassColumns, from the heap, so that every
// destination row is written in one run. Where that memory cannot be had, a block of
// kStackPassColumns on the stack serves, and the picture is done in strips of that width.
inline constexpr std::int32_t kMaxPassColumns = 8192;
inline constexpr std::int32_t kStackPassColumns = 256;

// Bytes of a workspace for `columns` columns: two row buffers (smooth mode only), then the
// weights, indices and windows of the column plan.
constexpr std::size_t WorkspaceBytes(std::int32_t columns, bool smooth) {
    const auto n = static_cast<std::size_t>(columns);
    const std::size_t rows = smooth ? 2 * kLanes * sizeof(double) * n : 0;
    return rows + (sizeof(double) + sizeof(std::int32_t)) * n + sizeof(std::int32_t) * (n / kGroupColumns);
}

class ZoomWorkspace {
public:
    // useHeap false takes the stack block at once.
    ZoomWorkspace(std::int32_t width, bool smooth, bool useHeap = true);
    ZoomWorkspace(const ZoomWorkspace&) = delete;
    ZoomWorkspace& operator=(const ZoomWorkspace&) = delete;

    // Destination columns per pass.
    std::int32_t Columns() const { return columns_; }
    NearestColumns Nearest() const { return {0, index_, window_}; }
    SmoothColumns Smooth() const { return {0, index_, weight_}; }
    // Row buffer k (0..1) of kLanes doubles per column; only in the smooth mode.
    double* RowBuffer(int k) const { return rows_ + static_cast<std::size_t>(k) * kLanes * columns_; }
    // The plan of destination columns first..first + count - 1 on `axis`, made at the first
    // request and kept for the next ones of the same columns: the chunks of one band share it.
    const NearestColumns& NearestPlan(const ZoomGeometry& geometry, const Axis& axis, std::int32_t first,
                                      std::int32_t count);
    const SmoothColumns& SmoothPlan(const ZoomGeometry& geometry, const Axis& axis, std::int32_t first,
                                    std::int32_t count);

private:
    void Carve(std::byte* memory, bool smooth);

    std::int32_t columns_ = 0;
    std::unique_ptr<std::byte[]> heap_;
    double* rows_ = nullptr;
    std::int32_t* index_ = nullptr;
    double* weight_ = nullptr;
    std::int32_t* window_ = nullptr;
    NearestColumns nearest_;
    SmoothColumns smooth_;
    std::int32_t plannedFirst_ = -1;  // the columns the plan holds: none yet
    std::int32_t plannedCount_ = 0;
    alignas(32) std::byte stack_[WorkspaceBytes(kStackPassColumns, true)];
};

}  // namespace scintara::magnifier
