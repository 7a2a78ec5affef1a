// The magnifier's row routines in plain C++: the reference for every other path.
#include "kernels/magnifier_rows.h"

namespace scintara::zoom {

namespace {

void FillBackground(std::uint8_t* dest, std::int32_t count, std::uint32_t background) {
    for (std::int32_t i = 0; i < count; ++i) WriteBackgroundPixel(dest + 4 * i, background);
}

void NearestRow(const NearestColumns& columns, const std::uint8_t* sourceRow, std::uint8_t* dest,
                std::uint32_t background) {
    for (std::int32_t i = 0; i < columns.count; ++i) NearestPixel(columns, i, sourceRow, dest, background);
}

void BlendColumns(const SmoothColumns& columns, const std::uint8_t* sourceRow, double* out) {
    for (std::int32_t i = 0; i < columns.count; ++i) {
        double* lanes = out + kLanes * i;
        const std::int32_t index = columns.index[i];
        // Columns outside the source carry a negative index and must not reach the pointer
        // arithmetic below; their lanes become zero.
        if (index < 0) {
            for (int c = 0; c < kLanes; ++c) lanes[c] = 0.0;
            continue;
        }
        const std::uint8_t* p0 = sourceRow + 4 * index;
        const std::uint8_t* p1 = p0 + 4;
        const double weight = columns.weight[i];
        for (int c = 0; c < kLanes; ++c) {
            const double low = p0[c];
            // The difference is taken in double, so a falling pair works too: 200 and 100 at
            // weight 0.25 give 175. Nothing is rounded yet.
            lanes[c] = low + (static_cast<double>(p1[c]) - low) * weight;
        }
    }
}

// Prepares a pair of blended rows for BlendRows, so the subtraction is done once however many
// output rows lie between them. The count is in columns, not doubles. out may be lower or upper
// itself, as each element is read before it is written.
void SubtractRows(const double* lower, const double* upper, double* out, std::int32_t count) {
    for (std::int32_t i = 0; i < kLanes * count; ++i) out[i] = upper[i] - lower[i];
}

// Expects difference to come from SubtractRows with this same lower row; a lane of 40 with
// difference 60 at weight 0.5 blends to 70.
void BlendRows(const SmoothColumns& columns, const double* lower, const double* difference,
               float weight, std::uint8_t* dest, std::uint32_t background) {
    for (std::int32_t i = 0; i < columns.count; ++i)
        BlendRowsPixel(columns, i, lower, difference, weight, dest, background);
}

// The entries are matched by position, so their order must follow the fields of ZoomRows.
constexpr ZoomRows kPlainRows{FillBackground, NearestRow, BlendColumns, SubtractRows, BlendRows};

}  // namespace

const ZoomRows& PlainZoomRows() { return kPlainRows; }

}  // namespace scintara::zoom
