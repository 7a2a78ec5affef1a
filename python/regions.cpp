#include "python/regions.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <climits>
#include <string>

#include "python/arguments.h"
#include "python/mode_enums.h"

namespace scintara::python {

namespace {

// A tuple of `count` whole numbers 0..2^31 - 1; ValueError for anything else.
std::vector<std::int32_t> Numbers(const py::object& value, std::size_t count, const char* name) {
    const std::string message = std::string(name) + " must be " + std::to_string(count) + " whole numbers 0..2**31-1";
    if (py::isinstance<py::str>(value) || !PySequence_Check(value.ptr())) throw py::value_error(message);
    py::sequence items = py::module_::import("builtins").attr("tuple")(value);
    if (items.size() != count) throw py::value_error(message);
    std::vector<std::int32_t> numbers;
    for (std::size_t i = 0; i < count; ++i) {
        py::object item = items[i];
        if (!py::hasattr(item, "__index__")) throw py::value_error(message);
        int overflow = 0;
        const long long number = PyLong_AsLongLongAndOverflow(item.attr("__index__")().ptr(), &overflow);
        if (overflow != 0 || number < 0 || number > INT_MAX) throw py::value_error(message);
        numbers.push_back(static_cast<std::int32_t>(number));
    }
    return numbers;
}

image::Rect RectArgument(const py::object& region) {
    const std::vector<std::int32_t> r = Numbers(region, 4, "region");
    return {r[0], r[1], r[2], r[3]};
}

image::Canvas CanvasArgument(const py::object& canvas) {
    const std::vector<std::int32_t> c = Numbers(canvas, 2, "canvas");
    return {c[0], c[1]};
}

}  // namespace

std::optional<RegionRequest> RegionArguments(const py::array& image, const py::object& region, const py::object& canvas,
                                             const py::object& sourceOrigin) {
    if (region.is_none() && canvas.is_none() && sourceOrigin.is_none()) return std::nullopt;
    const auto height = static_cast<std::int32_t>(image.shape(0)), width = static_cast<std::int32_t>(image.shape(1));
    RegionRequest request;
    request.place.canvas = canvas.is_none() ? image::Canvas{width, height} : CanvasArgument(canvas);
    if (!sourceOrigin.is_none()) {
        const std::vector<std::int32_t> o = Numbers(sourceOrigin, 2, "source_origin");
        request.place.sourceX = o[0], request.place.sourceY = o[1];
    }
    const image::Rect wanted =
        region.is_none() ? image::Rect{request.place.sourceX, request.place.sourceY, width, height} : RectArgument(region);
    if (wanted.Empty()) throw py::value_error("region must be at least one pixel wide and high");
    request.place.targetX = wanted.x, request.place.targetY = wanted.y;
    request.width = wanted.width, request.height = wanted.height;
    return request;
}

py::array RegionTarget(const py::array& image, const RegionRequest& request, const py::object& out) {
    const py::ssize_t channels = image.shape(2);
    if (!out.is_none()) {
        py::array target = CheckImage(out, "out");
        if (!target.writeable()) throw py::value_error("out must be writable");
        if (target.shape(0) != request.height || target.shape(1) != request.width || target.shape(2) != channels)
            throw py::value_error("out must have the region's shape");
        return target;
    }
    py::module_ numpy = py::module_::import("numpy");
    py::array target = numpy.attr("zeros")(py::make_tuple(request.height, request.width, channels), "uint8");
    // The image's pixels where it covers the region: what the whole call keeps where it writes none.
    const image::Placement& p = request.place;
    const std::int64_t x0 = std::max<std::int64_t>(p.targetX, p.sourceX), y0 = std::max<std::int64_t>(p.targetY, p.sourceY);
    const std::int64_t x1 = std::min<std::int64_t>(static_cast<std::int64_t>(p.targetX) + request.width, p.sourceX + image.shape(1));
    const std::int64_t y1 = std::min<std::int64_t>(static_cast<std::int64_t>(p.targetY) + request.height, p.sourceY + image.shape(0));
    if (x0 < x1 && y0 < y1) {
        const auto slice = [](std::int64_t from, std::int64_t to) { return py::slice(from, to, 1); };
        target[py::make_tuple(slice(y0 - p.targetY, y1 - p.targetY), slice(x0 - p.targetX, x1 - p.targetX))] =
            image[py::make_tuple(slice(y0 - p.sourceY, y1 - p.sourceY), slice(x0 - p.sourceX, x1 - p.sourceX))];
    }
    return target;
}

namespace {

template <class T>
T Keyword(const py::kwargs& params, const char* name, T fallback) {
    return params.contains(name) ? params[name].cast<T>() : fallback;
}

py::object Required(const py::kwargs& params, const char* name, const std::string& function) {
    if (!params.contains(name)) throw py::value_error(function + "'s footprint needs its " + name + "= parameter");
    return params[name];
}

std::optional<image::Point> CentreKeyword(const py::kwargs& params) {
    if (!params.contains("center") || params["center"].is_none()) return std::nullopt;
    const auto centre = params["center"].cast<std::pair<float, float>>();
    return image::Point{centre.first, centre.second};
}

int AmountKeyword(const py::kwargs& params) {
    return params.contains("amount") ? IntArgument(params["amount"].cast<py::int_>(), "amount") : 1;
}

py::tuple AsTuple(const image::Rect& r) { return py::make_tuple(r.x, r.y, r.width, r.height); }

}  // namespace

void AddFootprint(py::module_& module) {
    module.def(
        "footprint",
        [](const py::object& function, const py::object& region, const py::object& canvas, const py::kwargs& params) {
            const std::string name = py::hasattr(function, "__name__") ? function.attr("__name__").cast<std::string>() : "";
            const image::Rect wanted = RectArgument(region);
            const image::Canvas size = CanvasArgument(canvas);
            if (name == "palette") {
                const auto mode = static_cast<image::PaletteEffect>(ModeNumber(ModeFamily::Palette, Required(params, "mode", name)));
                return AsTuple(image::Footprint(size, wanted, mode));
            }
            if (name == "colour") {
                const auto mode = static_cast<image::ColourEffect>(ModeNumber(ModeFamily::Colour, Required(params, "mode", name)));
                return AsTuple(image::Footprint(size, wanted, mode, AmountKeyword(params)));
            }
            if (name == "pixel") {
                const auto mode = static_cast<image::PixelEffect>(ModeNumber(ModeFamily::Pixel, Required(params, "mode", name)));
                return AsTuple(image::Footprint(size, wanted, mode, AmountKeyword(params)));
            }
            if (name == "rotate")
                return AsTuple(image::RotateFootprint(size, wanted, IntArgument(Required(params, "degrees", name).cast<py::int_>(), "degrees"),
                                                      Keyword(params, "antialias", false), CentreKeyword(params)));
            if (name == "magnify")
                return AsTuple(image::MagnifyFootprint(size, wanted, Required(params, "factor", name).cast<float>(),
                                                       Keyword(params, "antialias", false), CentreKeyword(params)));
            throw py::value_error("footprint takes one of scintara's effect functions: palette, colour, pixel, rotate, magnify");
        },
        py::arg("function"), py::arg("region"), py::arg("canvas"),
        R"(The source rectangle (x, y, w, h) that function(image, region=region, canvas=canvas,
**params) reads, clipped to the canvas; w and h are 0 when it reads nothing.

Arguments:
    function: scintara.palette, colour, pixel, rotate or magnify.
    region: (x, y, w, h), the rectangle of the result wanted, from the canvas's top left.
    canvas: (W, H), the whole picture's size (up to 2**31 - 1 a side).
    params: the function's parameters by name (mode=, amount=, degrees=, factor=,
        antialias=, center=); those that do not move pixels may be left out.
)");
}

}  // namespace scintara::python
