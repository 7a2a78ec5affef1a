// The glow lens: rings r = 1..R (R = 24·L; ring 1 always) around the centre (PosX, H − PosY),
// 359 samples per ring at the angles k·rad for k = 359 down to 1, each channel of a sampled
// pixel multiplied by the ring's factor 2 − r/R (a float32), and a channel that overflows 255
// or is not finite replaced by C's channel. Samples outside the picture are skipped.
//
// The paths give the same bytes: the plain one follows the visit order sample by sample; the
// precomputed ones apply, pixel by pixel, the rings that hit each pixel, from tables that
// depend only on R (and C) and hold for any whole-number centre: one table lookup per hit, or,
// with AVX2 or AVX-512, 8 or 16 pixels at a time in exact integer arithmetic
// (colour_lens_layers_p.h).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "kernels/colour/colour_modes_p.h"
#include "kernels/cpu_p.h"

namespace scintara::colour {

constexpr int kLensAngles = 359;

// sin and cos of θ = k·rad (rad = π/180 as a float32) in double precision, indexed in visit
// order: index i holds k = 359 − i.
struct LensSampleAngles {
    std::array<double, kLensAngles> sin;
    std::array<double, kLensAngles> cos;
};
const LensSampleAngles& LensAngles();

// The rings to visit: 1..R, or only ring 1 when R is below 1.
std::int32_t LensRingCount(std::int32_t radius);

// 2 − r/R in double precision, stored as a float32; R = 0 gives −∞.
float LensRingFactor(std::int32_t r, std::int32_t radius);

// One hit: v·factor rounded into `out`; false when the product is not finite or rounds above
// 255. Finite factors are positive (1 <= factor < 2 for R >= 1, above 2 for R < 0).
inline bool ScaledChannel(std::uint8_t v, float factor, std::uint8_t& out) {
    const double product = v * static_cast<double>(factor);
    if (!std::isfinite(product)) return false;
    const double rounded = std::nearbyint(product);
    if (rounded > 255.0) return false;
    out = static_cast<std::uint8_t>(rounded);
    return true;
}

// One hit on a channel whose overflow is replaced by c.
inline std::uint8_t ScaleChannel(std::uint8_t v, float factor, std::uint8_t c) {
    std::uint8_t out;
    return ScaledChannel(v, factor, out) ? out : c;
}

// The centre in canvas coordinates: column PosX and row H − PosY, H being the canvas's height.
double LensCentreX(const ColourCall& call);
double LensCentreY(const ColourCall& call);

// Sample by sample in visit order; any centre, any L.
void PaintLensPlain(const ColourCall& call);

// Pixel by pixel from cached tables, on `path` (Avx2 and Avx512 paint in layers where the
// processor has them; Plain looks up one hit at a time). Covers whole-number centres with
// 1 <= R <= kLensTableMaxRadius and returns false, changing nothing, for any other call.
constexpr std::int32_t kLensTableMaxRadius = 480;
bool PaintLensPrecomputed(const ColourCall& call, CpuPath path = BestPath());

}  // namespace scintara::colour

