// Swirl: every pixel of copy 2 takes the pixel of copy 3 at its position turned about the
// centre by an angle that grows with the distance, or the tint when that source lies on or
// beyond the border.
//
// The angle depends only on the distance, so each (|dx|, |dy|) pair is computed once and used
// for up to four pixels: rows cy ± |dy| and columns cx ± |dx|.
#include <cmath>
#include <vector>

#include "kernels/pixel_kernel.h"

namespace scintara {

namespace {

// One row y of the swirl, given the cos and sin of the angle for each |dx|.
void SwirlRow(const PixelJob& job, const SwirlGeometry& g, int y, const float* cosT, const float* sinT) {
    const int w = job.width;
    const int h = job.height;
    const double dy = y - g.cy;
    std::uint8_t* d = job.target + job.Offset(1, y);
    for (int x = 1; x <= w; ++x, d += 4) {
        const int dx = x - g.cx;
        const int k = dx < 0 ? -dx : dx;
        const double c = cosT[k];
        const double s = sinT[k];
        const double sx = std::nearbyint(dx * c - dy * s + g.cx);
        const double sy = std::nearbyint(dx * s + dy * c + g.cy);
        std::uint32_t bgr = job.tint;
        if (sx > 1 && sx < w && sy > 1 && sy < h)
            bgr = LoadPixel(job.source + job.Offset(static_cast<int>(sx), static_cast<int>(sy))) & 0x00FFFFFFu;
        StorePixel(d, (LoadPixel(d) & 0xFF000000u) | bgr);
    }
}

}  // namespace

void SwirlAnglesPlain(const SwirlGeometry& g, int ady, int count, float* cosOut, float* sinOut) {
    const double dy = ady;
    for (int k = 0; k < count; ++k) {
        const double dx = k;
        const double theta = static_cast<double>(g.twist) * std::sqrt(dx * dx + dy * dy) / g.m;
        cosOut[k] = static_cast<float>(std::cos(theta));
        sinOut[k] = static_cast<float>(std::sin(theta));
    }
}

void SwirlPixels(const PixelJob& job, const PixelPaths& paths) {
    const int w = job.width;
    const int h = job.height;
    const SwirlGeometry g{w / 2, h / 2, w > h ? w : h, SwirlTwist(job.level)};
    const int maxAdx = (g.cx - 1 > w - g.cx) ? g.cx - 1 : w - g.cx;
    const int maxAdy = (g.cy - 1 > h - g.cy) ? g.cy - 1 : h - g.cy;
    std::vector<float> cosT(static_cast<std::size_t>(maxAdx) + 1), sinT(cosT.size());
    for (int ady = 0; ady <= maxAdy; ++ady) {
        paths.swirlAngles(g, ady, maxAdx + 1, cosT.data(), sinT.data());
        const int above = g.cy + ady;
        const int below = g.cy - ady;
        if (above >= 1 && above <= h) SwirlRow(job, g, above, cosT.data(), sinT.data());
        if (ady > 0 && below >= 1) SwirlRow(job, g, below, cosT.data(), sinT.data());
    }
}

}  // namespace scintara
