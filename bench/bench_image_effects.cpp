// The buffer effects on a caller's packed top-down RGB picture, in place: the C++ side of the
// Python module's call-overhead figures (bench/python_effects.py runs the same calls through
// the module and sets them against these rows). Each call goes through the registry's buffer
// door, as the module's calls do.
#include <cstdint>
#include <vector>

#include "image/operation_call.h"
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

using Arguments = std::vector<image::OperationArgument>;

// Runs `operation` with `arguments` (in the buffer door's order) on the picture, in place.
void RunOperation(benchmark::State& state, RgbPicture& picture, Operation operation, const Arguments& arguments) {
    RunAgainstMemcpy(state, picture.size, [&] { image::Apply(picture.View(), operation, arguments); });
}

void BM_ImageInvert(benchmark::State& state) {
    RgbPicture picture(SizeOf(state));
    RunOperation(state, picture, Operation::PaletteEffects, {double(image::PaletteEffect::Invert)});
}

void BM_ImageBlur(benchmark::State& state) {
    RgbPicture picture(SizeOf(state));
    RunOperation(state, picture, Operation::PixelEffects, {double(image::PixelEffect::Blur), 8.0});
}

void BM_ImageRotate(benchmark::State& state) {
    RgbPicture picture(SizeOf(state));
    RunOperation(state, picture, Operation::Rotate, {30.0, double(state.range(2))});
}

void BM_ImageMagnify(benchmark::State& state) {
    RgbPicture picture(SizeOf(state));
    RunOperation(state, picture, Operation::Magnify, {2.0, double(state.range(2))});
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
    Arguments arguments = {double(image::ColourEffect::GlowLens), image::Rgb{}, 5.0, image::Point{20, 300}};
    RunAgainstMemcpy(state, size, [&] {
        image::Apply(view, Operation::ColourEffects, arguments);
        float& x = std::get<image::Point>(arguments[3]).x;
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
