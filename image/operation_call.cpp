/*
 * Turns an operation and a loosely typed argument list into a call of the matching typed function.
 * Each public function indexes its own table by the operation's value and wraps the arguments in a
 * BufferArguments, from which the chosen lambda reads them by position, converting and checking as
 * it goes. The three tables run in parallel in the order of Operation, and the positions used in
 * their lambdas have to follow the buffer door's parameter order, so a change to either must be
 * made in all of them.
 */
#include "image/operation_call.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace scintara::image {

namespace {

// An operation's arguments in the buffer door's order, with the defaults for those left out.
class BufferArguments {
public:
    // The argument list is viewed, not copied, so the caller's array has to outlive this object,
    // which here lasts for one call.
    BufferArguments(Operation operation, std::span<const OperationArgument> arguments)
        : parameters_(ParametersAt(OperationOf(operation), kBufferDoor)), arguments_(arguments) {}

    // A position past the end of the list, an empty argument and one holding another type all give
    // the parameter's fallback.
    double Number(std::size_t i) const {
        if (const double* value = Given<double>(i)) return *value;
        return parameters_.items[i]->fallback;
    }
    // A whole number within `lo`..`hi`, the range the function's own type holds.
    long long Whole(std::size_t i, double lo, double hi) const {
        const double value = Number(i);
        // The range test is negated so that NaN, which fails every comparison, is refused too. It
        // has to come before the cast below, because converting a double that the integer type
        // cannot hold is undefined. With the limits of Int, 3.0 passes, 2.5 fails the trunc test
        // and 2147483648 fails the range.
        if (!(value >= lo && value <= hi) || std::trunc(value) != value) {
            char range[128];
            std::snprintf(range, sizeof range, " must be a whole number in %.0f..%.0f, not %.17g", lo, hi, value);
            throw ImageError(ImageErrorCode::ValueOutOfRange, std::string(parameters_.items[i]->key) + range);
        }
        return static_cast<long long>(value);
    }
    int Int(std::size_t i) const { return static_cast<int>(Whole(i, -2147483648.0, 2147483647.0)); }
    bool Flag(std::size_t i) const { return Number(i) != 0; }
    float Float(std::size_t i) const { return static_cast<float>(Number(i)); }
    Rgb Colour(std::size_t i) const {
        const Rgb* colour = Given<Rgb>(i);
        return colour != nullptr ? *colour : Rgb{};
    }
    // A missing centre stays empty instead of becoming a point, since its default depends on the
    // picture's size, which is not known here.
    std::optional<Point> Centre(std::size_t i) const {
        const Point* point = Given<Point>(i);
        return point != nullptr ? std::optional<Point>(*point) : std::nullopt;
    }
    // Refuses a fraction or a number beyond int; whether the number names a mode of the family is
    // not decided here.
    template <class Mode>
    Mode ModeOf(std::size_t i) const {
        return static_cast<Mode>(Int(i));
    }

private:
    template <class T>
    const T* Given(std::size_t i) const {
        // The bound is tested before the element is addressed, which is what lets a list be
        // shorter than the parameters.
        return i < arguments_.size() ? std::get_if<T>(&arguments_[i]) : nullptr;
    }
    DoorParameters parameters_;
    std::span<const OperationArgument> arguments_;
};

using Invoker = void (*)(ConstImageView, ImageView, const BufferArguments&, Untouched);

// One invoker per operation, in the order of Operation.
constexpr Invoker kInvokers[] = {
    [](ConstImageView source, ImageView image, const BufferArguments& a, Untouched untouched) {
        const ColourEffect effect = a.ModeOf<ColourEffect>(0);
        const int amount = a.Int(2);
        // Read through Whole because a seed may use all 32 bits: 4294967295 is valid here, while
        // Int stops at 2147483647.
        const auto seed = static_cast<std::uint32_t>(a.Whole(4, 0, 4294967295.0));
        if (untouched == Untouched::Source) {
            // Refused before the copy, as the call itself would refuse it.
            std::uint8_t pixel[4] = {};
            // The trial runs on one throwaway pixel in the target's format, and its 4-byte stride
            // is enough for 3-byte and 4-byte formats alike. A refused mode or amount therefore
            // throws while the target still has its own pixels.
            Apply(ImageView(pixel, 1, 1, sizeof pixel, image.format), effect, a.Colour(1), amount, a.Centre(3), seed);
            Copy(source, image);
        }
        // The colour effect works in place only, so without the copy above the source is not read
        // at all.
        Apply(image, effect, a.Colour(1), amount, a.Centre(3), seed);
    },
    [](ConstImageView source, ImageView image, const BufferArguments& a, Untouched untouched) {
        // The palette family has a form that copies and changes in one pass, so it needs neither a
        // separate Copy nor a trial call. Otherwise the source is ignored.
        if (untouched == Untouched::Source)
            Apply(source, image, a.ModeOf<PaletteEffect>(0), a.Int(1));
        else
            Apply(image, a.ModeOf<PaletteEffect>(0), a.Int(1));
    },
    [](ConstImageView source, ImageView image, const BufferArguments& a, Untouched untouched) {
        if (untouched == Untouched::Source)
            ApplyIncremental(source, image, a.ModeOf<PaletteEffect>(0), a.Int(1));
        else
            ApplyIncremental(image, a.ModeOf<PaletteEffect>(0), a.Int(1));
    },
    [](ConstImageView source, ImageView target, const BufferArguments& a, Untouched untouched) {
        Apply(source, target, a.ModeOf<PixelEffect>(0), a.Int(1), a.Colour(2), untouched);
    },
    [](ConstImageView source, ImageView target, const BufferArguments& a, Untouched untouched) {
        Rotate(source, target, a.Int(0), a.Flag(1), a.Colour(2), a.Centre(3), untouched);
    },
    [](ConstImageView source, ImageView target, const BufferArguments& a, Untouched untouched) {
        Magnify(source, target, a.Float(0), a.Flag(1), a.Colour(2), a.Centre(3), untouched);
    },
};
// Checks the length only; entries in the wrong order would still compile and run another
// operation's function.
static_assert(std::size(kInvokers) == kOperationCount, "one invoker per operation");

using RegionInvoker = void (*)(ConstImageView, ImageView, const Placement&, const BufferArguments&);

// Arguments stand at the same positions as in kInvokers; a placement takes the place of the
// Untouched choice.
constexpr RegionInvoker kRegionInvokers[] = {
    [](ConstImageView s, ImageView t, const Placement& p, const BufferArguments& a) {
        Apply(s, t, p, a.ModeOf<ColourEffect>(0), a.Colour(1), a.Int(2), a.Centre(3),
              static_cast<std::uint32_t>(a.Whole(4, 0, 4294967295.0)));
    },
    [](ConstImageView s, ImageView t, const Placement& p, const BufferArguments& a) {
        Apply(s, t, p, a.ModeOf<PaletteEffect>(0), a.Int(1));
    },
    [](ConstImageView s, ImageView t, const Placement& p, const BufferArguments& a) {
        ApplyIncremental(s, t, p, a.ModeOf<PaletteEffect>(0), a.Int(1));
    },
    [](ConstImageView s, ImageView t, const Placement& p, const BufferArguments& a) {
        Apply(s, t, p, a.ModeOf<PixelEffect>(0), a.Int(1), a.Colour(2));
    },
    [](ConstImageView s, ImageView t, const Placement& p, const BufferArguments& a) {
        Rotate(s, t, p, a.Int(0), a.Flag(1), a.Colour(2), a.Centre(3));
    },
    [](ConstImageView s, ImageView t, const Placement& p, const BufferArguments& a) {
        Magnify(s, t, p, a.Float(0), a.Flag(1), a.Colour(2), a.Centre(3));
    },
};
static_assert(std::size(kRegionInvokers) == kOperationCount, "one region invoker per operation");

using FootprintOf = Rect (*)(Canvas, Rect, const BufferArguments&);

// Each entry reads only the arguments its footprint depends on. The colour entry leaves out the
// centre and the seed, for example, so a seed out of range is not refused here but when the effect
// is applied.
constexpr FootprintOf kFootprints[] = {
    [](Canvas c, Rect r, const BufferArguments& a) { return Footprint(c, r, a.ModeOf<ColourEffect>(0), a.Int(2)); },
    [](Canvas c, Rect r, const BufferArguments& a) { return Footprint(c, r, a.ModeOf<PaletteEffect>(0)); },
    [](Canvas c, Rect r, const BufferArguments& a) { return Footprint(c, r, a.ModeOf<PaletteEffect>(0)); },
    [](Canvas c, Rect r, const BufferArguments& a) { return Footprint(c, r, a.ModeOf<PixelEffect>(0), a.Int(1)); },
    [](Canvas c, Rect r, const BufferArguments& a) { return RotateFootprint(c, r, a.Int(0), a.Flag(1), a.Centre(3)); },
    [](Canvas c, Rect r, const BufferArguments& a) { return MagnifyFootprint(c, r, a.Float(0), a.Flag(1), a.Centre(3)); },
};
static_assert(std::size(kFootprints) == kOperationCount, "one footprint per operation");

}  // namespace

void Apply(ImageView image, Operation operation, std::span<const OperationArgument> arguments) {
    // One view serves as source and target, and the default Untouched::Target selects the in-place
    // calls for the colour and palette operations.
    Apply(image, image, operation, arguments);
}

void Apply(ConstImageView source, ImageView target, Operation operation, std::span<const OperationArgument> arguments,
           Untouched untouched) {
    kInvokers[static_cast<std::size_t>(operation)](source, target, BufferArguments(operation, arguments), untouched);
}

void Apply(ConstImageView source, ImageView target, const Placement& place, Operation operation,
           std::span<const OperationArgument> arguments) {
    kRegionInvokers[static_cast<std::size_t>(operation)](source, target, place, BufferArguments(operation, arguments));
}

Rect Footprint(Canvas canvas, Rect wanted, Operation operation, std::span<const OperationArgument> arguments) {
    return kFootprints[static_cast<std::size_t>(operation)](canvas, wanted, BufferArguments(operation, arguments));
}

}  // namespace scintara::image
