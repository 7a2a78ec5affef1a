// The magnifier's row routines in plain C++: the reference for every other path.
#include "kernels/dispatch_p.h"
#include "kernels/magnifier/magnifier_rows_p.h"

namespace scintara::magnifier {

namespace {

void FillTint(std::uint8_t* dest, std::int32_t count, std::uint32_t tint, FourthByte fourth) {
    for (std::int32_t i = 0; i < count; ++i) WriteWord(dest + 4 * i, tint, fourth);
}

void NearestRow(const NearestColumns& columns, const std::uint8_t* sourceRow, std::uint8_t* dest,
                std::uint32_t tint, FourthByte fourth) {
    for (std::int32_t i = 0; i < columns.count; ++i) NearestPixel(columns, i, sourceRow, dest, tint, fourth);
}

void BlendColumns(const SmoothColumns& columns, const std::uint8_t* sourceRow, double* out) {
    for (std::int32_t i = 0; i < columns.count; ++i) {
        double* lanes = out + kLanes * i;
        const std::int32_t index = columns.index[i];
        if (index < 0) {
            // BlendRowsPixel tests the same index and writes the tint, so these zeros only keep
            // the buffer defined.
            for (int c = 0; c < kLanes; ++c) lanes[c] = 0.0;
            continue;
        }
        const std::uint8_t* p0 = sourceRow + 4 * index;
        // The next pixel can be read because SmoothOnAxis gives -1 unless index + 1 is also inside
        // the source copy.
        const std::uint8_t* p1 = p0 + 4;
        const double weight = columns.weight[i];
        for (int c = 0; c < kLanes; ++c) {
            const double low = p0[c];
            // Stays unrounded, so rounding to a byte waits until the vertical blend: 100 and 200
            // at weight 0.25 store 125.0.
            lanes[c] = low + (static_cast<double>(p1[c]) - low) * weight;
        }
    }
}

void BlendRows(const SmoothColumns& columns, const double* lower, const double* upper,
               const BlendTarget* targets, int targetCount, std::uint32_t tint, FourthByte fourth) {
    // lower and upper must come from blendColumns with these same columns; between targets only
    // the vertical weight and the destination differ.
    for (int t = 0; t < targetCount; ++t)
        for (std::int32_t i = 0; i < columns.count; ++i)
            BlendRowsPixel(columns, i, lower, upper, targets[t], tint, fourth);
}

constexpr ZoomRows kPlainRows = EveryEntry<ZoomRows>(FillTint, NearestRow, BlendColumns, BlendRows);

}  // namespace

// The table is constant and shared, while the Override functions change the ZoomRows they are
// given, so they need a copy.
const ZoomRows& PlainZoomRows() { return kPlainRows; }

}  // namespace scintara::magnifier
