// Rectangles of effects: every family and mode, computed tile by tile on odd canvases from
// sources cut to each tile's footprint, stitches into the whole call's bytes; a source that
// does not hold the footprint is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "image/effects.h"
#include "image/regions.h"

namespace scintara::testing {
namespace {

using image::Canvas;
using image::ColourEffect;
using image::ConstImageView;
using image::ImageView;
using image::PaletteEffect;
using image::PixelEffect;
using image::PixelFormat;
using image::Placement;
using image::Point;
using image::Rect;
using image::Rgb;
using image::RowOrder;

constexpr Rgb kMark{0x30, 0x40, 0x50};  // the colour the halo and the streaks find

// A top-down BGRX picture.
struct Picture {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> bytes;

    Picture(std::int32_t w, std::int32_t h) : width(w), height(h), bytes(4 * static_cast<std::size_t>(w) * h) {}
    ImageView View(PixelFormat format = PixelFormat::Bgrx) {
        return ImageView(bytes.data(), width, height, 4 * static_cast<std::size_t>(width), format);
    }
    ConstImageView View(PixelFormat format = PixelFormat::Bgrx) const {
        return ConstImageView(bytes.data(), width, height, 4 * static_cast<std::size_t>(width), format);
    }
    std::uint8_t* At(std::int32_t x, std::int32_t y) { return bytes.data() + 4 * (static_cast<std::size_t>(y) * width + x); }
    const std::uint8_t* At(std::int32_t x, std::int32_t y) const {
        return bytes.data() + 4 * (static_cast<std::size_t>(y) * width + x);
    }
    // The rectangle r of this picture as a picture of its own.
    Picture Cut(const Rect& r) const {
        Picture cut(r.width, r.height);
        for (std::int32_t y = 0; y < r.height; ++y) std::memcpy(cut.At(0, y), At(r.x, r.y + y), 4 * static_cast<std::size_t>(r.width));
        return cut;
    }
};

// Random bytes with marked pixels, and runs of pixels one step from the mark, so that halos
// and streaks find matches and chains form.
Picture Noisy(std::int32_t w, std::int32_t h, unsigned seed) {
    Picture p(w, h);
    std::mt19937 random(seed);
    for (auto& b : p.bytes) b = static_cast<std::uint8_t>(random());
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            const unsigned roll = random() % 100;
            std::uint8_t* px = p.At(x, y);
            if (roll < 3) {
                px[0] = kMark.blue, px[1] = kMark.green, px[2] = kMark.red;
            } else if (roll < 20) {
                px[0] = kMark.blue + 1, px[1] = kMark.green, px[2] = kMark.red - 1;
            }
        }
    return p;
}

// An effect as a whole call and as a rectangle.
struct Effect {
    std::string name;
    bool inPlace;  // the colour and palette families change the picture itself
    std::function<void(ConstImageView source, ImageView target)> whole;
    std::function<Rect(Canvas, Rect)> footprint;
    std::function<void(ConstImageView source, ImageView target, const Placement&)> region;
};

std::vector<Effect> Effects() {
    std::vector<Effect> all;
    auto colour = [&](const std::string& name, ColourEffect e, int amount, std::optional<Point> centre = {}) {
        all.push_back({name, true, [=](ConstImageView, ImageView t) { image::Apply(t, e, kMark, amount, centre, 7); },
                       [=](Canvas c, Rect r) { return image::Footprint(c, r, e, amount); },
                       [=](ConstImageView s, ImageView t, const Placement& p) { image::Apply(s, t, p, e, kMark, amount, centre, 7); }});
    };
    colour("speckle", ColourEffect::Speckle, 300);
    colour("horizontal lines", ColourEffect::HorizontalLines, 7);
    colour("vertical lines", ColourEffect::VerticalLines, 3);
    colour("dot grid", ColourEffect::DotGrid, 5);
    // The halo up to n = 4 (Amount 9) and the streaks up to n = 3 (Amount 5) turn no pixel into
    // the colour, and read around the rectangle alone; beyond, chains form.
    colour("halo", ColourEffect::Halo, 3);
    colour("halo widest unchained", ColourEffect::Halo, 9);
    colour("halo chained", ColourEffect::Halo, 16);
    colour("streak up", ColourEffect::StreakUp, 16);
    colour("streak up unchained", ColourEffect::StreakUp, 5);
    colour("streak up shortest chained", ColourEffect::StreakUp, 6);
    colour("streak down", ColourEffect::StreakDown, 16);
    colour("streak left", ColourEffect::StreakLeft, 7);
    colour("streak right", ColourEffect::StreakRight, 16);
    colour("streak right unchained", ColourEffect::StreakRight, 5);
    colour("streak right shortest chained", ColourEffect::StreakRight, 6);
    colour("lens", ColourEffect::GlowLens, 5);
    colour("lens off centre", ColourEffect::GlowLens, 4, Point{21.3f, 30.7f});
    colour("lens of no size", ColourEffect::GlowLens, 0, Point{40.0f, 12.0f});

    auto palette = [&](const std::string& name, PaletteEffect e, int amount, bool incremental = false) {
        all.push_back({name, true,
                       [=](ConstImageView, ImageView t) { incremental ? image::ApplyIncremental(t, e, amount) : image::Apply(t, e, amount); },
                       [=](Canvas c, Rect r) { return image::Footprint(c, r, e); },
                       [=](ConstImageView s, ImageView t, const Placement& p) {
                           incremental ? image::ApplyIncremental(s, t, p, e, amount) : image::Apply(s, t, p, e, amount);
                       }});
    };
    palette("brighten", PaletteEffect::Brighten, 40);
    palette("invert", PaletteEffect::Invert, 1);
    palette("two-tone", PaletteEffect::TwoTone, 1);
    palette("noise", PaletteEffect::Noise, 2);
    palette("incremental noise", PaletteEffect::Noise, 1, true);

    auto pixel = [&](const std::string& name, PixelEffect e, int amount) {
        const Rgb offset{128, 90, 7};
        all.push_back({name, false, [=](ConstImageView s, ImageView t) { image::Apply(s, t, e, amount, offset); },
                       [=](Canvas c, Rect r) { return image::Footprint(c, r, e, amount); },
                       [=](ConstImageView s, ImageView t, const Placement& p) { image::Apply(s, t, p, e, amount, offset); }});
    };
    for (const int level : {1, 2, 4, 8, 3}) pixel("blur " + std::to_string(level), PixelEffect::Blur, level);
    pixel("edges", PixelEffect::EdgeDetect, 1);
    pixel("diagonal edge", PixelEffect::DiagonalEdge, 1);
    pixel("relief", PixelEffect::Relief, 1);
    for (const int amount : {3, -5, 0}) pixel("row wave " + std::to_string(amount), PixelEffect::RowWave, amount);
    for (const int level : {1, 2, 4, 7}) pixel("swirl " + std::to_string(level), PixelEffect::Swirl, level);

    auto rotate = [&](const std::string& name, int degrees, bool smooth, std::optional<Point> centre = {}) {
        const Rgb outside{1, 2, 3};
        all.push_back({name, false, [=](ConstImageView s, ImageView t) { image::Rotate(s, t, degrees, smooth, outside, centre); },
                       [=](Canvas c, Rect r) { return image::RotateFootprint(c, r, degrees, smooth, centre); },
                       [=](ConstImageView s, ImageView t, const Placement& p) { image::Rotate(s, t, p, degrees, smooth, outside, centre); }});
    };
    rotate("nearest rotation", 30, false);
    rotate("smooth rotation", 30, true);
    rotate("half turn", 180, false);
    rotate("smooth quarter turn", 90, true);
    rotate("smooth rotation off centre", -45, true, Point{10.5f, 33.25f});

    auto magnify = [&](const std::string& name, float factor, bool smooth, std::optional<Point> centre = {}) {
        const Rgb outside{9, 8, 7};
        all.push_back({name, false, [=](ConstImageView s, ImageView t) { image::Magnify(s, t, factor, smooth, outside, centre); },
                       [=](Canvas c, Rect r) { return image::MagnifyFootprint(c, r, factor, smooth, centre); },
                       [=](ConstImageView s, ImageView t, const Placement& p) { image::Magnify(s, t, p, factor, smooth, outside, centre); }});
    };
    magnify("nearest zoom", 2.0f, false);
    magnify("smooth zoom", 2.0f, true);
    magnify("smooth shrink", 0.5f, true);
    magnify("nearest turned zoom", -1.5f, false);
    magnify("smooth life size", 1.0f, true, Point{30.5f, 17.25f});
    return all;
}

// Tiles of tileW x tileH over the canvas, the last ones in each direction cut short.
std::vector<Rect> Tiles(Canvas c, std::int32_t tileW, std::int32_t tileH) {
    std::vector<Rect> tiles;
    for (std::int32_t y = 0; y < c.height; y += tileH)
        for (std::int32_t x = 0; x < c.width; x += tileW)
            tiles.push_back({x, y, std::min(tileW, c.width - x), std::min(tileH, c.height - y)});
    return tiles;
}

// Stitches the effect's tiles, each from a source cut to its footprint, and counts the pixels
// whose bytes differ from the whole call's.
void ExpectStitchesIntoWholeCall(const Effect& effect, Canvas canvas, std::int32_t tileW, std::int32_t tileH,
                                 PixelFormat format = PixelFormat::Bgrx) {
    const Picture source = Noisy(canvas.width, canvas.height, 11);
    const Picture targetBefore = Noisy(canvas.width, canvas.height, 12);
    Picture whole = effect.inPlace ? source : targetBefore;
    effect.whole(source.View(format), whole.View(format));

    std::size_t differing = 0;
    std::string first;
    for (const Rect& tile : Tiles(canvas, tileW, tileH)) {
        Rect read = effect.footprint(canvas, tile);
        if (read.Empty()) read = {0, 0, 1, 1};
        const Picture cut = source.Cut(read);
        Picture out = targetBefore.Cut(tile);
        effect.region(cut.View(format), out.View(format), Placement{canvas, tile.x, tile.y, read.x, read.y});
        for (std::int32_t y = 0; y < tile.height; ++y)
            for (std::int32_t x = 0; x < tile.width; ++x)
                if (std::memcmp(out.At(x, y), whole.At(tile.x + x, tile.y + y), 4) != 0) {
                    if (differing++ == 0) first = "first at (" + std::to_string(tile.x + x) + ", " + std::to_string(tile.y + y) + ")";
                }
    }
    EXPECT_EQ(differing, 0u) << effect.name << " in " << tileW << " x " << tileH << " tiles of " << canvas.width << " x "
                             << canvas.height << ": " << first;
}

TEST(Regions, TilesOfAnOddCanvasStitchIntoTheWholeCall) {
    for (const Effect& effect : Effects()) {
        // Its footprint is every row below a tile, across the whole width: the small canvases
        // below stitch it.
        if (effect.name == "halo chained") continue;
        ExpectStitchesIntoWholeCall(effect, {1001, 777}, 97, 61);
    }
}

TEST(Regions, SingleRowsColumnsAndPixelsStitchIntoTheWholeCall) {
    const Canvas canvas{53, 41};
    for (const Effect& effect : Effects()) {
        ExpectStitchesIntoWholeCall(effect, canvas, canvas.width, 1);
        ExpectStitchesIntoWholeCall(effect, canvas, 1, canvas.height);
        ExpectStitchesIntoWholeCall(effect, canvas, 5, 3);
    }
}

// With alpha the rule of the whole call holds in every tile: moved with the pixels, mixed by
// the blur, kept by the others.
TEST(Regions, TilesOfPicturesWithAlphaStitchIntoTheWholeCall) {
    for (const Effect& effect : Effects()) ExpectStitchesIntoWholeCall(effect, {53, 41}, 5, 3, PixelFormat::Bgra);
}

TEST(Regions, TinyCanvasesStitchIntoTheWholeCall) {
    for (const Canvas canvas : {Canvas{1, 1}, Canvas{3, 2}, Canvas{2, 5}, Canvas{4, 4}})
        for (const Effect& effect : Effects()) ExpectStitchesIntoWholeCall(effect, canvas, 1, 1);
}

// Views of other layouts give the bytes of packed ones: a bottom-up RGB source, a padded
// RGBX target.
TEST(Regions, AnyLayoutOfTheViewsGivesTheSameBytes) {
    const Canvas canvas{40, 30};
    const Picture source = Noisy(canvas.width, canvas.height, 3);
    const Rect tile{7, 5, 13, 11};
    for (const Effect& effect : Effects()) {
        Rect read = effect.footprint(canvas, tile);
        if (read.Empty()) read = {0, 0, 1, 1};
        const Picture cut = source.Cut(read);
        // The cut's colours as bottom-up RGB rows.
        std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(read.width) * read.height);
        for (std::int32_t y = 0; y < read.height; ++y)
            for (std::int32_t x = 0; x < read.width; ++x) {
                const std::uint8_t* p = cut.At(x, y);
                std::uint8_t* q = rgb.data() + 3 * (static_cast<std::size_t>(read.height - 1 - y) * read.width + x);
                q[0] = p[2], q[1] = p[1], q[2] = p[0];
            }
        Picture packed(tile.width, tile.height);
        const Placement place{canvas, tile.x, tile.y, read.x, read.y};
        effect.region(cut.View(), packed.View(), place);
        const std::size_t stride = 4 * static_cast<std::size_t>(tile.width) + 12;
        std::vector<std::uint8_t> padded(stride * tile.height);
        effect.region(ConstImageView(rgb.data(), read.width, read.height, 3 * static_cast<std::size_t>(read.width), PixelFormat::Rgb, RowOrder::BottomUp),
                      ImageView(padded.data(), tile.width, tile.height, stride, PixelFormat::Rgbx), place);
        for (std::int32_t y = 0; y < tile.height; ++y)
            for (std::int32_t x = 0; x < tile.width; ++x) {
                const std::uint8_t* p = packed.At(x, y);
                const std::uint8_t* q = padded.data() + y * stride + 4 * static_cast<std::size_t>(x);
                ASSERT_TRUE(p[0] == q[2] && p[1] == q[1] && p[2] == q[0]) << effect.name << " at (" << x << ", " << y << ")";
            }
    }
}

