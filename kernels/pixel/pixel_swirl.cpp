// Swirl: every pixel of copy 2 takes the pixel of copy 3 at its position turned about the
// centre by an angle that grows with the distance, or the tint when that source lies on or
// beyond the border.
//
// The picture is visited in square tiles of |dx| and |dy| (distances from the centre). The
// angle depends only on the distance, so one tile of angles serves four target tiles, one in
// each quadrant about the centre. A target tile's sources fill a turned tile of the same area,
// so a tile's reads stay within a few dozen kilobytes of copy 3 whatever the picture's size.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "kernels/bands_p.h"
#include "kernels/pixel/pixel_kernel_p.h"
#include "kernels/pixel/pixel_swirl_angles_p.h"

namespace scintara::pixel {

namespace {

constexpr int kTile = 64;

// The least pixels of a band of a plan's stores: about 6 us on one thread, so that the viewer's
// photograph splits over every thread (16384 took its swirl from about 68 to 60 us on 15
// threads, beside 65536).
constexpr std::size_t kPlanBandPixels = kBandPixels / 4;

// The distances |d| = first..last of one side of the centre c, walked in direction sign.
struct Side {
    int first, last, sign;
};

// Columns (or rows) 1..n about the centre c: the side at and after it, and the side before it.
void SidesOf(int n, int c, Side sides[2]) {
    sides[0] = {std::max(0, 1 - c), n - c, 1};
    sides[1] = {1, c - 1, -1};
}

}  // namespace

void PrefetchSwirlRow(const PixelJob& job, int y, int x0, int x1) {
    const std::uint8_t* first = job.TargetAt(x0, y);
    const std::size_t bytes = 4 * static_cast<std::size_t>(x1 - x0 + 1);
    for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(first + at, 1);
    __builtin_prefetch(first + bytes - 1, 1);
}

void SwirlSourcesPlain(const PixelJob& job, const SwirlGeometry& g, int y, int x0, int x1, int k0,
                       const float* cosT, const float* sinT, std::int64_t* sources) {
    const SwirlSourceBounds b = SwirlBoundsOf(job);
    const double dy = y - g.cy;
    for (std::int64_t x = x0; x <= x1; ++x, ++sources) {
        const std::int64_t dx = x - g.cx;
        const std::int64_t k = (dx < 0 ? -dx : dx) - k0;
        const double c = cosT[k];
        const double s = sinT[k];
        const double sx = std::nearbyint(static_cast<double>(dx) * c - dy * s + g.cx);
        const double sy = std::nearbyint(static_cast<double>(dx) * s + dy * c + g.cy);
        *sources = -1;
        if (sx > static_cast<double>(b.lowX) && sx < static_cast<double>(b.highX) && sy > static_cast<double>(b.lowY) &&
            sy < static_cast<double>(b.highY))
            *sources = (static_cast<std::int64_t>(sy) - b.lowestRow) * b.pitch + (static_cast<std::int64_t>(sx) - b.firstColumn);
    }
}

void SwirlStorePlain(const PixelJob& job, int y, int x0, int x1, const std::int64_t* sources) {
    std::uint8_t* d = job.TargetAt(x0, y);
    const std::uint8_t* source = job.source.Lowest();
    for (std::int64_t x = x0; x <= x1; ++x, ++sources, d += 4) {
        WriteColour(d, *sources < 0 ? job.tint : PixelWord{LoadPixel(source + 4 * static_cast<std::size_t>(*sources))});
    }
}

void SwirlPlanStorePlain(const PixelJob& job, const SwirlSpan* spans, std::size_t count, const std::int32_t* sources) {
    const std::uint8_t* source = job.source.Lowest();
    for (const SwirlSpan* span = spans; span != spans + count; ++span) {
        PrefetchSwirlRow(job, span->y, span->x0, span->x1);
        std::uint8_t* d = job.TargetAt(span->x0, span->y);
        const std::int32_t* from = sources + span->at;
        for (int x = span->x0; x <= span->x1; ++x, ++from, d += 4)
            WriteColour(d, *from < 0 ? job.tint : PixelWord{LoadPixel(source + 4 * static_cast<std::size_t>(*from))});
    }
}

void SwirlAnglePlain(const SwirlGeometry& g, int adx, int ady, float& cosOut, float& sinOut) {
    const double dx = adx;
    const double dy = ady;
    const double theta = static_cast<double>(g.twist) * std::sqrt(dx * dx + dy * dy) / g.m;
    cosOut = static_cast<float>(std::cos(theta));
    sinOut = static_cast<float>(std::sin(theta));
}

void SwirlAnglesPlain(const SwirlGeometry& g, int ady, int k0, int count, float* cosOut, float* sinOut) {
    for (int i = 0; i < count; ++i) SwirlAnglePlain(g, k0 + i, ady, cosOut[i], sinOut[i]);
}

namespace {

// Every target pixel's source (its word index in the source plane, or -1 for the tint) in runs
// of one tile row, in the order the walk made them. The sources depend only on the size, the
// twist, the source plane's pitch and place, and the path that worked them out, so a plan is
// kept for the next call with the same.
struct SwirlPlan {
    int width = 0, height = 0;
    float twist = 0;
    std::int64_t pitch = 0, firstIndex = 0;
    const PixelPaths* paths = nullptr;
    std::vector<SwirlSpan> spans;
    std::vector<std::int32_t> sources;  // a source plane of under 2^31 words fits a 32-bit index
};

// The walk that makes a plan: the geometry, the two sides of the centre in each direction,
// and the buffer of a tile's sources.
struct SwirlWalk {
    const PixelJob& job;
    const PixelPaths& paths;
    SwirlGeometry g;
    Side columns[2], rows[2];
    std::vector<std::int64_t> sources;
    SwirlPlan* plan;  // null: each tile is stored at once instead

