// The buffer effects from a caller's picture into a separate one that starts as it
// (Untouched::Source, as the Python module's calls into a new array or out= run), against
// image::Copy followed by the call: the target taken in the effect's own bands against a pass of
// its own. Rows: (width, height, case), the case's effect and pixel format in the label.
#include <cstdint>
#include <vector>

#include "image/operation_call.h"
#include "memcpy_baseline.h"

namespace scintara::bench {
namespace {

using Arguments = std::vector<image::OperationArgument>;

struct IntoCase {
    const char* label;
    image::PixelFormat format;
    Operation operation;
    Arguments arguments;
};

const std::vector<IntoCase>& Cases() {
    using image::PixelFormat;
    static const std::vector<IntoCase> cases = {
        {"invert RGB", PixelFormat::Rgb, Operation::PaletteEffects, {double(image::PaletteEffect::Invert)}},
        {"invert RGBX", PixelFormat::Rgbx, Operation::PaletteEffects, {double(image::PaletteEffect::Invert)}},
        {"invert RGBA", PixelFormat::Rgba, Operation::PaletteEffects, {double(image::PaletteEffect::Invert)}},
        {"blur 8 RGB", PixelFormat::Rgb, Operation::PixelEffects, {double(image::PixelEffect::Blur), 8.0}},
        {"blur 8 RGBX", PixelFormat::Rgbx, Operation::PixelEffects, {double(image::PixelEffect::Blur), 8.0}},
        {"rotate 30 RGBX", PixelFormat::Rgbx, Operation::Rotate, {30.0, 0.0}},
        {"rotate 30 smooth RGBX", PixelFormat::Rgbx, Operation::Rotate, {30.0, 1.0}},
        {"zoom 2 RGBX", PixelFormat::Rgbx, Operation::Magnify, {2.0, 0.0}},
        {"zoom 2 smooth RGBX", PixelFormat::Rgbx, Operation::Magnify, {2.0, 1.0}},
    };
    return cases;
}

// A varied picture and a separate target of the same size and format, rows top-down and packed.
struct PicturePair {
    PicturePair(PictureSize size, image::PixelFormat format)
        : size(size), format(format), rowBytes(image::BytesPerPixel(format) * static_cast<std::size_t>(size.width)),
          source(rowBytes * static_cast<std::size_t>(size.height)), target(source.size()) {
        for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7 + i / 1000);
    }
    image::ConstImageView Source() const { return {source.data(), size.width, size.height, rowBytes, format}; }
    image::ImageView Target() { return {target.data(), size.width, size.height, rowBytes, format}; }

    PictureSize size;
    image::PixelFormat format;
    std::size_t rowBytes;
    std::vector<std::uint8_t> source, target;
};

void BM_ImageIntoTarget(benchmark::State& state) {
    const IntoCase& c = Cases()[static_cast<std::size_t>(state.range(2))];
    PicturePair pictures(SizeOf(state), c.format);
    state.SetLabel(c.label);
    RunAgainstMemcpy(state, pictures.size, [&] {
        image::Apply(pictures.Source(), pictures.Target(), c.operation, c.arguments, image::Untouched::Source);
    });
}

void BM_ImageCopyThenCall(benchmark::State& state) {
    const IntoCase& c = Cases()[static_cast<std::size_t>(state.range(2))];
    PicturePair pictures(SizeOf(state), c.format);
    state.SetLabel(c.label);
    RunAgainstMemcpy(state, pictures.size, [&] {
        image::Copy(pictures.Source(), pictures.Target());
        image::Apply(pictures.Source(), pictures.Target(), c.operation, c.arguments);
    });
}

void IntoCases(benchmark::internal::Benchmark* b) {
    for (std::size_t i = 0; i < Cases().size(); ++i) b->Args({4000, 3000, static_cast<std::int64_t>(i)});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ImageIntoTarget)->Apply(IntoCases);
BENCHMARK(BM_ImageCopyThenCall)->Apply(IntoCases);

}  // namespace
}  // namespace scintara::bench
