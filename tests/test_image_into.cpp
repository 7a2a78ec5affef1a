// Calls into a separate target that starts as the source (Untouched::Source): the bytes of
// Copy(source, target) followed by the call, for every family and pixel format, under one thread
// and several, with pictures large enough that the kernels split them into bands and staged
// chunks; and for targets that share memory with the source.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image/effects.h"
#include "tests/thread_counts.h"

namespace scintara::testing {
namespace {

using image::ConstImageView;
using image::ImageView;
using image::PaletteEffect;
using image::PixelEffect;
using image::PixelFormat;
using image::RowOrder;
using image::Untouched;

// 532,000 pixels: two bands of the cheapest kernels, and chunks of a few dozen rows.
constexpr int kWidth = 760, kHeight = 700;

// Bytes with a view of kWidth x kHeight pixels in them; rows a few bytes wider than the pixels.
struct Picture {
    Picture(PixelFormat format, RowOrder rows, std::uint32_t seed)
        : stride(kWidth * image::BytesPerPixel(format) + 7), bytes(stride * (kHeight + 1) + 16), format(format), rows(rows) {
        std::uint32_t state = seed;
        for (std::uint8_t& b : bytes) {
            state = state * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(state >> 24);
        }
    }
    ImageView View(std::size_t offset = 0) {
        return {bytes.data() + offset, kWidth, kHeight, stride, format, rows};
    }

