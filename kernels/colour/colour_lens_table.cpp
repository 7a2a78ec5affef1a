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
#include "kernels/colour/colour_lens_layers_p.h"
#include "kernels/cpu_p.h"

namespace scintara::colour {

namespace {

// A pixel hit by one sample, by two, and by more. Rings are ring numbers minus 1.
struct SingleHit {
    std::int16_t dx;
    std::uint16_t ring;
};
struct DoubleHit {
    std::int16_t dx;
    std::uint16_t first, second;
};
struct MultiHit {
    std::int16_t dx;
    std::uint16_t count;
    std::uint32_t first;  // its rings are hitRing[first .. first + count), ascending
};

// Half-open index ranges into the table's lists.
struct Span {
    std::uint32_t first, end;
};

// The pixels hit in one row dy of the lens, split by how often they are hit. A row's pixels
// with three hits or more are ordered by their number of hits, so that the loop over one
// pixel's hits runs the same number of times as the previous pixel's, which the processor
// predicts; the order of pixels does not matter, as hits on different pixels never interact.
struct LensRow {
    std::int16_t dy, minDx, maxDx;
    Span singles, doubles, multis;
};

// Everything about a lens of radius R that does not depend on its centre.
struct LensTable {
    std::int32_t radius = 0;
    std::vector<LensRow> rows;
    std::vector<SingleHit> singles;
    std::vector<DoubleHit> doubles;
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

std::uint32_t Size32(std::size_t n) { return static_cast<std::uint32_t>(n); }

std::unique_ptr<LensTable> BuildTable(std::int32_t radius) {
    auto table = std::make_unique<LensTable>();
    table->radius = radius;
    const std::vector<Hit> hits = SampleOffsets(radius, table->tieMargin);
    for (std::size_t rowStart = 0; rowStart < hits.size();) {
        const std::int16_t dy = hits[rowStart].dy;
        std::size_t rowEnd = rowStart;
        while (rowEnd < hits.size() && hits[rowEnd].dy == dy) ++rowEnd;
        LensRow row{dy, hits[rowStart].dx, hits[rowEnd - 1].dx, {}, {}, {}};
        row.singles.first = Size32(table->singles.size());
        row.doubles.first = Size32(table->doubles.size());
        row.multis.first = Size32(table->multis.size());
        for (std::size_t h = rowStart; h < rowEnd;) {
            std::size_t end = h + 1;
            while (end < rowEnd && hits[end].SamePixel(hits[h])) ++end;
            if (end - h == 1) {
                table->singles.push_back({hits[h].dx, hits[h].ring});
            } else if (end - h == 2) {
                table->doubles.push_back({hits[h].dx, hits[h].ring, hits[h + 1].ring});
            } else {
                table->multis.push_back({hits[h].dx, static_cast<std::uint16_t>(end - h),
                                         Size32(table->hitRing.size())});
                for (std::size_t k = h; k < end; ++k) table->hitRing.push_back(hits[k].ring);
            }
            h = end;
        }
        row.singles.end = Size32(table->singles.size());
        row.doubles.end = Size32(table->doubles.size());
        row.multis.end = Size32(table->multis.size());
        std::stable_sort(table->multis.begin() + row.multis.first, table->multis.end(),
                         [](const MultiHit& a, const MultiHit& b) { return a.count < b.count; });
        table->rows.push_back(row);
        rowStart = rowEnd;
    }
    return table;
}

// The layers of a lens: every row's columns, 16 at a time from its leftmost hit, with the
// rings of each column as SampleOffsets orders them (ascending).
std::unique_ptr<LensLayers> BuildLensLayers(std::int32_t radius) {
    auto built = std::make_unique<LensLayers>();
    built->radius = radius;
    double unusedMargin = 0.5;
    const std::vector<Hit> hits = SampleOffsets(radius, unusedMargin);
    std::vector<std::uint32_t> ringMultiplier(static_cast<std::size_t>(radius));
    for (std::int32_t r = 1; r <= radius; ++r)
        ringMultiplier[static_cast<std::size_t>(r - 1)] =
            static_cast<std::uint32_t>(static_cast<double>(LensRingFactor(r, radius)) * kLensUnitMultiplier);
    for (std::size_t rowStart = 0; rowStart < hits.size();) {
        const std::int16_t dy = hits[rowStart].dy;
        std::size_t rowEnd = rowStart;
        while (rowEnd < hits.size() && hits[rowEnd].dy == dy) ++rowEnd;
        const int minDx = hits[rowStart].dx, maxDx = hits[rowEnd - 1].dx;
        // The rings of each column of the row, from minDx on.
        std::vector<std::vector<std::uint16_t>> columns(static_cast<std::size_t>(maxDx - minDx + 1));
        for (std::size_t h = rowStart; h < rowEnd; ++h)
            columns[static_cast<std::size_t>(hits[h].dx - minDx)].push_back(hits[h].ring);
        for (std::size_t c0 = 0; c0 < columns.size(); c0 += kLensChunkPixels) {
            const std::size_t c1 = std::min(columns.size(), c0 + kLensChunkPixels);
            std::size_t layers = 0;
            for (std::size_t c = c0; c < c1; ++c) layers = std::max(layers, columns[c].size());
            if (layers == 0) continue;
            built->chunks.push_back({dy, static_cast<std::int16_t>(minDx + static_cast<int>(c0)),
                                     static_cast<std::uint16_t>(c1 - c0), static_cast<std::uint16_t>(layers),
                                     Size32(built->multipliers.size())});
            for (std::size_t k = 0; k < layers; ++k)
                for (std::size_t c = c0; c < c0 + kLensChunkPixels; ++c)
                    built->multipliers.push_back(c < c1 && k < columns[c].size()
                                                     ? ringMultiplier[columns[c][k]]
                                                     : kLensUnitMultiplier);
        }
        rowStart = rowEnd;
    }
    return built;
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

}  // namespace

const LensLayers& CachedLensLayers(std::int32_t radius) {
    thread_local std::array<std::unique_ptr<LensLayers>, 4> slots;
    thread_local std::size_t next = 0;
    return Cached(slots, next, [&](const LensLayers& l) { return l.radius == radius; },
                  [&] { return BuildLensLayers(radius); });
}

namespace {

bool IsWholeCoordinate(double v) { return std::fabs(v) <= 0x1p22 && v == std::floor(v); }

// The step tables of one call, held in registers.
struct Steps {
    const std::uint8_t* blue;
    const std::uint8_t* green;
    const std::uint8_t* red;
};

// A pixel's three channels, read and written as one word so that the stores cannot force
// anything else to be read again.
struct Channels {
    std::uint32_t word;
    unsigned blue, green, red;

