// The buffer effects: the same bytes as the engine's effect methods over a table of calls per
// family, views of every layout giving the result of a packed copy, speckle seeds, and the
// errors of refused calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixtures.h"
#include "image/effects.h"
#include "image/limits_p.h"
#include "kernels/threads.h"

namespace scintara::testing {
namespace {

using image::ColourEffect;
using image::ConstImageView;
using image::ImageErrorCode;
using image::ImageView;
using image::PaletteEffect;
using image::PixelEffect;
using image::PixelFormat;
using image::Point;
using image::RowOrder;

// Compares the buffer functions of namespace image with independent references. The first group
// builds EngineCase pairs and hands them to ExpectSameAsEngine, which runs each pair on the same
// picture. Canvas then places the picture in other pixel formats and row orders and expects the
// result of a packed run, and speckle dots are compared with positions worked out in the test
// itself. The remaining tests cover calls on several threads, memory that cannot be had, and
// refused arguments. The pixel cap set by SetMaxPixels outlasts the call that sets it, so a test
// that changes it must set it back to 0.
constexpr int kWidth = 23, kHeight = 17;
constexpr std::uint32_t kMarked = 0x304050;  // 0x00RRGGBB of the pixels the halo and streaks find
// The same colour as kMarked in the form the buffer functions take. The two must change together;
// otherwise the halo and streak cases would search for a colour that Pattern does not plant.
constexpr image::Rgb kMarkedRgb{0x30, 0x40, 0x50};

// A picture with varied channels and a few marked pixels.
std::uint32_t Pattern(int x, int y) {
    // Two marks lie well inside the 23 x 17 picture and one in its corner, so that shapes drawn
    // from a mark also run into the picture's edges.
    if ((x == 5 && y == 4) || (x == 16 && y == 11) || (x == 0 && y == 0)) return kMarked;
    return static_cast<std::uint32_t>((x * 37 + y * 11) & 0xFF) << 16 |
           static_cast<std::uint32_t>((x * 5 + y * 29 + 40) & 0xFF) << 8 |
           static_cast<std::uint32_t>((x * y * 7 + 3) & 0xFF);
}

// A packed bottom-up BGRX picture, the engine's own layout.
struct Packed {
    std::vector<std::uint8_t> bytes;
    int width, height;
    // Rows are 4 x width bytes with no padding, and the first row in memory is the bottom one. The
    // view points into bytes, so it is good only while the vector lives and is not resized.
    ImageView View() { return {bytes.data(), width, height, 4u * width, PixelFormat::Bgrx, RowOrder::BottomUp}; }
};

// One call made both ways: through the engine, and through the buffer API on a packed copy of
// the engine's pristine copy (which, right after binding, all three copies equal).
struct EngineCase {
    std::string name;
    std::function<void(clsASMpic&)> engine;
    std::function<void(Packed&)> buffer;
};

void ExpectSameAsEngine(const std::vector<EngineCase>& cases) {
    for (const EngineCase& c : cases) {
        // A new engine for each case, so that the cases do not build on each other's results.
        BoundEngine bound(kWidth, kHeight, Pattern);
        // Taken before the engine call, so that the buffer function starts from the picture the
        // engine starts from. The engine's result is then read from copy 2.
        Packed picture{bound.Copy(1), kWidth, kHeight};
        c.engine(bound.engine);
        c.buffer(picture);
        // Compares whole buffers, the spare fourth byte of each pixel included.
        EXPECT_EQ(picture.bytes, bound.Copy(2)) << c.name;
    }
}

TEST(ImageEffects, ColourEffectsEqualTheEngine) {
    std::vector<EngineCase> cases;
    // Drawing in the planted colour gives Halo and the streaks pixels to start from. An amount of
    // 0 is among the rows because both sides must agree on it too. Speckle is not in this table;
    // its dots depend on a seed and have a test of their own.
    const struct {
        ColourEffect effect;
        int amount;
    } rows[] = {{ColourEffect::HorizontalLines, 3}, {ColourEffect::HorizontalLines, 0},
                {ColourEffect::VerticalLines, 4},   {ColourEffect::DotGrid, 2},
                {ColourEffect::Halo, 2},            {ColourEffect::StreakUp, 3},
                {ColourEffect::StreakDown, 5},      {ColourEffect::StreakLeft, 2},
                {ColourEffect::StreakRight, 4},     {ColourEffect::GlowLens, 1}};
    for (const auto& r : rows) {
        // The enumerators have the values of the engine's mode numbers, so a cast is the whole
        // translation. Renumbering one side would make this table compare different effects.
        const auto mode = static_cast<std::int32_t>(r.effect);
        cases.push_back({"mode " + std::to_string(mode) + " amount " + std::to_string(r.amount),
                         [=](clsASMpic& e) { e.ASM_ColorXEffects(mode, kMarkedRgb.ColourValue(), std::int16_t(r.amount)); },
                         [=](Packed& p) { image::Apply(p.View(), r.effect, kMarkedRgb, r.amount); }});
    }
    // The engine takes the centre as the fourth and fifth arguments and the buffer function as a
    // Point. The default colour {} stands for the engine's 0.
    cases.push_back({"lens about a given centre",
                     [](clsASMpic& e) { e.ASM_ColorXEffects(9, 0, std::int16_t{1}, 6.5, 3.0); },
                     [](Packed& p) { image::Apply(p.View(), ColourEffect::GlowLens, {}, 1, Point{6.5f, 3.0f}); }});
    ExpectSameAsEngine(cases);
}

TEST(ImageEffects, PaletteEffectsEqualTheEngine) {
    std::vector<EngineCase> cases;
    for (int mode = 0; mode < 20; ++mode) {
        // An ordinary amount, one above the range of a byte and a negative one, so that the
        // limiting of channel values has to agree in both directions.
        for (int amount : {37, 300, -5}) {
            const auto effect = static_cast<PaletteEffect>(mode);
            const std::string name = "mode " + std::to_string(mode) + " amount " + std::to_string(amount);
            cases.push_back({name, [=](clsASMpic& e) { e.ASM_PalEffects(mode, std::int16_t(amount)); },
                             [=](Packed& p) { image::Apply(p.View(), effect, amount); }});
            // The incremental form has its own entry point on both sides and is run over the same
            // modes and amounts, 20 x 3 cases more.
            cases.push_back({"incremental " + name,
                             [=](clsASMpic& e) { e.ASM_IncrementalPalEffects(mode, std::int16_t(amount)); },
                             [=](Packed& p) { image::ApplyIncremental(p.View(), effect, amount); }});
        }
    }
    ExpectSameAsEngine(cases);
}

TEST(ImageEffects, PixelEffectsEqualTheEngine) {
    std::vector<EngineCase> cases;
    // Blur is run with 1, 2, 4 and 8 and also with 3, which is no power of two. RowWave gets a
    // negative amount besides a positive one.
    const struct {
        PixelEffect effect;
        int amount;
    } rows[] = {{PixelEffect::Blur, 1},         {PixelEffect::Blur, 2},     {PixelEffect::Blur, 4},
                {PixelEffect::Blur, 8},         {PixelEffect::Blur, 3},     {PixelEffect::EdgeDetect, 1},
                {PixelEffect::DiagonalEdge, 1}, {PixelEffect::RowWave, 3},  {PixelEffect::RowWave, -2},
                {PixelEffect::Relief, 1},       {PixelEffect::Swirl, 1},    {PixelEffect::Swirl, 4},
                {PixelEffect::Swirl, 7}};
    for (const auto& r : rows) {
        const auto mode = static_cast<std::int32_t>(r.effect);
        // The buffer function gets the same view as source and target, so these cases also cover
        // working in place, where neighbours must be read as they were before the effect.
        cases.push_back({"mode " + std::to_string(mode) + " amount " + std::to_string(r.amount),
                         [=](clsASMpic& e) { e.ASM_PixelEffects(mode, std::int16_t(r.amount), kMarkedRgb.ColourValue()); },
                         [=](Packed& p) { image::Apply(p.View(), p.View(), r.effect, r.amount, kMarkedRgb); }});
    }
    ExpectSameAsEngine(cases);
}

TEST(ImageEffects, RotationEqualsTheEngine) {
    std::vector<EngineCase> cases;
    for (bool smooth : {false, true}) {
        // The engine takes the smoothing flag as a 16-bit number, the buffer function as a bool.
        const std::int16_t antiAlias = smooth ? rt::kTrue : rt::kFalse;
        // Covers both directions, a right angle, just over a half turn, and 3000 degrees, which is
        // eight full turns and 120 degrees more.
        for (int degrees : {30, -45, 90, 181, 3000}) {
            cases.push_back({std::to_string(degrees) + (smooth ? " smooth" : " nearest"),
                             [=](clsASMpic& e) { e.ASM_Rotate(std::int16_t(degrees), antiAlias, rt::kTrue, kMarkedRgb.ColourValue()); },
                             [=](Packed& p) { image::Rotate(p.View(), p.View(), degrees, smooth, kMarkedRgb); }});
        }
        // A centre with a fractional part, given in the same coordinates to both sides.
        cases.push_back({"about (3.25, 12)", [=](clsASMpic& e) { e.ASM_Rotate(20, antiAlias, rt::kTrue, 0, 3.25, 12.0); },
                         [=](Packed& p) { image::Rotate(p.View(), p.View(), 20, smooth, {}, Point{3.25f, 12.0f}); }});
        // The engine's Angle 0 changes nothing; the buffer's 0 is the same turn as 360.
        cases.push_back({"0 as 360", [=](clsASMpic& e) { e.ASM_Rotate(360, antiAlias, rt::kTrue, 0); },
                         [=](Packed& p) { image::Rotate(p.View(), p.View(), 0, smooth); }});
    }
    ExpectSameAsEngine(cases);
}

TEST(ImageEffects, MagnifierEqualsTheEngine) {
    std::vector<EngineCase> cases;
    for (bool smooth : {false, true}) {
        const std::int16_t antiAlias = smooth ? rt::kTrue : rt::kFalse;
        // Enlarging, shrinking and a factor that is not a round number. Zero and negative factors
        // are not refused by either side and have to give equal bytes as well.
        for (float factor : {2.0f, 0.5f, 1.35f, 0.0f, -1.5f}) {
            cases.push_back({std::to_string(factor) + (smooth ? " smooth" : " nearest"),
                             [=](clsASMpic& e) { e.ASM_Magnify(factor, {}, {}, antiAlias, kMarkedRgb.ColourValue()); },
                             [=](Packed& p) { image::Magnify(p.View(), p.View(), factor, smooth, kMarkedRgb); }});
        }
        cases.push_back({"about (20, 2.5)", [=](clsASMpic& e) { e.ASM_Magnify(3.0f, 20.0, 2.5, antiAlias, 0); },
                         [=](Packed& p) { image::Magnify(p.View(), p.View(), 3.0f, smooth, {}, Point{20.0f, 2.5f}); }});
    }
    ExpectSameAsEngine(cases);
}

// A picture of W x H inside a larger canvas in any layout, with margins that must stay as they are.
class Canvas {
public:
    // The 5 extra bytes per row keep the stride from being a whole number of pixels: with margin 3
    // it is 29 x 4 + 5 = 121 for 4-byte pixels and 29 x 3 + 5 = 92 for 3-byte ones. Code that
    // steps by pixels instead of by the stride would drift from row to row. Every byte starts as
    // 0xA5, the value MarginsUntouched looks for.
    Canvas(PixelFormat format, RowOrder rows, int margin)
        : format_(format), rows_(rows), margin_(margin), bpp_(image::BytesPerPixel(format)),
          stride_((kWidth + 2 * margin) * bpp_ + 5),
          bytes_(stride_ * (kHeight + 2 * margin), 0xA5) {}
    // Writes picture pixel (x, y) from the top-left: 0x00RRGGBB, spare byte `spare`.
    void Set(int x, int y, std::uint32_t rgb, std::uint8_t spare) {
        std::uint8_t* p = Pixel(x, y);
        // The narrowing to a byte keeps the low 8 bits of each shifted value, so no masks are
        // needed.
        const std::uint8_t r = rgb >> 16, g = rgb >> 8, b = rgb;
        const bool redFirst = format_ == PixelFormat::Rgbx || format_ == PixelFormat::Rgb;
        p[0] = redFirst ? r : b, p[1] = g, p[2] = redFirst ? b : r;
        // A 3-byte pixel has no fourth byte; writing one would change the first byte of the next
        // pixel, or the margin after the last one.
        if (bpp_ == 4) p[3] = spare;
    }
    // Picture pixel (x, y) as blue, green, red, spare (0 for 3-byte formats).
    Bgrs Get(int x, int y) {
        const std::uint8_t* p = Pixel(x, y);
        const bool redFirst = format_ == PixelFormat::Rgbx || format_ == PixelFormat::Rgb;
        return {redFirst ? p[2] : p[0], p[1], redFirst ? p[0] : p[2], bpp_ == 4 ? p[3] : std::uint8_t{0}};
    }
    ImageView View() {
        // Points to the picture's first row in memory, past margin_ whole rows and margin_ pixels.
        // The address is the same for both row orders, and rows_ tells the effect whether that row
        // is the top or the bottom of the picture. With margin 3 and 4-byte pixels it lies 3 x 121
        // + 12 = 375 bytes in.
        return {bytes_.data() + margin_ * stride_ + margin_ * bpp_, kWidth, kHeight, stride_, format_, rows_};
    }
    // Every byte outside the picture still holds the fill.
    bool MarginsUntouched() {
        // A mask of the bytes that belong to the picture. What it leaves out is the margins and
        // the 5 bytes at the end of each row, and all of these must still hold 0xA5.
        std::vector<std::uint8_t> inside(bytes_.size(), 0);
        for (int y = 0; y < kHeight; ++y)
            std::memset(&inside[Offset(0, y)], 1, kWidth * bpp_);
        for (std::size_t i = 0; i < bytes_.size(); ++i)
            if (!inside[i] && bytes_[i] != 0xA5) return false;
        return true;
    }

private:
    std::size_t Offset(int x, int y) const {
        // Turns a row counted from the top into a row in memory: with bottom-up rows y = 0 is
        // memory row 16 and y = 16 is memory row 0.
        const int memoryRow = rows_ == RowOrder::TopDown ? y : kHeight - 1 - y;
        return (memoryRow + margin_) * stride_ + (x + margin_) * bpp_;
    }
    std::uint8_t* Pixel(int x, int y) { return &bytes_[Offset(x, y)]; }

