// Why the bound holds. The lens samples ring r = 1..Rc (Rc = R = 24·L, or 1 when R is below 1)
// at angles whose sine and cosine s are doubles in [-1, 1], and writes the pixel at column
// nearbyint(cx + fl(r·s)) and row nearbyint(cy + fl(r·s')) with cx = posX and
// cy = H - posY in double precision. The exact r·s lies in [-r, r], r is a whole number and
// therefore exact, and rounding to double is monotone, so fl(r·s) lies in [-Rc, Rc]. For
// the same reasons cx - Rc <= cx + fl(r·s) <= cx + Rc gives fl(cx - Rc) <= fl(cx + fl(r·s))
// <= fl(cx + Rc), and nearbyint is monotone too: every column written lies between
// nearbyint(cx - Rc) and nearbyint(cx + Rc) as computed here, and likewise every row. The
// table path writes, for a whole-number centre, the pixels cx + nearbyint(fl(r·s)), which lie
// in the same span. The kernel writes only inside the picture, so the span is clipped to it;
// a centre that is not finite writes nothing.
#include "engine/lens_bound_p.h"

#include <algorithm>
#include <cmath>

#include "kernels/footprints_p.h"

namespace scintara {

namespace {

// The last ring the lens visits.
std::int32_t LastRing(std::int32_t level) {
    const std::int32_t radius = colour::LensRadius(level);
    return radius < 1 ? 1 : radius;
}

// The 0-based span [first, end) of the 1-based positions nearbyint(c - rings) ..
// nearbyint(c + rings) that lie in 1..size.
bool Span(double c, std::int32_t rings, std::int32_t size, std::int32_t& first, std::int32_t& end) {
    const double low = std::max(std::nearbyint(c - rings), 1.0);
    const double high = std::min(std::nearbyint(c + rings), static_cast<double>(size));
    if (!(low <= high)) return false;
    first = static_cast<std::int32_t>(low) - 1;
    end = static_cast<std::int32_t>(high);
    return true;
}

}  // namespace

StoreRect LensWriteBound(std::int32_t width, std::int32_t height, std::int32_t level, float posX,
                         float posY) {
    const double cx = posX;
    const double cy = static_cast<double>(height) - posY;
    if (!std::isfinite(cx) || !std::isfinite(cy)) return {};
    const std::int32_t rings = LastRing(level);
    StoreRect bound;
    if (!Span(cx, rings, width, bound.x0, bound.x1) || !Span(cy, rings, height, bound.y0, bound.y1))
        return {};
    return bound;
}

}  // namespace scintara
