// The buffer effects: validate the views and parameters, and make the call clsASMpic's effect
// method makes, on the caller's own pixels.
#include "image/effects.h"

#include <climits>
#include <memory>
#include <new>
#include <type_traits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "image/argument_checks_p.h"
#include "image/limits_p.h"
#include "image/view_check_p.h"
#include "kernels/KernelArgs.h"
#include "kernels/call_words_p.h"
#include "kernels/modes.h"
#include "kernels/picture_view_p.h"
#include "kernels/staged_rows_p.h"
#include "runtime/conversions.h"
#include "runtime/errors.h"
#include "runtime/picture.h"
#include "runtime/random_p.h"

namespace scintara::image {

namespace {

using namespace detail;

void CheckPair(const ConstImageView& source, const ImageView& target) {
    CheckView(source, "source");
    CheckView(target, "target");
    // Only the sizes have to agree. Format, stride and row order may differ, since each view is
    // loaded or saved by its own description.
    if (source.width != target.width || source.height != target.height)
        Refuse(ImageErrorCode::SizeMismatch, "source and target differ in size");
}

// The engine's default centre: width \ 2 and height \ 2.
Point CentreOr(const std::optional<Point>& centre, const KernelArgs& args) {
    return centre.value_or(Point{static_cast<float>(DefaultCentre(args.Width)),
                                 static_cast<float>(DefaultCentre(args.Height))});
}

// A checked view as the kernels' plane of the whole picture: rows counted from the bottom.
template <class Byte>
BasicPlane<std::conditional_t<std::is_const_v<Byte>, const std::uint8_t, std::uint8_t>> PlaneOf(
    const BasicImageView<Byte>& view) {
    using Raw = std::conditional_t<std::is_const_v<Byte>, const std::uint8_t, std::uint8_t>;
    auto* first = static_cast<Raw*>(view.pixels);
    const auto stride = static_cast<std::ptrdiff_t>(view.stride);
    const bool bottomUp = view.rows == RowOrder::BottomUp;
    Raw* bottom = bottomUp ? first : first + (view.height - 1) * stride;
    return {bottom, bottomUp ? stride : -stride, 1, 1, view.width, view.height, LayoutOf(view.format)};
}

// The same plane with its alpha seen as a grey picture (AlphaGrey).
template <class Plane>
Plane AlphaPlane(Plane plane) {
    plane.layout = PixelLayout::AlphaGrey;
    return plane;
}

// Runs one kernel on a single picture, in place, through its own memory.
template <class Call>
void InPlace(ImageView image, Call call) {
    CheckView(image, "image");
    const Plane plane = PlaneOf(image);
    KernelArgs args;
    args.Width = image.width;
    args.Height = image.height;
    WithinMemory([&] { call(KernelViews{image.width, image.height, plane, {}}, args); });
}

// How a family treats alpha when source and target both have it.
enum class AlphaRule {
    Kept,    // each pixel keeps its own alpha: the target takes the source's
    Moved,   // the alpha plane runs through the same kernel, uncovered pixels transparent
    InPass,  // the kernel gives alpha in the colours' pass as the fourth byte (KernelViews::fourth):
             // the rotation and the zoom move it, the blur mixes it (the rounded mean of the
             // alpha of the pixels mixed)
};

// Whether a family's arithmetic treats red and blue alike (the rotation, the zoom and the blur
// move, blend or sum every channel by the same steps), so that a call on two 4-byte pictures
// with red first may read and write them as they lie, as if blue came first, with red and blue
// of the colour it writes traded: no pixel is converted.
enum class RedAndBlue { Apart, Alike };

// One run of a kernel by FromSource: over the colours, or over the alpha as a grey picture,
// and whether the planes' red and blue lie traded from the kernels' order.
struct Pass {
    bool alpha = false;
    bool traded = false;

