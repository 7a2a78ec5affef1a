// The buffer effects on a caller's packed top-down RGB picture, in place: the C++ side of the
// Python module's call-overhead figures (bench/python_effects.py runs the same calls through
// the module and sets them against these rows).
#include <cstdint>
#include <vector>

#include "image/effects.h"
#include "memcpy_baseline.h"

namespace scintara::bench {
namespace {

// A varied RGB picture, three bytes a pixel, rows top-down and packed, as numpy keeps one.
struct RgbPicture {
    explicit RgbPicture(PictureSize size) : size(size), bytes(size.Pixels() * 3) {
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 1000);
    }
    image::ImageView View() {
        return {bytes.data(), size.width, size.height, 3u * static_cast<std::size_t>(size.width), image::PixelFormat::Rgb};
    }
    PictureSize size;
    std::vector<std::uint8_t> bytes;
};

void BM_ImageInvert(benchmark::State& state) {
    RgbPicture picture(SizeOf(state));
    RunAgainstMemcpy(state, picture.size, [&] { image::Apply(picture.View(), image::PaletteEffect::Invert); });
}

void BM_ImageBlur(benchmark::State& state) {
    RgbPicture picture(SizeOf(state));
    RunAgainstMemcpy(state, picture.size, [&] {
        image::Apply(picture.View(), picture.View(), image::PixelEffect::Blur, 8);
    });
}

void BM_ImageRotate(benchmark::State& state) {
    RgbPicture picture(SizeOf(state));
    const bool smooth = state.range(2) != 0;
    RunAgainstMemcpy(state, picture.size, [&] { image::Rotate(picture.View(), picture.View(), 30, smooth); });
}

void BM_ImageMagnify(benchmark::State& state) {
    RgbPicture picture(SizeOf(state));
    const bool smooth = state.range(2) != 0;
    RunAgainstMemcpy(state, picture.size, [&] { image::Magnify(picture.View(), picture.View(), 2.0f, smooth); });
}

// The viewer's glow lens on an RGBA picture, as the WebAssembly
// module runs it for every pointer move of the web page (bench/web_lens.mjs sets its figures
// against this row, run with SCINTARA_THREADS=1).
void BM_ImageGlowLensRgba(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    std::vector<std::uint8_t> bytes(size.Pixels() * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 1000);
    const image::ImageView view(bytes.data(), size.width, size.height, 4u * static_cast<std::size_t>(size.width),
                                image::PixelFormat::Rgba);
    float x = 20;
    RunAgainstMemcpy(state, size, [&] {
        image::Apply(view, image::ColourEffect::GlowLens, {}, 5, image::Point{x, 300});
        x = x < 440 ? x + 29 : 20;
    });
}

// Nearest (0) and smooth (1) sampling at each picture size.
void SamplingSizes(benchmark::internal::Benchmark* b) {
    for (int smooth : {0, 1}) b->Args({476, 650, smooth})->Args({4000, 3000, smooth});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ImageGlowLensRgba)->Apply(PictureSizes);
BENCHMARK(BM_ImageInvert)->Apply(PictureSizes);
BENCHMARK(BM_ImageBlur)->Apply(PictureSizes);
BENCHMARK(BM_ImageRotate)->Apply(SamplingSizes);
BENCHMARK(BM_ImageMagnify)->Apply(SamplingSizes);

}  // namespace
}  // namespace scintara::bench
