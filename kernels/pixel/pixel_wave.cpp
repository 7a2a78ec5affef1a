// Row wave, plain loop: every row of copy 2 takes blue, green and red of a whole row of copy 3,
// the row chosen by the wave table; the spare bytes of copy 2 are kept.
#include <cmath>

#include "kernels/pixel/pixel_kernel.h"

namespace scintara {

int WaveRowOf(float entry, int height) {
    // The table is clamped to 1..H when it is built; clamping again keeps any table safe.
    if (!(entry >= 1.0f)) return 1;
    if (static_cast<double>(entry) >= height) return height;
    return static_cast<int>(std::nearbyint(entry));
}

int WaveSourceRow(const PixelJob& job, int y) { return WaveRowOf(job.waveTable[y - 1], job.height); }

void RowWavePlain(const PixelJob& job, const PixelRect& rect) {
    for (int y = rect.y0; y <= rect.y1; ++y) {
        const std::uint8_t* s = job.source + job.Offset(rect.x0, WaveSourceRow(job, y));
        std::uint8_t* d = job.target + job.Offset(rect.x0, y);
        for (int x = rect.x0; x <= rect.x1; ++x, s += 4, d += 4)
            WriteColour(d, PixelWord{LoadPixel(s)});
    }
}

void RowWaveRegion(const RegionCopies& copies, const std::int32_t* canvasRows) {
    const auto width = static_cast<std::size_t>(copies.targetWidth);
    const std::int64_t x = copies.place.target.originX + 1;
    for (std::int32_t y = 1; y <= copies.targetHeight; ++y) {
        const std::uint8_t* s = copies.SourceAt(x, canvasRows[y - 1]);
        std::uint8_t* d = copies.TargetAt(1, y);
        // Never missing for a source that holds the footprint.
        if (s == nullptr || copies.SourceAt(x + copies.targetWidth - 1, canvasRows[y - 1]) == nullptr) continue;
        for (std::size_t i = 0; i < width; ++i, s += 4, d += 4) WriteColour(d, PixelWord{LoadPixel(s)});
    }
}

}  // namespace scintara