    // The record's tint of `colour` for this run: none for the alpha, red and blue traded with
    // the planes'.
    std::int32_t Tint(Rgb colour) const {
        if (alpha) return 0;
        return (traded ? Rgb{colour.blue, colour.green, colour.red} : colour).ColourValue();
    }
};

// A red-first 4-byte plane as the blue-first one of the same bytes.
template <class Plane>
Plane AsBlueFirst(Plane plane) {
    if (plane.layout == PixelLayout::Rgbx) plane.layout = PixelLayout::Bgrx;
    if (plane.layout == PixelLayout::Rgba) plane.layout = PixelLayout::Bgra;
    return plane;
}

constexpr bool RedFirst4(PixelFormat format) { return format == PixelFormat::Rgbx || format == PixelFormat::Rgba; }

bool SameView(const ConstImageView& a, const ConstImageView& b) {
    return a.pixels == b.pixels && a.width == b.width && a.height == b.height && a.stride == b.stride &&
           a.format == b.format && a.rows == b.rows;
}

// The source of a call whose target starts as it (Untouched::Source), as the kernels take it
// (KernelViews::start): the source itself, or a packed copy of it, made before anything is
// written, where it shares bytes with the target; nothing to start from when the source is the
// target's own pixels in the target's format, or when the target keeps its bytes.
class StartingSource {
public:
    StartingSource(const ConstImageView& source, const ImageView& target, Untouched untouched) : view_(source) {
        if (untouched == Untouched::Target || SameView(source, target)) return;
        starts_ = true;
        if (!Overlap(PlaneOf(source), PlaneOf(target))) return;
        const std::size_t rowBytes = BytesPerPixel(source.format) * static_cast<std::size_t>(source.width);
        copy_ = std::make_unique<ScratchBlock>(rowBytes * static_cast<std::size_t>(source.height));
        const ImageView packed(copy_->Bytes(), source.width, source.height, rowBytes, source.format);
        CopyPixels(KernelViews{source.width, source.height, AllFourBytes(PlaneOf(packed)), AllFourBytes(PlaneOf(source))});
        view_ = packed;
    }
    // The picture the call reads.
    const ConstImageView& View() const { return view_; }
    // The plane the target starts as; empty when it keeps its bytes.
    template <class Plane>
    ConstPlane Start(const Plane& plane) const {
        return starts_ ? ConstPlane(plane) : ConstPlane{};
    }

private:
    ConstImageView view_;
    bool starts_ = false;
    std::unique_ptr<ScratchBlock> copy_;
};

// Runs one kernel that works on its target alone into `target`, which starts as `source`.
template <class Call>
void Into(ConstImageView source, ImageView target, Call call) {
    CheckPair(source, target);
    const Plane plane = PlaneOf(target);
    KernelArgs args;
    args.Width = target.width;
    args.Height = target.height;
    WithinMemory([&] {
        const StartingSource start(source, target, Untouched::Source);
        KernelViews views{target.width, target.height, plane, {}};
        views.start = start.Start(PlaneOf(start.View()));
        call(views, args);
    });
}

// Runs one kernel from `source` into `target` (whose bytes the kernel keeps where it writes
// none), then gives the target's alpha by `rule`: InPass in the same pass, as the kernel's
// fourth byte; otherwise by a second pass, as the kernel writes no alpha byte itself, so a
// source that shares memory with the target keeps its alpha for it (its alpha is copied before
// the first pass when the two overlap).
//
// A target that starts as the source (`untouched`) takes its rows of it in the first pass's
// bands; its alpha is then the source's already where the rule keeps alpha.
template <class Call>
void FromSource(ConstImageView given, ImageView target, AlphaRule rule, RedAndBlue channels, Untouched untouched,
                Call call) {
    CheckPair(given, target);
    const PixelFormat sourceFormat = given.format;
    Plane to = PlaneOf(target);
    const bool traded = channels == RedAndBlue::Alike && RedFirst4(sourceFormat) && RedFirst4(target.format);
    Pass colours;
    colours.traded = traded;
    KernelArgs args;
    args.Width = target.width;
    args.Height = target.height;
    WithinMemory([&] {
        const StartingSource source(given, target, untouched);
        ConstPlane from = PlaneOf(source.View());
        if (traded) from = AsBlueFirst(from), to = AsBlueFirst(to);
        const ConstPlane start = source.Start(from);
        if (!HasAlpha(sourceFormat) || !HasAlpha(target.format)) {
            call(KernelViews{target.width, target.height, to, from, FourthByte::Kept, start}, args, colours);
            return;
        }
        if (rule == AlphaRule::InPass) {
            call(KernelViews{target.width, target.height, AllFourBytes(to), AllFourBytes(from), FourthByte::Written, start},
                 args, colours);
            return;
        }
        if (rule == AlphaRule::Kept && !start.Empty()) {
            call(KernelViews{target.width, target.height, to, from, FourthByte::Kept, start}, args, colours);
            return;
        }
        // The source's alpha as a grey picture in the kernels' layout, made before anything is written.
        const StagedSource alphaSource(AlphaPlane(from), to);
        call(KernelViews{target.width, target.height, to, from, FourthByte::Kept, start}, args, colours);
        const KernelViews alphaViews{target.width, target.height, AlphaPlane(to), alphaSource.View()};
        switch (rule) {
            case AlphaRule::Kept: CopyPixels(alphaViews); break;
            case AlphaRule::Moved: call(alphaViews, args, Pass{true, false}); break;
            case AlphaRule::InPass: break;  // already given with the colours
        }
    });
}

// A palette effect on `image`, or into it from `source` where one is given.
void Palette(const ConstImageView* source, ImageView image, PaletteEffect effect, int amount, std::uint32_t noiseSeed) {
    const std::int32_t mode = ModeNumber(effect, ModeFamily::Palette);
    const std::int16_t level = Amount(amount);
    const auto run = [&](const KernelViews& views, KernelArgs& args) {
        args.Level = level;
        args.Mode = mode;
        PalKernelOn(views, args, noiseSeed, kFixedPosY, kFixedExtra);
    };
    if (source != nullptr)
        Into(*source, image, run);
    else
        InPlace(image, run);
}

}  // namespace

void Apply(ImageView image, ColourEffect effect, Rgb colour, int amount, std::optional<Point> centre,
           std::uint32_t seed) {
    const std::int32_t mode = ModeNumber(effect, ModeFamily::Colour);
    const std::int16_t level = Amount(amount);
    const std::int16_t speckles = SpeckleCount(mode, level);
    InPlace(image, [&](const KernelViews& views, KernelArgs& args) {
        args.Level = level;
        args.Tint = colour.ColourValue();
        args.Mode = mode;
        // One conversion for all the calls a speckle makes.
        const StagedTarget staged(views.target, FourthByte::Kept);
        const KernelViews kernelViews{views.canvasWidth, views.canvasHeight, staged.View(), {}};
        // What the colour calls take here: the count checked above, a random source started
        // from `seed`, and the centre.
        struct Door {
            const KernelViews& views;
            KernelArgs& args;
            std::int16_t speckles;
            rt::RandomSource random;
            Point centre;
            std::int32_t unread = 99;  // Extra's word, which the kernel does not read

            std::int16_t Speckles() const { return speckles; }
            float Random() { return random.Next(); }
            std::pair<float, float> Centre() const { return {centre.x, centre.y}; }
            void Call(std::uint32_t posX, std::uint32_t posY) {
                ColorXKernelOn(views, args, posX, posY, reinterpret_cast<std::uintptr_t>(&unread));
            }
        } door{kernelViews, args, speckles, rt::RandomSource(seed), CentreOr(centre, args)};
        MakeColourCalls(mode, door);
        staged.Store();
    });
}

void Apply(ImageView image, PaletteEffect effect, int amount) {
    Palette(nullptr, image, effect, amount, kFixedPosX);
}

void ApplyIncremental(ImageView image, PaletteEffect effect, int amount) {
    rt::RandomSource random;
    Palette(nullptr, image, effect, amount, IncrementalPalPosX(static_cast<std::int32_t>(effect), random));
}

void Apply(ConstImageView source, ImageView target, PaletteEffect effect, int amount) {
    Palette(&source, target, effect, amount, kFixedPosX);
}

void ApplyIncremental(ConstImageView source, ImageView target, PaletteEffect effect, int amount) {
    rt::RandomSource random;
    Palette(&source, target, effect, amount, IncrementalPalPosX(static_cast<std::int32_t>(effect), random));
}

void Apply(ConstImageView source, ImageView target, PixelEffect effect, int amount, Rgb colour, Untouched untouched) {
    const std::int32_t mode = ModeNumber(effect, ModeFamily::Pixel);
    const std::int16_t level = Amount(amount);
    const AlphaRule rule = effect == PixelEffect::Blur                                   ? AlphaRule::InPass
                           : effect == PixelEffect::RowWave || effect == PixelEffect::Swirl ? AlphaRule::Moved
                                                                                          : AlphaRule::Kept;
    std::vector<float> waveTable;
    const RedAndBlue channels = effect == PixelEffect::Blur ? RedAndBlue::Alike : RedAndBlue::Apart;
    FromSource(source, target, rule, channels, untouched, [&](const KernelViews& views, KernelArgs& args, Pass pass) {
        args.Level = level;
        args.Tint = pass.Tint(colour);
        args.Mode = mode;
        const std::uintptr_t extra = PixelExtra(mode, args.Width, args.Height, level, waveTable);
        PixelKernelOn(views, args, kFixedPosX, kFixedPosY, extra);
    });
}

void Copy(ConstImageView source, ImageView target) {
    CheckPair(source, target);
    // All four bytes move: alpha as the spare byte.
    WithinMemory([&] {
        CopyPixels(KernelViews{target.width, target.height, AllFourBytes(PlaneOf(target)), AllFourBytes(PlaneOf(source))});
    });
}

void Rotate(ConstImageView source, ImageView target, int degrees, bool antiAlias, Rgb outside,
            std::optional<Point> centre, Untouched untouched) {
    const std::uint32_t extra = RotateTurn(degrees);
    const RotateMode mode = antiAlias ? RotateMode::SmoothFromPristine : RotateMode::NearestFromPristine;
    FromSource(source, target, AlphaRule::InPass, RedAndBlue::Alike, untouched, [&](const KernelViews& views, KernelArgs& args, Pass pass) {
        // Uncovered pixels take the outside colour, and no alpha (the tint's fourth byte is 0).
        args.Tint = pass.Tint(outside);
        args.Mode = static_cast<std::int32_t>(mode);
        const Point c = CentreOr(centre, args);
        RotateKernelOn(views, args, FloatBits(c.x), FloatBits(c.y), extra);
    });
}

void Magnify(ConstImageView source, ImageView target, float factor, bool antiAlias, Rgb outside,
             std::optional<Point> centre, Untouched untouched) {
    const std::uint32_t zoomTenths = ZoomExtra(factor);
    FromSource(source, target, AlphaRule::InPass, RedAndBlue::Alike, untouched, [&](const KernelViews& views, KernelArgs& args, Pass pass) {
        args.Tint = pass.Tint(outside);
        args.Mode = static_cast<std::int32_t>(antiAlias ? ZoomMode::SmoothZoom : ZoomMode::NearestZoom);
        const Point c = CentreOr(centre, args);
        MagnifyKernelOn(views, args, FloatBits(c.x), FloatBits(c.y), zoomTenths);
    });
}

}  // namespace scintara::image