    // The four target tiles of |dy| = a0..a1 and |dx| = k0..k1; the angle of (|dy|, |dx|) is
    // entry (|dy| − a0)·kTile + (|dx| − k0) of cosT and sinT.
    void Quadrants(int a0, int a1, int k0, int k1, const float* cosT, const float* sinT) {
        for (const Side& ys : rows)
            for (const Side& xs : columns) {
                const int first = std::max(k0, xs.first), last = std::min(k1, xs.last);
                const int ady0 = std::max(a0, ys.first), ady1 = std::min(a1, ys.last);
                if (first > last || ady0 > ady1) continue;
                const int x0 = xs.sign > 0 ? g.cx + first : g.cx - last;
                const int x1 = xs.sign > 0 ? g.cx + last : g.cx - first;
                for (int ady = ady0; ady <= ady1; ++ady) {
                    const std::size_t at = static_cast<std::size_t>(ady - a0) * kTile;
                    const int y = g.cy + ys.sign * ady;
                    if (plan == nullptr) PrefetchSwirlRow(job, y, x0, x1);
                    paths.swirlSources(job, g, y, x0, x1, k0, cosT + at, sinT + at, sources.data() + at);
                    if (plan == nullptr) continue;
                    plan->spans.push_back({y, x0, x1, plan->sources.size()});
                    plan->sources.insert(plan->sources.end(), sources.begin() + static_cast<std::ptrdiff_t>(at),
                                         sources.begin() + static_cast<std::ptrdiff_t>(at) + (x1 - x0 + 1));
                }
                // Without a plan: the pixels right after their sources, whose reads by then
                // mostly hit the caches.
                for (int ady = ady0; plan == nullptr && ady <= ady1; ++ady) {
                    const std::size_t at = static_cast<std::size_t>(ady - a0) * kTile;
                    paths.swirlStore(job, g.cy + ys.sign * ady, x0, x1, sources.data() + at);
                }
            }
    }
};

// Entry j·kTile + i of `to` := entry i·kTile + j of `from`, for i < rows and j < columns.
void Transpose(const std::vector<float>& from, int rows, int columns, std::vector<float>& to) {
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) to[static_cast<std::size_t>(j) * kTile + i] = from[static_cast<std::size_t>(i) * kTile + j];
}

// Walks the picture in square tiles of |dx| and |dy|, filling `plan`, or with no plan storing
// each tile's pixels at once.
void WalkSwirl(const PixelJob& job, const PixelPaths& paths, SwirlPlan* plan) {
    const int w = job.width;
    const int h = job.height;
    SwirlWalk walk{job, paths, {w / 2, h / 2, w > h ? w : h, SwirlTwist(job.level)}, {}, {}, {}, plan};
    SidesOf(w, walk.g.cx, walk.columns);
    SidesOf(h, walk.g.cy, walk.rows);
    const int maxAdx = std::max(walk.columns[0].last, walk.columns[1].last);
    const int maxAdy = std::max(walk.rows[0].last, walk.rows[1].last);
    const int extent = std::max(maxAdx, maxAdy);
    constexpr std::size_t entries = static_cast<std::size_t>(kTile) * kTile;
    std::vector<float> cosT(entries), sinT(entries), cosMirror(entries), sinMirror(entries);
    walk.sources.resize(entries);
    // The angle of (|dy|, |dx|) is that of (|dx|, |dy|): the tiles at (p, q) and (q, p) share one
    // tile of angles, transposed for the second.
    for (int p = 0; p <= extent; p += kTile)
        for (int q = p; q <= extent; q += kTile) {
            const bool tile = p <= maxAdy && q <= maxAdx;
            const bool mirror = q != p && q <= maxAdy && p <= maxAdx;
            if (!tile && !mirror) continue;
            const int rowCount = std::min(kTile, extent - p + 1);
            const int columnCount = std::min(kTile, extent - q + 1);
            for (int i = 0; i < rowCount; ++i) {
                const std::size_t at = static_cast<std::size_t>(i) * kTile;
                paths.swirlAngles(walk.g, p + i, q, columnCount, cosT.data() + at, sinT.data() + at);
            }
            if (tile) walk.Quadrants(p, std::min(maxAdy, p + kTile - 1), q, std::min(maxAdx, q + kTile - 1), cosT.data(), sinT.data());
            if (mirror) {
                Transpose(cosT, rowCount, columnCount, cosMirror);
                Transpose(sinT, rowCount, columnCount, sinMirror);
                walk.Quadrants(q, std::min(maxAdy, q + kTile - 1), p, std::min(maxAdx, p + kTile - 1), cosMirror.data(), sinMirror.data());
            }
        }
}

std::shared_ptr<const SwirlPlan> MakeSwirlPlan(const PixelJob& job, const PixelPaths& paths) {
    auto plan = std::make_shared<SwirlPlan>();
    plan->width = job.width;
    plan->height = job.height;
    plan->twist = SwirlTwist(job.level);
    plan->pitch = job.source.Pitch();
    plan->firstIndex = job.source.FirstIndex();
    plan->paths = &paths;
    plan->sources.reserve(static_cast<std::size_t>(job.width) * static_cast<std::size_t>(job.height));
    WalkSwirl(job, paths, plan.get());
    return plan;
}

// The plan of the last call, made again when the size, the twist or the path changes.
std::shared_ptr<const SwirlPlan> CachedSwirlPlan(const PixelJob& job, const PixelPaths& paths) {
    static std::mutex guard;
    static std::shared_ptr<const SwirlPlan> last;
    std::lock_guard lock(guard);
    if (last == nullptr || last->width != job.width || last->height != job.height ||
        last->twist != SwirlTwist(job.level) || last->pitch != job.source.Pitch() ||
        last->firstIndex != job.source.FirstIndex() || last->paths != &paths)
        last = MakeSwirlPlan(job, paths);
    return last;
}

}  // namespace

