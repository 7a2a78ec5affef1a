// Rectangles of effects: check the canvas and the views, work out the footprint, pack the
// source and target rectangles in the kernels' row order, and run the family's kernel in
// canvas coordinates.
#include "image/regions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "image/argument_checks_p.h"
#include "image/packed_copy_p.h"
#include "kernels/KernelArgs.h"
#include "kernels/call_words_p.h"
#include "kernels/canvas_place_p.h"
#include "kernels/footprints_p.h"
#include "kernels/picture_view_p.h"
#include "kernels/staged_rows_p.h"
#include "runtime/conversions.h"
#include "runtime/errors.h"
#include "runtime/random_p.h"

namespace scintara::image {

namespace {

using namespace detail;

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

// The centre as the kernels take it: canvas pixels, default width \ 2 and height \ 2.
Point CentreOr(const std::optional<Point>& centre, Canvas canvas) {
    return centre.value_or(Point{static_cast<float>(DefaultCentre(canvas.width)), static_cast<float>(DefaultCentre(canvas.height))});
}

void CheckViews(const ConstImageView& source, const ImageView& target) {
    CheckPackable(source, "source");
    CheckPackable(target, "target");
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
        CheckViews(sourceView, targetView);
        CheckInside(canvas, target, "target");
        CheckInside(canvas, source, "source");
        if (!Holds(source, footprint))
            Refuse(ImageErrorCode::SizeMismatch, "source: does not hold the pixels the rectangle reads");
    }
};

// --- Footprints ---------------------------------------------------------------------------

// What Halo and the streaks read: their scan runs through the whole picture in order, so the
// copy meets the canvas's edges where the scan's range depends on them. Where their blends can
// turn pixels into C, the streaks up and to the right and the halo spread again from those, so
// they read everything before the rectangle in scan order; otherwise each pixel takes C from
// the matches within n of it alone, and the copy holds those with the n pixels beyond them
// that decide whether the scan visits them.
Rect SpreadFootprint(Canvas canvas, const Rect& wanted, ColourEffect effect, std::int64_t n) {
    const std::int64_t reach = std::min<std::int64_t>(n, INT32_MAX);
    const std::int64_t inner = std::max<std::int64_t>(0, reach - 1);
    const bool chains = colour::BlendsCanMakeC(effect == ColourEffect::Halo, n);
    switch (effect) {
        case ColourEffect::Halo:
            return chains ? Grown(canvas, wanted, INT32_MAX, 2 * reach, INT32_MAX, INT32_MAX)
                          : Grown(canvas, wanted, 2 * reach, 2 * reach, 2 * reach, 2 * reach);
        case ColourEffect::StreakUp: return Grown(canvas, wanted, 0, inner, 0, chains ? INT32_MAX : reach);
        case ColourEffect::StreakDown: return Grown(canvas, wanted, 0, reach, 0, inner);
        case ColourEffect::StreakLeft: return Grown(canvas, wanted, inner, 0, reach, 0);
        case ColourEffect::StreakRight: return Grown(canvas, wanted, chains ? INT32_MAX : reach, 0, inner, 0);
        default: return wanted;
    }
}

bool Spreads(ColourEffect effect) { return effect >= ColourEffect::Halo && effect <= ColourEffect::StreakRight; }

// The lowest and highest canvas rows (from the bottom) that the row wave reads for the
// rectangle's rows.
std::pair<std::int64_t, std::int64_t> WaveRows(Canvas canvas, const Rect& wanted, std::int16_t amount) {
    const CanvasRect k = ToKernel(canvas, wanted);
    std::vector<float> entries(static_cast<std::size_t>(k.y1 - k.y0 + 1));
    WaveTableEntries(static_cast<std::int32_t>(k.y0), static_cast<std::int32_t>(entries.size()), canvas.height, amount, entries.data());
    std::int64_t low = INT64_MAX, high = INT64_MIN;
    for (const float entry : entries) {
        const std::int64_t row = pixel::WaveRowOf(entry, canvas.height);
        low = std::min(low, row), high = std::max(high, row);
    }
    return {low, high};
}

// What the 3 x 3 neighbourhood effects read: the neighbours of the rectangle's pixels (the
// horizontal and vertical blurs only those of their direction).
Rect NeighbourhoodFootprint(Canvas canvas, const Rect& wanted, PixelEffect effect, std::int16_t level) {
    if (effect == PixelEffect::Blur && level == 1) return Grown(canvas, wanted, 1, 0, 1, 0);
    if (effect == PixelEffect::Blur && level == 2) return Grown(canvas, wanted, 0, 1, 0, 1);
    return Grown(canvas, wanted, 1, 1, 1, 1);
}

Rect PixelFootprint(Canvas canvas, const Rect& wanted, PixelEffect effect, std::int16_t level) {
    switch (effect) {
        case PixelEffect::RowWave: {
            const auto [low, high] = WaveRows(canvas, wanted, level);
            return FromKernel(canvas, {static_cast<std::int64_t>(wanted.x) + 1, static_cast<std::int64_t>(wanted.x) + wanted.width, low, high});
        }
        case PixelEffect::Swirl: return FromKernel(canvas, pixel::SwirlFootprint(canvas.width, canvas.height, level, ToKernel(canvas, wanted)));
        default: return NeighbourhoodFootprint(canvas, wanted, effect, level);
    }
}

// --- The families ------------------------------------------------------------------------

// A caller's view as the kernels' plane of the canvas rectangle `at`.
template <class Byte>
auto PlaneAt(const BasicImageView<Byte>& view, Canvas canvas, const Rect& at) {
    using Raw = std::conditional_t<std::is_const_v<Byte>, const std::uint8_t, std::uint8_t>;
    auto* first = static_cast<Raw*>(view.pixels);
    const auto stride = static_cast<std::ptrdiff_t>(view.stride);
    const bool bottomUp = view.rows == RowOrder::BottomUp;
    Raw* bottom = bottomUp ? first : first + (view.height - 1) * stride;
    const CopyPlace origin = OriginOf(canvas, at);
    return BasicPlane<Raw>(bottom, bottomUp ? stride : -stride, origin.originX + 1, origin.originY + 1, view.width,
                           view.height, LayoutOf(view.format));
}

// The views of a call on the caller's own pixels.
KernelViews ViewsOf(const ConstImageView& source, const ImageView& target, const RegionCall& call) {
    return {call.canvas.width, call.canvas.height, PlaneAt(target, call.canvas, call.target),
            PlaneAt(source, call.canvas, call.source)};
}

// An in-place effect: the target takes all the bytes of the source's pixels in its rectangle,
// alpha included, then the kernel runs on it in its place in the canvas.
template <class Run>
void OnTarget(const ConstImageView& source, const ImageView& target, const RegionCall& call, Run run) {
    const KernelViews views = ViewsOf(source, target, call);
    const auto allBytes = [](auto plane) {
        if (plane.layout == PixelLayout::Bgra) plane.layout = PixelLayout::Bgrx;
        if (plane.layout == PixelLayout::Rgba) plane.layout = PixelLayout::Rgbx;
        return plane;
    };
    WithinMemory([&] {
        CopyPixels(KernelViews{views.canvasWidth, views.canvasHeight, allBytes(views.target), allBytes(views.source)});
        run(KernelViews{views.canvasWidth, views.canvasHeight, views.target, {}});
    });
}

// How a source-to-target family gives the target's alpha when both views have it, as the whole
// calls do: kept (each pixel keeps its own), moved (the alpha runs through the same kernel,
// uncovered pixels transparent) or mixed (the blur's rounded mean).
enum class AlphaRule { Kept, Moved, Mixed };

template <class Plane>
Plane AlphaPlane(Plane plane) {
    plane.layout = PixelLayout::AlphaGrey;
    return plane;
}

// A source-to-target effect on the caller's pixels: run(views, alphaPass) once for the colours
// and, when both views have alpha, once more for it by `rule`.
template <class Run>
void FromSource(const ConstImageView& source, const ImageView& target, const RegionCall& call, AlphaRule rule, Run run) {
    const KernelViews views = ViewsOf(source, target, call);
    WithinMemory([&] {
        if (!HasAlpha(source.format) || !HasAlpha(target.format)) {
            run(views, false);
            return;
        }
        const StagedSource alphaSource(AlphaPlane(views.source), views.target);
        run(views, false);
        const KernelViews alphaViews{views.canvasWidth, views.canvasHeight, AlphaPlane(views.target), alphaSource.View()};
        if (rule == AlphaRule::Kept)
            CopyPixels(alphaViews);
        else
            run(alphaViews, true);
    });
}

// Halo and the streaks: the packed copy of their footprint runs as a whole picture (it meets
// the canvas's edges where their scan needs them), and the rectangle goes to the target.
template <class Run>
void OnFootprint(const ConstImageView& source, const ImageView& target, const RegionCall& call, const Rect& footprint,
                 Run run) {
    WithinMemory([&] {
        PackedCopy copy(footprint.width, footprint.height);
        copy.Load(source, footprint.x - call.source.x, footprint.y - call.source.y);
        const Plane plane(copy.Pixels(), 4 * static_cast<std::ptrdiff_t>(copy.Width()), 1, 1, copy.Width(), copy.Height());
        run(KernelViews{copy.Width(), copy.Height(), plane, {}});
        copy.Save(call.target.x - footprint.x, call.target.y - footprint.y, call.target.width, call.target.height, target, 0, 0);
    });
}

void PaletteRegion(ConstImageView source, ImageView target, const Placement& place, PaletteEffect effect, int amount,
                   std::uint32_t noiseSeed) {
    const std::int32_t mode = ModeNumber(effect, ModeFamily::Palette);
    const std::int16_t level = Amount(amount);
    const Rect wanted{place.targetX, place.targetY, target.width, target.height};
    const RegionCall call(source, target, place, wanted);
    OnTarget(source, target, call, [&](const KernelViews& views) {
        KernelArgs args;
        args.Level = level;
        args.Mode = mode;
        PalKernelOn(views, args, noiseSeed, kFixedPosY, kFixedExtra);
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
    return FromKernel(canvas, rotation::RotateFootprint(canvas.width, canvas.height, FloatBits(c.x), FloatBits(c.y),
                                              RotateTurn(degrees), ToKernel(canvas, wanted)));
}

Rect MagnifyFootprint(Canvas canvas, Rect wanted, float factor, bool antiAlias, std::optional<Point> centre) {
    CheckCanvas(canvas);
    CheckInside(canvas, wanted, "region");
    const Point c = CentreOr(centre, canvas);
    const std::uint32_t tenths = ZoomExtra(factor);
    return FromKernel(canvas, magnifier::MagnifyFootprint(canvas.width, canvas.height, antiAlias, FloatBits(c.x), FloatBits(c.y), tenths,
                                               ToKernel(canvas, wanted)));
}

void Apply(ConstImageView source, ImageView target, const Placement& place, ColourEffect effect, Rgb colour, int amount,
           std::optional<Point> centre, std::uint32_t seed) {
    const std::int32_t mode = ModeNumber(effect, ModeFamily::Colour);
    const std::int16_t level = Amount(amount);
    const std::int16_t speckles = SpeckleCount(mode, level);
    const Rect wanted{place.targetX, place.targetY, target.width, target.height};
    CheckCanvas(place.canvas);
    CheckViews(source, target);  // before the footprint, whose work grows with the target's size
    const Rect footprint = Footprint(place.canvas, wanted, effect, amount);
    const RegionCall call(source, target, place, footprint);
    KernelArgs args;
    args.Level = level;
    args.Tint = colour.ColourValue();
    args.Mode = mode;
    const auto calls = [&](const KernelViews& views) {
        // The calls the whole picture's effect makes: the count checked above, a random source
        // started from `seed`, and the centre in the canvas.
        struct Door {
            const KernelViews& views;
            KernelArgs& args;
            std::int16_t speckles;
            rt::RandomSource random;
            Point centre;

            std::int16_t Speckles() const { return speckles; }
            float Random() { return random.Next(); }
            std::pair<float, float> Centre() const { return {centre.x, centre.y}; }
            void Call(std::uint32_t posX, std::uint32_t posY) { ColorXKernelOn(views, args, posX, posY, 0); }
        } door{views, args, speckles, rt::RandomSource(seed), CentreOr(centre, place.canvas)};
        MakeColourCalls(mode, door);
    };
    if (Spreads(effect))
        OnFootprint(source, target, call, footprint, calls);
    else
        OnTarget(source, target, call, calls);
}

void Apply(ConstImageView source, ImageView target, const Placement& place, PaletteEffect effect, int amount) {
    PaletteRegion(source, target, place, effect, amount, kFixedPosX);
}

void ApplyIncremental(ConstImageView source, ImageView target, const Placement& place, PaletteEffect effect, int amount) {
    rt::RandomSource random;
    PaletteRegion(source, target, place, effect, amount, IncrementalPalPosX(static_cast<std::int32_t>(effect), random));
}

void Apply(ConstImageView source, ImageView target, const Placement& place, PixelEffect effect, int amount, Rgb colour) {
    const std::int32_t mode = ModeNumber(effect, ModeFamily::Pixel);
    const std::int16_t level = Amount(amount);
    const Rect wanted{place.targetX, place.targetY, target.width, target.height};
    CheckCanvas(place.canvas);
    CheckViews(source, target);  // before the footprint, whose work grows with the target's size
    const Rect footprint = Footprint(place.canvas, wanted, effect, amount);
    const RegionCall call(source, target, place, footprint);
    // Pixels the canvas's call does not write keep the target's bytes.
    const AlphaRule rule = effect == PixelEffect::Blur                                     ? AlphaRule::Mixed
                           : effect == PixelEffect::RowWave || effect == PixelEffect::Swirl ? AlphaRule::Moved
                                                                                            : AlphaRule::Kept;
    std::vector<float> waveTable;
    FromSource(source, target, call, rule, [&](const KernelViews& views, bool alphaPass) {
        KernelArgs args;
        args.Level = level;
        args.Tint = alphaPass ? 0 : colour.ColourValue();
        args.Mode = mode;
        if (alphaPass && effect == PixelEffect::Blur) {
            BlurAlphaOn(views, level);
            return;
        }
        // The row wave reads the table's entries of the target's rows alone, each as the
        // canvas's table has it.
        std::uintptr_t extra = kFixedExtra;
        if (effect == PixelEffect::RowWave) {
            const Plane& rows = views.target;
            waveTable.resize(static_cast<std::size_t>(rows.height));
            WaveTableEntries(rows.y, rows.height, place.canvas.height, level, waveTable.data());
            extra = reinterpret_cast<std::uintptr_t>(waveTable.data());
        }
        PixelKernelOn(views, args, kFixedPosX, kFixedPosY, extra);
    });
}

void Rotate(ConstImageView source, ImageView target, const Placement& place, int degrees, bool antiAlias, Rgb outside,
            std::optional<Point> centre) {
    const Rect wanted{place.targetX, place.targetY, target.width, target.height};
    CheckCanvas(place.canvas);
    CheckViews(source, target);  // before the footprint, whose work grows with the target's size
    const Rect footprint = RotateFootprint(place.canvas, wanted, degrees, antiAlias, centre);
    const RegionCall call(source, target, place, footprint);
    const Point c = CentreOr(centre, place.canvas);
    FromSource(source, target, call, AlphaRule::Moved, [&](const KernelViews& views, bool alphaPass) {
        // Uncovered pixels take the outside colour, and no alpha.
        KernelArgs args;
        args.Tint = alphaPass ? 0 : outside.ColourValue();
        args.Mode = static_cast<std::int32_t>(antiAlias ? RotateMode::SmoothFromPristine : RotateMode::NearestFromPristine);
        RotateKernelOn(views, args, FloatBits(c.x), FloatBits(c.y), RotateTurn(degrees));
    });
}

void Magnify(ConstImageView source, ImageView target, const Placement& place, float factor, bool antiAlias, Rgb outside,
             std::optional<Point> centre) {
    const Rect wanted{place.targetX, place.targetY, target.width, target.height};
    CheckCanvas(place.canvas);
    CheckViews(source, target);  // before the footprint, whose work grows with the target's size
    const Rect footprint = MagnifyFootprint(place.canvas, wanted, factor, antiAlias, centre);
    const RegionCall call(source, target, place, footprint);
    const Point c = CentreOr(centre, place.canvas);
    const std::uint32_t tenths = ZoomExtra(factor);
    FromSource(source, target, call, AlphaRule::Moved, [&](const KernelViews& views, bool alphaPass) {
        KernelArgs args;
        args.Tint = alphaPass ? 0 : outside.ColourValue();
        args.Mode = static_cast<std::int32_t>(antiAlias ? ZoomMode::SmoothZoom : ZoomMode::NearestZoom);
        MagnifyKernelOn(views, args, FloatBits(c.x), FloatBits(c.y), tenths);
    });
}

}  // namespace scintara::image
