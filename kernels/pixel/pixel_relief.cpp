// Relief, plain loop: a weighted difference of six neighbours, halved toward minus infinity,
// plus 50; each of blue, green and red is settled by itself and the spare byte is kept.
#include "kernels/pixel/pixel_kernel_p.h"

namespace scintara::pixel {

void ReliefPlain(const PixelJob& job, const PixelRect& rect) {
    const std::ptrdiff_t row = job.source.rowStep;
    ForEachPixel(job, rect, [&](const std::uint8_t* s, std::uint8_t* d) {
        for (int c = 0; c < 3; ++c) {
            const int weighted = s[row + c] + 2 * s[row + 4 + c] - s[-4 + c] + s[4 + c] -
                                 2 * s[-row - 4 + c] - s[-row + c];
            // Halving toward minus infinity, kept on non-negative numbers: s + D >= -1020.
            const int v = (s[c] + weighted + 1024) / 2 - 512 + 50;
            if (v > 255)
                d[c] = job.tint.Channel(c);
            else
                d[c] = static_cast<std::uint8_t>(v < 0 ? 0 : v);
        }
    });
}

}  // namespace scintara::pixel