    PixelFormat format_;
    RowOrder rows_;
    int margin_;
    // Members are initialised in the order of declaration, and the constructor relies on it:
    // stride_ is computed from bpp_, and the size of bytes_ from stride_. Moving a member could
    // make it read another that has no value yet.
    std::size_t bpp_, stride_;
    std::vector<std::uint8_t> bytes_;
};

TEST(ImageEffects, EveryLayoutGivesThePackedResult) {
    // All effects get the form (source, target) so that one loop can run them. Invert and lines
    // work on the target alone and ignore the source.
    const std::vector<std::pair<std::string, std::function<void(ConstImageView, ImageView)>>> effects = {
        {"invert", [](ConstImageView, ImageView t) { image::Apply(t, PaletteEffect::Invert); }},
        {"lines", [](ConstImageView, ImageView t) { image::Apply(t, ColourEffect::HorizontalLines, {1, 2, 3}, 4); }},
        {"relief", [](ConstImageView s, ImageView t) { image::Apply(s, t, PixelEffect::Relief); }},
        {"rotate", [](ConstImageView s, ImageView t) { image::Rotate(s, t, 33, true, {9, 8, 7}); }},
        {"magnify", [](ConstImageView s, ImageView t) { image::Magnify(s, t, 1.7f, false, {}, Point{4, 5}); }},
    };
    // Varies from pixel to pixel, from 0 up to 82, so a spare byte that is lost or moved to
    // another pixel shows in the comparison.
    auto spare = [](int x, int y) { return static_cast<std::uint8_t>(x * 3 + y); };
    for (const auto& [name, run] : effects) {
        // The reference: a packed bottom-up BGRX picture, effect in place.
        Packed packed{std::vector<std::uint8_t>(4u * kWidth * kHeight), kWidth, kHeight};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The reference is stored bottom-up, so the row index is turned round here and
                // again where the result is read back.
                std::uint8_t* p = &packed.bytes[4u * ((kHeight - 1 - y) * kWidth + x)];
                const std::uint32_t rgb = Pattern(x, y);
                p[0] = rgb, p[1] = rgb >> 8, p[2] = rgb >> 16, p[3] = spare(x, y);
            }
        run(packed.View(), packed.View());
        for (PixelFormat format : {PixelFormat::Bgrx, PixelFormat::Rgbx, PixelFormat::Bgr, PixelFormat::Rgb}) {
            for (RowOrder rows : {RowOrder::TopDown, RowOrder::BottomUp}) {
                const std::string layout = name + " format " + std::to_string(int(format)) + " rows " +
                                           std::to_string(int(rows));
                // The picture as the source of a separate target (of another layout), and in place.
                Canvas source(format, rows, 3), target(PixelFormat::Bgrx, RowOrder::TopDown, 2);
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        source.Set(x, y, Pattern(x, y), spare(x, y));
                        // The target gets the picture as well, because the effects that ignore the
                        // source change what is already there.
                        target.Set(x, y, Pattern(x, y), spare(x, y));
                    }
                // A copy with its own bytes, made before the effect runs, so that the run from
                // source to target and the run in place start from equal pixels.
                Canvas inPlace = source;
                run(source.View(), target.View());
                run(inPlace.View(), inPlace.View());
                // 3-byte pixels have no spare byte to compare.
                const std::size_t compared = image::BytesPerPixel(format);
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        Bgrs want;
                        // The packed bytes are already in the order blue, green, red, spare, the
                        // order in which Canvas::Get returns a pixel of any format.
                        std::memcpy(want.data(), &packed.bytes[4u * ((kHeight - 1 - y) * kWidth + x)], 4);
                        const Bgrs a = inPlace.Get(x, y), b = target.Get(x, y);
                        ASSERT_TRUE(std::equal(want.begin(), want.begin() + compared, a.begin()))
                            << layout << " in place at " << x << "," << y;
                        ASSERT_TRUE(std::equal(want.begin(), want.begin() + compared, b.begin()))
                            << layout << " into a target at " << x << "," << y;
                    }
                EXPECT_TRUE(source.MarginsUntouched()) << layout;
                EXPECT_TRUE(target.MarginsUntouched()) << layout;
                EXPECT_TRUE(inPlace.MarginsUntouched()) << layout;
            }
        }
    }
}

