// Halo and the four streaks: C blended into the neighbourhood of every pixel equal to C, in
// place, scanning rows upward and columns rightward, so pixels ahead of the scan that become C
// spread it again.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernels/bands_p.h"
#include "kernels/channel_p.h"
#include "kernels/colour/colour_modes_p.h"

namespace scintara::colour {

std::int64_t NeighbourhoodSize(std::int32_t level) {
    const std::uint32_t half = (static_cast<std::uint32_t>(level) + 2u) >> 1;
    return half == 5 ? 4 : half;
}

bool BlendsCanMakeC(bool halo, std::int64_t n) {
    if (n < 1) return false;  // nothing is blended
    if (n > 16) return true;  // the factors have long fallen below one half
    // The factors as the kernel forms them: the halo's for d = 1..n (its centre is C itself),
    // a streak's from the far end in.
    float f = kBlendStart;
    for (std::int64_t k = 1; k <= n; ++k) {
        f = halo ? static_cast<float>(kBlendStart - static_cast<double>(kBlendStep) * static_cast<double>(n - k))
                 : static_cast<float>(static_cast<double>(f) - kBlendStep);
        if (!(f > 0.5f && f <= 1.0f)) return true;
    }
    return false;
}

namespace {

// f·v + (1 − f)·c in double precision, rounded, then clamped to 0..255 (results below 0 come
// from factors below 0, when n is 10 or more).
std::uint8_t BlendChannel(std::uint8_t v, float f, std::uint8_t c) {
    const double factor = f;
    return RoundToByte(factor * v + (1.0 - factor) * c);
}

void Blend(std::uint8_t* pixel, float f, const PaintColour& tint) {
    pixel[0] = BlendChannel(pixel[0], f, tint.blue);
    pixel[1] = BlendChannel(pixel[1], f, tint.green);
    pixel[2] = BlendChannel(pixel[2], f, tint.red);
}

// The scanned range of a streak in direction (stepX, stepY): every pixel whose n neighbours
// in that direction lie inside the picture.
struct ScanRange {
    std::int64_t firstX, lastX, firstY, lastY;
};

ScanRange StreakRange(const WorkingCopy& copy, std::int64_t n, int stepX, int stepY) {
    ScanRange range{1, copy.width, 1, copy.height};
    if (stepX > 0) range.lastX -= n;
    if (stepX < 0) range.firstX += n;
    if (stepY > 0) range.lastY -= n;
    if (stepY < 0) range.firstY += n;
    return range;
}

// For each matching pixel of `range` in scan order, the neighbours at distance k = n down to 1
// in direction (stepX, stepY); the factor starts at PosX and loses PosY before each neighbour.
void StreakOver(const ColourCall& call, const ScanRange& range, std::int64_t n, int stepX, int stepY) {
    for (std::int64_t y = range.firstY; y <= range.lastY; ++y) {
        for (std::int64_t x = range.firstX; x <= range.lastX; ++x) {
            if (!call.tint.Matches(call.copy.At(x, y))) continue;
            float f = call.posX;
            for (std::int64_t k = n; k >= 1; --k) {
                f = static_cast<float>(static_cast<double>(f) - call.posY);
                Blend(call.copy.At(x + k * stepX, y + k * stepY), f, call.tint);
            }
        }
    }
}

// A streak reads and writes only along its own row (left, right) or column (up, down), and
// visits each of them in the same order within a band as in the whole scan, so bands of rows
// or of columns give the same bytes.
void Streak(const ColourCall& call, int stepX, int stepY) {
    const std::int64_t n = NeighbourhoodSize(call.level);
    const ScanRange range = StreakRange(call.copy, n, stepX, stepY);
    if (range.firstX > range.lastX || range.firstY > range.lastY) return;
    const bool alongRows = stepY == 0;
    const std::int64_t lines = alongRows ? range.lastY - range.firstY + 1 : range.lastX - range.firstX + 1;
    const std::int64_t lineLength = alongRows ? range.lastX - range.firstX + 1 : range.lastY - range.firstY + 1;
    ForEachBand(static_cast<int>(lines), static_cast<std::size_t>(lineLength), kCheapBandPixels, [&](int first, int last) {
        ScanRange band = range;
        if (alongRows) {
            band.firstY = range.firstY + first;
            band.lastY = range.firstY + last - 1;
        } else {
            band.firstX = range.firstX + first;
            band.lastX = range.firstX + last - 1;
        }
        StreakOver(call, band, n, stepX, stepY);
    });
}

}  // namespace

// The halo visits rows n + 1 .. H - n, columns n + 1 .. W - n, in scan order. A row that no
// earlier halo reached still holds the bytes it had before the call, so whether it holds a
// match can be found beforehand, for all rows at once; the scan in order then skips the rows
// that had none and that no halo has reached since (a halo at row y reaches rows up to y + n).
void Halo(const ColourCall& call) {
    const std::int64_t n = NeighbourhoodSize(call.level);
    const WorkingCopy& copy = call.copy;
    const std::int64_t firstRow = n + 1, lastRow = copy.height - n;
    const std::int64_t firstColumn = n + 1, lastColumn = copy.width - n;
    if (firstRow > lastRow || firstColumn > lastColumn) return;
    const std::size_t rowPixels = static_cast<std::size_t>(lastColumn - firstColumn + 1);
    std::vector<char> hadMatch(static_cast<std::size_t>(lastRow - firstRow + 1));
    ForEachBand(static_cast<int>(hadMatch.size()), rowPixels, kCheapBandPixels, [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            const std::uint8_t* pixel = copy.At(firstColumn, firstRow + i);
            const std::uint8_t* end = pixel + 4 * rowPixels;
            while (pixel != end && !call.tint.Matches(pixel)) pixel += 4;
            hadMatch[static_cast<std::size_t>(i)] = pixel != end;
        }
    });
    std::int64_t reachedRow = 0;  // the highest row a halo so far has blended
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
        if (y > reachedRow && !hadMatch[static_cast<std::size_t>(y - firstRow)]) continue;
        for (std::int64_t x = firstColumn; x <= lastColumn; ++x) {
            if (!call.tint.Matches(copy.At(x, y))) continue;
            reachedRow = y + n;
            for (std::int64_t dy = -n; dy <= n; ++dy) {
                for (std::int64_t dx = -n; dx <= n; ++dx) {
                    const std::int64_t d = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
                    const auto f = static_cast<float>(
                        call.posX - static_cast<double>(call.posY) * static_cast<double>(n - d));
                    Blend(copy.At(x + dx, y + dy), f, call.tint);
                }
            }
        }
    }
}

void StreakUp(const ColourCall& call) { Streak(call, 0, 1); }
void StreakDown(const ColourCall& call) { Streak(call, 0, -1); }
void StreakLeft(const ColourCall& call) { Streak(call, -1, 0); }
void StreakRight(const ColourCall& call) { Streak(call, 1, 0); }

}  // namespace scintara::colour
