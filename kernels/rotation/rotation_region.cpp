// One rectangle of a rotation: the whole canvas's arithmetic, pixel by pixel, over a target
// copy that is one rectangle of it and a source copy that holds what that rectangle reads.
#include <algorithm>
#include <cmath>

#include "kernels/bands.h"
#include "kernels/rotation/rotation_paths.h"

namespace scintara {

namespace {

// The turn in canvas coordinates; the frame's width and height are the canvas's, which the
// samplers test their positions against.
RotateFrame CanvasFrame(const CanvasPlace& place, std::uint32_t PosX, std::uint32_t PosY, std::uintptr_t Extra) {
    RotateFrame frame;
    frame.width = place.width;
    frame.height = place.height;
    SetTurn(frame, PosX, PosY, Extra, place.height);
    return frame;
}

// u and v of canvas pixel (x, y), with the operations of SourceU and SourceV.
void SourcePosition(const RotateFrame& f, std::int64_t x, std::int64_t y, double& u, double& v) {
    const double dx = static_cast<double>(x) - static_cast<double>(f.cx);
    const double dy = static_cast<double>(y) - static_cast<double>(f.cy);
    u = (dx * f.cosT - dy * f.sinT) + f.cx;
    v = (dx * f.sinT + dy * f.cosT) + f.cy;
}

// The source pixels of one target pixel: its nearest pixel, or the base of its 2 x 2 block;
// false for the tint.
bool NearestSource(const RotateFrame& f, double u, double v, std::int64_t& sx, std::int64_t& sy) {
    const double x = sampling::Nearest(u), y = sampling::Nearest(v);
    if (!(x >= 1 && x <= f.width && y >= 1 && y <= f.height)) return false;
    sx = static_cast<std::int64_t>(x);
    sy = static_cast<std::int64_t>(y);
    return true;
}

bool SmoothBase(const RotateFrame& f, double u, double v, std::int64_t& ix, std::int64_t& iy, float& fx, float& fy) {
    const float uf = sampling::ToFloat32(u);
    const float vf = sampling::ToFloat32(v);
    const double x = sampling::Nearest(static_cast<double>(uf) - 0.5);
    const double y = sampling::Nearest(static_cast<double>(vf) - 0.5);
    if (!(x >= 1 && x < f.width && y >= 1 && y < f.height)) return false;
    fx = static_cast<float>(uf - x);
    fy = static_cast<float>(vf - y);
    ix = static_cast<std::int64_t>(x);
    iy = static_cast<std::int64_t>(y);
    return true;
}

std::uint32_t RegionSample(const RegionCopies& copies, const RotateFrame& f, bool smooth, std::int64_t x, std::int64_t y) {
    double u, v;
    SourcePosition(f, x, y, u, v);
    std::int64_t sx, sy;
    if (!smooth) {
        const std::uint8_t* s = NearestSource(f, u, v, sx, sy) ? copies.SourceAt(sx, sy) : nullptr;
        if (s == nullptr) return f.tint;
        std::uint32_t word;
        std::memcpy(&word, s, 4);
        return word;
    }
    float fx, fy;
    if (!SmoothBase(f, u, v, sx, sy, fx, fy)) return f.tint;
    const std::uint8_t* low = copies.SourceAt(sx, sy);
    const std::uint8_t* high = copies.SourceAt(sx, sy + 1);
    if (low == nullptr || high == nullptr || copies.SourceAt(sx + 1, sy + 1) == nullptr || copies.SourceAt(sx + 1, sy) == nullptr)
        return f.tint;
    return sampling::BlendPixel(low, high, fx, fy);
}

}  // namespace

void RotateRegion(const RegionCopies& copies, bool smooth, std::int32_t tint, std::uint32_t PosX,
                  std::uint32_t PosY, std::uintptr_t Extra) {
    RotateFrame f = CanvasFrame(copies.place, PosX, PosY, Extra);
    f.tint = ColourValue::FromWord(tint).ToPixel().bits;
    const CopyPlace& at = copies.place.target;
    ForEachFineBand(copies.targetHeight, static_cast<std::size_t>(copies.targetWidth), smooth ? kBandPixels : kCheapBandPixels,
                    [&](int first, int last) {
                        for (int y = first + 1; y <= last; ++y) {
                            std::uint8_t* out = copies.TargetAt(1, y);
                            for (int x = 1; x <= copies.targetWidth; ++x, out += 4)
                                WriteColour(out, PixelWord{RegionSample(copies, f, smooth, x + at.originX, y + at.originY)});
                        }
                    });
}

CanvasRect RotateFootprint(std::int32_t canvasWidth, std::int32_t canvasHeight, std::uint32_t PosX,
                           std::uint32_t PosY, std::uintptr_t Extra, const CanvasRect& wanted) {
    const RotateFrame f = CanvasFrame(CanvasPlace{canvasWidth, canvasHeight, {}, {}}, PosX, PosY, Extra);
    // u and v are affine in x and y, so their extremes over the rectangle lie at its corners;
    // two pixels more cover rounding, the bilinear neighbours and the arithmetic's error.
    double lowU = HUGE_VAL, highU = -HUGE_VAL, lowV = HUGE_VAL, highV = -HUGE_VAL;
    for (const std::int64_t x : {wanted.x0, wanted.x1})
        for (const std::int64_t y : {wanted.y0, wanted.y1}) {
            double u, v;
            SourcePosition(f, x, y, u, v);
            lowU = std::min(lowU, u), highU = std::max(highU, u);
            lowV = std::min(lowV, v), highV = std::max(highV, v);
        }
    const auto clip = [](double value, std::int64_t size) {
        return static_cast<std::int64_t>(std::clamp(value, 0.0, static_cast<double>(size) + 1.0));
    };
    CanvasRect read{std::max<std::int64_t>(1, clip(std::floor(lowU) - 2, canvasWidth)),
                    std::min<std::int64_t>(canvasWidth, clip(std::ceil(highU) + 2, canvasWidth)),
                    std::max<std::int64_t>(1, clip(std::floor(lowV) - 2, canvasHeight)),
                    std::min<std::int64_t>(canvasHeight, clip(std::ceil(highV) + 2, canvasHeight))};
    if (!(lowU == lowU && lowV == lowV) || read.x0 > read.x1 || read.y0 > read.y1) return {1, 0, 1, 0};
    return read;
}

}  // namespace scintara