    explicit Channels(const std::uint8_t* pixel) {
        std::memcpy(&word, pixel, 4);
        blue = word & 0xFF;
        green = (word >> 8) & 0xFF;
        red = (word >> 16) & 0xFF;
    }
    void Hit(const Steps& steps, std::uint16_t ring) {
        const std::size_t at = std::size_t{ring} << 8;
        blue = steps.blue[at + blue];
        green = steps.green[at + green];
        red = steps.red[at + red];
    }
    void Store(std::uint8_t* pixel) const {
        const std::uint32_t out = (word & 0xFF000000u) | red << 16 | green << 8 | blue;
        std::memcpy(pixel, &out, 4);
    }
};

// One row of the lens, whose first pixel is at `rowStart`; `centre` is the index of the centre's
// column in that row (which may lie outside it). With Checked, pixels whose dx lies outside
// [lowDx, highDx] (the row's columns) are skipped.
template <bool Checked>
void PaintRow(const LensTable& table, const LensRow& row, std::uint8_t* rowStart, std::int64_t centre,
              std::int64_t lowDx, std::int64_t highDx, Steps steps) {
    auto at = [&](std::int16_t dx) { return rowStart + 4 * (centre + dx); };
    auto inside = [&](std::int16_t dx) { return !Checked || (dx >= lowDx && dx <= highDx); };

    const SingleHit* singles = table.singles.data();
    for (std::uint32_t i = row.singles.first, end = row.singles.end; i < end; ++i) {
        const SingleHit hit = singles[i];
        if (!inside(hit.dx)) continue;
        Channels pixel(at(hit.dx));
        pixel.Hit(steps, hit.ring);
        pixel.Store(at(hit.dx));
    }
    const DoubleHit* doubles = table.doubles.data();
    for (std::uint32_t i = row.doubles.first, end = row.doubles.end; i < end; ++i) {
        const DoubleHit hit = doubles[i];
        if (!inside(hit.dx)) continue;
        Channels pixel(at(hit.dx));
        pixel.Hit(steps, hit.first);
        pixel.Hit(steps, hit.second);
        pixel.Store(at(hit.dx));
    }
    const MultiHit* multis = table.multis.data();
    const std::uint16_t* rings = table.hitRing.data();
    for (std::uint32_t i = row.multis.first, end = row.multis.end; i < end; ++i) {
        const MultiHit hit = multis[i];
        if (!inside(hit.dx)) continue;
        Channels pixel(at(hit.dx));
        for (std::uint32_t h = hit.first, last = hit.first + hit.count; h < last; ++h)
            pixel.Hit(steps, rings[h]);
        pixel.Store(at(hit.dx));
    }
}

}  // namespace

bool PaintLensPrecomputed(const ColourCall& call, CpuPath path) {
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
    if (path != CpuPath::Plain && HasPath(path)) {
        const LensLayers& layers = CachedLensLayers(radius);
        const LensLayerSpan span{layers.chunks.data(), layers.chunks.size(), layers.multipliers.data()};
        if (path == CpuPath::Avx512)
            avx512::PaintLensLayers(span, copy, centreX, centreY, call.tint);
        else
            avx2::PaintLensLayers(span, copy, centreX, centreY, call.tint);
        return true;
    }
    const TintedSteps& tinted = CachedSteps(radius, call.tint);
    const Steps steps{tinted.steps[0], tinted.steps[1], tinted.steps[2]};
    const std::int64_t lowDx = 1 - centreX, highDx = copy.width - centreX;
    for (const LensRow& row : table.rows) {
        const std::int64_t y = centreY + row.dy;
        if (y < 1 || y > copy.height) continue;
        if (row.minDx >= lowDx && row.maxDx <= highDx)
            PaintRow<false>(table, row, copy.At(1, y), centreX - 1, lowDx, highDx, steps);
        else
            PaintRow<true>(table, row, copy.At(1, y), centreX - 1, lowDx, highDx, steps);
    }
    return true;
}

}  // namespace scintara::colour
