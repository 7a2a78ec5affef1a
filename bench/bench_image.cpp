// The buffer effects on a program's own picture, beside a plain memcpy of one copy: what the
// working store (its allocation and the conversion in and out) adds to a kernel. The same
// kernels alone are the Pal/, Pixel/ and Rotate/ rows.
#include <cstdint>
#include <string>
#include <vector>

#include "image/effects.h"
#include "memcpy_baseline.h"

namespace scintara::bench {
namespace {

// A caller's picture in one layout, in hashed colours.
struct Layout {
    const char* name;
    image::PixelFormat format;
    image::RowOrder rows;
};

const Layout kLayouts[] = {
    {"bgrx_bottom_up", image::PixelFormat::Bgrx, image::RowOrder::BottomUp},
    {"rgbx_top_down", image::PixelFormat::Rgbx, image::RowOrder::TopDown},
    {"rgb_top_down", image::PixelFormat::Rgb, image::RowOrder::TopDown},
};

struct Effect {
    const char* name;
    void (*run)(image::ImageView picture);
};

const Effect kEffects[] = {
    {"invert", [](image::ImageView p) { image::Apply(p, image::PaletteEffect::Invert); }},
    {"glow_lens", [](image::ImageView p) { image::Apply(p, image::ColourEffect::GlowLens, {}, 5); }},
    {"blur_8", [](image::ImageView p) { image::Apply(p, p, image::PixelEffect::Blur, 8); }},
    {"rotate_smooth_30", [](image::ImageView p) { image::Rotate(p, p, 30, true); }},
    {"magnify_2", [](image::ImageView p) { image::Magnify(p, p, 2.0f); }},
};

void BM_Image(benchmark::State& state, const Effect* effect, const Layout* layout) {
    const PictureSize size = SizeOf(state);
    const std::size_t stride = image::BytesPerPixel(layout->format) * static_cast<std::size_t>(size.width);
    std::vector<std::uint8_t> bytes(stride * static_cast<std::size_t>(size.height));
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    const image::ImageView picture(bytes.data(), size.width, size.height, stride, layout->format, layout->rows);
    RunAgainstMemcpy(state, size, [&] { effect->run(picture); });
}

// Rows "Image/<effect>/<layout>/W/H".
int RegisterAll() {
    for (const Effect& effect : kEffects)
        for (const Layout& layout : kLayouts) {
            const std::string name = std::string("Image/") + effect.name + '/' + layout.name;
            benchmark::RegisterBenchmark(name.c_str(), BM_Image, &effect, &layout)->Apply(PictureSizes);
        }
    return 0;
}

const int kRegistered = RegisterAll();

}  // namespace
}  // namespace scintara::bench
