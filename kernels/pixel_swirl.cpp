// Swirl: every pixel of copy 2 takes the pixel of copy 3 at its position turned about the
// centre by an angle that grows with the distance, or the tint when that source lies on or
// beyond the border.
//
// The angle depends only on the distance, so each (|dx|, |dy|) pair is computed once and used
// for up to four pixels: rows cy ± |dy| and columns cx ± |dx|. The rows go in bands of
// mirrored row pairs, and each band in tiles of columns, so that the turned sources of a tile
// stay close together in memory.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernels/pixel_kernel.h"

namespace scintara {

namespace {

constexpr int kBandRows = 16;
constexpr int kTileColumns = 64;
constexpr std::size_t kAngleTableEntries = 1 << 16;

}  // namespace

void SwirlRowPlain(const PixelJob& job, const SwirlGeometry& g, int y, int x0, int x1, const float* cosT,
                   const float* sinT) {
    const int w = job.width;
    const int h = job.height;
    const double dy = y - g.cy;
    std::uint8_t* d = job.target + job.Offset(x0, y);
    for (int x = x0; x <= x1; ++x, d += 4) {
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

void SwirlAnglesPlainOne(const SwirlGeometry& g, int ady, int k, float* cosOut, float* sinOut) {
    const double dx = k;
    const double dy = ady;
    const double theta = static_cast<double>(g.twist) * std::sqrt(dx * dx + dy * dy) / g.m;
    cosOut[k] = static_cast<float>(std::cos(theta));
    sinOut[k] = static_cast<float>(std::sin(theta));
}

void SwirlAnglesPlain(const SwirlGeometry& g, int ady, int count, float* cosOut, float* sinOut) {
    for (int k = 0; k < count; ++k) SwirlAnglesPlainOne(g, ady, k, cosOut, sinOut);
}

void SwirlPixels(const PixelJob& job, const PixelPaths& paths) {
    const int w = job.width;
    const int h = job.height;
    const SwirlGeometry g{w / 2, h / 2, w > h ? w : h, SwirlTwist(job.level)};
    const int maxAdx = (g.cx - 1 > w - g.cx) ? g.cx - 1 : w - g.cx;
    const int maxAdy = (g.cy - 1 > h - g.cy) ? g.cy - 1 : h - g.cy;
    const std::size_t stride = static_cast<std::size_t>(maxAdx) + 1;
    const int bandRows = static_cast<int>(std::clamp<std::size_t>(kAngleTableEntries / stride, 1, kBandRows));
    std::vector<float> cosT(stride * static_cast<std::size_t>(bandRows)), sinT(cosT.size());
    for (int band = 0; band <= maxAdy; band += bandRows) {
        const int rows = std::min(bandRows, maxAdy - band + 1);
        for (int i = 0; i < rows; ++i)
            paths.swirlAngles(g, band + i, maxAdx + 1, cosT.data() + i * stride, sinT.data() + i * stride);
        for (int x0 = 1; x0 <= w; x0 += kTileColumns) {
            const int x1 = std::min(w, x0 + kTileColumns - 1);
            for (int i = 0; i < rows; ++i) {
                const int above = g.cy + band + i;
                if (above >= 1 && above <= h)
                    paths.swirlRow(job, g, above, x0, x1, cosT.data() + i * stride, sinT.data() + i * stride);
            }
            for (int i = 0; i < rows; ++i) {
                const int below = g.cy - band - i;
                if (band + i > 0 && below >= 1)
                    paths.swirlRow(job, g, below, x0, x1, cosT.data() + i * stride, sinT.data() + i * stride);
            }
        }
    }
}

}  // namespace scintara
