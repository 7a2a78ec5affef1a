// A slow reference for the magnifier, written straight from its definition: every destination
// pixel of copy 2, rows H down to 1 and columns W down to 1, from copy 3, with each float32
// storage point and double intermediate spelled out. It shares no code with the kernel.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace scintara::testing {

struct ZoomCall {
    int mode;        // 0 nearest, 1 smooth
    float posX;      // centre x in control pixels
    float posY;      // centre y from the top
    std::int32_t tenths;
    std::int32_t tint;  // 0x00BBGGRR
};

// float32 storage of a double, with values beyond the float range stored as infinities.
inline float StoreFloat(double v) {
    if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX)) return v > 0 ? INFINITY : -INFINITY;
    return static_cast<float>(v);
}

// Copy 2 after the call, given copy 3 (`source`) and copy 2 before it (`dest`), W x H pixels.
inline std::vector<std::uint8_t> ReferenceZoom(const std::vector<std::uint8_t>& source,
                                               std::vector<std::uint8_t> dest, int W, int H,
                                               const ZoomCall& call) {
    const float cx = call.posX;
    const float cy = StoreFloat(static_cast<double>(H) - static_cast<double>(call.posY));
    const float s = StoreFloat(1.0 / (static_cast<double>(call.tenths) / 10.0));
    const std::uint8_t background[3] = {static_cast<std::uint8_t>(call.tint >> 16 & 255),
                                        static_cast<std::uint8_t>(call.tint >> 8 & 255),
                                        static_cast<std::uint8_t>(call.tint & 255)};
    auto at = [&](int x, int y) { return 4 * (static_cast<long>(y - 1) * W + (x - 1)); };
    for (int y = H; y >= 1; --y) {
        for (int x = W; x >= 1; --x) {
            std::uint8_t* out = dest.data() + at(x, y);
            const double px = cx + (x - static_cast<double>(cx)) * s;
            const double py = cy + (y - static_cast<double>(cy)) * s;
            bool inside = std::isfinite(px) && std::isfinite(py);
            if (inside && call.mode == 0) {
                const double sx = std::nearbyint(px), sy = std::nearbyint(py);
                inside = sx >= 1 && sx <= W && sy >= 1 && sy <= H;
                if (inside)
                    for (int c = 0; c < 3; ++c) out[c] = source[at(int(sx), int(sy)) + c];
            } else if (inside) {
                const float fx = StoreFloat(px), fy = StoreFloat(py);
                const double sx = std::nearbyint(fx - 0.5), sy = std::nearbyint(fy - 0.5);
                inside = std::isfinite(sx) && std::isfinite(sy) && sx >= 1 && sx < W && sy >= 1 && sy < H;
                if (inside) {
                    const float ax = StoreFloat(fx - sx), ay = StoreFloat(fy - sy);
                    const long p00 = at(int(sx), int(sy)), p10 = at(int(sx) + 1, int(sy));
                    const long p01 = at(int(sx), int(sy) + 1), p11 = at(int(sx) + 1, int(sy) + 1);
                    for (int c = 0; c < 3; ++c) {
                        const double a = source[p00 + c] + (source[p10 + c] - double(source[p00 + c])) * ax;
                        const double b = source[p01 + c] + (source[p11 + c] - double(source[p01 + c])) * ax;
                        double v = std::nearbyint(a + (b - a) * ay);
                        v = v < 0 ? 0 : v > 255 ? 255 : v;
                        out[c] = static_cast<std::uint8_t>(v);
                    }
                }
            }
            if (!inside)
                for (int c = 0; c < 3; ++c) out[c] = background[c];
        }
    }
    return dest;
}

}  // namespace scintara::testing
