// The record and call words through which the engine drives a kernel.
#pragma once

#include <bit>
#include <cstdint>

namespace scintara {

// Seven words, in this order; kernels read them and never write them. Pixels (and an address
// passed in Extra) are widened to hold a full pointer on 64-bit platforms.
struct KernelArgs {
    std::int32_t Width = 0;     // W, pixels per row
    std::int32_t Height = 0;    // H, rows
    std::uint8_t* Pixels = nullptr;  // first byte of copy 1; copy 2 at +4·W·H, copy 3 at +8·W·H
    std::uintptr_t Reserved = 0;     // read by no kernel
    std::int32_t Level = 0;     // the effect's strength
    std::int32_t Tint = 0;      // a colour value (ColourValue::FromWord)
    std::int32_t Mode = 0;      // the effect within the family
};

// A kernel: the record, PosX and PosY (usually float32 bit patterns), and Extra (an integer or
// an address). It processes the whole store before it returns; the result is ignored.
using KernelEntry = std::uint32_t (*)(const KernelArgs* args, std::uint32_t PosX,
                                      std::uint32_t PosY, std::uintptr_t Extra);

// The bits of one value as another type of the same size: std::bit_cast, or the compiler's own
// form of it where the standard library lacks it (emscripten's libc++ 13).
template <class To, class From>
constexpr To BitCast(const From& value) {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(value);
#else
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, value);
#endif
}

// Call words from floats and back.
constexpr std::uint32_t FloatBits(float value) { return BitCast<std::uint32_t>(value); }
constexpr float BitsFloat(std::uint32_t bits) { return BitCast<float>(bits); }

// The call words the engine passes where an effect has nothing to say: PosX 2.0 (which palette
// mode 10 reads as its noise seed), PosY 3.0 and Extra 4.
inline constexpr std::uint32_t kFixedPosX = FloatBits(2.0f);
inline constexpr std::uint32_t kFixedPosY = FloatBits(3.0f);
inline constexpr std::uintptr_t kFixedExtra = 4;

// The centre an effect takes when none is given, along a side of `size` pixels: size \ 2.
constexpr std::int32_t DefaultCentre(std::int32_t size) { return size / 2; }

// The entries of the five families.
std::uint32_t RotateKernel(const KernelArgs* args, std::uint32_t PosX, std::uint32_t PosY,
                           std::uintptr_t Extra);
std::uint32_t PalKernel(const KernelArgs* args, std::uint32_t PosX, std::uint32_t PosY,
                        std::uintptr_t Extra);
std::uint32_t PixelKernel(const KernelArgs* args, std::uint32_t PosX, std::uint32_t PosY,
                          std::uintptr_t Extra);
std::uint32_t ColorXKernel(const KernelArgs* args, std::uint32_t PosX, std::uint32_t PosY,
                           std::uintptr_t Extra);
std::uint32_t MagnifyKernel(const KernelArgs* args, std::uint32_t PosX, std::uint32_t PosY,
                            std::uintptr_t Extra);

}  // namespace scintara
