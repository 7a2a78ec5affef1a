// The buffer effects on the caller's own memory: every family, on views of every layout (pixel
// format, row order, packed or padded rows, in place, into another view, into a view that
// overlaps the source), gives the bytes of the same call on a packed bottom-up BGRX copy, the
// layout of the engine's store; on every thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image/effects.h"
#include "tests/fixtures.h"
#include "tests/thread_counts.h"

namespace scintara::testing {
namespace {

using image::ColourEffect;
using image::ConstImageView;
using image::ImageView;
using image::PaletteEffect;
using image::PixelEffect;
using image::PixelFormat;
using image::Point;
using image::RowOrder;

// A W x H picture in a buffer of `rows` rows (the picture starts at row `firstRow` of the
// buffer, counted in memory order) in any format, row order and stride.
class Picture {
public:
    Picture(int width, int height, PixelFormat format, RowOrder order, std::size_t padding, int bufferRows = 0,
            int firstRow = 0)
        : width_(width), height_(height), format_(format), order_(order), bpp_(image::BytesPerPixel(format)),
          stride_(width * bpp_ + padding), firstRow_(firstRow),
          bytes_(stride_ * static_cast<std::size_t>(bufferRows > 0 ? bufferRows : height), 0x5A) {}

    // Picture pixel (x, y), 0-based from the top-left, as blue, green, red, fourth (0 when the
    // format has no fourth byte).
    Bgrs Get(int x, int y) const {
        const std::uint8_t* p = Pixel(x, y);
        const bool redFirst = RedFirst();
        return {redFirst ? p[2] : p[0], p[1], redFirst ? p[0] : p[2], bpp_ == 4 ? p[3] : std::uint8_t{0}};
    }
    void Set(int x, int y, Bgrs bgrs) {
        std::uint8_t* p = Pixel(x, y);
        const bool redFirst = RedFirst();
        p[0] = redFirst ? bgrs[2] : bgrs[0], p[1] = bgrs[1], p[2] = redFirst ? bgrs[0] : bgrs[2];
        if (bpp_ == 4) p[3] = bgrs[3];
    }
    ImageView View() {
        return {bytes_.data() + static_cast<std::size_t>(firstRow_) * stride_, width_, height_, stride_, format_, order_};
    }
    // The same buffer seen at another first row (for overlapping views).
    Picture At(int firstRow) const {
        Picture other = *this;
        other.firstRow_ = firstRow;
        return other;
    }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }
    std::size_t BytesPerPixel() const { return bpp_; }

private:
    bool RedFirst() const {
        return format_ == PixelFormat::Rgbx || format_ == PixelFormat::Rgb || format_ == PixelFormat::Rgba;
    }
    std::size_t Offset(int x, int y) const {
        const int memoryRow = order_ == RowOrder::TopDown ? y : height_ - 1 - y;
        return (static_cast<std::size_t>(memoryRow) + static_cast<std::size_t>(firstRow_)) * stride_ +
               static_cast<std::size_t>(x) * bpp_;
    }
    const std::uint8_t* Pixel(int x, int y) const { return &bytes_[Offset(x, y)]; }
    std::uint8_t* Pixel(int x, int y) { return &bytes_[Offset(x, y)]; }

    int width_, height_;
    PixelFormat format_;
    RowOrder order_;
    std::size_t bpp_, stride_;
    int firstRow_;
    std::vector<std::uint8_t> bytes_;
};

// Pseudo-random bytes of pixel (x, y), the same on every call; a few pixels hold the colour the
// halo and the streaks look for.
Bgrs Varied(int x, int y) {
    if ((x * 7 + y * 3) % 41 == 0) return {0x50, 0x40, 0x30, static_cast<std::uint8_t>(x + y)};
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h >> 16),
            static_cast<std::uint8_t>(h >> 24)};
}

constexpr image::Rgb kMarked{0x30, 0x40, 0x50};

struct Effect {
    std::string name;
    std::function<void(ConstImageView, ImageView)> run;
    bool writesEveryColour = false;  // from a source, every pixel's colour written: overlap is defined
};

