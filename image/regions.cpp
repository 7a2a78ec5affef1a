// Rectangles of effects: check the canvas and the views, work out the footprint, pack the
// source and target rectangles in the kernels' row order, and run the family's kernel in
// canvas coordinates.
#include "image/regions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "image/noise_seed.h"
#include "image/packed_copy.h"
#include "kernels/KernelArgs.h"
#include "kernels/call_words.h"
#include "kernels/canvas_place.h"
#include "kernels/colour/colour_modes.h"
#include "kernels/magnifier/magnifier.h"
#include "kernels/palette/palette_noise.h"
#include "kernels/pixel/pixel_kernel.h"
#include "kernels/rotation/rotation_paths.h"
#include "runtime/conversions.h"
#include "runtime/errors.h"
#include "runtime/random.h"

namespace scintara::image {

namespace {

[[noreturn]] void Refuse(ImageErrorCode code, const std::string& message) { throw ImageError(code, message); }

void CheckCanvas(Canvas canvas) {
    if (canvas.width < 1 || canvas.height < 1)
        Refuse(ImageErrorCode::BadSize, "canvas: width and height must be at least 1");
}

// A rectangle that lies inside the canvas.
void CheckInside(Canvas canvas, const Rect& r, const char* what) {
    const std::string name(what);
    if (r.width < 1 || r.height < 1) Refuse(ImageErrorCode::BadSize, name + ": width and height must be at least 1");
    if (r.x < 0 || r.y < 0 || static_cast<std::int64_t>(r.x) + r.width > canvas.width ||
        static_cast<std::int64_t>(r.y) + r.height > canvas.height)
        Refuse(ImageErrorCode::ValueOutOfRange, name + ": does not lie inside the canvas");
}

// Canvas rectangles in kernel coordinates (1-based, rows from the bottom) and back.
CanvasRect ToKernel(Canvas canvas, const Rect& r) {
    return {static_cast<std::int64_t>(r.x) + 1, static_cast<std::int64_t>(r.x) + r.width,
            static_cast<std::int64_t>(canvas.height) - r.y - r.height + 1, static_cast<std::int64_t>(canvas.height) - r.y};
}
Rect FromKernel(Canvas canvas, const CanvasRect& k) {
    if (k.Empty()) return {};
    return {static_cast<std::int32_t>(k.x0 - 1), static_cast<std::int32_t>(canvas.height - k.y1),
            static_cast<std::int32_t>(k.x1 - k.x0 + 1), static_cast<std::int32_t>(k.y1 - k.y0 + 1)};
}
// The kernel coordinates' origin of a copy that covers `r`.
CopyPlace OriginOf(Canvas canvas, const Rect& r) {
    return {r.x, static_cast<std::int32_t>(static_cast<std::int64_t>(canvas.height) - r.y - r.height)};
}

// `r` grown by the given margins (in screen directions) and clipped to the canvas.
Rect Grown(Canvas canvas, const Rect& r, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    const std::int64_t x0 = std::max<std::int64_t>(0, r.x - left), y0 = std::max<std::int64_t>(0, r.y - top);
    const std::int64_t x1 = std::min<std::int64_t>(canvas.width, static_cast<std::int64_t>(r.x) + r.width + right);
    const std::int64_t y1 = std::min<std::int64_t>(canvas.height, static_cast<std::int64_t>(r.y) + r.height + bottom);
    return {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
            static_cast<std::int32_t>(y1 - y0)};
}

Rect Intersection(const Rect& a, const Rect& b) {
    const std::int64_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const std::int64_t x1 = std::min<std::int64_t>(static_cast<std::int64_t>(a.x) + a.width, static_cast<std::int64_t>(b.x) + b.width);
    const std::int64_t y1 = std::min<std::int64_t>(static_cast<std::int64_t>(a.y) + a.height, static_cast<std::int64_t>(b.y) + b.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
            static_cast<std::int32_t>(y1 - y0)};
}

bool Holds(const Rect& outer, const Rect& inner) {
    return inner.Empty() || (!outer.Empty() && Intersection(outer, inner) == inner);
}

std::int16_t Amount(int amount) {
    if (amount < INT16_MIN || amount > INT16_MAX)
        Refuse(ImageErrorCode::ValueOutOfRange, "amount " + std::to_string(amount) + " outside 16 bits");
    return static_cast<std::int16_t>(amount);
}

template <class Effect>
std::int32_t ModeNumber(Effect effect, ModeFamily family) {
    const auto mode = static_cast<std::int32_t>(effect);
    if (mode < 0 || mode >= static_cast<std::int32_t>(ModesOf(family).size()))
        Refuse(ImageErrorCode::ModeOutOfRange, "effect " + std::to_string(mode) + " out of range");
    return mode;
}

// The centre as the kernels take it: canvas pixels, default width \ 2 and height \ 2.
Point CentreOr(const std::optional<Point>& centre, Canvas canvas) {
    return centre.value_or(Point{static_cast<float>(DefaultCentre(canvas.width)), static_cast<float>(DefaultCentre(canvas.height))});
}

// One call's views, checked against the canvas and the footprint.
struct RegionCall {
    Canvas canvas;
    Rect target;  // the rectangle wanted
    Rect source;  // what the source view covers

