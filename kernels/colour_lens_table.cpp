// The glow lens from tables. With a whole-number centre, a sample's rounded position is the
// centre plus the rounded offset r·(sin θ, cos θ), so which pixels a lens of radius R hits, and
// by which rings, does not depend on the centre. Hits on different pixels never interact and
// hits on one pixel come in ring order, so applying each pixel's rings in ascending order gives
// the bytes of the sample-by-sample visit.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "kernels/colour_lens.h"

namespace scintara::colour::lens {

namespace {

constexpr std::uint16_t kOverflow = 0xFFFF;

// Everything about a lens of radius R that does not depend on its centre.
struct LensTable {
    std::int32_t radius = 0;
    // The pixels hit, relative to the centre, ordered by row and then column.
    std::vector<std::int16_t> dx, dy;
    // Pixel i's hits are hitRing[firstHit[i] .. firstHit[i + 1]), ring numbers minus 1, ascending.
    std::vector<std::uint32_t> firstHit;
    std::vector<std::uint16_t> hitRing;
    // step[(r − 1)·256 + v]: a channel v after one hit of ring r, or kOverflow.
    std::vector<std::uint16_t> step;
    // The smallest distance of an unrounded offset from a half-integer.
    double tieMargin = 0.5;
};

struct Hit {
    std::int16_t dy, dx;
    std::uint16_t ring;
};

std::unique_ptr<LensTable> BuildTable(std::int32_t radius) {
    auto table = std::make_unique<LensTable>();
    table->radius = radius;
    const SampleAngles& angles = Angles();
    std::vector<Hit> hits;
    hits.reserve(static_cast<std::size_t>(radius) * kAngles);
    for (std::int32_t r = 1; r <= radius; ++r) {
        for (int i = 0; i < kAngles; ++i) {
            const double ox = r * angles.sin[i], oy = r * angles.cos[i];
            const double rx = std::nearbyint(ox), ry = std::nearbyint(oy);
            table->tieMargin = std::min({table->tieMargin, 0.5 - std::fabs(ox - rx), 0.5 - std::fabs(oy - ry)});
            hits.push_back({static_cast<std::int16_t>(ry), static_cast<std::int16_t>(rx),
                            static_cast<std::uint16_t>(r - 1)});
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.dy != b.dy ? a.dy < b.dy : a.dx < b.dx;
    });
    for (std::size_t h = 0; h < hits.size(); ++h) {
        if (h == 0 || hits[h].dy != hits[h - 1].dy || hits[h].dx != hits[h - 1].dx) {
            table->dx.push_back(hits[h].dx);
            table->dy.push_back(hits[h].dy);
            table->firstHit.push_back(static_cast<std::uint32_t>(h));
        }
        table->hitRing.push_back(hits[h].ring);
    }
    table->firstHit.push_back(static_cast<std::uint32_t>(hits.size()));

    table->step.resize(static_cast<std::size_t>(radius) * 256);
    for (std::int32_t r = 1; r <= radius; ++r) {
        const float factor = RingFactor(r, radius);
        for (int v = 0; v < 256; ++v) {
            std::uint8_t out;
            table->step[static_cast<std::size_t>(r - 1) * 256 + v] =
                ScaledChannel(static_cast<std::uint8_t>(v), factor, out) ? out : kOverflow;
        }
    }
    return table;
}

// A few tables per thread: the viewer alternates two radii.
const LensTable& CachedTable(std::int32_t radius) {
    thread_local std::array<std::unique_ptr<LensTable>, 4> slots;
    thread_local std::size_t nextSlot = 0;
    for (const auto& slot : slots)
        if (slot && slot->radius == radius) return *slot;
    std::unique_ptr<LensTable>& slot = slots[nextSlot];
    nextSlot = (nextSlot + 1) % slots.size();
    slot = BuildTable(radius);
    return *slot;
}

bool IsWholeCoordinate(double v) { return std::fabs(v) <= 0x1p22 && v == std::floor(v); }

unsigned NextChannel(std::uint16_t stepped, std::uint8_t replacement) {
    return stepped == kOverflow ? replacement : stepped;
}

}  // namespace

bool PaintPrecomputed(const ColourCall& call) {
    const std::int32_t radius = Radius(call.level);
    if (radius < 1 || radius > kMaxTableRadius) return false;
    const double cx = call.posX;
    const double cy = static_cast<double>(call.copy.height) - call.posY;
    if (!IsWholeCoordinate(cx) || !IsWholeCoordinate(cy)) return false;
    const LensTable& table = CachedTable(radius);
    // Adding the centre rounds by at most half an ulp of the sum; while that is below the tie
    // margin, no unrounded offset crosses a half-integer and the table's offsets hold exactly.
    const double additionError = (std::fabs(cx) + std::fabs(cy) + radius + 1.0) * 0x1p-52;
    if (!(additionError < table.tieMargin)) return false;

    const auto centreX = static_cast<std::int64_t>(cx), centreY = static_cast<std::int64_t>(cy);
    const std::uint16_t* step = table.step.data();
    const std::uint16_t* rings = table.hitRing.data();
    const Tint& tint = call.tint;
    for (std::size_t i = 0; i < table.dx.size(); ++i) {
        const std::int64_t x = centreX + table.dx[i], y = centreY + table.dy[i];
        if (!call.copy.Contains(x, y)) continue;
        std::uint8_t* pixel = call.copy.At(x, y);
        unsigned blue = pixel[0], green = pixel[1], red = pixel[2];
        for (std::uint32_t h = table.firstHit[i]; h < table.firstHit[i + 1]; ++h) {
            const std::uint16_t* ring = step + (static_cast<std::size_t>(rings[h]) << 8);
            blue = NextChannel(ring[blue], tint.blue);
            green = NextChannel(ring[green], tint.green);
            red = NextChannel(ring[red], tint.red);
        }
        pixel[0] = static_cast<std::uint8_t>(blue);
        pixel[1] = static_cast<std::uint8_t>(green);
        pixel[2] = static_cast<std::uint8_t>(red);
    }
    return true;
}

}  // namespace scintara::colour::lens
