// How a kernel sees a picture: the canvas it computes and the rectangles of that canvas that lie
// in the caller's memory, the target it writes and the source it reads.
//
// The canvas is the whole picture, W x H, in kernel coordinates: column x = 1..W from the left
// edge, row y = 1..H from the bottom row. Every effect is defined on the canvas (its default
// centre, its size, its spacing); a call computes the part of that result that falls in the
// target rectangle, reading only the source rectangle.
//
// A Plane is one rectangle of the canvas in memory. `origin` addresses its bottom-left pixel,
// which is canvas column `x`, row `y`; the next pixel of a row lies BytesPerPixel(layout) bytes
// further and the pixel one row up lies `rowStep` bytes further (negative when the rows are
// stored top-down, any other distance for a rectangle of a larger buffer). The kernels' own
// routines work on Bgrx planes (blue, green, red, spare); other layouts are converted band by
// band (kernels/staged_rows_p.h). The engine's store is one layout of this: copy k of a W x H
// store is the Bgrx plane at Pixels + 4·W·H·(k − 1) with rowStep 4·W covering the canvas
// (StoreViews).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "kernels/KernelArgs.h"

namespace scintara {

// The byte order of one pixel in a caller's memory. The spare byte of Bgrx and Rgbx is not a
// colour (some modes treat it as a fourth lane); the fourth byte of Bgra and Rgba is alpha,
// which the buffer API moves, mixes or keeps by the transparency rule. AlphaGrey is no caller's
// layout: the alpha of a Bgra or Rgba picture seen as a grey picture (blue, green and red all
// read as the alpha byte; blue written back into it), through which the rule runs alpha.
enum class PixelLayout : std::uint8_t { Bgrx, Rgbx, Bgr, Rgb, Bgra, Rgba, AlphaGrey };

[[gnu::always_inline]] constexpr std::size_t BytesPerPixel(PixelLayout layout) {
    return layout == PixelLayout::Bgr || layout == PixelLayout::Rgb ? 3 : 4;
}

// A plane whose fourth byte is alpha seen as one whose four bytes are all the kernel's.
template <class Plane>
Plane AllFourBytes(Plane plane) {
    if (plane.layout == PixelLayout::Bgra) plane.layout = PixelLayout::Bgrx;
    if (plane.layout == PixelLayout::Rgba) plane.layout = PixelLayout::Rgbx;
    return plane;
}

// Whether a kernel's routines write the fourth byte of a pixel (the palette lanes and the blur
// do) or keep it (every other routine writes blue, green and red only).
enum class FourthByte : bool { Kept, Written };

// Its members are always inlined: vector files may use them without emitting copies of their own.
template <class Byte>
struct BasicPlane {
    Byte* origin = nullptr;       // the pixel at canvas column x, row y
    std::ptrdiff_t rowStep = 0;   // bytes from one row to the row above it
    std::int32_t x = 1;           // canvas column of the plane's left column
    std::int32_t y = 1;           // canvas row of the plane's bottom row
    std::int32_t width = 0;
    std::int32_t height = 0;
    PixelLayout layout = PixelLayout::Bgrx;

    [[gnu::always_inline]] std::int32_t Right() const { return x + (width - 1); }  // last canvas column
    [[gnu::always_inline]] std::int32_t Top() const { return y + (height - 1); } // last canvas row
    [[gnu::always_inline]] bool Empty() const { return origin == nullptr || width <= 0 || height <= 0; }
    [[gnu::always_inline]] bool Contains(std::int64_t cx, std::int64_t cy) const {
        return cx >= x && cx <= Right() && cy >= y && cy <= Top();
    }
    // The first byte of canvas row cy (inside the plane's rows), at column x.
    [[gnu::always_inline]] Byte* Row(std::int64_t cy) const { return origin + (cy - y) * rowStep; }
    // The first byte of the pixel at canvas column cx, row cy (inside a plane of 4-byte pixels).
    [[gnu::always_inline]] Byte* At(std::int64_t cx, std::int64_t cy) const { return Row(cy) + 4 * (cx - x); }
    // The pixel words of a 4-byte plane indexed from its lowest byte: pixel (cx, cy) is word
    // cy·Pitch() + cx − FirstIndex() after Lowest(), whichever way its rows run. Gathers index so.
    [[gnu::always_inline]] Byte* Lowest() const { return rowStep < 0 ? Row(Top()) : origin; }
    [[gnu::always_inline]] std::int64_t Pitch() const { return rowStep / 4; }
    [[gnu::always_inline]] std::int32_t LowestRow() const { return rowStep < 0 ? Top() : y; }  // canvas row of Lowest()
    // Counted modulo 2^64: a plane of one row may have any row step. Gathers take the index as a
    // 32-bit offset, where only its low bits matter, and only on planes whose words it reaches.
    [[gnu::always_inline]] std::int64_t FirstIndex() const {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(LowestRow()) * static_cast<std::uint64_t>(Pitch()) +
                                         static_cast<std::uint64_t>(x));
    }
    // Bytes from Lowest() to the end of the plane.
    [[gnu::always_inline]] std::size_t Span() const {
        const std::ptrdiff_t step = rowStep < 0 ? -rowStep : rowStep;
        return static_cast<std::size_t>(step) * static_cast<std::size_t>(height - 1) +
               BytesPerPixel(layout) * static_cast<std::size_t>(width);
    }