    RegionCall(const ConstImageView& sourceView, const ImageView& targetView, const Placement& place, const Rect& footprint)
        : canvas(place.canvas),
          target{place.targetX, place.targetY, targetView.width, targetView.height},
          source{place.sourceX, place.sourceY, sourceView.width, sourceView.height} {
        CheckCanvas(canvas);
        CheckPackable(sourceView, "source");
        CheckPackable(targetView, "target");
        CheckInside(canvas, target, "target");
        CheckInside(canvas, source, "source");
        if (!Holds(source, footprint))
            Refuse(ImageErrorCode::SizeMismatch, "source: does not hold the pixels the rectangle reads");
    }
};

// The kernels' place of a target copy of `target` and a source copy of `source`.
CanvasPlace PlaceOf(Canvas canvas, const Rect& target, const Rect& source) {
    return {canvas.width, canvas.height, OriginOf(canvas, target), OriginOf(canvas, source)};
}

// --- Footprints ---------------------------------------------------------------------------

// What Halo and the streaks read: their scan runs through the whole picture in order, so the
// copy meets the canvas's edges where the scan's range depends on them. The streaks up and to
// the right, and the halo, spread again from pixels they turn into C, so they read everything
// before the rectangle in scan order.
Rect SpreadFootprint(Canvas canvas, const Rect& wanted, ColourEffect effect, std::int64_t n) {
    const std::int64_t reach = std::min<std::int64_t>(n, INT32_MAX);
    switch (effect) {
        case ColourEffect::Halo: return Grown(canvas, wanted, INT32_MAX, 2 * reach, INT32_MAX, INT32_MAX);
        case ColourEffect::StreakUp: return Grown(canvas, wanted, 0, std::max<std::int64_t>(0, reach - 1), 0, INT32_MAX);
        case ColourEffect::StreakDown: return Grown(canvas, wanted, 0, reach, 0, std::max<std::int64_t>(0, reach - 1));
        case ColourEffect::StreakLeft: return Grown(canvas, wanted, std::max<std::int64_t>(0, reach - 1), 0, reach, 0);
        case ColourEffect::StreakRight: return Grown(canvas, wanted, INT32_MAX, 0, std::max<std::int64_t>(0, reach - 1), 0);
        default: return wanted;
    }
}

bool Spreads(ColourEffect effect) { return effect >= ColourEffect::Halo && effect <= ColourEffect::StreakRight; }

// The rows the row wave reads for each row of the rectangle, in kernel rows, from the bottom.
std::vector<std::int32_t> WaveRows(Canvas canvas, const Rect& wanted, std::int16_t amount) {
    const CanvasRect k = ToKernel(canvas, wanted);
    std::vector<std::int32_t> rows;
    rows.reserve(static_cast<std::size_t>(wanted.height));
    for (std::int64_t y = k.y0; y <= k.y1; ++y)
        rows.push_back(WaveRowOf(WaveTableEntry(static_cast<std::int32_t>(y), canvas.height, amount), canvas.height));
    return rows;
}

// What the 3 x 3 neighbourhood effects read: the rectangle and the neighbours of its pixels,
// with room for the kernel's written range (edge detection writes from column and row 3 from
// the bottom left), at least 3 x 3 where the canvas is, since the kernel writes nothing in a
// smaller picture.
Rect NeighbourhoodFootprint(Canvas canvas, const Rect& wanted, PixelEffect effect) {
    Rect read = effect == PixelEffect::EdgeDetect ? Grown(canvas, wanted, 2, 1, 1, 2) : Grown(canvas, wanted, 1, 1, 1, 1);
    const auto widen = [](std::int32_t& at, std::int32_t& size, std::int32_t limit) {
        if (size >= 3 || limit < 3) return;
        at = std::min(at, limit - 3);
        size = 3;
    };
    widen(read.x, read.width, canvas.width);
    widen(read.y, read.height, canvas.height);
    return read;
}

Rect PixelFootprint(Canvas canvas, const Rect& wanted, PixelEffect effect, std::int16_t level) {
    switch (effect) {
        case PixelEffect::RowWave: {
            const std::vector<std::int32_t> rows = WaveRows(canvas, wanted, level);
            const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
            return FromKernel(canvas, {static_cast<std::int64_t>(wanted.x) + 1, static_cast<std::int64_t>(wanted.x) + wanted.width, *low, *high});
        }
        case PixelEffect::Swirl: return FromKernel(canvas, SwirlFootprint(canvas.width, canvas.height, level, ToKernel(canvas, wanted)));
        default: return NeighbourhoodFootprint(canvas, wanted, effect);
    }
}

std::uint32_t RotateTurn(int degrees) {
    if (degrees > INT_MAX - 360) Refuse(ImageErrorCode::ValueOutOfRange, "angle " + std::to_string(degrees) + " too large");
    return static_cast<std::uint32_t>(degrees + 360);
}

std::int32_t ZoomTenths(float factor) {
    try {
        return rt::CLng(static_cast<double>(factor) * 10.0);
    } catch (const rt::RuntimeError&) {
        Refuse(ImageErrorCode::ValueOutOfRange, "zoom factor out of range");
    }
}

// --- The families ------------------------------------------------------------------------

// An in-place effect on the packed copy of `copyRect` (which the source view holds), whose
// rectangle `wanted` goes to the target.
template <class Run>
void InPlaceRegion(const ConstImageView& source, const ImageView& target, const RegionCall& call, const Rect& copyRect,
                   Run run) {
    PackedCopy copy(copyRect.width, copyRect.height);
    copy.Load(source, copyRect.x - call.source.x, copyRect.y - call.source.y);
    run(copy, PlaceOf(call.canvas, copyRect, copyRect));
    copy.Save(call.target.x - copyRect.x, call.target.y - copyRect.y, call.target.width, call.target.height, target, 0, 0);
}

// A source-to-target effect: the source view's footprint and the target packed in turn.
template <class Run>
void SourceToTarget(const ConstImageView& source, const ImageView& target, const RegionCall& call, const Rect& footprint,
                    Run run) {
    const Rect read = footprint.Empty() ? Rect{call.source.x, call.source.y, 1, 1} : footprint;
    PackedCopy from(read.width, read.height);
    from.Load(source, read.x - call.source.x, read.y - call.source.y);
    PackedCopy to(call.target.width, call.target.height);
    to.Load(target, 0, 0);
    RegionCopies copies{from.Pixels(), read.width, read.height, to.Pixels(), to.Width(), to.Height(),
                        PlaceOf(call.canvas, call.target, read)};
    run(copies);
    to.Save(0, 0, to.Width(), to.Height(), target, 0, 0);
}

void PaletteRegion(ConstImageView source, ImageView target, const Placement& place, PaletteEffect effect, int amount,
                   std::uint32_t noiseSeed) {
    const std::int32_t mode = ModeNumber(effect, ModeFamily::Palette);
    const std::int16_t level = Amount(amount);
    const Rect wanted{place.targetX, place.targetY, target.width, target.height};
    const RegionCall call(source, target, place, wanted);
    InPlaceRegion(source, target, call, wanted, [&](PackedCopy& copy, const CanvasPlace& at) {
        if (effect != PaletteEffect::Noise) {
            copy.RunInPlace([&](KernelArgs& args) {
                args.Level = level;
                args.Mode = mode;
                PalKernel(&args, noiseSeed, kFixedPosY, kFixedExtra);
            });
            return;
        }
        // The draws follow the canvas's memory order: bottom row first, each row left to right.
        const auto canvasWidth = static_cast<std::size_t>(at.width);
        NoiseRows rows{copy.Pixels(), static_cast<std::size_t>(copy.Width()), static_cast<std::size_t>(copy.Height()),
                       static_cast<std::size_t>(at.target.originY) * canvasWidth + static_cast<std::size_t>(at.target.originX),
                       canvasWidth, canvasWidth * static_cast<std::size_t>(at.height)};
        RunNoiseRows(rows, PalParams{level, noiseSeed}, ReplayNoisePlain);
    });
}

}  // namespace

Rect Footprint(Canvas canvas, Rect wanted, ColourEffect effect, int amount) {
    CheckCanvas(canvas);
    CheckInside(canvas, wanted, "region");
    ModeNumber(effect, ModeFamily::Colour);
    const std::int16_t level = Amount(amount);
    return Spreads(effect) ? SpreadFootprint(canvas, wanted, effect, colour::NeighbourhoodSize(level)) : wanted;
}

Rect Footprint(Canvas canvas, Rect wanted, PaletteEffect effect) {
    CheckCanvas(canvas);
    CheckInside(canvas, wanted, "region");
    ModeNumber(effect, ModeFamily::Palette);
    return wanted;
}

Rect Footprint(Canvas canvas, Rect wanted, PixelEffect effect, int amount) {
    CheckCanvas(canvas);
    CheckInside(canvas, wanted, "region");
    ModeNumber(effect, ModeFamily::Pixel);
    return PixelFootprint(canvas, wanted, effect, Amount(amount));
}

Rect RotateFootprint(Canvas canvas, Rect wanted, int degrees, bool, std::optional<Point> centre) {
    CheckCanvas(canvas);
    CheckInside(canvas, wanted, "region");
    const Point c = CentreOr(centre, canvas);
    return FromKernel(canvas, RotateFootprint(canvas.width, canvas.height, FloatBits(c.x), FloatBits(c.y),
                                              RotateTurn(degrees), ToKernel(canvas, wanted)));
}

Rect MagnifyFootprint(Canvas canvas, Rect wanted, float factor, bool antiAlias, std::optional<Point> centre) {
    CheckCanvas(canvas);
    CheckInside(canvas, wanted, "region");
    const Point c = CentreOr(centre, canvas);
    const auto tenths = static_cast<std::uint32_t>(ZoomTenths(factor));
    return FromKernel(canvas, MagnifyFootprint(canvas.width, canvas.height, antiAlias, FloatBits(c.x), FloatBits(c.y), tenths,
                                               ToKernel(canvas, wanted)));
}

void Apply(ConstImageView source, ImageView target, const Placement& place, ColourEffect effect, Rgb colour, int amount,
           std::optional<Point> centre, std::uint32_t seed) {
    const std::int32_t mode = ModeNumber(effect, ModeFamily::Colour);
    const std::int16_t level = Amount(amount);
    std::int16_t speckles = 0;
    if (ColourCallWordsOf(mode) == ColourCallWords::RandomPoint) {
        try {
            speckles = rt::Int16Mul(level, kSpecklesPerAmount);
        } catch (const rt::RuntimeError&) {
            Refuse(ImageErrorCode::ValueOutOfRange, "20 x amount speckles outside 16 bits");
        }
    }
    const Rect wanted{place.targetX, place.targetY, target.width, target.height};
    CheckCanvas(place.canvas);
    const Rect footprint = Footprint(place.canvas, wanted, effect, amount);
    const RegionCall call(source, target, place, footprint);
    InPlaceRegion(source, target, call, footprint, [&](PackedCopy& copy, const CanvasPlace& at) {
        const colour::WorkingCopy working{copy.Pixels(), copy.Width(), copy.Height()};
        // The calls the whole picture's effect makes, each run on the copy placed in the
        // canvas; Halo and the streaks run on their copy as a whole picture, since it meets the
        // canvas's edges where their scan needs them.
        struct Door {
            colour::ColourCall run;
            std::int32_t mode;
            std::int16_t speckles;
            rt::RandomSource random;
            Point centre;

            std::int16_t Speckles() const { return speckles; }
            float Random() { return random.Next(); }
            std::pair<float, float> Centre() const { return {centre.x, centre.y}; }
            void Call(std::uint32_t posX, std::uint32_t posY) {
                run.posX = BitsFloat(posX);
                run.posY = BitsFloat(posY);
                colour::RunMode(run, mode);
            }
        } door{colour::WholeCopyCall(working, level, colour.ColourValue(), 0, 0), mode, speckles, rt::RandomSource(seed),
               CentreOr(centre, place.canvas)};
        if (!Spreads(effect)) door.run.place = at;
        MakeColourCalls(mode, door);
    });
}

void Apply(ConstImageView source, ImageView target, const Placement& place, PaletteEffect effect, int amount) {
    PaletteRegion(source, target, place, effect, amount, kFixedPosX);
}

void ApplyIncremental(ConstImageView source, ImageView target, const Placement& place, PaletteEffect effect, int amount) {
    PaletteRegion(source, target, place, effect, amount, effect == PaletteEffect::Noise ? IncrementalNoiseSeed() : kFixedPosX);
}

void Apply(ConstImageView source, ImageView target, const Placement& place, PixelEffect effect, int amount, Rgb colour) {
    const std::int32_t mode = ModeNumber(effect, ModeFamily::Pixel);
    const std::int16_t level = Amount(amount);
    const Rect wanted{place.targetX, place.targetY, target.width, target.height};
    CheckCanvas(place.canvas);
    const Rect footprint = Footprint(place.canvas, wanted, effect, amount);
    const RegionCall call(source, target, place, footprint);
    const std::int32_t tint = colour.ColourValue();
    switch (effect) {
        case PixelEffect::RowWave: {
            const std::vector<std::int32_t> rows = WaveRows(place.canvas, wanted, level);
            SourceToTarget(source, target, call, footprint, [&](const RegionCopies& copies) { RowWaveRegion(copies, rows.data()); });
            return;
        }
        case PixelEffect::Swirl:
            SourceToTarget(source, target, call, footprint, [&](const RegionCopies& copies) {
                SwirlRegion(copies, level, ColourValue::FromWord(tint).ToPixel());
            });
            return;
        default: break;
    }
    // The neighbourhood effects: the whole kernel on the footprint, whose written pixels inside
    // the rectangle are those the canvas's call writes there (the footprint leaves room for the
    // kernel's border); the target keeps its bytes elsewhere.
    PixelRect written;
    if (!NeighbourhoodWrites(effect, level, place.canvas.width, place.canvas.height, written)) return;
    const Rect writtenRect = Intersection(wanted, FromKernel(place.canvas, {written.x0, written.x1, written.y0, written.y1}));
    if (writtenRect.Empty()) return;
    PackedCopy copy(footprint.width, footprint.height, PackedCopy::Backup);
    copy.Load(source, footprint.x - call.source.x, footprint.y - call.source.y, PackedCopy::Backup);
    // The kernel keeps the spare bytes of what it writes: those of the target.
    copy.LoadRect(target, 0, 0, wanted.x - footprint.x, wanted.y - footprint.y, wanted.width, wanted.height);
    copy.RunInPlace([&](KernelArgs& args) {
        args.Level = level;
        args.Tint = tint;
        args.Mode = mode;
        PixelKernel(&args, kFixedPosX, kFixedPosY, kFixedExtra);
    });
    copy.Save(writtenRect.x - footprint.x, writtenRect.y - footprint.y, writtenRect.width, writtenRect.height, target,
              writtenRect.x - wanted.x, writtenRect.y - wanted.y);
}

void Rotate(ConstImageView source, ImageView target, const Placement& place, int degrees, bool antiAlias, Rgb outside,
            std::optional<Point> centre) {
    const Rect wanted{place.targetX, place.targetY, target.width, target.height};
    CheckCanvas(place.canvas);
    const Rect footprint = RotateFootprint(place.canvas, wanted, degrees, antiAlias, centre);
    const RegionCall call(source, target, place, footprint);
    const Point c = CentreOr(centre, place.canvas);
    SourceToTarget(source, target, call, footprint, [&](const RegionCopies& copies) {
        RotateRegion(copies, antiAlias, outside.ColourValue(), FloatBits(c.x), FloatBits(c.y), RotateTurn(degrees));
    });
}

void Magnify(ConstImageView source, ImageView target, const Placement& place, float factor, bool antiAlias, Rgb outside,
             std::optional<Point> centre) {
    const Rect wanted{place.targetX, place.targetY, target.width, target.height};
    CheckCanvas(place.canvas);
    const Rect footprint = MagnifyFootprint(place.canvas, wanted, factor, antiAlias, centre);
    const RegionCall call(source, target, place, footprint);
    const Point c = CentreOr(centre, place.canvas);
    const auto tenths = static_cast<std::uint32_t>(ZoomTenths(factor));
    SourceToTarget(source, target, call, footprint, [&](const RegionCopies& copies) {
        MagnifyRegion(copies, antiAlias, outside.ColourValue(), FloatBits(c.x), FloatBits(c.y), tenths);
    });
}

}  // namespace scintara::image
