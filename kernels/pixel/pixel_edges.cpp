// Edge detection and diagonal edge, plain loops over blue, green and red; the spare byte of
// copy 2 is kept.
#include <initializer_list>

#include "kernels/pixel/pixel_kernel_p.h"

namespace scintara::pixel {

namespace {

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

void EdgeDetectPlain(const PixelJob& job, const PixelRect& rect) {
    const std::ptrdiff_t row = job.source.rowStep;
    ForEachPixel(job, rect, [&](const std::uint8_t* s, std::uint8_t* d) {
        for (int c = 0; c < 3; ++c) {
            int neighbours = 0;
            for (std::ptrdiff_t dy : {-row, std::ptrdiff_t{0}, row})
                for (std::ptrdiff_t dx : {-4, 0, 4}) neighbours += s[dy + dx + c];
            // The 3 x 3 loop also added the centre, so it is taken out to leave the eight
            // neighbours.
            neighbours -= s[c];
            // An even area cancels to the tint alone. The sum can run from -2040 to 2295, so it is
            // clamped before the narrowing cast, which would wrap.
            d[c] = static_cast<std::uint8_t>(Clamp255(8 * s[c] - neighbours + job.tint.Channel(c)));
        }
    });
}

void DiagonalEdgePlain(const PixelJob& job, const PixelRect& rect) {
    const std::ptrdiff_t upRight = job.source.rowStep + 4;
    ForEachPixel(job, rect, [&](const std::uint8_t* s, std::uint8_t* d) {
        for (int c = 0; c < 3; ++c) {
            // The tint comes off before the sign is dropped, so direction matters: with tint 5, 30
            // against 10 gives 15, but 10 against 30 gives 25.
            int v = s[c] - s[upRight + c] - job.tint.Channel(c);
            if (v < 0) v = -v;
            // The magnitude can reach 510 (0 - 255 - 255), hence the upper limit.
            d[c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
        }
    });
}

}  // namespace scintara::pixel
