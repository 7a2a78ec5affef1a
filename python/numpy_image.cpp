/*
 * Checks numpy arrays at the border to Python and lends their memory to the effects without a copy
 * where the layout allows. An array goes through CheckImage first, which establishes the three
 * axes, the dtype and the extent that the other functions rely on without testing again; FormatOf
 * and the two view functions then describe it. Where no view is possible, the caller moves the
 * pixels with StridedCopy through an array from EmptyLike. SamePixels and SharesMemory tell it
 * whether source and target coincide or may overlap.
 */
#include "python/numpy_image.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <stdexcept>

#include "image/limits_p.h"
#include "kernels/bands_p.h"

namespace scintara::python {

ChannelOrder ParseOrder(const py::handle& order) {
    if (!py::isinstance<py::str>(order)) throw py::type_error("order must be 'rgb' or 'bgr'");
    return ParseOrder(order.cast<std::string>());
}

ChannelOrder ParseOrder(const std::string& order) {
    std::string lower = order;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "rgb") return ChannelOrder::Rgb;
    if (lower == "bgr") return ChannelOrder::Bgr;
    throw py::value_error("order must be 'rgb' or 'bgr', not '" + order + "'");
}

py::array CheckImage(const py::handle& value, const char* what) {
    const std::string name(what);
    // A list is refused, not converted: CheckOut uses this function too, and results written to a
    // converted copy would never reach the caller's object.
    if (!py::isinstance<py::array>(value))
        throw py::value_error(name + " must be a numpy array of shape (H, W, 3) or (H, W, 4)");
    auto image = py::reinterpret_borrow<py::array>(value);
    if (!image.dtype().is(py::dtype::of<std::uint8_t>()))
        throw py::value_error(name + " must have dtype uint8, not " + py::str(image.dtype()).cast<std::string>());
    if (image.ndim() != 3 || (image.shape(2) != 3 && image.shape(2) != 4))
        throw py::value_error(name + " must have shape (H, W, 3) or (H, W, 4), not " +
                              py::str(value.attr("shape")).cast<std::string>());
    // The code below counts on this: `shape - 1` here and the offset of the last row in
    // ViewOfBytes need at least one row and one column.
    if (image.shape(0) < 1 || image.shape(1) < 1)
        throw py::value_error(name + " must be at least one pixel high and wide");
    // Refused before any copy is made: a view with zero strides can be far larger than its memory.
    const std::uint64_t pixels = static_cast<std::uint64_t>(image.shape(0)) * static_cast<std::uint64_t>(image.shape(1));
    if (pixels > image::MaxPixels())
        throw py::value_error(name + " is too large: " + std::to_string(image.shape(0)) + " x " +
                              std::to_string(image.shape(1)) + " = " + std::to_string(pixels) + " pixels, at most " +
                              std::to_string(image::MaxPixels()));
    // The first pixel to the last, in bytes, must be a distance memory can have: strides that
    // wrap around the address space are refused before any pointer is formed from them.
    using Wide = __int128;
    // 128 bits hold the product of any two 64-bit numbers, so the test itself cannot wrap. A
    // packed RGB image of 4 rows and 5 columns has strides 15, 3 and 1 and a reach of 3*15 + 4*3 +
    // 2*1 = 59, the offset of its last byte.
    Wide reach = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const Wide step = static_cast<Wide>(image.strides(axis)) * static_cast<Wide>(image.shape(axis) - 1);
        reach += step < 0 ? -step : step;
    }
    if (reach > PTRDIFF_MAX) throw py::value_error(name + " has strides that reach past the end of memory");
    return image;
}

image::PixelFormat FormatOf(const py::array& image, ChannelOrder order, bool alpha) {
    const bool rgb = order == ChannelOrder::Rgb;
    // With three channels there is no fourth byte to interpret, so `alpha` has no effect.
    if (image.shape(2) == 3) return rgb ? image::PixelFormat::Rgb : image::PixelFormat::Bgr;
    if (alpha) return rgb ? image::PixelFormat::Rgba : image::PixelFormat::Bgra;
    return rgb ? image::PixelFormat::Rgbx : image::PixelFormat::Bgrx;
}