namespace {

// The swirl's geometry on a canvas.
SwirlGeometry CanvasSwirl(std::int32_t width, std::int32_t height, std::int32_t level) {
    return {width / 2, height / 2, width > height ? width : height, SwirlTwist(level)};
}

}  // namespace

// The runs of one row or column of the target: positions first..last on one side of the centre c
// (or at it) whose distances |p − c| lie in one tile of angles, `tile` being that tile's number.
template <class Visit>
void ForEachAngleRun(std::int64_t first, std::int64_t last, std::int64_t c, Visit visit) {
    constexpr std::int64_t n = kSwirlAngleTile;
    for (std::int64_t p = first; p <= last;) {
        const std::int64_t tile = (p < c ? c - p : p - c) / n;
        const std::int64_t end = p < c ? std::min({last, c - 1, c - tile * n}) : std::min(last, c + tile * n + n - 1);
        visit(p, end, tile);
        p = end + 1;
    }
}

void SwirlRect(const PixelJob& job, const PixelPaths& paths) {
    const SwirlGeometry g = CanvasSwirl(job.width, job.height, job.level);
    const Plane& target = job.target;
    // Each target pixel is written once, from the source alone, so bands of rows split freely.
    // A band goes through blocks of the target that share one tile of angles, kept for the
    // canvas: the rows of one tile of |dy| by the columns of one tile of |dx| on one side of the
    // centre.
    ForEachBand(target.height, static_cast<std::size_t>(target.width), kBandPixels, [&](int first, int last) {
        // A block's sources first, then its pixels, whose reads by then mostly hit the caches.
        std::vector<std::int64_t> sources(static_cast<std::size_t>(kSwirlAngleTile) * kSwirlAngleTile);
        const std::int64_t bottom = std::int64_t{target.y} + first, top = std::int64_t{target.y} + last - 1;
        ForEachAngleRun(bottom, top, g.cy, [&](std::int64_t y0, std::int64_t y1, std::int64_t row) {
            ForEachAngleRun(target.x, target.Right(), g.cx, [&](std::int64_t x0, std::int64_t x1, std::int64_t column) {
                const std::shared_ptr<const SwirlAngleTile> angles =
                    SwirlAngles(g, paths.swirlAngles, static_cast<int>(row), static_cast<int>(column));
                const int k0 = static_cast<int>(column * kSwirlAngleTile);
                const int left = static_cast<int>(x0), right = static_cast<int>(x1);
                for (std::int64_t y = y0; y <= y1; ++y) {
                    const std::int64_t ady = y < g.cy ? g.cy - y : y - g.cy;
                    const std::size_t at = static_cast<std::size_t>(ady - row * kSwirlAngleTile) * kSwirlAngleTile;
                    PrefetchSwirlRow(job, static_cast<int>(y), left, right);
                    paths.swirlSources(job, g, static_cast<int>(y), left, right, k0, angles->cos + at, angles->sin + at,
                                       sources.data() + static_cast<std::size_t>(y - y0) * kSwirlAngleTile);
                }
                for (std::int64_t y = y0; y <= y1; ++y)
                    paths.swirlStore(job, static_cast<int>(y), left, right,
                                     sources.data() + static_cast<std::size_t>(y - y0) * kSwirlAngleTile);
            });
        });
    });
}