TEST(Regions, RefusesASourceThatDoesNotHoldTheFootprintAndViewsOutsideTheCanvas) {
    const Canvas canvas{50, 40};
    Picture source(50, 40), target(10, 10);
    const auto blur = [&](const Placement& p, ConstImageView s) { image::Apply(s, target.View(), p, PixelEffect::Blur, 8); };
    const Picture cut = source.Cut({5, 5, 10, 10});  // the tile itself, without the neighbours it reads
    EXPECT_THROW(blur({canvas, 5, 5, 5, 5}, cut.View()), image::ImageError);
    EXPECT_THROW(blur({canvas, 45, 5, 0, 0}, source.View()), image::ImageError);  // the target leaves the canvas
    EXPECT_THROW(blur({{0, 40}, 0, 0, 0, 0}, source.View()), image::ImageError);
    // A source whose rows wrap around the address space is refused before a pixel is read.
    ConstImageView wrapping = source.View();
    wrapping.stride = SIZE_MAX / 2 + 1;
    try {
        blur({canvas, 5, 5, 0, 0}, wrapping);
        ADD_FAILURE() << "a source whose rows wrap was read";
    } catch (const image::ImageError& e) {
        EXPECT_EQ(e.Code(), image::ImageErrorCode::BeyondMemory) << e.what();
    }
    EXPECT_NO_THROW(blur({canvas, 5, 5, 0, 0}, source.View()));
    EXPECT_EQ(image::Footprint(canvas, {5, 5, 10, 10}, PixelEffect::Blur, 8), (Rect{4, 4, 12, 12}));
    EXPECT_EQ(image::Footprint(canvas, {0, 0, 10, 10}, PixelEffect::EdgeDetect), (Rect{0, 0, 11, 11}));
}

