// The glow lens: its angles, rings and factors, and the plain path that visits every sample
// in order.
#include "kernels/colour/colour_lens_p.h"

#include <algorithm>
#include <limits>
#include <numbers>

namespace scintara::colour {

namespace {

// Rings that can reach the picture. An unrounded sample of ring r lies at distance r from the
// centre (up to floating-point error far below a pixel for any centre near enough to matter),
// and rounding moves it by less than one pixel, so rings more than 2 pixels nearer than the
// picture's nearest point or farther than its farthest corner put no sample inside.
struct RingSpan {
    std::int32_t first = 1;
    std::int32_t last = 0;
};

RingSpan VisibleRings(double cx, double cy, const ColourCall& call, std::int32_t rings) {
    // The copy's pixels, in canvas coordinates.
    const double left = static_cast<double>(call.CanvasX(1)), right = static_cast<double>(call.CanvasX(call.copy.width));
    const double bottom = static_cast<double>(call.CanvasY(1)), top = static_cast<double>(call.CanvasY(call.copy.height));
    const double nearest = std::hypot(cx - std::clamp(cx, left, right), cy - std::clamp(cy, bottom, top));
    const double farthest = std::hypot(std::max(std::fabs(cx - left), std::fabs(cx - right)),
                                       std::max(std::fabs(cy - bottom), std::fabs(cy - top)));
    RingSpan span;
    if (nearest - 2.0 > rings) return span;
    const double first = std::floor(nearest - 2.0);
    span.first = first > 1.0 ? static_cast<std::int32_t>(first) : 1;
    span.last = farthest + 2.0 >= rings ? rings : static_cast<std::int32_t>(std::ceil(farthest + 2.0));
    return span;
}

void ScalePixel(std::uint8_t* pixel, float factor, const PaintColour& tint) {
    pixel[0] = ScaleChannel(pixel[0], factor, tint.blue);
    pixel[1] = ScaleChannel(pixel[1], factor, tint.green);
    pixel[2] = ScaleChannel(pixel[2], factor, tint.red);
}

}  // namespace

const LensSampleAngles& LensAngles() {
    static const LensSampleAngles angles = [] {
        const auto rad = static_cast<float>(std::numbers::pi / 180.0);
        LensSampleAngles a{};
        for (int i = 0; i < kLensAngles; ++i) {
            const double theta = (kLensAngles - i) * static_cast<double>(rad);
            a.sin[i] = std::sin(theta);
            a.cos[i] = std::cos(theta);
        }
        return a;
    }();
    return angles;
}

std::int32_t LensRingCount(std::int32_t radius) { return radius < 1 ? 1 : radius; }

float LensRingFactor(std::int32_t r, std::int32_t radius) {
    if (radius == 0) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(2.0 - static_cast<double>(r) / radius);
}

double LensCentreX(const ColourCall& call) { return call.posX; }
double LensCentreY(const ColourCall& call) { return static_cast<double>(call.place.height) - call.posY; }

void PaintLensPlain(const ColourCall& call) {
    const double cx = LensCentreX(call);
    const double cy = LensCentreY(call);
    if (!std::isfinite(cx) || !std::isfinite(cy)) return;  // every sample would lie outside
    const std::int32_t radius = LensRadius(call.level);
    const RingSpan span = VisibleRings(cx, cy, call, LensRingCount(radius));
    const LensSampleAngles& angles = LensAngles();
    // Samples are rounded in canvas coordinates and kept where they fall inside the copy.
    const double originX = call.place.target.originX, originY = call.place.target.originY;
    const double width = call.copy.width, height = call.copy.height;
    for (std::int32_t r = span.first; r <= span.last; ++r) {
        const float factor = LensRingFactor(r, radius);
        for (int i = 0; i < kLensAngles; ++i) {
            const double x = std::nearbyint(cx + r * angles.sin[i]) - originX;
            const double y = std::nearbyint(cy + r * angles.cos[i]) - originY;
            if (!(x >= 1.0 && x <= width && y >= 1.0 && y <= height)) continue;
            ScalePixel(call.copy.At(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)),
                       factor, call.tint);
        }
    }
}

void GlowLens(const ColourCall& call) {
    if (!PaintLensPrecomputed(call)) PaintLensPlain(call);
}

}  // namespace scintara::colour
