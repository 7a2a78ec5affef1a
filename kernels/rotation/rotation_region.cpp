// The source rectangle that a rectangle of a rotation reads.
#include <algorithm>
#include <cmath>

#include "kernels/rotation/rotation_paths_p.h"

namespace scintara::rotation {

CanvasRect RotateFootprint(std::int32_t canvasWidth, std::int32_t canvasHeight, std::uint32_t PosX,
                           std::uint32_t PosY, std::uintptr_t Extra, const CanvasRect& wanted) {
    RotateFrame f;
    SetTurn(f, PosX, PosY, Extra, canvasHeight);
    // u and v are affine in x and y, so their extremes over the rectangle lie at its corners;
    // two pixels more cover rounding, the bilinear neighbours and the arithmetic's error.
    double lowU = HUGE_VAL, highU = -HUGE_VAL, lowV = HUGE_VAL, highV = -HUGE_VAL;
    for (const std::int64_t x : {wanted.x0, wanted.x1})
        for (const std::int64_t y : {wanted.y0, wanted.y1}) {
            const double dx = static_cast<double>(x) - static_cast<double>(f.cx);
            const double dy = static_cast<double>(y) - static_cast<double>(f.cy);
            const double u = (dx * f.cosT - dy * f.sinT) + f.cx;
            const double v = (dx * f.sinT + dy * f.cosT) + f.cy;
            lowU = std::min(lowU, u), highU = std::max(highU, u);
            lowV = std::min(lowV, v), highV = std::max(highV, v);
        }
    if (!(lowU == lowU && lowV == lowV && highU == highU && highV == highV)) return {1, 0, 1, 0};
    const auto clip = [](double value, std::int32_t size) {
        return static_cast<std::int64_t>(std::clamp(value, 0.0, static_cast<double>(size) + 1.0));
    };
    const CanvasRect read{std::max<std::int64_t>(1, clip(std::floor(lowU) - 2, canvasWidth)),
                          std::min<std::int64_t>(canvasWidth, clip(std::ceil(highU) + 2, canvasWidth)),
                          std::max<std::int64_t>(1, clip(std::floor(lowV) - 2, canvasHeight)),
                          std::min<std::int64_t>(canvasHeight, clip(std::ceil(highV) + 2, canvasHeight))};
    if (read.Empty()) return {1, 0, 1, 0};
    return read;
}

}  // namespace scintara::rotation
