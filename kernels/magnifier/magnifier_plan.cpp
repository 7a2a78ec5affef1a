/*
 * Inverts the zoom: for a destination column or row it works out which source pixel, or which pair
 * and weight, to read, with -1 for none. MakeGeometry's centre and inverse pass through
 * SourceCoordinate to NearestIndex or SmoothIndex, which test the result against the canvas. The
 * OnAxis functions then move the index into the source copy, and the Plan functions store a run of
 * columns in arrays that must already have room for count entries.
 */
#include "kernels/magnifier/magnifier_plan_p.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scintara::magnifier {

namespace {

// cp + (dest - cp) * s in double precision: the point 1/zoom times as far from the centre.
double SourceCoordinate(float centre, float inverse, std::int32_t dest) {
    const double c = centre;
    // With centre 100 and inverse 0.5, destination 110 reads from 105. An infinite inverse gives
    // an infinity, or NaN at the centre itself, and both index functions reject either.
    return c + (static_cast<double>(dest) - c) * static_cast<double>(inverse);
}

// Any coordinate this far out lies outside every picture; checking it first keeps the
// conversion to float32 inside the float range.
constexpr double kFarOutside = 0x1p40;

}  // namespace

ZoomGeometry MakeGeometry(float posX, float posY, std::int32_t height, std::int32_t zoomTenths) {
    ZoomGeometry g;
    g.centreX = posX;
    g.centreY = static_cast<float>(static_cast<double>(height) - static_cast<double>(posY));
    g.inverse = zoomTenths == 0
                    ? std::numeric_limits<float>::infinity()
                    : static_cast<float>(1.0 / (static_cast<double>(zoomTenths) / 10.0));
    return g;
}

std::int32_t NearestIndex(float centre, float inverse, std::int32_t dest, std::int32_t size) {
    const double rounded = std::nearbyint(SourceCoordinate(centre, inverse, dest));
    // Written as a negated range test because NaN fails every comparison and so ends at -1.
    if (!(rounded >= 1.0 && rounded <= static_cast<double>(size))) return -1;  // also NaN, inf
    return static_cast<std::int32_t>(rounded) - 1;
}

SmoothSample SmoothIndex(float centre, float inverse, std::int32_t dest, std::int32_t size) {
    const double coordinate = SourceCoordinate(centre, inverse, dest);
    if (!(std::fabs(coordinate) < kFarOutside)) return {-1, 0.0f};  // also NaN, inf
    const float f = static_cast<float>(coordinate);
    // Rounding f - 0.5 acts as a floor except at whole numbers, where ties-to-even decides: f = 3
    // gives lower 2 with weight 1, f = 4 gives lower 4 with weight 0. Either way the blend yields
    // pixel f.
    const double lower = std::nearbyint(static_cast<double>(f) - 0.5);
    if (!(lower >= 1.0 && lower < static_cast<double>(size))) return {-1, 0.0f};
    const float weight = static_cast<float>(static_cast<double>(f) - lower);
    return {static_cast<std::int32_t>(lower) - 1, weight};
}

std::int32_t NearestOnAxis(float centre, float inverse, const Axis& axis, std::int32_t dest) {
    const std::int32_t index = NearestIndex(centre, inverse, axis.destOrigin + dest + 1, axis.canvasSize);
    if (index < 0) return -1;
    const std::int32_t local = index - axis.sourceOrigin;
    return local >= 0 && local < axis.sourceSize ? local : -1;
}

SmoothSample SmoothOnAxis(float centre, float inverse, const Axis& axis, std::int32_t dest) {
    SmoothSample sample = SmoothIndex(centre, inverse, axis.destOrigin + dest + 1, axis.canvasSize);
    if (sample.index < 0) return sample;
    sample.index -= axis.sourceOrigin;
    // A pair cut by the copy's edge is dropped whole, since the blend reads index + 1 as well.
    if (sample.index < 0 || sample.index + 1 >= axis.sourceSize) return {-1, 0.0f};
    return sample;
}

void PlanNearestColumns(const ZoomGeometry& geometry, const Axis& axis, std::int32_t first,
                        std::int32_t count, NearestColumns& out) {
    const std::int32_t width = axis.sourceSize;
    out.count = count;
    for (std::int32_t i = 0; i < count; ++i)
        out.index[i] = NearestOnAxis(geometry.centreX, geometry.inverse, axis, first + i);
    for (std::int32_t g = 0; g < count / kGroupColumns; ++g) {
        const std::int32_t* group = out.index + g * kGroupColumns;
        const auto [low, high] = std::minmax_element(group, group + kGroupColumns);
        out.window[g] = -1;
        if (*low < 0 || *high - *low >= kGroupColumns || width < kGroupColumns) continue;
        // Moving the start left keeps all 8 pixels inside the row: with width 20 and low 15 the
        // window starts at 12 and still reaches column 19.
        out.window[g] = std::min(*low, width - kGroupColumns);
    }
}

void PlanSmoothColumns(const ZoomGeometry& geometry, const Axis& axis, std::int32_t first,
                       std::int32_t count, SmoothColumns& out) {
    out.count = count;
    for (std::int32_t i = 0; i < count; ++i) {
        const SmoothSample sample = SmoothOnAxis(geometry.centreX, geometry.inverse, axis, first + i);
        out.index[i] = sample.index;
        out.weight[i] = static_cast<double>(sample.weight);
    }
}

}  // namespace scintara::magnifier
