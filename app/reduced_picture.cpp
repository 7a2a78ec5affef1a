#include "app/reduced_picture.h"

#include <algorithm>

#include "kernels/bands_p.h"

namespace scintara::studio {

namespace {

// Pixels of 2 x 2 blocks averaged, rounded halves up: blue and red, then green and the fourth
// byte, side by side in 16-bit lanes of one word (four bytes sum to below 2^16).
constexpr std::uint32_t kLanes = 0x00FF00FFu;
constexpr std::uint32_t kHalf = 0x00020002u;

std::uint32_t Average(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    const std::uint32_t low = (a & kLanes) + (b & kLanes) + (c & kLanes) + (d & kLanes) + kHalf;
    const std::uint32_t high = (a >> 8 & kLanes) + (b >> 8 & kLanes) + (c >> 8 & kLanes) + (d >> 8 & kLanes) + kHalf;
    return 0xFF000000u | (low >> 2 & kLanes) | (high >> 2 & kLanes) << 8;
}

// The picture of width x height pixels at `pixels` (rows `stride` words apart) halved: the last
// column and row of an odd size stand in for the missing ones, so their blocks average what
// is there.
QImage Halved(const std::uint32_t* pixels, int width, int height, std::size_t stride) {
    const int outWidth = (width + 1) / 2, outHeight = (height + 1) / 2;
    QImage half(outWidth, outHeight, QImage::Format_RGB32);
    if (half.isNull()) return half;
    ForEachBand(outHeight, static_cast<std::size_t>(width) * 2, kCheapBandPixels, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const std::uint32_t* top = pixels + static_cast<std::size_t>(2 * y) * stride;
            const std::uint32_t* bottom = 2 * y + 1 < height ? top + stride : top;
            auto* out = reinterpret_cast<std::uint32_t*>(half.scanLine(y));
            const int pairs = width / 2;
            for (int x = 0; x < pairs; ++x) out[x] = Average(top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]);
            if (pairs < outWidth) out[pairs] = Average(top[width - 1], top[width - 1], bottom[width - 1], bottom[width - 1]);
        }
    });
    return half;
}

}  // namespace

int ReductionFor(double zoom) {
    int factor = 1;
    while (zoom * factor * 2 < 1 && factor < kMaxReduction) factor *= 2;
    return factor;
}

QImage Reduced(const rt::Bitmap& image, int factor) {
    if (factor < 2)
        return QImage(reinterpret_cast<const uchar*>(image.Data()), image.Width(), image.Height(), image.Width() * 4,
                      QImage::Format_RGB32)
            .copy();
    QImage reduced = Halved(image.Data(), image.Width(), image.Height(), static_cast<std::size_t>(image.Width()));
    for (int done = 2; done * 2 <= std::min(factor, kMaxReduction) && !reduced.isNull(); done *= 2)
        reduced = Halved(reinterpret_cast<const std::uint32_t*>(reduced.constBits()), reduced.width(), reduced.height(),
                         static_cast<std::size_t>(reduced.bytesPerLine() / 4));
    return reduced;
}

}  // namespace scintara::studio
