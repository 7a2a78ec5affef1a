// Row wave, plain loop: every row of copy 2 takes blue, green and red of a whole row of copy 3,
// the row chosen by the wave table; the spare bytes of copy 2 are kept.
#include <cmath>

#include "kernels/pixel/pixel_kernel_p.h"

namespace scintara::pixel {

int WaveRowOf(float entry, int height) {
    // The table is clamped to 1..H when it is built; clamping again keeps any table safe.
    if (!(entry >= 1.0f)) return 1;
    if (static_cast<double>(entry) >= height) return height;
    return static_cast<int>(std::nearbyint(entry));
}

int WaveSourceRow(const PixelJob& job, int y) { return WaveRowOf(job.waveTable[y - job.waveFirstRow], job.height); }

void RowWavePlain(const PixelJob& job, const PixelRect& rect) {
    for (std::int64_t y = rect.y0; y <= rect.y1; ++y) {
        const std::uint8_t* s = job.SourceAt(rect.x0, WaveSourceRow(job, static_cast<int>(y)));
        std::uint8_t* d = job.TargetAt(rect.x0, y);
        for (std::int64_t x = rect.x0; x <= rect.x1; ++x, s += 4, d += 4)
            WriteColour(d, PixelWord{LoadPixel(s)});
    }
}

}  // namespace scintara::pixel
