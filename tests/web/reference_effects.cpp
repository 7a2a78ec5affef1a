// The native side of the web tests: one buffer-effect call on an RGBA file, as scintara.js makes
// it in the browser, with every argument already a number.
//   scintara_web_reference IN OUT WIDTH HEIGHT palette MODE AMOUNT INCREMENTAL
//                                              colour  MODE COLOUR AMOUNT HAS_CENTRE X Y SEED
//                                              pixel   MODE AMOUNT COLOUR
//                                              rotate  DEGREES ANTIALIAS OUTSIDE HAS_CENTRE X Y
//                                              magnify FACTOR ANTIALIAS OUTSIDE HAS_CENTRE X Y
// COLOUR and OUTSIDE are colour values 0x00BBGGRR in decimal. A refused call prints the
// engine's message on standard output and exits with 3; OUT is then not written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "image/effects.h"

namespace fx = scintara::image;

namespace {

int Whole(const char* text) { return static_cast<int>(std::strtoll(text, nullptr, 10)); }
float Single(const char* text) { return static_cast<float>(std::strtod(text, nullptr)); }
fx::Rgb Colour(const char* text) { return fx::Rgb::FromColourValue(Whole(text)); }
std::optional<fx::Point> Centre(char** at) {
    if (Whole(at[0]) == 0) return std::nullopt;
    return fx::Point{Single(at[1]), Single(at[2])};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s IN OUT WIDTH HEIGHT CALL NUMBERS...\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::uint8_t> pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int width = Whole(argv[3]), height = Whole(argv[4]);
    if (pixels.size() != 4u * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        std::fprintf(stderr, "%s: not %d x %d RGBA pixels\n", argv[1], width, height);
        return 2;
    }
    const fx::ImageView view(pixels.data(), width, height, 4u * static_cast<std::size_t>(width), fx::PixelFormat::Rgba);
    const std::string call = argv[5];
    char** a = argv + 6;
    const int count = argc - 6;
    try {
        if (call == "palette" && count == 3) {
            const auto effect = static_cast<fx::PaletteEffect>(Whole(a[0]));
            if (Whole(a[2]))
                fx::ApplyIncremental(view, effect, Whole(a[1]));
            else
                fx::Apply(view, effect, Whole(a[1]));
        } else if (call == "colour" && count == 7) {
            fx::Apply(view, static_cast<fx::ColourEffect>(Whole(a[0])), Colour(a[1]), Whole(a[2]), Centre(a + 3),
                      static_cast<std::uint32_t>(std::strtoull(a[6], nullptr, 10)));
        } else if (call == "pixel" && count == 3) {
            fx::Apply(view, view, static_cast<fx::PixelEffect>(Whole(a[0])), Whole(a[1]), Colour(a[2]));
        } else if (call == "rotate" && count == 6) {
            fx::Rotate(view, view, Whole(a[0]), Whole(a[1]) != 0, Colour(a[2]), Centre(a + 3));
        } else if (call == "magnify" && count == 6) {
            fx::Magnify(view, view, Single(a[0]), Whole(a[1]) != 0, Colour(a[2]), Centre(a + 3));
        } else {
            std::fprintf(stderr, "unknown call or wrong count of numbers: %s\n", call.c_str());
            return 2;
        }
    } catch (const fx::ImageError& error) {
        std::printf("%s\n", error.what());
        return 3;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    return out ? 0 : 1;
}
