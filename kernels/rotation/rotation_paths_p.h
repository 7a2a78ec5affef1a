// The rotation kernel's inner pieces: its modes, the set-up it computes once per call, the
// per-pixel samplers, and the table of row functions that the plain and the AVX2 path fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernels/KernelArgs.h"
#include "kernels/canvas_place_p.h"
#include "kernels/colour_value_p.h"
#include "kernels/cpu_p.h"
#include "kernels/footprints_p.h"
#include "kernels/modes.h"
#include "kernels/picture_view_p.h"
#include "kernels/rotation/rotation_sampling_p.h"

namespace scintara::rotation {

// The two bits of a RotateMode (kernels/modes.h).
inline constexpr std::int32_t kRotateSmooth = 1;        // bilinear sampling
inline constexpr std::int32_t kRotateFromPristine = 2;  // the pristine copy as the source

// Everything a row function needs, fixed for one call. Coordinates are canvas coordinates:
// x = 1..width from the left, y = 1..height from the bottom row. The source is read through
// word indices from its lowest byte (Plane::Lowest), so vector gathers address it whichever way
// its rows run.
struct RotateFrame {
    int width = 0;   // the canvas
    int height = 0;
    float cosT = 1;   // cos of the angle, stored as float32
    float sinT = 0;   // sin of the angle, stored as float32
    float cx = 0;     // the centre's column
    float cy = 0;     // the centre's row, counted from the bottom
    std::uint32_t tint = 0;             // pixel word of the outside colour (colour bytes only)
    const std::uint8_t* source = nullptr;  // the source plane's lowest byte
    std::int64_t pitch = 0;       // words from a source row to the row above it
    std::int64_t firstIndex = 0;  // source pixel (x, y) is word y·pitch + x − firstIndex
    int lowestRow = 1;            // ... and (y − lowestRow)·pitch + (x − sourceX), the plane's lowest row's
    std::int64_t rowBytes = 0;    // bytes from a source row to the row above it: 4·pitch for 4-byte pixels
    int pixelBytes = 4;           // 4, or 3 for a source read straight from 3-byte pixels
    bool redFirst = false;        // a 3-byte source whose first byte is red (RGB)
    std::size_t sourceBytes = 0;  // bytes from `source` to the end of the source plane
    int sourceX = 1, sourceY = 1; // the source plane's bottom-left pixel
    Plane target;                 // the plane that is written, in the kernels' layout
    const double* colCos = nullptr;  // (x - cx) * cosT for the target's columns x, at index x - colFirst
    const double* colSin = nullptr;  // (x - cx) * sinT, likewise
    int colFirst = 1;                // the target's first column
    // FourthByte::Written: the fourth byte is sampled with the colours (the tint's is 0) and
    // written; Kept: only blue, green and red are written.
    FourthByte fourth = FourthByte::Kept;

