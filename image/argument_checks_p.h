// The checks and conversions that the whole-picture and the region calls of the buffer effects
// make of their arguments, so that both refuse the same calls with the same messages.
#pragma once

#include <climits>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "image/image_view.h"
#include "kernels/call_words_p.h"
#include "kernels/modes.h"
#include "kernels/picture_view_p.h"
#include "runtime/conversions.h"
#include "runtime/errors.h"

namespace scintara::image::detail {

[[noreturn]] inline void Refuse(ImageErrorCode code, const std::string& message) { throw ImageError(code, message); }

// Runs a call's working part; memory it cannot have (a copy, a table, a thread the system
// refuses) is an ImageError.
template <class Work>
void WithinMemory(Work&& work) {
    try {
        work();
    } catch (const std::bad_alloc&) {
        Refuse(ImageErrorCode::OutOfMemory, "out of memory");
    } catch (const std::system_error& error) {
        Refuse(ImageErrorCode::OutOfMemory, std::string("out of memory: ") + error.what());
    }
}

// The number of `effect`, one of the `family`'s modes.
template <class Effect>
std::int32_t ModeNumber(Effect effect, ModeFamily family) {
    const auto mode = static_cast<std::int32_t>(effect);
    if (mode < 0 || mode >= static_cast<std::int32_t>(ModesOf(family).size()))
        Refuse(ImageErrorCode::ModeOutOfRange, "effect " + std::to_string(mode) + " out of range");
    return mode;
}

// The engine's Amount is a 16-bit integer.
inline std::int16_t Amount(int amount) {
    if (amount < INT16_MIN || amount > INT16_MAX)
        Refuse(ImageErrorCode::ValueOutOfRange, "amount " + std::to_string(amount) + " outside 16 bits");
    return static_cast<std::int16_t>(amount);
}

// How many speckles colour mode `mode` paints at `level` (none for the other modes); the count
// is a 16-bit integer, as the engine's is.
inline std::int16_t SpeckleCount(std::int32_t mode, std::int16_t level) {
    if (ColourCallWordsOf(mode) != ColourCallWords::RandomPoint) return 0;
    try {
        return rt::Int16Mul(level, kSpecklesPerAmount);
    } catch (const rt::RuntimeError&) {
        Refuse(ImageErrorCode::ValueOutOfRange, "20 x amount speckles outside 16 bits");
    }
}

// The rotation's Extra for whole `degrees`: degrees + 360, refused when that leaves 32 bits.
inline std::uint32_t RotateTurn(int degrees) {
    if (degrees > INT_MAX - 360) Refuse(ImageErrorCode::ValueOutOfRange, "angle " + std::to_string(degrees) + " too large");
    return static_cast<std::uint32_t>(degrees + 360);
}

// The magnifier's Extra for a zoom factor (ZoomTenths), refused when it does not fit.
inline std::uint32_t ZoomExtra(float factor) {
    const std::optional<std::uint32_t> tenths = ZoomTenths(factor);
    if (!tenths) Refuse(ImageErrorCode::ValueOutOfRange, "zoom factor out of range");
    return *tenths;
}

// The kernels' layout of a view's pixel format.
inline PixelLayout LayoutOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::Bgrx: return PixelLayout::Bgrx;
        case PixelFormat::Rgbx: return PixelLayout::Rgbx;
        case PixelFormat::Bgr: return PixelLayout::Bgr;
        case PixelFormat::Rgb: return PixelLayout::Rgb;
        case PixelFormat::Bgra: return PixelLayout::Bgra;
        case PixelFormat::Rgba: return PixelLayout::Rgba;
    }
    return PixelLayout::Bgrx;
}

}  // namespace scintara::image::detail
