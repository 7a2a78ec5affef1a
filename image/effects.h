// Every effect of the five families, applied to a caller's own pixels.
//
// The functions run the same kernels as clsASMpic and give the same bytes as its effect
// methods for the same call. Kernels address one packed store of bottom-up rows in the
// engine's byte order, so each call converts the caller's pixels into one working store of
// the copies its kernel reads and writes (two or three of width x height x 4 bytes), runs the
// kernel, and writes the working copy back into the target view; no other copy of the pixels
// is made. A source and a target may therefore be the same picture, or overlap.
//
// There is no history, no control and no global state: calls on different pictures may run at
// the same time on different threads. Working stores go back to a pool for later calls, which
// keeps as many as calls ran at once (each up to 12 bytes per pixel of the largest picture).
// A refused call throws ImageError before it touches any pixel. Memory a call cannot have (a
// copy it stages, a thread the system refuses) is an ImageError too (OutOfMemory); the
// target may then be partly written. The largest picture taken is the cap of limits_p.h.
#pragma once

#include <cstdint>
#include <optional>

#include "image/image_view.h"
#include "kernels/modes.h"

namespace scintara::image {

/// Where a call from a source into a target takes the bytes its effect writes none of (a spare
/// byte, alpha the effect keeps, the pixels an effect leaves, such as the edge effects' border):
/// the target's own (Target), or the source's (Source), as Copy(source, target) followed by the
/// call would give, in the effect's own pass over the pictures.
enum class Untouched : std::uint8_t { Target, Source };

/// A colour by its channels; it has no alpha and no byte order of its own.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    /// The engine's colour value 0x00BBGGRR (red in the low byte), as colorX takes it.
    constexpr std::int32_t ColourValue() const { return red | green << 8 | blue << 16; }
    /// The colour of a colour value 0x00BBGGRR; its top byte is ignored.
    static constexpr Rgb FromColourValue(std::int32_t value) {
        return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                static_cast<std::uint8_t>(value >> 16)};
    }
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

/// A point in picture pixels: x from the left edge, y from the top edge.
struct Point {
    float x = 0;
    float y = 0;
};

/// The colour effects: the colour family's modes, named and numbered as in kernels/modes.h.
using ColourEffect = ColourMode;
/// The palette effects: the palette family's modes, named and numbered as in kernels/modes.h.
using PaletteEffect = PalMode;
/// The neighbourhood effects: the pixel family's modes, named and numbered as in kernels/modes.h.
using PixelEffect = PixelMode;

/// A colour effect in place, as clsASMpic::ASM_ColorXEffects(effect, colour, amount, centre).
/// `amount` (-32768..32767) is the strength: 20 x amount speckles, the spacing of lines and
/// dots, the neighbourhood of halos and streaks, or the lens radius 24 x amount. `centre` is
/// read by GlowLens only (default: width / 2, height / 2, whole pixels). Speckle places its
/// dots with a generator started from `seed`, so one seed always gives the same picture.
/// Throws ValueOutOfRange for an amount outside 16 bits, and for Speckle when 20 x amount is.
void Apply(ImageView image, ColourEffect effect, Rgb colour, int amount = 1,
           std::optional<Point> centre = {}, std::uint32_t seed = 0);

/// A palette effect in place, as clsASMpic::ASM_PalEffects(effect, amount): `amount`
/// (-32768..32767) is the level each mode adds, subtracts or scales by.
void Apply(ImageView image, PaletteEffect effect, int amount = 1);

/// As Apply for a palette effect, with the noise of clsASMpic::ASM_IncrementalPalEffects
/// (the same pattern on every call, different from Apply's); the other effects are the same.
void ApplyIncremental(ImageView image, PaletteEffect effect, int amount = 1);

/// A palette effect from `source` into `target`, of the same size: the bytes of Copy(source,
/// target) followed by Apply(target, effect, amount), each pixel copied and changed in one pass.
/// The two may share memory.
void Apply(ConstImageView source, ImageView target, PaletteEffect effect, int amount = 1);
/// The same with the noise of ApplyIncremental.
void ApplyIncremental(ConstImageView source, ImageView target, PaletteEffect effect, int amount = 1);

/// A neighbourhood effect from `source` into `target`, as clsASMpic::ASM_PixelEffects with
/// the source as backup and the target as working copy. `amount` (-32768..32767) picks the blur
/// (1, 2, 4, 8), the wave height or the twist; `colour` is the edge effects' offset and the
/// colour of what falls outside. Pixels an effect does not write (the border rows of the edge
/// effects, pictures under 3 x 3) keep the target's bytes, or take the source's (`untouched`).
void Apply(ConstImageView source, ImageView target, PixelEffect effect, int amount = 1,
           Rgb colour = {}, Untouched untouched = Untouched::Target);

/// `source` turned by whole `degrees` about `centre` (default width / 2, height / 2) into
/// `target`, as clsASMpic::ASM_Rotate. Target pixels whose source lies outside the picture take
/// `outside`; `antiAlias` blends four source pixels. Every target pixel's colour is written,
/// its spare byte kept, or the source's taken (`untouched`). An angle of 0 runs the kernel as
/// 360 does (ASM_Rotate(0) leaves the picture alone instead): nearest sampling copies the
/// source's colours. Throws ValueOutOfRange when degrees + 360 leaves 32 bits.
void Rotate(ConstImageView source, ImageView target, int degrees, bool antiAlias = false,
            Rgb outside = {}, std::optional<Point> centre = {}, Untouched untouched = Untouched::Target);

/// `source` zoomed by `factor` (1 is life size, 2 twice; the kernel counts in tenths, so only
/// one decimal counts) about `centre` (default width / 2, height / 2) into `target`, as
/// clsASMpic::ASM_Magnify; `antiAlias` blends four source pixels, and target pixels whose
/// source lies outside the picture take `outside`. Every target pixel's colour is written, its
/// spare byte kept, or the source's taken (`untouched`). Throws ValueOutOfRange when factor x
/// 10, rounded, leaves 32 bits.
void Magnify(ConstImageView source, ImageView target, float factor, bool antiAlias = false,
             Rgb outside = {}, std::optional<Point> centre = {}, Untouched untouched = Untouched::Target);

/// Copies the pixels of `source` into `target`, of the same size, converting the byte order and
/// the row order, in bands on the pool; the two may share memory. Between 4-byte formats the
/// fourth byte is copied as it is (spare or alpha alike); from a 3-byte format it becomes 0.
void Copy(ConstImageView source, ImageView target);

}  // namespace scintara::image
