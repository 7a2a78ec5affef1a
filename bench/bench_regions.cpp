// Rectangles against the whole call: a 4000 x 3000 picture computed as 256 x 256 tiles, each
// from a view of the source's footprint of it into a view of the target, the tiles spread over
// the kernels' pool as a scheduler's workers take chunks; beside the whole call of the same
// effect and a memcpy of one copy.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image/regions.h"
#include "kernels/bands_p.h"
#include "kernels/modes.h"
#include "kernels/threads.h"
#include "memcpy_baseline.h"

namespace scintara::bench {
namespace {

using image::Canvas;
using image::ConstImageView;
using image::ImageView;
using image::Placement;
using image::Rect;

constexpr PictureSize kPicture{4000, 3000};
constexpr int kTile = 256;
// The colour the halo and the streaks spread; one pixel in 101 of the picture has it.
constexpr image::Rgb kMark{0x30, 0x20, 0x10};

struct RegionEffect {
    std::string name;
    std::function<void(ConstImageView, ImageView)> whole;
    std::function<Rect(Canvas, Rect)> footprint;
    std::function<void(ConstImageView, ImageView, const Placement&)> region;
};

// Every mode of the colour, palette, pixel, rotation and magnifier families.
std::vector<RegionEffect> Effects() {
    using image::ColourEffect;
    using image::PaletteEffect;
    using image::PixelEffect;
    std::vector<RegionEffect> all;
    // The in-place families' whole call makes the same result as the tiles, in a target of its
    // own: the source's pixels copied in, then the effect in place. The colour family's
    // colour is one the picture holds, so that the halo and the streaks find pixels to spread.
    const image::Rgb mark = kMark;
    for (const ModeInfo& mode : ModesOf(ModeFamily::Colour)) {
        const auto e = static_cast<ColourEffect>(mode.number);
        const int amount = e == ColourEffect::Speckle ? 300 : e == ColourEffect::GlowLens ? 40 : 5;
        all.push_back({std::string(mode.name),
                       [=](ConstImageView s, ImageView t) { image::Copy(s, t), image::Apply(t, e, mark, amount, {}, 7); },
                       [=](Canvas c, Rect r) { return image::Footprint(c, r, e, amount); },
                       [=](ConstImageView s, ImageView t, const Placement& p) { image::Apply(s, t, p, e, mark, amount, {}, 7); }});
    }
    for (const ModeInfo& mode : ModesOf(ModeFamily::Palette)) {
        const auto e = static_cast<PaletteEffect>(mode.number);
        all.push_back({std::string(mode.name), [=](ConstImageView s, ImageView t) { image::Copy(s, t), image::Apply(t, e, 2); },
                       [=](Canvas c, Rect r) { return image::Footprint(c, r, e); },
                       [=](ConstImageView s, ImageView t, const Placement& p) { image::Apply(s, t, p, e, 2); }});
    }
    const auto pixel = [&](std::string name, PixelEffect e, int amount) {
        all.push_back({std::move(name), [=](ConstImageView s, ImageView t) { image::Apply(s, t, e, amount); },
                       [=](Canvas c, Rect r) { return image::Footprint(c, r, e, amount); },
                       [=](ConstImageView s, ImageView t, const Placement& p) { image::Apply(s, t, p, e, amount); }});
    };
    for (const int level : {1, 2, 4, 8}) pixel("blur " + std::to_string(level), PixelEffect::Blur, level);
    pixel("edge_detect", PixelEffect::EdgeDetect, 1);
    pixel("diagonal_edge", PixelEffect::DiagonalEdge, 1);
    pixel("row_wave", PixelEffect::RowWave, 5);
    pixel("relief", PixelEffect::Relief, 1);
    for (const int level : {1, 2, 4, 8}) pixel("swirl " + std::to_string(level), PixelEffect::Swirl, level);
    for (const bool smooth : {false, true})
        all.push_back({smooth ? "rotate smooth" : "rotate", [=](ConstImageView s, ImageView t) { image::Rotate(s, t, 30, smooth); },
                       [=](Canvas c, Rect r) { return image::RotateFootprint(c, r, 30, smooth); },
                       [=](ConstImageView s, ImageView t, const Placement& p) { image::Rotate(s, t, p, 30, smooth); }});
    for (const bool smooth : {false, true})
        for (const float factor : {2.0f, 0.5f})
            all.push_back({std::string(smooth ? "zoom smooth " : "zoom ") + (factor > 1 ? "2x" : "0.5x"),
                           [=](ConstImageView s, ImageView t) { image::Magnify(s, t, factor, smooth); },
                           [=](Canvas c, Rect r) { return image::MagnifyFootprint(c, r, factor, smooth); },
                           [=](ConstImageView s, ImageView t, const Placement& p) { image::Magnify(s, t, p, factor, smooth); }});
    return all;
}

// A top-down BGRX picture and views of its rectangles.
struct Picture {
    explicit Picture(PictureSize size) : size(size), bytes(size.Pixels() * 4) {
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 1000);
        for (std::size_t i = 0; i < bytes.size(); i += 4 * 101)
            bytes[i] = kMark.blue, bytes[i + 1] = kMark.green, bytes[i + 2] = kMark.red;
    }
    ImageView View(const Rect& r) {
        return {bytes.data() + 4 * (static_cast<std::size_t>(r.y) * size.width + r.x), r.width, r.height,
                4 * static_cast<std::size_t>(size.width)};
    }
    PictureSize size;
    std::vector<std::uint8_t> bytes;
};

std::vector<Rect> Tiles() {
    std::vector<Rect> tiles;
    for (int y = 0; y < kPicture.height; y += kTile)
        for (int x = 0; x < kPicture.width; x += kTile)
            tiles.push_back({x, y, std::min(kTile, kPicture.width - x), std::min(kTile, kPicture.height - y)});
    return tiles;
}

// Every tile once, in bands of tiles on the kernels' pool (four per thread); a tile is too small
// to split, so each tile's calls run on the thread that takes it.
void RunTiles(const RegionEffect& effect, Picture& source, Picture& target, const std::vector<Rect>& tiles) {
    const Canvas canvas{kPicture.width, kPicture.height};
    struct Job {
        const RegionEffect& effect;
        Picture& source;
        Picture& target;
        const std::vector<Rect>& tiles;
        Canvas canvas;
    } job{effect, source, target, tiles, canvas};
    const auto band = [](void* context, int first, int last) {
        Job& j = *static_cast<Job*>(context);
        for (int i = first; i < last; ++i) {
            const Rect& tile = j.tiles[static_cast<std::size_t>(i)];
            Rect read = j.effect.footprint(j.canvas, tile);
            if (read.Empty()) read = {0, 0, 1, 1};
            j.effect.region(j.source.View(read), j.target.View(tile), {j.canvas, tile.x, tile.y, read.x, read.y});
        }
    };
    const int count = static_cast<int>(tiles.size());
    if (ThreadCount() <= 1) {
        band(&job, 0, count);
        return;
    }
    RunBands(count, std::min(count, kBandsPerThread * ThreadCount()), band, &job);
}

// One row per effect. Each iteration runs a memcpy of one copy, the whole call and the tiles back
// to back, so that the three share the machine's load of the moment (it is shared with other
// builds); the row's time is the tiles', x_whole their time over the whole call's and x_memcpy
// over the memcpy's, each summed over the iterations.
void BM_RegionTiles(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const RegionEffect effect = Effects()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(effect.name + ", 256 x 256 tiles");
    Picture source(kPicture), target(kPicture);
    std::vector<std::uint8_t> copy(source.bytes.size());
    const Rect all{0, 0, kPicture.width, kPicture.height};
    const std::vector<Rect> tiles = Tiles();
    const auto whole = [&] { effect.whole(source.View(all), target.View(all)); };
    whole(), RunTiles(effect, source, target, tiles);  // warm: pages touched, plans and angles kept
    double memcpyNs = 0, wholeNs = 0, tiledNs = 0;
    const auto since = [](Clock::time_point t0, Clock::time_point t1) {
        return std::chrono::duration<double, std::nano>(t1 - t0).count();
    };
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        std::memcpy(copy.data(), source.bytes.data(), copy.size());
        benchmark::ClobberMemory();
        const Clock::time_point t1 = Clock::now();
        whole();
        benchmark::ClobberMemory();
        const Clock::time_point t2 = Clock::now();
        RunTiles(effect, source, target, tiles);
        benchmark::ClobberMemory();
        const Clock::time_point t3 = Clock::now();
        memcpyNs += since(t0, t1), wholeNs += since(t1, t2), tiledNs += since(t2, t3);
        state.SetIterationTime(since(t2, t3) * 1e-9);
    }
    const double pixels = static_cast<double>(kPicture.Pixels()) * static_cast<double>(state.iterations());
    state.counters["ns_per_px"] = tiledNs / pixels;
    state.counters["whole_ns_per_px"] = wholeNs / pixels;
    state.counters["memcpy_ns_per_px"] = memcpyNs / pixels;
    state.counters["x_whole"] = tiledNs / wholeNs;
    state.counters["x_memcpy"] = tiledNs / memcpyNs;
    state.counters["threads"] = ThreadCount();
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) state.counters["load1"] = load[0];
}

void RegionRows(benchmark::internal::Benchmark* b) {
    for (int effect = 0; effect < static_cast<int>(Effects().size()); ++effect) b->Arg(effect);
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_RegionTiles)->Apply(RegionRows);

}  // namespace
}  // namespace scintara::bench