CanvasRect SwirlFootprint(std::int32_t canvasWidth, std::int32_t canvasHeight, std::int32_t level, const CanvasRect& wanted) {
    const SwirlGeometry g = CanvasSwirl(canvasWidth, canvasHeight, level);
    // The turn about the centre by an angle that grows with the distance is a one-to-one map of
    // the plane, so the rectangle's image lies within the image of its edge: its extremes are
    // those of the edge's pixels, give or take how far the map moves points between two
    // neighbouring edge pixels (at most 1 + twist·r/m for distances up to r), the float32 cosine
    // and sine (a few 2^-24 of r) and the rounding.
    const double farX = std::max(std::fabs(static_cast<double>(wanted.x0 - g.cx)), std::fabs(static_cast<double>(wanted.x1 - g.cx)));
    const double farY = std::max(std::fabs(static_cast<double>(wanted.y0 - g.cy)), std::fabs(static_cast<double>(wanted.y1 - g.cy)));
    const double reach = std::hypot(farX, farY);
    const double stretch = 1.0 + static_cast<double>(g.twist) * reach / g.m + reach * 0x1p-21;
    const auto margin = static_cast<std::int64_t>(std::ceil(stretch)) + 1;
    double lowX = HUGE_VAL, highX = -HUGE_VAL, lowY = HUGE_VAL, highY = -HUGE_VAL;
    // The angles from the kept tiles, which the rectangle's own call takes as well: the edge
    // runs through a new tile only every kSwirlAngleTile pixels.
    const SwirlAngleRoutine routine = PixelPathsFor(BestPath()).swirlAngles;
    std::shared_ptr<const SwirlAngleTile> angles;
    std::int64_t angleRow = -1, angleColumn = -1;
    const auto visit = [&](std::int64_t x, std::int64_t y) {
        const std::int64_t adx = x < g.cx ? g.cx - x : x - g.cx, ady = y < g.cy ? g.cy - y : y - g.cy;
        if (ady / kSwirlAngleTile != angleRow || adx / kSwirlAngleTile != angleColumn) {
            angleRow = ady / kSwirlAngleTile, angleColumn = adx / kSwirlAngleTile;
            angles = SwirlAngles(g, routine, static_cast<int>(angleRow), static_cast<int>(angleColumn));
        }
        const std::size_t at = static_cast<std::size_t>(ady % kSwirlAngleTile * kSwirlAngleTile + adx % kSwirlAngleTile);
        const float cosT = angles->cos[at], sinT = angles->sin[at];
        const double dx = static_cast<double>(x - g.cx), dy = static_cast<double>(y - g.cy);
        const double sx = dx * cosT - dy * sinT + g.cx, sy = dx * sinT + dy * cosT + g.cy;
        lowX = std::min(lowX, sx), highX = std::max(highX, sx);
        lowY = std::min(lowY, sy), highY = std::max(highY, sy);
    };
    // Each edge by itself, so that the tile of angles changes as seldom as it can.
    for (const std::int64_t y : {wanted.y0, wanted.y1})
        for (std::int64_t x = wanted.x0; x <= wanted.x1; ++x) visit(x, y);
    for (const std::int64_t x : {wanted.x0, wanted.x1})
        for (std::int64_t y = wanted.y0; y <= wanted.y1; ++y) visit(x, y);
    // Sources lie in columns 2..W - 1 and rows 2..H - 1.
    const CanvasRect read{std::max<std::int64_t>(2, static_cast<std::int64_t>(std::floor(lowX)) - margin),
                          std::min<std::int64_t>(canvasWidth - 1, static_cast<std::int64_t>(std::ceil(highX)) + margin),
                          std::max<std::int64_t>(2, static_cast<std::int64_t>(std::floor(lowY)) - margin),
                          std::min<std::int64_t>(canvasHeight - 1, static_cast<std::int64_t>(std::ceil(highY)) + margin)};
    return read.Empty() ? CanvasRect{1, 0, 1, 0} : read;
}

void SwirlPixels(const PixelJob& job, const PixelPaths& paths) {
    // A plan's 32-bit indices cannot address a plane of 2^31 words or more.
    if (job.source.Span() / 4 > std::size_t{INT32_MAX}) {
        WalkSwirl(job, paths, nullptr);
        return;
    }
    const std::shared_ptr<const SwirlPlan> plan = CachedSwirlPlan(job, paths);
    // Each target pixel is written once, from copy 3 alone, so the runs split freely. Runs of
    // one tile lie together, so a band's reads stay near each other in copy 3.
    const std::size_t spanPixels = plan->sources.size() / std::max<std::size_t>(plan->spans.size(), 1);
    ForEachFineBand(static_cast<int>(plan->spans.size()), spanPixels, kPlanBandPixels, [&](int first, int last) {
        paths.swirlPlanStore(job, plan->spans.data() + first, static_cast<std::size_t>(last - first), plan->sources.data());
    });
}

}  // namespace scintara::pixel
