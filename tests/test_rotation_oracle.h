// A slow, independent statement of the rotation's arithmetic, for the rotation tests: one
// pixel at a time, written from the definition and sharing no code with the kernel.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace scintara::testing {

struct RotationCase {
    int width, height;
    bool smooth;
    std::int32_t extra;  // Angle + 360
    float posX, posY;    // the centre in control pixels, y from the top
    std::int32_t tint;   // 0x00BBGGRR
};

// Copy 2 as the rotation should leave it: `target` is copy 2 before the call (its spare bytes
// stay), `source` the copy that is read.
inline std::vector<std::uint8_t> ExpectedRotation(const RotationCase& k,
                                                  const std::vector<std::uint8_t>& source,
                                                  std::vector<std::uint8_t> target) {
    const int W = k.width, H = k.height;
    const double theta = k.extra * (std::numbers::pi / 180.0);
    const float c = static_cast<float>(std::cos(theta));
    const float s = static_cast<float>(std::sin(theta));
    const float cx = k.posX;
    const float cy = static_cast<float>(H - static_cast<double>(k.posY));
    const int tint[3] = {k.tint >> 16 & 255, k.tint >> 8 & 255, k.tint & 255};
    auto at = [&](int x, int y, int channel) -> int {
        return source[4 * (static_cast<std::size_t>(y - 1) * W + (x - 1)) + channel];
    };
    for (int y = 1; y <= H; ++y) {
        for (int x = 1; x <= W; ++x) {
            const double u = (x - double{cx}) * double{c} - (y - double{cy}) * double{s} + cx;
            const double v = (x - double{cx}) * double{s} + (y - double{cy}) * double{c} + cy;
            int out[3] = {tint[0], tint[1], tint[2]};
            if (!k.smooth) {
                const double sx = std::nearbyint(u), sy = std::nearbyint(v);
                if (sx >= 1 && sx <= W && sy >= 1 && sy <= H)
                    for (int ch = 0; ch < 3; ++ch) out[ch] = at(int(sx), int(sy), ch);
            } else if (std::fabs(u) < 1e9 && std::fabs(v) < 1e9) {  // farther is outside anyway
                const float uf = static_cast<float>(u), vf = static_cast<float>(v);
                const double ix = std::nearbyint(double{uf} - 0.5);
                const double iy = std::nearbyint(double{vf} - 0.5);
                if (ix >= 1 && ix <= W - 1 && iy >= 1 && iy <= H - 1) {
                    const float fx = static_cast<float>(uf - ix), fy = static_cast<float>(vf - iy);
                    const int bx = int(ix), by = int(iy);
                    for (int ch = 0; ch < 3; ++ch) {
                        const int p00 = at(bx, by, ch), p10 = at(bx + 1, by, ch);
                        const int p01 = at(bx, by + 1, ch), p11 = at(bx + 1, by + 1, ch);
                        const double a = p00 + (p10 - p00) * double{fx};
                        const double b = p01 + (p11 - p01) * double{fx};
                        const double blend = std::nearbyint(a + (b - a) * double{fy});
                        out[ch] = blend > 255 ? 255 : blend < 0 ? 0 : int(blend);
                    }
                }
            }
            for (int ch = 0; ch < 3; ++ch)
                target[4 * (static_cast<std::size_t>(y - 1) * W + (x - 1)) + ch] =
                    static_cast<std::uint8_t>(out[ch]);
        }
    }
    return target;
}

}  // namespace scintara::testing