    std::size_t stride;
    std::vector<std::uint8_t> bytes;
    PixelFormat format;
    RowOrder rows;
};

// A call with the target's bytes kept (Target) or started from the source (Source); the calls
// that work on their target alone ignore the source when it keeps them.
using Call = std::function<void(ConstImageView, ImageView, Untouched)>;

template <class Effect>
Call PaletteCall(Effect effect, int amount, bool incremental = false) {
    return [=](ConstImageView s, ImageView t, Untouched untouched) {
        if (untouched == Untouched::Source)
            incremental ? image::ApplyIncremental(s, t, effect, amount) : image::Apply(s, t, effect, amount);
        else
            incremental ? image::ApplyIncremental(t, effect, amount) : image::Apply(t, effect, amount);
    };
}

Call PixelCall(PixelEffect effect, int amount) {
    return [=](ConstImageView s, ImageView t, Untouched u) { image::Apply(s, t, effect, amount, {7, 8, 9}, u); };
}

const std::vector<std::pair<std::string, Call>>& Calls() {
    static const std::vector<std::pair<std::string, Call>> calls = {
        {"invert", PaletteCall(PaletteEffect::Invert, 1)},
        {"grey", PaletteCall(PaletteEffect::GreyAverage, 1)},
        {"wrap brighten 300", PaletteCall(PaletteEffect::WrapBrighten, 300)},
        {"two-tone", PaletteCall(PaletteEffect::TwoTone, 1)},
        {"noise", PaletteCall(PaletteEffect::Noise, 3)},
        {"incremental noise", PaletteCall(PaletteEffect::Noise, 2, true)},
        {"blur", PixelCall(PixelEffect::Blur, 8)},
        {"edges", PixelCall(PixelEffect::EdgeDetect, 1)},
        {"relief", PixelCall(PixelEffect::Relief, 1)},
        {"row wave", PixelCall(PixelEffect::RowWave, 5)},
        {"swirl", PixelCall(PixelEffect::Swirl, 2)},
        {"blur of an unknown level", PixelCall(PixelEffect::Blur, 3)},
        {"rotate", [](ConstImageView s, ImageView t, Untouched u) { image::Rotate(s, t, 33, false, {1, 2, 3}, {}, u); }},
        {"rotate smooth",
         [](ConstImageView s, ImageView t, Untouched u) { image::Rotate(s, t, -71, true, {1, 2, 3}, {}, u); }},
        {"zoom", [](ConstImageView s, ImageView t, Untouched u) { image::Magnify(s, t, 1.7f, false, {4, 5, 6}, {}, u); }},
        {"zoom smooth",
         [](ConstImageView s, ImageView t, Untouched u) { image::Magnify(s, t, 0.6f, true, {4, 5, 6}, {}, u); }},
    };
    return calls;
}

// Copy(source, target) and then the call keeping the target's bytes: the reference, on pictures
// of their own.
std::vector<std::uint8_t> Reference(const Call& call, const Picture& source, const Picture& target) {
    Picture s = source, t = target;
    const ScopedThreadCount one(1);
    image::Copy(s.View(), t.View());
    call(s.View(), t.View(), Untouched::Target);
    return t.bytes;
}

TEST(ImageInto, TargetStartsAsTheSourceForEveryFormatAndThreadCount) {
    struct Pair {
        PixelFormat source, target;
        RowOrder targetRows;
    };
    std::vector<Pair> pairs;
    for (PixelFormat f : {PixelFormat::Bgrx, PixelFormat::Rgbx, PixelFormat::Bgr, PixelFormat::Rgb, PixelFormat::Bgra,
                          PixelFormat::Rgba})
        pairs.push_back({f, f, RowOrder::TopDown});
    pairs.push_back({PixelFormat::Rgb, PixelFormat::Bgra, RowOrder::BottomUp});
    pairs.push_back({PixelFormat::Bgrx, PixelFormat::Rgba, RowOrder::TopDown});
    pairs.push_back({PixelFormat::Rgba, PixelFormat::Bgr, RowOrder::BottomUp});
    for (const auto& [name, call] : Calls())
        for (const Pair& pair : pairs) {
            const Picture source(pair.source, RowOrder::TopDown, 11), target(pair.target, pair.targetRows, 23);
            const std::vector<std::uint8_t> want = Reference(call, source, target);
            for (const int threads : {1, DefaultThreadCount()}) {
                const ScopedThreadCount count(threads);
                Picture s = source, t = target;
                call(s.View(), t.View(), Untouched::Source);
                ASSERT_TRUE(t.bytes == want) << name << ", formats " << int(pair.source) << " to " << int(pair.target)
                                         << ", " << threads << " threads";
                ASSERT_TRUE(s.bytes == source.bytes) << name << ": the source is read only";
            }
        }
}

// The neighbourhood effects read a source in another layout converted chunk by chunk: the bytes
// are those from a Bgrx copy of it, which they read as it lies.
TEST(ImageInto, NeighbourhoodsOfASourceInAnyLayoutAreThoseOfItsBgrxCopy) {
    const std::vector<std::pair<std::string, Call>> calls = {
        {"blur 8", PixelCall(PixelEffect::Blur, 8)},           {"blur 1", PixelCall(PixelEffect::Blur, 1)},
        {"blur 2", PixelCall(PixelEffect::Blur, 2)},           {"edges", PixelCall(PixelEffect::EdgeDetect, 1)},
        {"diagonal", PixelCall(PixelEffect::DiagonalEdge, 1)}, {"relief", PixelCall(PixelEffect::Relief, 1)},
    };
    for (const auto& [name, call] : calls)
        for (PixelFormat format : {PixelFormat::Rgb, PixelFormat::Bgr, PixelFormat::Rgbx, PixelFormat::Rgba}) {
            const Picture source(format, RowOrder::BottomUp, 31), target(PixelFormat::Bgrx, RowOrder::TopDown, 41);
            Picture bgrx(PixelFormat::Bgrx, RowOrder::TopDown, 0);
            image::Copy(Picture(source).View(), bgrx.View());
            Picture want = target;
            call(bgrx.View(), want.View(), Untouched::Target);
            for (const int threads : {1, DefaultThreadCount()}) {
                const ScopedThreadCount count(threads);
                Picture s = source, t = target;
                call(s.View(), t.View(), Untouched::Target);
                ASSERT_TRUE(t.bytes == want.bytes) << name << ", format " << int(format) << ", " << threads << " threads";
            }
        }
}

// A target that shares bytes with the source: the very same view (the call in place), the same
// bytes seen in another format, and the source moved by one row and a few bytes.
TEST(ImageInto, TargetThatSharesTheSourcesMemory) {
    for (const auto& [name, call] : Calls()) {
        for (const int shift : {-1, 0, 1}) {
            for (const PixelFormat targetFormat : {PixelFormat::Rgba, PixelFormat::Rgbx}) {
                const Picture original(PixelFormat::Bgra, RowOrder::TopDown, 5);
                Picture shared = original;
                const std::size_t sourceAt = shift < 0 ? shared.stride + 3 : 0;
                const std::size_t targetAt = shift > 0 ? shared.stride + 3 : 0;
                ImageView target = shared.View(targetAt);
                target.format = targetFormat;
                if (shift == 0 && targetFormat == PixelFormat::Rgba) target.format = PixelFormat::Bgra;
                // The reference: the two views' bytes as pictures of their own.
                Picture source = original, into = original;
                const std::vector<std::uint8_t> lead(original.bytes.begin() + sourceAt, original.bytes.end());
                std::copy(lead.begin(), lead.end(), source.bytes.begin());
                const std::vector<std::uint8_t> rest(original.bytes.begin() + targetAt, original.bytes.end());
                std::copy(rest.begin(), rest.end(), into.bytes.begin());
                into.format = target.format;
                const std::vector<std::uint8_t> want = Reference(call, source, into);

                call(shared.View(sourceAt), target, Untouched::Source);
                const std::string what = name + ", shift " + std::to_string(shift) + ", format " +
                                         std::to_string(int(target.format));
                for (int y = 0; y < kHeight; ++y)
                    ASSERT_EQ(std::memcmp(shared.bytes.data() + targetAt + y * shared.stride,
                                          want.data() + y * shared.stride, 4 * kWidth),
                              0)
                        << what << ", row " << y;
            }
        }
    }
}

}  // namespace
}  // namespace scintara::testing
