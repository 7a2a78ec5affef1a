#include "app/region_preview.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/clsASMpic.h"
#include "engine/lens_bound_p.h"
#include "kernels/KernelArgs.h"
#include "runtime/opaque_rows_p.h"

namespace scintara::studio {

namespace {

constexpr double kInt16Min = -32768, kInt16Max = 32767;
constexpr double kLargestColourValue = 0xFFFFFF;
// ASM_Rotate adds 360 to the angle in 16 bits, which overflows past this.
constexpr double kLargestEngineAngle = kInt16Max - 360;

bool Whole(double value, double lo, double hi) { return value >= lo && value <= hi && std::trunc(value) == value; }
bool FloatNumber(double value) { return std::isfinite(value) && std::abs(value) <= FLT_MAX; }

// The engine's values of one call by parameter, as the studio gives them.
class EngineValues {
public:
    explicit EngineValues(const EffectCall& call) : call_(call) {
        std::size_t position = 0;
        for (const ParameterInfo* parameter : ParametersAt(call.Info(), kEngineDoor)) {
            positions_.push_back({parameter, position});
            position += parameter->kind == ParameterKind::Point ? 2 : 1;
        }
    }
    // The value at the parameter's engine position (`axis` 1: a point's y), or nothing.
    std::optional<double> Of(const ParameterInfo& parameter, int axis = 0) const {
        for (const auto& [p, position] : positions_) {
            if (p != &parameter) continue;
            const std::size_t at = position + static_cast<std::size_t>(axis);
            return at < call_.values.size() ? call_.values[at] : std::nullopt;
        }
        return std::nullopt;
    }

private:
    const EffectCall& call_;
    std::vector<std::pair<const ParameterInfo*, std::size_t>> positions_;
};

// The buffer door's argument for `parameter`, as the engine method reads its value, or nothing
// when the engine would read it in a way of its own.
std::optional<image::OperationArgument> BufferArgument(const clsASMpic& engine, const EffectCall& call,
                                                      const EngineValues& values, const ParameterInfo& parameter) {
    if (!parameter.At(kEngineDoor)) return image::OperationArgument{};  // the buffer's own default (a seed)
    const std::optional<double> value = values.Of(parameter);
    switch (parameter.kind) {
        case ParameterKind::Mode:
            if (!value || !Whole(*value, -2147483648.0, 2147483647.0)) return std::nullopt;
            return *value;
        case ParameterKind::Whole:
            if (!value) return image::OperationArgument{};
            if (!Whole(*value, kInt16Min, kInt16Max)) return std::nullopt;
            return *value;
        case ParameterKind::Number:
            if (!value) return image::OperationArgument{};
            if (!FloatNumber(*value)) return std::nullopt;
            return *value;
        case ParameterKind::Flag:
            if (!value) return image::OperationArgument{};
            if (!Whole(*value, kInt16Min, kInt16Max)) return std::nullopt;
            return *value != 0 ? 1.0 : 0.0;
        case ParameterKind::Colour: {
            // A colour left to the background, or a negative one, is the control's BackColor;
            // ASM_ColorXEffects alone uses a negative colour as it is.
            double colour = value.value_or(-1);
            if (!Whole(colour, -2147483648.0, 2147483647.0)) return std::nullopt;
            if (colour < 0 && value && call.operation == Operation::ColourEffects) return std::nullopt;
            if (colour < 0) colour = static_cast<std::int32_t>(engine.PictureBox()->BackColor());
            if (colour > kLargestColourValue) return std::nullopt;
            return image::Rgb::FromColourValue(static_cast<std::int32_t>(colour));
        }
        case ParameterKind::Point: {
            const std::optional<double> x = value, y = values.Of(parameter, 1);
            if (!x && !y) return image::OperationArgument{};
            if ((x && !FloatNumber(*x)) || (y && !FloatNumber(*y))) return std::nullopt;
            return image::Point{static_cast<float>(x.value_or(DefaultCentre(engine.Width()))),
                                static_cast<float>(y.value_or(DefaultCentre(engine.Height())))};
        }
    }
    return std::nullopt;
}

// False for the calls the engine runs in a way of its own: speckles at places from the clock, a
// turn by 0 degrees (nothing at all) or past its 16-bit sum.
bool Reproducible(const EffectCall& call) {
    if (call.operation == Operation::ColourEffects) return call.Mode() != static_cast<std::int32_t>(ColourMode::Speckle);
    if (call.operation == Operation::Rotate) {
        const std::optional<double> angle = call["Angle"];
        return angle && *angle != 0 && *angle <= kLargestEngineAngle;
    }
    return true;
}

// The start of rectangle `r` of a bottom-up copy of a picture `height` rows high whose rows are
// `row` bytes apart: its bottom row.
const std::uint8_t* BottomRowOf(const std::uint8_t* copy, std::size_t row, int height, image::Rect r) {
    return copy + static_cast<std::size_t>(height - r.y - r.height) * row + static_cast<std::size_t>(r.x) * 4;
}

}  // namespace

std::optional<RegionCall> RegionCallOf(const clsASMpic& engine, const EffectCall& call) {
    if (engine.PictureBox() == nullptr || engine.Store().empty() || !Reproducible(call)) return std::nullopt;
    const EngineValues values(call);
    RegionCall region;
    region.operation = call.operation;
    for (const ParameterInfo* parameter : ParametersAt(call.Info(), kBufferDoor)) {
        std::optional<image::OperationArgument> argument = BufferArgument(engine, call, values, *parameter);
        if (!argument) return std::nullopt;
        region.arguments.push_back(*argument);
    }
    for (const ParameterInfo& parameter : call.Info().parameters) {
        if (parameter.At(kBufferDoor) || parameter.kind != ParameterKind::Flag) continue;
        // The one engine-only flag: SourcePic, a turn of the pristine copy.
        const std::optional<double> value = values.Of(parameter);
        if (value && !Whole(*value, kInt16Min, kInt16Max)) return std::nullopt;
        if (value && *value != 0) region.sourceCopy = 1;
    }
    return region;
}

image::Rect ReadFootprint(const clsASMpic& engine, const RegionCall& call, image::Rect wanted) {
    return image::Footprint({engine.Width(), engine.Height()}, wanted, call.operation, call.arguments);
}

std::int64_t WholeCallWrites(const clsASMpic& engine, const RegionCall& call) {
    const std::int64_t picture = std::int64_t{engine.Width()} * engine.Height();
    const auto mode = std::get_if<double>(&call.arguments.at(0));
    if (call.operation != Operation::ColourEffects || mode == nullptr ||
        *mode != static_cast<double>(ColourMode::GlowLens))
        return picture;
    // The lens's Amount and centre, as the engine reads them.
    double amount = 1;
    image::Point centre{static_cast<float>(DefaultCentre(engine.Width())), static_cast<float>(DefaultCentre(engine.Height()))};
    const DoorParameters parameters = ParametersAt(OperationOf(call.operation), kBufferDoor);
    for (std::size_t i = 0; i < parameters.count && i < call.arguments.size(); ++i) {
        if (parameters.items[i]->kind == ParameterKind::Whole)
            if (const auto* given = std::get_if<double>(&call.arguments[i])) amount = *given;
        if (parameters.items[i]->kind == ParameterKind::Point)
            if (const auto* given = std::get_if<image::Point>(&call.arguments[i])) centre = *given;
    }
    const StoreRect lens = LensWriteBound(engine.Width(), engine.Height(), static_cast<std::int32_t>(amount), centre.x, centre.y);
    return lens.Empty() ? 0 : std::int64_t{lens.Width()} * lens.Height();
}

namespace {

// The rectangle `wanted` of the working copy, bottom-up as in the store.
std::vector<std::uint32_t> WorkingRows(const clsASMpic& engine, image::Rect wanted) {
    const std::size_t row = 4 * static_cast<std::size_t>(engine.Width()), width = static_cast<std::size_t>(wanted.width);
    std::vector<std::uint32_t> pixels(width * static_cast<std::size_t>(wanted.height));
    const std::uint8_t* from = BottomRowOf(engine.Store().data() + engine.Store().size() / 3, row, engine.Height(), wanted);
    for (std::size_t y = 0; y < static_cast<std::size_t>(wanted.height); ++y)
        std::memcpy(pixels.data() + y * width, from + y * row, width * 4);
    return pixels;
}

// Writes `pixels` (the rectangle `wanted`, bottom-up) into the bound control's image as a draw
// does: image rows from the top take the rectangle's rows from its bottom, opaque. Then
// refreshes that part of the screen.
void Draw(clsASMpic& engine, const std::vector<std::uint32_t>& pixels, image::Rect wanted) {
    rt::PictureControl& control = *engine.PictureBox();
    rt::Bitmap& image = control.Image();
    const int columns = std::min(wanted.width, image.Width() - wanted.x);
    const int rows = std::min(wanted.height, image.Height() - wanted.y);
    if (columns <= 0 || rows <= 0) return;
    const auto width = static_cast<std::size_t>(wanted.width);
    rt::CopyOpaqueRows({image.Row(wanted.y) + wanted.x, image.Width(),
                        pixels.data() + (static_cast<std::size_t>(wanted.height) - 1) * width,
                        -static_cast<std::ptrdiff_t>(width), static_cast<std::size_t>(columns),
                        static_cast<std::size_t>(rows)});
    control.RefreshArea(wanted.x, wanted.y, columns, rows);
}

}  // namespace

void DrawRegion(clsASMpic& engine, const RegionCall& call, image::Rect wanted) {
    if (wanted.Empty()) return;
    const int height = engine.Height();
    const std::vector<std::uint8_t>& store = engine.Store();
    const std::size_t row = 4 * static_cast<std::size_t>(engine.Width());
    image::Rect read = ReadFootprint(engine, call, wanted);
    if (read.Empty()) read = {wanted.x, wanted.y, 1, 1};  // reads nothing: any view will do
    const std::uint8_t* source = store.data() + static_cast<std::size_t>(call.sourceCopy - 1) * (store.size() / 3);
    // The rectangle starts as the working copy has it: the pixels an effect does not write keep it.
    std::vector<std::uint32_t> pixels = WorkingRows(engine, wanted);
    const image::Placement place{{engine.Width(), height}, wanted.x, wanted.y, read.x, read.y};
    image::Apply(image::ConstImageView(BottomRowOf(source, row, height, read), read.width, read.height, row,
                                       image::PixelFormat::Bgrx, image::RowOrder::BottomUp),
                 image::ImageView(pixels.data(), wanted.width, wanted.height, 4 * static_cast<std::size_t>(wanted.width),
                                  image::PixelFormat::Bgrx, image::RowOrder::BottomUp),
                 place, call.operation, call.arguments);
    Draw(engine, pixels, wanted);
}

void DrawWorkingRegion(clsASMpic& engine, image::Rect wanted) {
    if (!wanted.Empty()) Draw(engine, WorkingRows(engine, wanted), wanted);
}

}  // namespace scintara::studio