// The halo and the streaks read the matches within n of the rectangle and the n pixels beyond
// them, unless their blends can make the colour (the halo past n = 4, the streaks past n = 3):
// then the halo reads every row below the rectangle and the streaks up and right their whole
// column or row before it in the scan.
TEST(Regions, SpreadingModesReadAroundTheRectangleUntilTheirBlendsChain) {
    const Canvas canvas{200, 100};
    const Rect wanted{50, 40, 10, 5};
    const struct {
        ColourEffect effect;
        int amount;
        Rect read;
    } rows[] = {
        {ColourEffect::Halo, 1, {48, 38, 14, 9}},          {ColourEffect::Halo, 9, {42, 32, 26, 21}},
        {ColourEffect::Halo, 10, {0, 28, 200, 72}},        {ColourEffect::StreakUp, 5, {50, 38, 10, 10}},
        {ColourEffect::StreakUp, 6, {50, 37, 10, 63}},     {ColourEffect::StreakRight, 5, {47, 40, 15, 5}},
        {ColourEffect::StreakRight, 6, {0, 40, 63, 5}},    {ColourEffect::StreakDown, 16, {50, 31, 10, 22}},
        {ColourEffect::StreakLeft, 16, {42, 40, 27, 5}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(image::Footprint(canvas, wanted, row.effect, row.amount), row.read)
            << static_cast<int>(row.effect) << " amount " << row.amount;
}

// The canvas's largest row and column: a rectangle at the top right of a canvas 2^31 - 1 pixels
// a side holds the canvas's last column and its top row, the largest numbers the kernels count
// to. Its single rows, single columns and small tiles stitch into its own call, and the effects
// that need nothing but a pixel's neighbourhood give what they give at the top right corner of
// a small canvas with the same pixels.
TEST(Regions, RectanglesAtTheCanvasesLargestRowAndColumn) {
    const Canvas canvas{INT32_MAX, INT32_MAX};
    const Rect corner{INT32_MAX - 12, 0, 12, 9};
    std::vector<Rect> pieces;
    for (const auto& [w, h] : {std::pair{12, 1}, std::pair{1, 9}, std::pair{5, 3}})
        for (const Rect& t : Tiles({corner.width, corner.height}, w, h)) pieces.push_back({corner.x + t.x, corner.y + t.y, t.width, t.height});
    const std::vector<std::string> neighbourhoodOnly = {"brighten", "invert", "two-tone", "blur 1", "blur 2", "blur 4",
                                                        "blur 8", "blur 3", "edges", "diagonal edge", "relief"};
    for (const Effect& effect : Effects()) {
        // The pixels every call reads, in one source picture.
        Rect reads = effect.footprint(canvas, corner);
        for (const Rect& piece : pieces) {
            const Rect read = effect.footprint(canvas, piece);
            if (read.Empty()) continue;
            if (reads.Empty()) reads = read;
            const std::int64_t x0 = std::min(reads.x, read.x), y0 = std::min(reads.y, read.y);
            const std::int64_t x1 = std::max<std::int64_t>(std::int64_t{reads.x} + reads.width, std::int64_t{read.x} + read.width);
            const std::int64_t y1 = std::max<std::int64_t>(std::int64_t{reads.y} + reads.height, std::int64_t{read.y} + read.height);
            reads = {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
                     static_cast<std::int32_t>(y1 - y0)};
        }
        if (reads.Empty()) reads = {corner.x, corner.y, 1, 1};
        // The halo and the up and right streaks read on to the canvas's far edges.
        if (std::int64_t{reads.width} * reads.height > 16'000'000) continue;
        const Picture source = Noisy(reads.width, reads.height, 21);
        const Picture before = Noisy(corner.width, corner.height, 22);
        const auto sourceView = [&](const Rect& r) {
            return ConstImageView(source.At(r.x - reads.x, r.y - reads.y), r.width, r.height, 4 * static_cast<std::size_t>(source.width));
        };
        const auto run = [&](const Rect& r) {
            Picture out = before.Cut({r.x - corner.x, r.y - corner.y, r.width, r.height});
            Rect read = effect.footprint(canvas, r);
            if (read.Empty()) read = {reads.x, reads.y, 1, 1};
            effect.region(sourceView(read), out.View(), Placement{canvas, r.x, r.y, read.x, read.y});
            return out;
        };
        const Picture whole = run(corner);
        for (const Rect& piece : pieces)
            EXPECT_EQ(run(piece).bytes, whole.Cut({piece.x - corner.x, piece.y - corner.y, piece.width, piece.height}).bytes)
                << effect.name << " at (" << piece.x << ", " << piece.y << ") " << piece.width << " x " << piece.height;
        if (std::find(neighbourhoodOnly.begin(), neighbourhoodOnly.end(), effect.name) == neighbourhoodOnly.end()) continue;
        // The same pixels as the top right of a 20 x 15 canvas.
        const Rect small{INT32_MAX - 20, 0, 20, 15};
        ASSERT_TRUE(reads.x >= small.x && reads.x + reads.width == INT32_MAX && reads.y == 0 && reads.height <= small.height)
            << effect.name;
        Picture smallSource(small.width, small.height);
        for (std::int32_t y = 0; y < small.height; ++y)
            for (std::int32_t x = 0; x < small.width; ++x) {
                const std::int32_t cx = small.x + x, cy = y;
                const bool held = cx >= reads.x && cy < reads.height;
                std::memcpy(smallSource.At(x, y), held ? source.At(cx - reads.x, cy) : before.At(0, 0), 4);
            }
        // In place the corner changes the source's pixels; otherwise pixels the effect does not
        // write keep the target's.
        Picture smallWhole = effect.inPlace ? smallSource : Noisy(small.width, small.height, 23);
        if (!effect.inPlace)
            for (std::int32_t y = 0; y < corner.height; ++y)
                std::memcpy(smallWhole.At(small.width - corner.width, y), before.At(0, y), 4 * static_cast<std::size_t>(corner.width));
        effect.whole(smallSource.View(), smallWhole.View());
        EXPECT_EQ(smallWhole.Cut({small.width - corner.width, 0, corner.width, corner.height}).bytes, whole.bytes) << effect.name;
    }
}

// A canvas far beyond one store: the rectangle of its whole call is worked out in canvas
// coordinates, here against the bytes the definitions give.
TEST(Regions, CanvasesBeyondTheStoreTakeTheirPlacesFromTheCanvas) {
    const Canvas canvas{2'000'000'000, 1'500'000'000};
    // Horizontal lines every 10 rows from the canvas's top row: rows 0, 10, 20, ... from the top,
    // since the height is a multiple of 10.
    Picture tile(4, 25);
    std::fill(tile.bytes.begin(), tile.bytes.end(), 0x11);
    image::Apply(tile.View(), tile.View(), Placement{canvas, 1'234'567'890, 1'000'000'005, 1'234'567'890, 1'000'000'005},
                 ColourEffect::HorizontalLines, kMark, 10);
    for (std::int32_t y = 0; y < tile.height; ++y) {
        const bool line = (1'000'000'005 + y) % 10 == 0;
        EXPECT_EQ(tile.At(2, y)[0], line ? kMark.blue : 0x11) << "row " << y;
    }
    // The footprint of a zoom by 2 about the canvas's middle: half as far from it.
    const Rect read = image::MagnifyFootprint(canvas, {1'100'000'000, 800'000'000, 100, 100}, 2.0f);
    EXPECT_NEAR(read.x, 1'050'000'000, 2);
    EXPECT_NEAR(read.y, 775'000'000, 2);
    EXPECT_LE(read.width, 52);
}

}  // namespace
}  // namespace scintara::testing