namespace {

template <class View, class Byte>
std::optional<View> ViewOfBytes(const py::array& image, Byte* first, image::PixelFormat format) {
    const py::ssize_t height = image.shape(0), width = image.shape(1), channels = image.shape(2);
    // The step between pixels counts only if a row has more than one. A crop such as image[:, 2:5]
    // still passes; image[:, ::2] doubles the pixel step and image[..., ::-1] has a channel step
    // of -1, so both get no view.
    if (image.strides(2) != 1 || (width > 1 && image.strides(1) != channels)) return std::nullopt;
    const auto rowBytes = static_cast<std::size_t>(width * channels);
    // A single row has no step between rows to speak of.
    const py::ssize_t step = height > 1 ? image.strides(0) : static_cast<py::ssize_t>(rowBytes);
    const auto distance = static_cast<std::size_t>(std::llabs(step));
    // Rows closer together than their own length overlap, as in a broadcast array with a row
    // stride of 0.
    if (distance < rowBytes) return std::nullopt;
    const auto rows32 = static_cast<std::int32_t>(height), columns32 = static_cast<std::int32_t>(width);
    if (step > 0) return View(first, columns32, rows32, distance, format, image::RowOrder::TopDown);
    // Rows that step backwards: the bottom row comes first in memory.
    return View(first + (height - 1) * step, columns32, rows32, distance, format, image::RowOrder::BottomUp);
}

}  // namespace

std::optional<image::ImageView> ViewOf(py::array& image, image::PixelFormat format) {
    return ViewOfBytes<image::ImageView>(image, static_cast<std::uint8_t*>(image.mutable_data()), format);
}

std::optional<image::ConstImageView> ConstViewOf(const py::array& image, image::PixelFormat format) {
    return ViewOfBytes<image::ConstImageView>(image, static_cast<const std::uint8_t*>(image.data()), format);
}

py::array EmptyLike(const py::array& image) {
    return py::array_t<std::uint8_t, py::array::c_style>({image.shape(0), image.shape(1), image.shape(2)});
}

// Keeps bare pointers and no references, so both arrays must outlive the copy. Everything that
// needs the Python objects is read here, which is what lets operator() run without the GIL.
StridedCopy::StridedCopy(const py::array& source, py::array& target)
    : from(static_cast<const std::uint8_t*>(source.data())), to(static_cast<std::uint8_t*>(target.mutable_data())) {
    for (int axis = 0; axis < 3; ++axis) {
        shape[axis] = source.shape(axis);
        fromStrides[axis] = source.strides(axis);
        toStrides[axis] = target.strides(axis);
    }
}

void StridedCopy::operator()() const {
    // The row stride is left out on purpose: each row is addressed on its own, so padded or
    // backward rows can still be copied whole.
    const auto packedRow = [&](const py::ssize_t* strides) {
        return strides[2] == 1 && (shape[1] == 1 || strides[1] == shape[2]);
    };
    const bool rowsAsBytes = packedRow(fromStrides) && packedRow(toStrides);
    const auto rowBytes = static_cast<std::size_t>(shape[1] * shape[2]);
    // Rows in bands on the pool: each row's bytes depend on that row of the source alone.
    ForEachBand(static_cast<int>(shape[0]), static_cast<std::size_t>(shape[1]), kCheapBandPixels, [&](int first, int last) {
        for (py::ssize_t y = first; y < last; ++y) {
            const std::uint8_t* fromRow = from + y * fromStrides[0];
            std::uint8_t* toRow = to + y * toStrides[0];
            if (rowsAsBytes) {
                // One call moves a whole row, 300 bytes for 100 RGB pixels.
                std::memcpy(toRow, fromRow, rowBytes);
                continue;
            }
            for (py::ssize_t x = 0; x < shape[1]; ++x) {
                const std::uint8_t* f = fromRow + x * fromStrides[1];
                std::uint8_t* t = toRow + x * toStrides[1];
                // The strides may be negative here, for instance with mirrored channels, so index
                // and offset stay signed.
                for (py::ssize_t c = 0; c < shape[2]; ++c) t[c * toStrides[2]] = f[c * fromStrides[2]];
            }
        }
    });
}

py::array CheckOut(const py::array& image, const py::object& out) {
    py::array target = CheckImage(out, "out");
    if (!target.writeable()) throw py::value_error("out must be writable");
    // The channel axis is compared too, so a 3-channel image cannot be written to a 4-channel
    // `out`.
    for (int axis = 0; axis < 3; ++axis)
        if (target.shape(axis) != image.shape(axis)) throw py::value_error("out must have the shape of the image");
    return target;
}

// Shapes are not compared; Run calls this after CheckOut has made them equal. The same address
// with other strides, such as a transposed square, does not count as the same pixels.
bool SamePixels(const py::array& a, const py::array& b) {
    return a.data() == b.data() && a.strides(0) == b.strides(0) && a.strides(1) == b.strides(1) &&
           a.strides(2) == b.strides(2);
}

// numpy compares only the address bounds, so two interleaved views without a common byte also
// count as shared. In Run that costs an extra copy and does not change the result.
bool SharesMemory(const py::array& a, const py::array& b) {
    return py::module_::import("numpy").attr("may_share_memory")(a, b).cast<bool>();
}

}  // namespace scintara::python
