// numpy arrays of shape (H, W, 3) or (H, W, 4) and dtype uint8 as the buffer effects' views.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>

#include "image/effects.h"
#include "image/image_view.h"

namespace scintara::python {

namespace py = pybind11;

/// The channel order of an array's pixels, from the `order` keyword ("rgb" or "bgr", any case).
enum class ChannelOrder { Rgb, Bgr };
ChannelOrder ParseOrder(const std::string& order);
/// The same for any Python value: TypeError for one that is no text.
ChannelOrder ParseOrder(const py::handle& order);

/// `value` as an array of shape (H, W, 3 or 4) and dtype uint8, without a copy; ValueError for
/// anything else. `what` names the argument in the message.
py::array CheckImage(const py::handle& value, const char* what);

/// The pixel format of an array's last axis in a channel order: 3 bytes, or 4 whose fourth is
/// alpha (`alpha`) or a spare byte.
image::PixelFormat FormatOf(const py::array& image, ChannelOrder order, bool alpha);

/// A view of the array's own memory, when its pixels lie as the buffer effects read them: the
/// channels of a pixel and the pixels of a row side by side, rows any whole number of bytes
/// apart (a negative row step is a bottom-up view). Nothing for any other layout.
std::optional<image::ImageView> ViewOf(py::array& image, image::PixelFormat format);
std::optional<image::ConstImageView> ConstViewOf(const py::array& image, image::PixelFormat format);

/// A new C-ordered uint8 array of the image's shape, not filled.
py::array EmptyLike(const py::array& image);

/// The pixels of an array of any strides copied into another of the same shape, element by
/// element (rows that lie packed in both, byte by byte), in bands of rows on the pool; call
/// with the GIL released (the arrays' layouts are read before). The two share no memory.
struct StridedCopy {
    StridedCopy(const py::array& from, py::array& to);
    void operator()() const;

    const std::uint8_t* from;
    std::uint8_t* to;
    py::ssize_t shape[3], fromStrides[3], toStrides[3];
};

/// `out` checked to be a writable array of the image's shape and dtype; ValueError otherwise.
py::array CheckOut(const py::array& image, const py::object& out);

/// True when two arrays are the same pixels in the same layout.
bool SamePixels(const py::array& a, const py::array& b);
/// True when two arrays may share memory (their bounds overlap).
bool SharesMemory(const py::array& a, const py::array& b);

/// How an effect treats its target: it works on the target alone (colour, palette: the image's
/// pixels are copied in first), reads a source and keeps the target's bytes where it writes none
/// (the neighbourhood effects: the target starts as the image), or reads a source and writes
/// every byte but a spare byte (rotation, magnifier: the target starts as the image only when
/// the format has a spare byte).
enum class EffectKind { OnTarget, FromSource, Covering };

/// The effect's result for `image`, in `out` or a new array. `effect(source, target, untouched)`
/// runs with the GIL released, reading the image and writing the result in their own memory
/// where their layouts allow, and through C-ordered copies, also made with the GIL released,
/// where they do not; a target that must start as the image (`untouched` Source) takes it in the
/// effect's own pass. A call the effect refuses leaves `out` as it was: the effect is first tried
/// on one pixel of the same format, which refuses what the whole picture would, before anything
/// is written.
template <class Effect>
py::array Run(const py::array& image, const py::object& out, image::PixelFormat format, EffectKind kind,
              Effect effect) {
    {
        std::uint8_t pixel[4] = {};
        const image::ImageView one(pixel, 1, 1, sizeof pixel, format);
        effect(one, one, image::Untouched::Target);
    }
    py::array result = out.is_none() ? EmptyLike(image) : CheckOut(image, out);
    const bool inPlace = !out.is_none() && SamePixels(result, image);
    const bool shared = !out.is_none() && !inPlace && SharesMemory(image, result);
    const bool spare = format == image::PixelFormat::Bgrx || format == image::PixelFormat::Rgbx;
    const bool startsAsImage = !inPlace && (kind != EffectKind::Covering || spare);
    // Layouts the effects cannot address, and a source that `out` partly overlaps, go through
    // C-ordered arrays.
    std::optional<image::ConstImageView> source = shared ? std::nullopt : ConstViewOf(image, format);
    std::optional<image::ImageView> target = ViewOf(result, format);
    py::array packed, packedTarget;
    std::optional<StridedCopy> packIn, unpackOut;
    if (!source || (inPlace && !target)) {
        packed = EmptyLike(image);
        packIn.emplace(image, packed);
        source = ConstViewOf(packed, format);
    }
    if (!target) {
        py::array& into = inPlace ? packed : (packedTarget = EmptyLike(image));
        target = ViewOf(into, format);
        unpackOut.emplace(into, result);
    }
    py::gil_scoped_release released;
    if (packIn) (*packIn)();
    effect(inPlace ? image::ConstImageView(*target) : *source, *target,
           startsAsImage ? image::Untouched::Source : image::Untouched::Target);
    if (unpackOut) (*unpackOut)();
    return result;
}

}  // namespace scintara::python
