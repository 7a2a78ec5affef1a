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

/// The array an effect writes: `out` (checked to be a writable array of the image's shape and
/// dtype) or a new one, holding the pixels of `image` before the effect runs.
py::array TargetFor(const py::array& image, const py::object& out);

/// Runs `effect` on a view of `target` with the GIL released: on the array's own memory where
/// its layout allows, otherwise on one C-ordered copy that is written back afterwards.
template <class Effect>
void RunOn(py::array& target, ChannelOrder order, Effect effect) {
    if (std::optional<image::ImageView> view = ViewOf(target, order)) {
        py::gil_scoped_release released;
        effect(*view);
        return;
    }
    py::array packed = CopyOf(target);
    image::ImageView view = *ViewOf(packed, order);
    {
        py::gil_scoped_release released;
        effect(view);
    }
    target[py::make_tuple(py::ellipsis())] = packed;
}

/// The effect's result for `image`: `effect` run with the GIL released on `out` or on a new
/// array, which first receive the image's pixels. A call the effect refuses leaves `out` as it
/// was: the effect is first tried on one pixel of the same format, which refuses what the
/// whole picture would, before `out` is written.
template <class Effect>
py::array Run(const py::array& image, const py::object& out, ChannelOrder order, Effect effect) {
    if (!out.is_none() && !out.is(image)) {
        std::uint8_t pixel[4] = {};
        effect(image::ImageView(pixel, 1, 1, sizeof pixel, FormatOf(image, order)));
    }
    py::array target = TargetFor(image, out);
    RunOn(target, order, effect);
    return target;
}

}  // namespace scintara::python
