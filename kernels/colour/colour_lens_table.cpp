// The glow lens from tables. With a whole-number centre, a sample's rounded position is the
// centre plus the rounded offset r·(sin θ, cos θ), so which pixels a lens of radius R hits, and
// by which rings, does not depend on the centre. Hits on different pixels never interact and
// hits on one pixel come in ring order, so applying each pixel's rings in ascending order gives
// the bytes of the sample-by-sample visit. The step tables fold C in, so a hit is one lookup
// per channel.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "kernels/colour/colour_lens_p.h"

namespace scintara::colour {

namespace {

// A pixel hit by one sample only, and a pixel hit several times.
struct SingleHit {
    std::int16_t dx;
    std::uint16_t ring;  // ring number minus 1
};
struct MultiHit {
    std::int16_t dx;
    std::uint16_t count;
    std::uint32_t first;  // its rings are hitRing[first .. first + count), ascending
};

// The pixels hit in one row dy of the lens, split by how often they are hit.
struct LensRow {
    std::int16_t dy, minDx, maxDx;
    std::uint32_t firstSingle, endSingle, firstMulti, endMulti;
};

// Everything about a lens of radius R that does not depend on its centre.
struct LensTable {
    std::int32_t radius = 0;
    std::vector<LensRow> rows;
    std::vector<SingleHit> singles;
    std::vector<MultiHit> multis;
    std::vector<std::uint16_t> hitRing;
    // The smallest distance of an unrounded offset from a half-integer.
    double tieMargin = 0.5;
};

struct Hit {
    std::int16_t dy, dx;
    std::uint16_t ring;
    bool SamePixel(const Hit& o) const { return dy == o.dy && dx == o.dx; }
};

// Every sample's rounded offset and ring, ordered by row, then column, then visit.
std::vector<Hit> SampleOffsets(std::int32_t radius, double& tieMargin) {
    const LensSampleAngles& angles = LensAngles();
    std::vector<Hit> hits;
    hits.reserve(static_cast<std::size_t>(radius) * kLensAngles);
    for (std::int32_t r = 1; r <= radius; ++r) {
        for (int i = 0; i < kLensAngles; ++i) {
            const double ox = r * angles.sin[i], oy = r * angles.cos[i];
            const double rx = std::nearbyint(ox), ry = std::nearbyint(oy);
            tieMargin = std::min({tieMargin, 0.5 - std::fabs(ox - rx), 0.5 - std::fabs(oy - ry)});
            hits.push_back({static_cast<std::int16_t>(ry), static_cast<std::int16_t>(rx),
                            static_cast<std::uint16_t>(r - 1)});
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.dy != b.dy ? a.dy < b.dy : a.dx < b.dx;
    });
    return hits;
}

std::unique_ptr<LensTable> BuildTable(std::int32_t radius) {
    auto table = std::make_unique<LensTable>();
    table->radius = radius;
    const std::vector<Hit> hits = SampleOffsets(radius, table->tieMargin);
    for (std::size_t h = 0; h < hits.size();) {
        std::size_t end = h + 1;
        while (end < hits.size() && hits[end].SamePixel(hits[h])) ++end;
        if (table->rows.empty() || table->rows.back().dy != hits[h].dy) {
            const auto singles = static_cast<std::uint32_t>(table->singles.size());
            const auto multis = static_cast<std::uint32_t>(table->multis.size());
            table->rows.push_back({hits[h].dy, hits[h].dx, hits[h].dx, singles, singles, multis, multis});
        }
        LensRow& row = table->rows.back();
        row.maxDx = hits[h].dx;
        if (end - h == 1) {
            table->singles.push_back({hits[h].dx, hits[h].ring});
            row.endSingle = static_cast<std::uint32_t>(table->singles.size());
        } else {
            table->multis.push_back({hits[h].dx, static_cast<std::uint16_t>(end - h),
                                     static_cast<std::uint32_t>(table->hitRing.size())});
            for (std::size_t k = h; k < end; ++k) table->hitRing.push_back(hits[k].ring);
            row.endMulti = static_cast<std::uint32_t>(table->multis.size());
        }
        h = end;
    }

    return table;
}

// The step tables of one lens and one C: for channel ch, steps[ch][(r − 1)·256 + v] is v after
// one hit of ring r, C's channel where that overflows. Channels with equal C share a table.
struct TintedSteps {
    std::int32_t radius = 0;
    std::uint32_t tint = 0;
    std::vector<std::vector<std::uint8_t>> tables;
    std::array<const std::uint8_t*, 3> steps{};  // blue, green, red
};

std::unique_ptr<TintedSteps> BuildSteps(std::int32_t radius, const PaintColour& tint) {
    auto built = std::make_unique<TintedSteps>();
    built->radius = radius;
    built->tint = tint.value.Channels().bits;
    built->tables.reserve(3);
    const std::array<std::uint8_t, 3> channels{tint.blue, tint.green, tint.red};
    for (std::size_t ch = 0; ch < 3; ++ch) {
        const std::size_t same = static_cast<std::size_t>(
            std::find(channels.begin(), channels.end(), channels[ch]) - channels.begin());
        if (same < ch) {
            built->steps[ch] = built->steps[same];
            continue;
        }
        std::vector<std::uint8_t>& table = built->tables.emplace_back(static_cast<std::size_t>(radius) * 256);
        for (std::int32_t r = 1; r <= radius; ++r) {
            const float factor = LensRingFactor(r, radius);
            for (int v = 0; v < 256; ++v)
                table[static_cast<std::size_t>(r - 1) * 256 + v] =
                    ScaleChannel(static_cast<std::uint8_t>(v), factor, channels[ch]);
        }
        built->steps[ch] = table.data();
    }
    return built;
}

// A few entries per thread, replaced in turn: the viewer alternates two radii with one C.
template <class Entry, class Matches, class Build>
const Entry& Cached(std::array<std::unique_ptr<Entry>, 4>& slots, std::size_t& next,
                    Matches&& matches, Build&& build) {
    for (const auto& slot : slots)
        if (slot && matches(*slot)) return *slot;
    std::unique_ptr<Entry>& slot = slots[next];
    next = (next + 1) % slots.size();
    slot = build();
    return *slot;
}

const LensTable& CachedTable(std::int32_t radius) {
    thread_local std::array<std::unique_ptr<LensTable>, 4> slots;
    thread_local std::size_t next = 0;
    return Cached(slots, next, [&](const LensTable& t) { return t.radius == radius; },
                  [&] { return BuildTable(radius); });
}

const TintedSteps& CachedSteps(std::int32_t radius, const PaintColour& tint) {
    thread_local std::array<std::unique_ptr<TintedSteps>, 4> slots;
    thread_local std::size_t next = 0;
    return Cached(slots, next,
                  [&](const TintedSteps& s) { return s.radius == radius && s.tint == (tint.value.Channels().bits); },
                  [&] { return BuildSteps(radius, tint); });
}

bool IsWholeCoordinate(double v) { return std::fabs(v) <= 0x1p22 && v == std::floor(v); }

// The step tables in registers: a pixel's bytes are loaded and stored as one word, so stores
// to it cannot force the table pointers to be read again.
struct Steps {
    const std::uint8_t* blue;
    const std::uint8_t* green;
    const std::uint8_t* red;
};

// Applies the rings rings[0 .. count) to one pixel.
void HitPixel(std::uint8_t* pixel, Steps steps, const std::uint16_t* rings, std::uint32_t count) {
    std::uint32_t word;
    std::memcpy(&word, pixel, 4);
    unsigned blue = word & 0xFF, green = (word >> 8) & 0xFF, red = (word >> 16) & 0xFF;
    for (std::uint32_t h = 0; h < count; ++h) {
        const std::size_t ring = std::size_t{rings[h]} << 8;
        blue = steps.blue[ring + blue];
        green = steps.green[ring + green];
        red = steps.red[ring + red];
    }
    word = (word & 0xFF000000u) | red << 16 | green << 8 | blue;
    std::memcpy(pixel, &word, 4);
}

// One row of the lens, whose column 1 is at `pixels`; `rowCentre` is the index of the centre's
// column in that row. With Checked, pixels whose column lies outside 1..W are skipped.
template <bool Checked>
void PaintRow(const LensTable& table, const LensRow& row, std::uint8_t* pixels,
              std::int64_t rowCentre, std::int64_t cx, std::int32_t width, Steps steps) {
    auto inside = [&](std::int16_t dx) { return !Checked || (cx + dx >= 1 && cx + dx <= width); };
    const SingleHit* singles = table.singles.data();
    for (std::uint32_t i = row.firstSingle; i < row.endSingle; ++i) {
        if (!inside(singles[i].dx)) continue;
        HitPixel(pixels + 4 * (rowCentre + singles[i].dx), steps, &singles[i].ring, 1);
    }
    const MultiHit* multis = table.multis.data();
    const std::uint16_t* rings = table.hitRing.data();
    for (std::uint32_t i = row.firstMulti; i < row.endMulti; ++i) {
        if (!inside(multis[i].dx)) continue;
        HitPixel(pixels + 4 * (rowCentre + multis[i].dx), steps, rings + multis[i].first,
                 multis[i].count);
    }
}

}  // namespace

bool PaintLensPrecomputed(const ColourCall& call) {
    const std::int32_t radius = LensRadius(call.level);
    if (radius < 1 || radius > kLensTableMaxRadius) return false;
    const double cx = LensCentreX(call);
    const double cy = LensCentreY(call);
    if (!IsWholeCoordinate(cx) || !IsWholeCoordinate(cy)) return false;
    const LensTable& table = CachedTable(radius);
    // Adding the centre rounds by at most half an ulp of the sum; while that is below the tie
    // margin, no unrounded offset crosses a half-integer and the table's offsets hold exactly.
    const double additionError = (std::fabs(cx) + std::fabs(cy) + radius + 1.0) * 0x1p-52;
    if (!(additionError < table.tieMargin)) return false;

    // The whole-number centre moves to the copy's coordinates; the table's offsets from it are
    // the same in both.
    const auto centreX = static_cast<std::int64_t>(cx) - call.place.target.originX;
    const auto centreY = static_cast<std::int64_t>(cy) - call.place.target.originY;
    const WorkingCopy& copy = call.copy;
    const TintedSteps& tinted = CachedSteps(radius, call.tint);
    const Steps steps{tinted.steps[0], tinted.steps[1], tinted.steps[2]};
    for (const LensRow& row : table.rows) {
        const std::int64_t y = centreY + row.dy;
        if (y < 1 || y > copy.height) continue;
        const std::int64_t rowCentre = centreX - 1;
        if (centreX + row.minDx >= 1 && centreX + row.maxDx <= copy.width)
            PaintRow<false>(table, row, copy.At(1, y), rowCentre, centreX, copy.width, steps);
        else
            PaintRow<true>(table, row, copy.At(1, y), rowCentre, centreX, copy.width, steps);
    }
    return true;
}

}  // namespace scintara::colour
