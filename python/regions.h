// The effect functions' region keywords: one rectangle of the result of a picture (the
// canvas) that the given array is one part of.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <optional>

#include "image/regions.h"
#include "python/numpy_image.h"

namespace scintara::python {

/// What region=, canvas= and source_origin= ask for.
struct RegionRequest {
    image::Placement place;  // the canvas, the region's place and the array's place
    std::int32_t width = 0;  // the region's size
    std::int32_t height = 0;
};

/// The keywords parsed; nothing when none is given. The canvas defaults to the array's own
/// size, the source origin to (0, 0) and the region to the array's own rectangle.
std::optional<RegionRequest> RegionArguments(const py::array& image, const py::object& region, const py::object& canvas,
                                             const py::object& sourceOrigin);

/// The region of effect(source, target, place) as a new array of the region's size, or in
/// `out` (of that size), whose pixels the effect keeps where it writes none; a new array
/// starts from the image's pixels where the image covers the region, and from 0 elsewhere.
/// The effect runs with the GIL released.
template <class Effect>
py::array RunRegion(const py::array& image, const RegionRequest& request, const py::object& out, image::PixelFormat format,
                    Effect effect);

/// (x, y, w, h) and (W, H) as a rectangle and a canvas; ValueError for anything else.
image::Rect RectArgument(const py::object& region);
image::Canvas CanvasArgument(const py::object& canvas);

// ---------------------------------------------------------------------------------------------

// The region's target: `out`, or a new array of zeros, which `fill` then gives the image's pixels
// where the image covers the region.
py::array RegionTarget(const py::array& image, const RegionRequest& request, const py::object& out,
                       std::optional<StridedCopy>& fill);

template <class Effect>
py::array RunRegion(const py::array& image, const RegionRequest& request, const py::object& out, image::PixelFormat format,
                    Effect effect) {
    std::optional<StridedCopy> fill;
    py::array target = RegionTarget(image, request, out, fill);
    // Layouts the effects cannot address go through C-ordered copies.
    std::optional<image::ConstImageView> source = ConstViewOf(image, format);
    std::optional<image::ImageView> view = ViewOf(target, format);
    py::array packedSource, packedTarget;
    std::optional<StridedCopy> packIn, targetIn, targetOut;
    if (!source) {
        packedSource = EmptyLike(image);
        packIn.emplace(image, packedSource);
        source = ConstViewOf(packedSource, format);
    }
    if (!view) {
        packedTarget = EmptyLike(target);
        targetIn.emplace(target, packedTarget);
        targetOut.emplace(packedTarget, target);
        view = ViewOf(packedTarget, format);
    }
    py::gil_scoped_release released;
    if (fill) (*fill)();
    if (packIn) (*packIn)();
    if (targetIn) (*targetIn)();
    effect(*source, *view, request.place);
    if (targetOut) (*targetOut)();
    return target;
}

}  // namespace scintara::python
