// A view of a caller's 32-bit picture: where its pixels are, how big it is, how its rows lie
// in memory and in which order each pixel keeps its bytes. Views never own pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace scintara::image {

/// The byte order of one pixel. The spare byte of Bgrx and Rgbx is not a colour: effects keep
/// it, except the palette modes and the blur, which treat it as a fourth lane. The fourth byte
/// of Bgra and Rgba is alpha (0 transparent, 255 opaque), which every effect treats by one rule:
/// effects that change each pixel on its own (colour, palette) and the edge and relief effects
/// keep each pixel's alpha; effects that move pixels (rotation, magnifier, row wave, swirl)
/// carry alpha with them, blending it as they blend colours, and what no source pixel covers
/// becomes transparent; the blur mixes alpha as the rounded mean of the pixels it mixes, so an
/// opaque picture stays opaque. An effect from a source without alpha keeps the target's.
enum class PixelFormat : std::uint8_t {
    Bgrx,  ///< 4 bytes: blue, green, red, spare (the engine's own order)
    Rgbx,  ///< 4 bytes: red, green, blue, spare
    Bgr,   ///< 3 bytes: blue, green, red
    Rgb,   ///< 3 bytes: red, green, blue
    Bgra,  ///< 4 bytes: blue, green, red, alpha
    Rgba,  ///< 4 bytes: red, green, blue, alpha
};
/// The last pixel format: any value past it is none.
inline constexpr PixelFormat kLastPixelFormat = PixelFormat::Rgba;

/// Bytes per pixel of a format: 4 or 3.
constexpr std::size_t BytesPerPixel(PixelFormat format) {
    return format == PixelFormat::Bgr || format == PixelFormat::Rgb ? 3 : 4;
}

/// True for the formats whose fourth byte is alpha.
constexpr bool HasAlpha(PixelFormat format) { return format == PixelFormat::Bgra || format == PixelFormat::Rgba; }

/// Which row comes first in memory: the top row of the picture, or its bottom row.
enum class RowOrder : std::uint8_t { TopDown, BottomUp };

/// A view of width x height pixels. `pixels` is the first byte of the row that comes first in
/// memory, and each next row starts `stride` bytes after the one before; a stride wider than a
/// row makes the view a rectangle of a larger picture.
template <class Byte>
struct BasicImageView {
    Byte* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t stride = 0;  ///< bytes from one row to the next, at least width x BytesPerPixel
    PixelFormat format = PixelFormat::Bgrx;
    RowOrder rows = RowOrder::TopDown;

    BasicImageView() = default;
    BasicImageView(Byte* pixels, std::int32_t width, std::int32_t height, std::size_t stride,
                   PixelFormat format = PixelFormat::Bgrx, RowOrder rows = RowOrder::TopDown)
        : pixels(pixels), width(width), height(height), stride(stride), format(format), rows(rows) {}
    /// A writable view reads as a read-only one.
    template <class Other>
        requires(!std::is_same_v<Other, Byte> && std::is_same_v<const Other, Byte>)
    BasicImageView(const BasicImageView<Other>& other)  // NOLINT: implicit on purpose
        : BasicImageView(other.pixels, other.width, other.height, other.stride, other.format, other.rows) {}
};

/// The bytes a view spans from `pixels` to the end of its last row, stride x (height - 1) +
/// width x BytesPerPixel; nothing when the width or height is below 1, when that span or the
/// stride is more than any object can have (PTRDIFF_MAX), or when the address of its last byte
/// leaves the address space. Worked out in 128 bits, so that no view of any numbers overflows it.
template <class Byte>
std::optional<std::size_t> SpannedBytes(const BasicImageView<Byte>& view) {
    using Wide = unsigned __int128;
    if (view.width < 1 || view.height < 1) return std::nullopt;
    const Wide span = Wide{view.stride} * static_cast<Wide>(view.height - 1) +
                      static_cast<Wide>(view.width) * BytesPerPixel(view.format);
    const Wide last = reinterpret_cast<std::uintptr_t>(view.pixels) + span - 1;
    if (view.stride > PTRDIFF_MAX || span > PTRDIFF_MAX || last > UINTPTR_MAX) return std::nullopt;
    return static_cast<std::size_t>(span);
}

using ImageView = BasicImageView<void>;              ///< pixels that an effect writes
using ConstImageView = BasicImageView<const void>;   ///< pixels that an effect only reads

/// What was wrong with a call; no pixel of any view has been touched when it is thrown, except
/// for OutOfMemory, which may come once a kernel has started.
enum class ImageErrorCode {
    NullPixels,       ///< a view's pixel pointer is null
    BadSize,          ///< a width or height below 1, or a picture larger than MaxPixels()
    StrideTooSmall,   ///< a stride shorter than one row of pixels
    BadFormat,        ///< a pixel format or row order outside its enum
    SizeMismatch,     ///< source and target views of different sizes
    ModeOutOfRange,   ///< an effect outside its family's enum
    ValueOutOfRange,  ///< a parameter outside the range the effect accepts
    BeyondMemory,     ///< rows that reach past the end of the address space
    OutOfMemory,      ///< the working memory of the call could not be had
};

/// The error that every function of this API throws for a call it refuses.
class ImageError : public std::invalid_argument {
public:
    ImageError(ImageErrorCode code, const std::string& message)
        : std::invalid_argument(message), code_(code) {}
    ImageErrorCode Code() const noexcept { return code_; }

private:
    ImageErrorCode code_;
};

}  // namespace scintara::image
