/*
 * Tests a caller's view in a fixed order and throws at the first rule it breaks, so a view with
 * several faults reports just one, and later tests can rely on earlier ones.
 */
#include "image/view_check_p.h"

#include <cstdint>
#include <string>

#include "image/limits_p.h"

namespace scintara::image {

namespace {

[[noreturn]] void Refuse(ImageErrorCode code, const std::string& message) { throw ImageError(code, message); }

}  // namespace

void CheckView(const ConstImageView& view, const char* what) {
    const std::string name(what);
    // An enum can hold a number that names no enumerator, and the stride test below needs a known
    // format for its bytes per pixel.
    if (view.format > kLastPixelFormat || view.rows > RowOrder::BottomUp)
        Refuse(ImageErrorCode::BadFormat, name + ": unknown pixel format or row order");
    if (view.width < 1 || view.height < 1)
        Refuse(ImageErrorCode::BadSize, name + ": width and height must be at least 1");
    // The kernels index a store of three copies with 32-bit sizes; an operator may set less.
    const std::uint64_t pixels = static_cast<std::uint64_t>(view.width) * static_cast<std::uint64_t>(view.height);
    // Both sides are at least 1 here, so the casts kept their values, and the product stays below
    // 2^62 and cannot wrap.
    if (pixels > MaxPixels())
        Refuse(ImageErrorCode::BadSize, name + ": picture too large (" + std::to_string(view.width) + " x " +
                                            std::to_string(view.height) + " = " + std::to_string(pixels) +
                                            " pixels, at most " + std::to_string(MaxPixels()) + ")");
    if (view.pixels == nullptr) Refuse(ImageErrorCode::NullPixels, name + ": null pixel pointer");
    // Row padding is optional: five 3-byte pixels need 15 bytes, so a stride of 15 passes and 14
    // is refused.
    if (view.stride < BytesPerPixel(view.format) * static_cast<std::size_t>(view.width))
        Refuse(ImageErrorCode::StrideTooSmall, name + ": stride shorter than one row of pixels");
    if (!SpannedBytes(view))
        Refuse(ImageErrorCode::BeyondMemory, name + ": rows reach past the end of the address space");
}

}  // namespace scintara::image
