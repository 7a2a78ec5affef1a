// Where the magnifier samples its source. The source column of a destination pixel depends
// only on its column and the source row only on its row, so the coordinate arithmetic runs once
// per column and once per row, and the pixel loops only look the results up.
#pragma once

#include <cstdint>

namespace scintara::magnifier {

// Columns per window of the nearest plan (one 8-lane vector of pixels).
inline constexpr int kGroupColumns = 8;
// Doubles per column in the smooth mode's row buffers: blue, green, red and the spare lane,
// which is computed and never written out.
inline constexpr int kLanes = 4;

// The zoom's fixed point in kernel coordinates and its inverse scale, as float32 values.
struct ZoomGeometry {
    float centreX;  // cx = PosX
    float centreY;  // cy = H - PosY
    float inverse;  // s = 1 / (E / 10); +inf for E = 0
};
ZoomGeometry MakeGeometry(float posX, float posY, std::int32_t height, std::int32_t zoomTenths);

// Rounding is to nearest in the current rounding mode, which hosts leave at ties-to-even (the
// runtime's own conversions round the same way).
//
// Nearest sampling along one axis: the 0-based source index for destination coordinate `dest`
// (1-based), or -1 when the rounded source coordinate is outside 1..size or not finite.
std::int32_t NearestIndex(float centre, float inverse, std::int32_t dest, std::int32_t size);

// Bilinear sampling along one axis: the 0-based index of the lower of the two source samples
// and the float32 weight of the upper one, in [0, 1]. Index -1 when the lower sample is
// outside 1..size-1 (the upper one must exist too) or the coordinate is not finite.
struct SmoothSample {
    std::int32_t index;
    float weight;
};
SmoothSample SmoothIndex(float centre, float inverse, std::int32_t dest, std::int32_t size);

// One axis of a call: the canvas's size along it, and where the destination and the source
// copies lie on it. Positions are worked out in canvas coordinates and then addressed in the
// source copy, so a destination that is one rectangle of the canvas gets the whole call's bytes.
struct Axis {
    std::int32_t canvasSize;
    std::int32_t destOrigin;    // destination index i (0-based) is canvas coordinate destOrigin + i + 1
    std::int32_t sourceOrigin;  // canvas coordinate c is source index c − sourceOrigin − 1
    std::int32_t sourceSize;

    static Axis Whole(std::int32_t size) { return {size, 0, 0, size}; }
};

// NearestIndex and SmoothIndex of destination index `dest` on an axis, as source indices; -1
// also where the source copy does not hold the sample (never for a copy that holds what the
// destination reads).
std::int32_t NearestOnAxis(float centre, float inverse, const Axis& axis, std::int32_t dest);
SmoothSample SmoothOnAxis(float centre, float inverse, const Axis& axis, std::int32_t dest);

// Nearest sources of destination columns first..first+count-1 (0-based), in memory that the
// workspace provides.
struct NearestColumns {
    std::int32_t count = 0;
    std::int32_t* index = nullptr;  // 0-based source column, or -1 for the tint
    // Per whole group of 8 columns: the first of 8 adjacent source columns, all inside the row,
    // that hold every source of the group; -1 when no such window exists.
    std::int32_t* window = nullptr;
};
void PlanNearestColumns(const ZoomGeometry& geometry, const Axis& axis, std::int32_t first,
                        std::int32_t count, NearestColumns& out);

// Bilinear sources of destination columns first..first+count-1.
struct SmoothColumns {
    std::int32_t count = 0;
    std::int32_t* index = nullptr;  // 0-based lower source column, or -1 for the tint
    double* weight = nullptr;       // float32 weight of the upper source column, widened
};
void PlanSmoothColumns(const ZoomGeometry& geometry, const Axis& axis, std::int32_t first,
                       std::int32_t count, SmoothColumns& out);

}  // namespace scintara::magnifier