    BasicPlane() = default;
    BasicPlane(Byte* origin, std::ptrdiff_t rowStep, std::int32_t x, std::int32_t y, std::int32_t width,
               std::int32_t height, PixelLayout layout = PixelLayout::Bgrx)
        : origin(origin), rowStep(rowStep), x(x), y(y), width(width), height(height), layout(layout) {}
    // A writable plane reads as a read-only one.
    template <class Other>
        requires(!std::is_same_v<Other, Byte> && std::is_same_v<const Other, Byte>)
    BasicPlane(const BasicPlane<Other>& o)  // NOLINT: implicit on purpose
        : BasicPlane(o.origin, o.rowStep, o.x, o.y, o.width, o.height, o.layout) {}
};

using Plane = BasicPlane<std::uint8_t>;
using ConstPlane = BasicPlane<const std::uint8_t>;

// One call's pictures: the canvas, the target rectangle the call writes and the source
// rectangle it reads (the target itself, read and written in place, for the palette and colour
// families, whose source stays empty). Whole-picture calls pass planes that cover the canvas.
struct KernelViews {
    std::int32_t canvasWidth = 0;
    std::int32_t canvasHeight = 0;
    Plane target;
    ConstPlane source;
    // Written when the fourth byte is alpha that the call gives in its own pass (the buffer
    // API's alpha, in the same pass as the colours): the rotation and the zoom carry the
    // source's with its pixel as a fourth channel, sampled by the same arithmetic as blue, green
    // and red, 0 where the source lies outside; the blur mixes it as the rounded mean of the
    // neighbours' (ties to even). Kept: the engine's way, where the rotation and the zoom keep
    // the target's fourth byte and the blur sums it as a fourth lane. Other modes ignore it.
    FourthByte fourth = FourthByte::Kept;
    // When set, the picture the target starts as (the buffer API's call into a separate
    // picture), of the target's rectangle and sharing no byte with it: each band copies its
    // rows of it into the target, all four bytes of a pixel, before the routines write them, so
    // that the bytes they write none of are its bytes, with no pass of its own. A kernel that
    // writes some rows only copies the others itself.
    ConstPlane start{};
};

// The store's copies 1 (pristine), 2 (working) and 3 (backup) as planes of the record's
// W x H canvas.
inline Plane StoreCopyPlane(const KernelArgs& args, int copy) {
    const std::size_t copyBytes = 4 * static_cast<std::size_t>(args.Width) * static_cast<std::size_t>(args.Height);
    return {args.Pixels + copyBytes * static_cast<std::size_t>(copy - 1), 4 * static_cast<std::ptrdiff_t>(args.Width),
            1, 1, args.Width, args.Height};
}

// The views of a store call: the whole canvas, target and source copies by number (source 0:
// none).
inline KernelViews StoreViews(const KernelArgs& args, int targetCopy, int sourceCopy = 0) {
    KernelViews views{args.Width, args.Height, StoreCopyPlane(args, targetCopy), {}};
    if (sourceCopy != 0) views.source = StoreCopyPlane(args, sourceCopy);
    return views;
}

// The five families on views. Each reads Level, Tint and Mode from `args` as its store entry
// reads them (Width, Height and Pixels are not read) and the call words as that entry does; the
// canvas, target and source are those of `views`, in any layout. The rotation reads the source
// whatever copy its Mode names. The pixel, rotation and magnifier families read the source
// whole before they write: a target that overlaps it is correct (the source is then copied
// first, in bands on the pool). The row wave's Extra addresses the table's entry of the
// target's first row (WaveTable[1] for a target that covers the canvas): a rectangle needs the
// entries of its own rows alone.
std::uint32_t PalKernelOn(const KernelViews& views, const KernelArgs& args, std::uint32_t PosX, std::uint32_t PosY,
                          std::uintptr_t Extra);
std::uint32_t ColorXKernelOn(const KernelViews& views, const KernelArgs& args, std::uint32_t PosX,
                             std::uint32_t PosY, std::uintptr_t Extra);
std::uint32_t PixelKernelOn(const KernelViews& views, const KernelArgs& args, std::uint32_t PosX, std::uint32_t PosY,
                            std::uintptr_t Extra);
std::uint32_t RotateKernelOn(const KernelViews& views, const KernelArgs& args, std::uint32_t PosX,
                             std::uint32_t PosY, std::uintptr_t Extra);
std::uint32_t MagnifyKernelOn(const KernelViews& views, const KernelArgs& args, std::uint32_t PosX,
                              std::uint32_t PosY, std::uintptr_t Extra);

// The blur of an alpha plane, which the buffer API mixes alpha by where the pixel family's blur
// mixes colours: over the pixels the blur of `level` (1, 2, 4 or 8) writes, each channel's
// rounded mean (ties to even) of the same neighbours the blur sums, from the source into the
// target of `views` (any layouts). Unlike the blur's own arithmetic, which truncates each
// neighbour's share, a plane of one value keeps that value: an opaque picture stays opaque.
// Other levels and pictures under 3 x 3 write nothing.
void BlurAlphaOn(const KernelViews& views, std::int32_t level);

}  // namespace scintara