std::vector<Effect> Effects() {
    std::vector<Effect> effects = {
        {"invert", [](ConstImageView, ImageView t) { image::Apply(t, PaletteEffect::Invert); }},
        {"add red past a byte", [](ConstImageView, ImageView t) { image::Apply(t, PaletteEffect::AddRed, 300); }},
        {"noise", [](ConstImageView, ImageView t) { image::Apply(t, PaletteEffect::Noise, 9); }},
        {"incremental noise", [](ConstImageView, ImageView t) { image::ApplyIncremental(t, PaletteEffect::Noise, 3); }},
        {"two-tone", [](ConstImageView, ImageView t) { image::Apply(t, PaletteEffect::TwoTone); }},
        {"speckle", [](ConstImageView, ImageView t) { image::Apply(t, ColourEffect::Speckle, {1, 2, 3}, 3, {}, 77); }},
        {"dot grid", [](ConstImageView, ImageView t) { image::Apply(t, ColourEffect::DotGrid, {9, 8, 7}, 3); }},
        {"halo", [](ConstImageView, ImageView t) { image::Apply(t, ColourEffect::Halo, kMarked, 2); }},
        {"streak left", [](ConstImageView, ImageView t) { image::Apply(t, ColourEffect::StreakLeft, kMarked, 3); }},
        {"lens", [](ConstImageView, ImageView t) { image::Apply(t, ColourEffect::GlowLens, {}, 1, Point{9, 6}); }},
        {"swirl", [](ConstImageView s, ImageView t) { image::Apply(s, t, PixelEffect::Swirl, 2, {4, 5, 6}); }, true},
        {"row wave", [](ConstImageView s, ImageView t) { image::Apply(s, t, PixelEffect::RowWave, 3); }, true},
        {"edges", [](ConstImageView s, ImageView t) { image::Apply(s, t, PixelEffect::EdgeDetect, 1, {3, 2, 1}); }},
        {"diagonal edge", [](ConstImageView s, ImageView t) { image::Apply(s, t, PixelEffect::DiagonalEdge); }},
        {"relief", [](ConstImageView s, ImageView t) { image::Apply(s, t, PixelEffect::Relief, 1, {200, 0, 9}); }},
        {"nearest rotation", [](ConstImageView s, ImageView t) { image::Rotate(s, t, 33, false, {9, 8, 7}); }, true},
        {"smooth rotation", [](ConstImageView s, ImageView t) { image::Rotate(s, t, -71, true, {1, 8, 7}); }, true},
        {"nearest zoom", [](ConstImageView s, ImageView t) { image::Magnify(s, t, 1.7f, false, {5, 6, 7}, Point{4, 5}); }, true},
        {"smooth zoom", [](ConstImageView s, ImageView t) { image::Magnify(s, t, 0.6f, true, {3, 3, 3}); }, true},
        // Reads a part of the picture only: a source copied first holds just that part.
        {"smooth zoom in", [](ConstImageView s, ImageView t) { image::Magnify(s, t, 2.5f, true, {7, 8, 9}, Point{15.5f, 4}); }, true},
    };
    for (int level : {1, 2, 4, 8})
        effects.push_back({"blur " + std::to_string(level),
                           [level](ConstImageView s, ImageView t) { image::Apply(s, t, PixelEffect::Blur, level); }});
    return effects;
}

// The effect on a packed bottom-up BGRX copy of the picture, in place: the engine's store.
std::vector<Bgrs> PackedResult(const Effect& effect, int width, int height, bool threeBytes) {
    Picture packed(width, height, PixelFormat::Bgrx, RowOrder::BottomUp, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Bgrs p = Varied(x, y);
            if (threeBytes) p[3] = 0;  // the store's spare byte of a 3-byte pixel
            packed.Set(x, y, p);
        }
    effect.run(packed.View(), packed.View());
    std::vector<Bgrs> result;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) result.push_back(packed.Get(x, y));
    return result;
}

void Fill(Picture& picture, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.Set(x, y, Varied(x, y));
}

// Where the first pixel that differs from the packed result lies, or "" when none does;
// `colourOnly` leaves the fourth byte out.
std::string FirstDifference(const Picture& picture, const std::vector<Bgrs>& want, int width, int height,
                            bool colourOnly) {
    const std::size_t compared = colourOnly || picture.BytesPerPixel() == 3 ? 3 : 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Bgrs got = picture.Get(x, y), expected = want[static_cast<std::size_t>(y) * width + x];
            if (std::memcmp(got.data(), expected.data(), compared) != 0) return std::to_string(x) + "," + std::to_string(y);
        }
    return "";
}