// Speckle positions come from the runtime's generator started at the seed: state' = state x
// 0x43FD43FD + 0xC39EC3 (24 bits), value state' / 2^24, two values (x, then y from the bottom)
// per speckle at nearest(value x size + 1), kept within the picture.
TEST(ImageEffects, SpeckleSeedPlacesTheDots) {
    constexpr int w = 40, h = 30;
    for (std::uint32_t seed : {0u, 12345u, 0xABCDEFu}) {
        std::vector<std::uint8_t> bytes(4u * w * h, 0);
        image::Apply(ImageView(bytes.data(), w, h, 4 * w, PixelFormat::Bgrx, RowOrder::BottomUp),
                     ColourEffect::Speckle, {0x11, 0x22, 0x33}, 2, {}, seed);
        std::vector<std::uint8_t> want(bytes.size(), 0);
        std::uint32_t state = seed;
        auto next = [&] {
            // The unsigned product may overflow 32 bits without harm, since only its low 24 bits
            // are kept. From seed 0 the first state is 0xC39EC3, or about 0.764.
            state = (state * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
            return static_cast<float>(state) / 16777216.0f;
        };
        // Positions count from 1. A value just below 1 would round to size + 1, and the minimum
        // brings it back to size. No lower limit is needed, as the smallest value, 0, gives 1.
        auto coordinate = [](float v, int size) { return std::min<double>(std::nearbyint(double(v) * size + 1), size); };
        // Amount 2 stands for 2 x 20 = 40 speckles, each taking two values from the generator.
        for (int i = 0; i < 40; ++i) {
            // The two draws must stay in this order, x before y. Separate declarators in one
            // declaration are evaluated from left to right, so the order is fixed. From seed 0 the
            // first dot is at x = 32, y = 12.
            const double x = coordinate(next(), w), y = coordinate(next(), h);
            // Takes 1 off both positions to get indexes from 0. Rows are bottom-up in memory, so y
            // needs no turning: the dot at (32, 12) starts at byte 4 x (11 x 40 + 31) = 1884.
            std::uint8_t* p = &want[4u * ((static_cast<int>(y) - 1) * w + static_cast<int>(x) - 1)];
            p[0] = 0x33, p[1] = 0x22, p[2] = 0x11;
        }
        EXPECT_EQ(bytes, want) << "seed " << seed;
    }
}

// Calls on different pictures share no state: run together on threads, each gives the bytes it
// gives alone.
TEST(ImageEffects, ConcurrentCallsGiveTheirSerialBytes) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    GTEST_SKIP() << "this WebAssembly build has no threads";
#endif
    const std::vector<std::function<void(ImageView)>> calls = {
        [](ImageView v) { image::Apply(v, ColourEffect::GlowLens, {}, 3); },
        [](ImageView v) { image::Apply(v, ColourEffect::Speckle, {1, 2, 3}, 40, {}, 99); },
        [](ImageView v) { image::Apply(v, PaletteEffect::Noise, 9); },
        [](ImageView v) { image::Apply(v, v, PixelEffect::Swirl, 2); },
        [](ImageView v) { image::Rotate(v, v, 17, true); },
        [](ImageView v) { image::Magnify(v, v, 1.6f, true); },
    };
    constexpr int w = 160, h = 120;
    auto picture = [] {
        std::vector<std::uint8_t> bytes(4u * w * h);
        // A fixed formula, so every call of picture() gives the same bytes and the serial and
        // threaded runs start alike.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
        return bytes;
    };
    auto view = [](std::vector<std::uint8_t>& b) { return ImageView(b.data(), w, h, 4 * w); };
    std::vector<std::vector<std::uint8_t>> serial, parallel;
    for (const auto& call : calls) {
        serial.push_back(picture());
        call(view(serial.back()));
        // Gives the vector its full length before any thread starts. Each thread then assigns to
        // its own element, and the vector itself never grows while threads are using it.
        parallel.push_back(picture());
    }
    std::vector<std::thread> threads;
    // The index is captured by value, because the loop goes on changing i while the threads are
    // already running.
    for (std::size_t i = 0; i < calls.size(); ++i)
        threads.emplace_back([&, i] {
            // Running three times makes it likelier that the calls overlap. Each repeat starts
            // from a fresh picture, and the last result is the one kept.
            for (int repeat = 0; repeat < 3; ++repeat) {
                std::vector<std::uint8_t> fresh = picture();
                calls[i](view(fresh));
                if (repeat == 2) parallel[i] = std::move(fresh);
            }
        });
    // All threads must have ended before their results are read.
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(parallel[i], serial[i]) << "call " << i;
}