    [[gnu::always_inline]] const std::uint8_t* SourcePixel(int x, int y) const {
        return source + SourceOffset(x, y);
    }
    // Bytes from `source` to source pixel (x, y).
    [[gnu::always_inline]] std::int64_t SourceOffset(int x, int y) const {
        return (std::int64_t{y} - lowestRow) * rowBytes + pixelBytes * (std::int64_t{x} - sourceX);
    }
    // The pixel word at `p`: the four bytes of a 4-byte pixel, or a 3-byte pixel's blue, green
    // and red (read as three bytes, so the last pixel of the plane is not read past) and 0.
    [[gnu::always_inline]] std::uint32_t ReadPixel(const std::uint8_t* p) const {
        if (pixelBytes == 4) {
            std::uint32_t word;
            std::memcpy(&word, p, 4);
            return word;
        }
        const std::uint32_t first = p[0], last = p[2];
        return (redFirst ? last | first << 16 : first | last << 16) | std::uint32_t{p[1]} << 8;
    }
    [[gnu::always_inline]] std::uint8_t* TargetPixel(std::int64_t x, std::int64_t y) const { return target.At(x, y); }
    [[gnu::always_inline]] std::int64_t SourceIndex(int x, int y) const {
        return (std::int64_t{y} - lowestRow) * pitch + (std::int64_t{x} - sourceX);
    }
    // Whether every word index of the source fits a 32-bit gather index (every byte offset,
    // for 3-byte pixels, and the row step too: a plane of one row may give any).
    [[gnu::always_inline]] bool FitsVectorIndex() const {
        if (pixelBytes == 4) return sourceBytes / 4 <= 0x7FFFFFFFu;
        return sourceBytes <= 0x7FFFFFFFu && rowBytes >= -0x7FFFFFFF && rowBytes <= 0x7FFFFFFF;
    }
    [[gnu::always_inline]] bool CarriesFourth() const { return fourth == FourthByte::Written; }
    // The channels a bilinear sample blends: blue, green and red, and the fourth when carried.
    [[gnu::always_inline]] int Channels() const { return CarriesFourth() ? 4 : 3; }
    // Writes a sample to the target pixel at `out`: its colour bytes, and its fourth when carried.
    [[gnu::always_inline]] void Write(std::uint8_t* out, std::uint32_t sample) const {
        if (CarriesFourth())
            std::memcpy(out, &sample, 4);
        else
            WriteColour(out, PixelWord{sample});
    }
};

// The source position of a target pixel, from the column terms and the row terms
// ys = (y - cy) * sinT and yc = (y - cy) * cosT:
// u = (x - cx) cos - (y - cy) sin + cx and v = (x - cx) sin + (y - cy) cos + cy, in double.
[[gnu::always_inline]] inline double SourceU(const RotateFrame& f, std::int64_t x, double ys) { return (f.colCos[x - f.colFirst] - ys) + f.cx; }
[[gnu::always_inline]] inline double SourceV(const RotateFrame& f, std::int64_t x, double yc) { return (f.colSin[x - f.colFirst] + yc) + f.cy; }

// Nearest pixel: the source pixel's word at (nearest(u), nearest(v)) if it lies in
// 1..W x 1..H, else the tint. A position that is not a number counts as outside.
[[gnu::always_inline]] inline std::uint32_t NearestSample(const RotateFrame& f, double u, double v) {
    const double sx = Nearest(u);
    const double sy = Nearest(v);
    if (!(sx >= 1 && sx <= f.width && sy >= 1 && sy <= f.height)) return f.tint;
    return f.ReadPixel(f.SourcePixel(static_cast<int>(sx), static_cast<int>(sy)));
}

// Bilinear: u and v stored as float32; the base pixel (nearest(u - 0.5), nearest(v - 0.5))
// must lie in 1..W-1 x 1..H-1 so that its right and upper neighbours exist, else the tint.
[[gnu::always_inline]] inline std::uint32_t SmoothSample(const RotateFrame& f, double u, double v) {
    const float uf = ToFloat32(u);
    const float vf = ToFloat32(v);
    const double ix = Nearest(static_cast<double>(uf) - 0.5);
    const double iy = Nearest(static_cast<double>(vf) - 0.5);
    if (!(ix >= 1 && ix < f.width && iy >= 1 && iy < f.height)) return f.tint;
    const float fx = static_cast<float>(uf - ix);
    const float fy = static_cast<float>(vf - iy);
    const std::uint8_t* low = f.SourcePixel(static_cast<int>(ix), static_cast<int>(iy));
    if (f.pixelBytes == 3) return BlendPixel(low, low + f.rowBytes, fx, fy, 3, 3, f.redFirst);
    return BlendPixel(low, low + f.rowBytes, fx, fy, f.Channels());
}

// Writes the target pixels x = first..last (inclusive) of row y.
using RotateSpan = void (*)(const RotateFrame& frame, int y, int first, int last);

// The two samplings, by name, for a Bgrx source and for a source read straight from 3-byte
// pixels (null where a path has no such span: the source is then converted into Bgrx first);
// every path gives the same bytes.
struct RotatePaths {
    RotateSpan nearest;
    RotateSpan smooth;
    RotateSpan nearestThreeBytes;
    RotateSpan smoothThreeBytes;
};

// The plain spans (rotation_plain.cpp).
const RotatePaths& PlainRotatePaths();
// The AVX2 nearest span; call only where HasAvx2().
void OverrideRotationAvx2(RotatePaths& paths);
// The AVX2 bilinear span, which needs FMA; call only where HasAvx2Fma().
void OverrideRotationSmoothFmaAvx2(RotatePaths& paths);
// The AVX-512 spans (F and BW); call only where HasAvx512Bw().
void OverrideRotationNearestAvx512Bw(RotatePaths& paths);
void OverrideRotationSmoothAvx512Bw(RotatePaths& paths);
// The table of `path`: the plain spans with the overrides the processor allows.
const RotatePaths& RotatePathsFor(CpuPath path);

// The turn of a call: cos and sin of Extra degrees as float32, the centre (PosX, height − PosY).
void SetTurn(RotateFrame& frame, std::uint32_t PosX, std::uint32_t PosY, std::uintptr_t Extra, std::int32_t height);

// RotateKernel with a chosen path (RotateKernel itself uses the best path).
std::uint32_t RotateWithPaths(const KernelArgs* args, std::uint32_t PosX, std::uint32_t PosY,
                              std::uintptr_t Extra, const RotatePaths& paths);
// RotateKernelOn with a chosen path.
std::uint32_t RotateWithPaths(const KernelViews& views, const KernelArgs& args, std::uint32_t PosX,
                              std::uint32_t PosY, std::uintptr_t Extra, const RotatePaths& paths);

}  // namespace scintara::rotation