// Every layout of a W x H picture for every effect: in place, into a separate BGRX target that
// holds the same picture, and (for effects that write every colour) into a view of the same
// buffer two rows further on.
void ExpectEveryLayoutGivesThePackedResult(int width, int height, const std::vector<Effect>& effects,
                                           const std::vector<PixelFormat>& formats, const std::vector<int>& threads) {
    for (const Effect& effect : effects) {
        const std::vector<Bgrs> packed3 = PackedResult(effect, width, height, true);
        const std::vector<Bgrs> packed4 = PackedResult(effect, width, height, false);
        for (const PixelFormat format : formats) {
            const bool three = image::BytesPerPixel(format) == 3;
            const std::vector<Bgrs>& want = three ? packed3 : packed4;
            for (const RowOrder order : {RowOrder::TopDown, RowOrder::BottomUp})
                for (const std::size_t padding : {std::size_t{0}, std::size_t{7}})
                    for (const int count : threads) {
                        ScopedThreadCount scope(count);
                        const std::string layout = effect.name + ", format " + std::to_string(int(format)) +
                                                   (order == RowOrder::TopDown ? ", top-down" : ", bottom-up") +
                                                   ", padding " + std::to_string(padding) + ", threads " +
                                                   std::to_string(count);
                        Picture inPlace(width, height, format, order, padding);
                        Fill(inPlace, width, height);
                        Picture source = inPlace;
                        effect.run(inPlace.View(), inPlace.View());
                        EXPECT_EQ(FirstDifference(inPlace, want, width, height, false), "") << layout << ", in place";

                        Picture target(width, height, PixelFormat::Bgrx, RowOrder::TopDown, 4);
                        Fill(target, width, height);
                        if (three)  // the target's own spare bytes are what the kernels keep
                            for (int y = 0; y < height; ++y)
                                for (int x = 0; x < width; ++x) target.Set(x, y, {Varied(x, y)[0], Varied(x, y)[1], Varied(x, y)[2], 0});
                        effect.run(source.View(), target.View());
                        EXPECT_EQ(FirstDifference(target, want, width, height, false), "") << layout << ", into a target";

                        if (!effect.writesEveryColour) continue;
                        Picture shared(width, height, format, order, padding, height + 2, 0);
                        Fill(shared, width, height);
                        Picture moved = shared.At(2);
                        effect.run(shared.View(), moved.View());
                        EXPECT_EQ(FirstDifference(moved, want, width, height, true), "") << layout << ", overlapping";
                    }
        }
    }
}

const std::vector<PixelFormat> kAllFormats = {PixelFormat::Bgrx, PixelFormat::Rgbx, PixelFormat::Bgr, PixelFormat::Rgb};

TEST(ImageViews, EveryLayoutGivesThePackedResult) {
    ExpectEveryLayoutGivesThePackedResult(23, 17, Effects(), kAllFormats, {1});
}

// Large enough for every family's bands to split over three threads, on the layouts that take
// the no-copy path (BGRX) and the band conversions (RGB).
TEST(ImageViews, BandsGiveThePackedResultOnEveryThreadCount) {
    std::vector<Effect> effects;
    for (const Effect& e : Effects())
        if (e.name == "invert" || e.name == "noise" || e.name == "halo" || e.name == "swirl" || e.name == "blur 8" ||
            e.name == "row wave" || e.name == "nearest rotation" || e.name == "smooth rotation" || e.name == "smooth zoom" || e.name == "smooth zoom in")
            effects.push_back(e);
    ExpectEveryLayoutGivesThePackedResult(1031, 797, effects, {PixelFormat::Bgrx, PixelFormat::Rgb}, {1, 3});
}

