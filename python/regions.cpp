/*
 * Turns the Python keywords region, canvas and source_origin into a placement, and prepares the
 * array an effect writes its region into. RegionArguments checks the keywords and fills a
 * RegionRequest, or gives nothing when all three are None; RegionTarget then takes that request
 * with the same image and returns the target. The copy of the image's pixels into a new target is
 * only set up here and handed back through `fill`, so the caller must run it before the effect.
 */
#include "python/regions.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <climits>
#include <string>


namespace scintara::python {

namespace {

// A tuple of `count` whole numbers 0..2^31 - 1; ValueError for anything else.
std::vector<std::int32_t> Numbers(const py::object& value, std::size_t count, const char* name) {
    const std::string message = std::string(name) + " must be " + std::to_string(count) + " whole numbers 0..2**31-1";
    // A str passes the sequence check too, so it is refused separately. The tuple made next is a
    // snapshot, so the size checked and the items read belong together.
    if (py::isinstance<py::str>(value) || !PySequence_Check(value.ptr())) throw py::value_error(message);
    py::sequence items = py::module_::import("builtins").attr("tuple")(value);
    if (items.size() != count) throw py::value_error(message);
    std::vector<std::int32_t> numbers;
    for (std::size_t i = 0; i < count; ++i) {
        py::object item = items[i];
        // Asking for __index__ admits NumPy integers as well as int and refuses floats, even 2.0.
        if (!py::hasattr(item, "__index__")) throw py::value_error(message);
        int overflow = 0;
        // A number too large for long long sets `overflow` instead of raising, so 2**70 ends in
        // the same ValueError as -1.
        const long long number = PyLong_AsLongLongAndOverflow(item.attr("__index__")().ptr(), &overflow);
        if (overflow != 0 || number < 0 || number > INT_MAX) throw py::value_error(message);
        numbers.push_back(static_cast<std::int32_t>(number));
    }
    return numbers;
}

}  // namespace

image::Rect RectArgument(const py::object& region) {
    const std::vector<std::int32_t> r = Numbers(region, 4, "region");
    return {r[0], r[1], r[2], r[3]};
}

image::Canvas CanvasArgument(const py::object& canvas) {
    const std::vector<std::int32_t> c = Numbers(canvas, 2, "canvas");
    return {c[0], c[1]};
}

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
    // Without a region the array's own place is wanted: an array 200 wide and 100 high at
    // source_origin (50, 20) gives (50, 20, 200, 100).
    const image::Rect wanted =
        region.is_none() ? image::Rect{request.place.sourceX, request.place.sourceY, width, height} : RectArgument(region);
    if (wanted.Empty()) throw py::value_error("region must be at least one pixel wide and high");
    request.place.targetX = wanted.x, request.place.targetY = wanted.y;
    request.width = wanted.width, request.height = wanted.height;
    return request;
}

py::array RegionTarget(const py::array& image, const RegionRequest& request, const py::object& out,
                       std::optional<StridedCopy>& fill) {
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
    // The image's pixels where it covers the region: what the whole call keeps where it writes
    // none, copied once the GIL is released.
    const image::Placement& p = request.place;
    // The overlap of image and region in canvas coordinates, in 64 bits because an offset plus a
    // size can pass 2^31 - 1. An image 100 wide at x 10 and a region 100 wide at x 50 overlap from
    // 50 to 110: columns 0..60 of the target, 40..100 of the image, ends excluded.
    const std::int64_t x0 = std::max<std::int64_t>(p.targetX, p.sourceX), y0 = std::max<std::int64_t>(p.targetY, p.sourceY);
    const std::int64_t x1 = std::min<std::int64_t>(static_cast<std::int64_t>(p.targetX) + request.width, p.sourceX + image.shape(1));
    const std::int64_t y1 = std::min<std::int64_t>(static_cast<std::int64_t>(p.targetY) + request.height, p.sourceY + image.shape(0));
    if (x0 < x1 && y0 < y1) {
        const auto slice = [](std::int64_t from, std::int64_t to) { return py::slice(from, to, 1); };
        py::array into =
            target[py::make_tuple(slice(y0 - p.targetY, y1 - p.targetY), slice(x0 - p.targetX, x1 - p.targetX))].cast<py::array>();
        const py::array from =
            image[py::make_tuple(slice(y0 - p.sourceY, y1 - p.sourceY), slice(x0 - p.sourceX, x1 - p.sourceX))].cast<py::array>();
        // Both slices are NumPy views, so writing through `into` changes `target` itself. They are
        // made here because slicing needs the GIL.
        fill.emplace(from, into);
    }
    return target;
}

}  // namespace scintara::python