#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer cannot run under an address-space limit
// A call whose working memory the system refuses is an ImageError (OutOfMemory), thrown before
// any pixel is read: the view's memory is reserved but unreadable, so a read would crash. An
// effect in place that reads a neighbourhood needs a copy of its source.
TEST(ImageEffects, WorkingMemoryThatCannotBeHadIsAnImageError) {
    // Done in a child process because the memory limit would otherwise stay in force for the rest
    // of the tests. The child leaves through _exit, which runs none of the exit handlers or buffer
    // flushes inherited from the parent. Its status tells the outcome: 0 for the expected error, 2
    // for a failed reservation, 3 for a limit that could not be set, 4 for another ImageError
    // code, and 5 when no error was thrown.
    const pid_t child = ::fork();
    if (child == 0) {
        const std::int32_t side = 10000;
        // 10000 x 10000 pixels of 4 bytes are 400,000,000 bytes, which still fits the 32-bit
        // unsigned product.
        const std::size_t bytes = 4u * side * side;
        void* pixels = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (pixels == MAP_FAILED) ::_exit(2);
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        // The first number in statm is the size of the process's address space in pages. It is
        // read after the mapping is made, so the reserved 400 MB are already counted.
        statm >> pages;
        // Leaves 64 MiB above the present size: room for ordinary small allocations, but not for a
        // 400 MB copy of the source.
        const rlimit limit{pages * ::sysconf(_SC_PAGESIZE) + (64u << 20), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
        try {
            const ImageView view(pixels, side, side, 4u * side);
            // Source and target are the same view, so the blur needs that copy before it can write
            // its first pixel.
            image::Apply(view, view, PixelEffect::Blur, 8);
        } catch (const image::ImageError& e) {
            ::_exit(e.Code() == ImageErrorCode::OutOfMemory ? 0 : 4);
        }
        ::_exit(5);
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    // A child killed by a signal, as by touching the unreadable pixels, has not exited normally,
    // so it fails here as well.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
}
#endif

TEST(ImageEffects, RefusedCallsThrowAndTouchNothing) {
    // The good picture is 8 x 6 with 4-byte pixels, 192 bytes, all 7. The other has one row less
    // and serves the cases where sizes differ.
    std::vector<std::uint8_t> bytes(4u * 8 * 6, 7), other(4u * 8 * 5, 7);
    const ImageView good(bytes.data(), 8, 6, 32);
    // Returns a copy of the good view with one thing changed, so that each row fails for the
    // reason it names.
    auto with = [&](auto change) {
        ImageView v = good;
        change(v);
        return v;
    };
    // The short strides miss by one byte: 8 pixels need 32 bytes, or 24 in RGB. With 64-bit sizes
    // a stride of SIZE_MAX / 2 + 1 is 2^63: the third row would wrap round to offset 0, and with
    // only two rows the distance is still larger than any object can be. SIZE_MAX / 5 puts the
    // sixth row at offset SIZE_MAX, so its pixels run past the end. UINTPTR_MAX - 100 leaves too
    // few addresses for 192 bytes.
    const struct {
        std::string name;
        std::function<void()> call;
        ImageErrorCode code;
    } rows[] = {
        {"null pixels", [&] { image::Apply(with([](ImageView& v) { v.pixels = nullptr; }), PaletteEffect::Invert); },
         ImageErrorCode::NullPixels},
        {"zero width", [&] { image::Apply(with([](ImageView& v) { v.width = 0; }), PaletteEffect::Invert); },
         ImageErrorCode::BadSize},
        {"negative height", [&] { image::Apply(with([](ImageView& v) { v.height = -6; }), PaletteEffect::Invert); },
         ImageErrorCode::BadSize},
        {"too large for a store", [&] { image::Apply(with([](ImageView& v) { v.width = 20000, v.height = 9000; }), PaletteEffect::Invert); },
         ImageErrorCode::BadSize},
        {"stride one byte short", [&] { image::Apply(with([](ImageView& v) { v.stride = 31; }), PaletteEffect::Invert); },
         ImageErrorCode::StrideTooSmall},
        {"stride short for RGB", [&] { image::Apply(with([](ImageView& v) { v.stride = 23, v.format = PixelFormat::Rgb; }), PaletteEffect::Invert); },
         ImageErrorCode::StrideTooSmall},
        {"rows that wrap around memory", [&] { image::Apply(ImageView(bytes.data(), 2, 3, SIZE_MAX / 2 + 1), PaletteEffect::Invert); },
         ImageErrorCode::BeyondMemory},
        {"last row past the top address", [&] { image::Apply(with([](ImageView& v) { v.pixels = reinterpret_cast<void*>(UINTPTR_MAX - 100); }), PaletteEffect::Invert); },
         ImageErrorCode::BeyondMemory},
        {"rows further apart than an object can be", [&] { image::Apply(ImageView(bytes.data(), 2, 2, SIZE_MAX / 2 + 1), PaletteEffect::Invert); },
         ImageErrorCode::BeyondMemory},
        {"source rows wrap", [&] { image::Rotate(ConstImageView(bytes.data(), 8, 6, SIZE_MAX / 5), good, 10); },
         ImageErrorCode::BeyondMemory},
        {"larger than the cap set", [&] {
             // One less than the 48 pixels of the good view, so the cap alone causes the refusal.
             image::SetMaxPixels(47);
             try {
                 image::Apply(good, PaletteEffect::Invert);
             } catch (...) {
                 // The cap has to be lifted on the way out as well, or the rows that follow would
                 // be refused for their size instead of their own error.
                 image::SetMaxPixels(0);
                 throw;
             }
             image::SetMaxPixels(0);
         },
         ImageErrorCode::BadSize},
        {"unknown format", [&] { image::Apply(with([](ImageView& v) { v.format = PixelFormat(6); }), PaletteEffect::Invert); },
         ImageErrorCode::BadFormat},
        {"unknown row order", [&] { image::Apply(with([](ImageView& v) { v.rows = RowOrder(2); }), PaletteEffect::Invert); },
         ImageErrorCode::BadFormat},
        {"palette past the table", [&] { image::Apply(good, PaletteEffect(kPaletteModeInfo.size()), 1); }, ImageErrorCode::ModeOutOfRange},
        {"colour -1", [&] { image::Apply(good, ColourEffect(-1), {}); }, ImageErrorCode::ModeOutOfRange},
        {"pixel 6", [&] { image::Apply(good, good, PixelEffect(6)); }, ImageErrorCode::ModeOutOfRange},
        {"sizes differ", [&] { image::Apply(ImageView(other.data(), 8, 5, 32), good, PixelEffect::Blur); },
         ImageErrorCode::SizeMismatch},
        {"rotation sizes differ", [&] { image::Rotate(good, ImageView(other.data(), 8, 5, 32), 10); },
         ImageErrorCode::SizeMismatch},
        {"null source", [&] { image::Magnify(ConstImageView(nullptr, 8, 6, 32), good, 2.0f); },
         ImageErrorCode::NullPixels},
        {"amount 32768", [&] { image::Apply(good, PaletteEffect::Brighten, 32768); }, ImageErrorCode::ValueOutOfRange},
        {"amount -32769", [&] { image::Apply(good, good, PixelEffect::Swirl, -32769); }, ImageErrorCode::ValueOutOfRange},
        {"1639 x 20 speckles", [&] { image::Apply(good, ColourEffect::Speckle, {}, 1639); }, ImageErrorCode::ValueOutOfRange},
        {"-1639 x 20 speckles", [&] { image::Apply(good, ColourEffect::Speckle, {}, -1639); }, ImageErrorCode::ValueOutOfRange},
        {"angle past 32 bits", [&] { image::Rotate(good, good, INT32_MAX - 359); }, ImageErrorCode::ValueOutOfRange},
        {"zoom past 32 bits", [&] { image::Magnify(good, good, 3e8f); }, ImageErrorCode::ValueOutOfRange},
        {"zoom not a number", [&] { image::Magnify(good, good, std::nanf("")); }, ImageErrorCode::ValueOutOfRange},
    };
    for (const auto& r : rows) {
        try {
            r.call();
            ADD_FAILURE() << r.name << ": no error";
        } catch (const image::ImageError& e) {
            EXPECT_EQ(e.Code(), r.code) << r.name << ": " << e.what();
        }
        // Checked after each row, so a call that throws only after it has begun to write is caught
        // under its own name.
        EXPECT_EQ(bytes, std::vector<std::uint8_t>(bytes.size(), 7)) << r.name;
    }
    // The edges of the accepted ranges run.
    image::Apply(good, ColourEffect::Speckle, {}, 1638);
    // A speckle amount is multiplied by 20, and the product has to fit 16 bits: 1638 gives 32760,
    // while 1639 would give 32780, above 32767. The negative side has the same limit here, as
    // -32780 is below -32768.
    image::Apply(good, ColourEffect::Speckle, {}, -1638);
    // The limit of 1638 belongs to Speckle; Halo takes 1639.
    image::Apply(good, ColourEffect::Halo, {}, 1639);
    // The largest angle accepted: adding one full turn gives exactly INT32_MAX, and one degree
    // more, refused above, would go past it.
    image::Rotate(good, good, INT32_MAX - 360);
    image::Apply(ImageView(bytes.data(), 1, 1, 4), PaletteEffect::Invert);
    // The cap is inclusive: 48 pixels pass under a cap of 48.
    image::SetMaxPixels(48);
    image::Apply(good, PaletteEffect::Invert);
    EXPECT_EQ(image::MaxPixels(), 48u);
    image::SetMaxPixels(0);
    // Setting 0 does not forbid all pictures but brings back the built-in limit.
    EXPECT_EQ(image::MaxPixels(), rt::kMaxPicturePixels);
}

}  // namespace
}  // namespace scintara::testing
