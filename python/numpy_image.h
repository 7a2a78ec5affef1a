// numpy arrays of shape (H, W, 3) or (H, W, 4) and dtype uint8 as the buffer effects' views.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>

#include "image/image_view.h"

namespace scintara::python {

namespace py = pybind11;

/// The channel order of an array's pixels, from the `order` keyword ("rgb" or "bgr", any case).
enum class ChannelOrder { Rgb, Bgr };
ChannelOrder ParseOrder(const std::string& order);

/// `value` as an array of shape (H, W, 3 or 4) and dtype uint8, without a copy; ValueError for
/// anything else. `what` names the argument in the message.
py::array CheckImage(const py::handle& value, const char* what);

/// The pixel format of an array's last axis in a channel order: 3 bytes or 4 with a spare.
image::PixelFormat FormatOf(const py::array& image, ChannelOrder order);

/// A view of the array's own memory, when its pixels lie as the kernels' conversion reads them:
/// the channels of a pixel and the pixels of a row side by side, rows any whole number of
/// bytes apart (a negative row step is a bottom-up view). Nothing for any other layout.
std::optional<image::ImageView> ViewOf(py::array& image, ChannelOrder order);

/// A new C-ordered array with the pixels of `image`.
py::array CopyOf(const py::array& image);

/// `out` checked to be a writable array of the image's shape and dtype; ValueError otherwise.
py::array CheckOut(const py::array& image, const py::object& out);

/// True when two arrays are the same pixels in the same layout.
bool SamePixels(const py::array& a, const py::array& b);

/// Copies the pixels of `from` into `to`; numpy goes through a temporary when they overlap.
void Assign(py::array& to, const py::array& from);

/// Runs `effect` on `view` with the GIL released.
template <class Effect>
void RunReleased(Effect& effect, const image::ImageView& view) {
    py::gil_scoped_release released;
    effect(view);
}

/// The effect's result for `image`, in `out` or a new array: the image's pixels go into the
/// result, and `effect` runs on them with the GIL released, in the result's own memory where
/// its layout allows, otherwise in one C-ordered copy of the image that is then written into
/// `out`. A call the effect refuses leaves `out` as it was: the effect is first tried on one
/// pixel of the same format, which refuses what the whole picture would, before `out` is
/// written.
template <class Effect>
py::array Run(const py::array& image, const py::object& out, ChannelOrder order, Effect effect) {
    if (out.is_none()) {
        py::array result = CopyOf(image);
        RunReleased(effect, *ViewOf(result, order));
        return result;
    }
    py::array target = CheckOut(image, out);
    const bool inPlace = SamePixels(target, image);
    if (!inPlace) {
        std::uint8_t pixel[4] = {};
        effect(image::ImageView(pixel, 1, 1, sizeof pixel, FormatOf(image, order)));
    }
    if (std::optional<image::ImageView> view = ViewOf(target, order)) {
        if (!inPlace) Assign(target, image);
        RunReleased(effect, *view);
        return target;
    }
    py::array packed = CopyOf(image);
    RunReleased(effect, *ViewOf(packed, order));
    Assign(target, packed);
    return target;
}

}  // namespace scintara::python
