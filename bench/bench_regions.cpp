// Rectangles against the whole call: a 4000 x 3000 picture computed as 256 x 256 tiles, each
// from a view of the source's footprint of it into a view of the target, the tiles spread over
// the kernels' pool as a scheduler's workers take chunks; beside the whole call of the same
// effect. The tiled rows' x_whole is their time over the whole call's.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "image/regions.h"
#include "kernels/bands_p.h"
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

struct RegionEffect {
    const char* name;
    std::function<void(ConstImageView, ImageView)> whole;
    std::function<Rect(Canvas, Rect)> footprint;
    std::function<void(ConstImageView, ImageView, const Placement&)> region;
};

std::vector<RegionEffect> Effects() {
    using image::PaletteEffect;
    using image::PixelEffect;
    return {
        // The in-place families' whole call makes the same result as the tiles, in a target of
        // its own: the source's pixels copied in, then the effect in place.
        {"invert", [](ConstImageView s, ImageView t) { image::Copy(s, t), image::Apply(t, PaletteEffect::Invert); },
         [](Canvas c, Rect r) { return image::Footprint(c, r, PaletteEffect::Invert); },
         [](ConstImageView s, ImageView t, const Placement& p) { image::Apply(s, t, p, PaletteEffect::Invert); }},
        {"noise", [](ConstImageView s, ImageView t) { image::Copy(s, t), image::Apply(t, PaletteEffect::Noise, 2); },
         [](Canvas c, Rect r) { return image::Footprint(c, r, PaletteEffect::Noise); },
         [](ConstImageView s, ImageView t, const Placement& p) { image::Apply(s, t, p, PaletteEffect::Noise, 2); }},
        {"blur", [](ConstImageView s, ImageView t) { image::Apply(s, t, PixelEffect::Blur, 8); },
         [](Canvas c, Rect r) { return image::Footprint(c, r, PixelEffect::Blur, 8); },
         [](ConstImageView s, ImageView t, const Placement& p) { image::Apply(s, t, p, PixelEffect::Blur, 8); }},
        {"swirl", [](ConstImageView s, ImageView t) { image::Apply(s, t, PixelEffect::Swirl, 2); },
         [](Canvas c, Rect r) { return image::Footprint(c, r, PixelEffect::Swirl, 2); },
         [](ConstImageView s, ImageView t, const Placement& p) { image::Apply(s, t, p, PixelEffect::Swirl, 2); }},
        {"rotate", [](ConstImageView s, ImageView t) { image::Rotate(s, t, 30); },
         [](Canvas c, Rect r) { return image::RotateFootprint(c, r, 30); },
         [](ConstImageView s, ImageView t, const Placement& p) { image::Rotate(s, t, p, 30); }},
        {"rotate smooth", [](ConstImageView s, ImageView t) { image::Rotate(s, t, 30, true); },
         [](Canvas c, Rect r) { return image::RotateFootprint(c, r, 30, true); },
         [](ConstImageView s, ImageView t, const Placement& p) { image::Rotate(s, t, p, 30, true); }},
        {"zoom", [](ConstImageView s, ImageView t) { image::Magnify(s, t, 2.0f); },
         [](Canvas c, Rect r) { return image::MagnifyFootprint(c, r, 2.0f); },
         [](ConstImageView s, ImageView t, const Placement& p) { image::Magnify(s, t, p, 2.0f); }},
        {"zoom smooth", [](ConstImageView s, ImageView t) { image::Magnify(s, t, 2.0f, true); },
         [](Canvas c, Rect r) { return image::MagnifyFootprint(c, r, 2.0f, true); },
         [](ConstImageView s, ImageView t, const Placement& p) { image::Magnify(s, t, p, 2.0f, true); }},
    };
}

// A top-down BGRX picture and views of its rectangles.
struct Picture {
    explicit Picture(PictureSize size) : size(size), bytes(size.Pixels() * 4) {
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 1000);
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

void BM_RegionTiles(benchmark::State& state) {
    const RegionEffect effect = Effects()[static_cast<std::size_t>(state.range(0))];
    const bool tiled = state.range(1) != 0;
    state.SetLabel(std::string(effect.name) + (tiled ? ", 256 x 256 tiles" : ", whole call"));
    Picture source(kPicture), target(kPicture);
    const Rect all{0, 0, kPicture.width, kPicture.height};
    const std::vector<Rect> tiles = Tiles();
    const double whole = MeanNs([&] { effect.whole(source.View(all), target.View(all)); });
    const double ns = RunAgainstMemcpy(state, kPicture, [&] {
        if (tiled)
            RunTiles(effect, source, target, tiles);
        else
            effect.whole(source.View(all), target.View(all));
    });
    state.counters["x_whole"] = ns / whole;
}

void RegionRows(benchmark::internal::Benchmark* b) {
    for (int effect = 0; effect < static_cast<int>(Effects().size()); ++effect)
        for (int tiled : {0, 1}) b->Args({effect, tiled});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_RegionTiles)->Apply(RegionRows);

}  // namespace
}  // namespace scintara::bench