// The transparency rule on BGRA and RGBA views: the colours are those of the same call on BGRX
// (the alpha ignored); alpha is kept by the effects on each pixel and the edge and relief
// effects, moves with the pixels as a grey picture of it would (what nothing covers becoming 0),
// and is the rounded mean of the blur's neighbours.
TEST(ImageViews, AlphaIsKeptMovedOrMixedByOneRule) {
    constexpr int w = 31, h = 19;
    enum class Rule { Kept, Moved, Mixed };
    const struct {
        std::string name;
        Rule rule;
    } rows[] = {{"invert", Rule::Kept},         {"add red past a byte", Rule::Kept}, {"noise", Rule::Kept},
                {"halo", Rule::Kept},           {"lens", Rule::Kept},                {"edges", Rule::Kept},
                {"relief", Rule::Kept},         {"diagonal edge", Rule::Kept},       {"swirl", Rule::Moved},
                {"row wave", Rule::Moved},      {"nearest rotation", Rule::Moved},   {"smooth rotation", Rule::Moved},
                {"nearest zoom", Rule::Moved},  {"smooth zoom", Rule::Moved},        {"blur 1", Rule::Mixed},
                {"blur 8", Rule::Mixed}};
    const std::vector<Effect> effects = Effects();
    for (const auto& row : rows) {
        const Effect& effect = *std::find_if(effects.begin(), effects.end(), [&](const Effect& e) { return e.name == row.name; });
        // The colours, and the alpha as a grey picture, each through the BGRX path.
        const std::vector<Bgrs> colours = PackedResult(effect, w, h, false);
        Picture grey(w, h, PixelFormat::Bgrx, RowOrder::BottomUp, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t a = Varied(x, y)[3];
                grey.Set(x, y, {a, a, a, 0});
            }
        Picture greyResult = grey;
        if (row.rule == Rule::Moved) {
            // The outside colour of what nothing covers is black: transparent.
            Effect blackOutside = effect;
            if (row.name.find("rotation") != std::string::npos)
                blackOutside.run = [smooth = row.name[0] == 's'](ConstImageView s, ImageView t) { image::Rotate(s, t, smooth ? -71 : 33, smooth); };
            if (row.name == "nearest zoom") blackOutside.run = [](ConstImageView s, ImageView t) { image::Magnify(s, t, 1.7f, false, {}, Point{4, 5}); };
            if (row.name == "smooth zoom") blackOutside.run = [](ConstImageView s, ImageView t) { image::Magnify(s, t, 0.6f, true); };
            if (row.name == "swirl") blackOutside.run = [](ConstImageView s, ImageView t) { image::Apply(s, t, PixelEffect::Swirl, 2); };
            blackOutside.run(greyResult.View(), greyResult.View());
        }
        for (const PixelFormat format : {PixelFormat::Bgra, PixelFormat::Rgba})
            for (const bool inPlace : {true, false}) {
                SCOPED_TRACE(row.name + (format == PixelFormat::Bgra ? ", BGRA" : ", RGBA") + (inPlace ? ", in place" : ", into a target"));
                Picture source(w, h, format, RowOrder::TopDown, 5);
                Fill(source, w, h);
                Picture target = source;
                effect.run(source.View(), inPlace ? source.View() : target.View());
                const Picture& result = inPlace ? source : target;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const Bgrs got = result.Get(x, y), colour = colours[static_cast<std::size_t>(y) * w + x];
                        ASSERT_TRUE(std::equal(got.begin(), got.begin() + 3, colour.begin())) << x << "," << y;
                        std::uint8_t alpha = Varied(x, y)[3];
                        if (row.rule == Rule::Moved) alpha = greyResult.Get(x, y)[0];
                        if (row.rule == Rule::Mixed && x > 0 && x < w - 1 && (row.name == "blur 1" || (y > 0 && y < h - 1))) {
                            // The neighbours the blur mixes, from the top-left: level 1 left and
                            // right, level 8 all eight.
                            int sum = 0, count = 0;
                            for (int dy = -1; dy <= 1; ++dy)
                                for (int dx = -1; dx <= 1; ++dx)
                                    if ((dx != 0 || dy != 0) && (row.name == "blur 8" || dy == 0)) {
                                        sum += Varied(x + dx, y + dy)[3];
                                        ++count;
                                    }
                            const double mean = static_cast<double>(sum) / count;
                            alpha = static_cast<std::uint8_t>(std::nearbyint(mean));  // ties to even
                        }
                        ASSERT_EQ(got[3], alpha) << x << "," << y;
                    }
            }
    }
}

}  // namespace
}  // namespace scintara::testing
