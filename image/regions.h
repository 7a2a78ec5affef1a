// One rectangle of any effect's whole-picture result.
//
// Every effect is defined on a whole picture, the canvas. These functions compute one
// rectangle of that result: the target view is the rectangle wanted, placed in the canvas,
// and the source view holds at least what the rectangle reads (its footprint), placed in the
// canvas too. Everything that depends on position (default centres, the swirl's size, the
// row wave, lines and grids from the canvas's edges, speckle places, the noise pattern, the
// rounding of bottom-up rows) is worked out in canvas coordinates, so the bytes of every
// rectangle are those of the same rectangle of the whole call, and tiles stitch into it.
//
// The canvas may be far larger than one store (up to 2^31 - 1 pixels a side); only the views
// of one call must fit. Footprints tell a scheduler which source rectangle to fetch.
#pragma once

#include <cstdint>
#include <optional>

#include "image/effects.h"

namespace scintara::image {

/// A rectangle of the canvas: its top-left pixel (x from the left edge, y from the top edge)
/// and its size. An empty rectangle has a width or height of 0.
struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

/// The whole picture's size, up to 2^31 - 1 pixels a side.
struct Canvas {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

/// Where the views of one call lie in the canvas (their top-left pixels): the target view is
/// the rectangle of the result wanted, the source view holds at least its footprint.
struct Placement {
    Canvas canvas;
    std::int32_t targetX = 0;
    std::int32_t targetY = 0;
    std::int32_t sourceX = 0;
    std::int32_t sourceY = 0;
};

/// The source rectangle that the rectangle `wanted` of an effect reads, clipped to the canvas
/// (empty when it reads nothing). In-place effects (colour and palette) read at least the
/// rectangle itself. Throws ImageError for a canvas or rectangle outside the accepted ranges.
Rect Footprint(Canvas canvas, Rect wanted, ColourEffect effect, int amount = 1);
Rect Footprint(Canvas canvas, Rect wanted, PaletteEffect effect);
Rect Footprint(Canvas canvas, Rect wanted, PixelEffect effect, int amount = 1);
Rect RotateFootprint(Canvas canvas, Rect wanted, int degrees, bool antiAlias = false,
                     std::optional<Point> centre = {});
Rect MagnifyFootprint(Canvas canvas, Rect wanted, float factor, bool antiAlias = false,
                      std::optional<Point> centre = {});

// The effects of effects.h on one rectangle; centres are in canvas pixels (default: the
// canvas's middle). The target gets the rectangle of the whole call's result on the source's
// picture; pixels the effect does not write there keep the target's bytes. The views may not
// overlap. Throws ImageError when a view does not lie inside the canvas or the source view
// does not hold the footprint, besides the refusals of the whole calls.
void Apply(ConstImageView source, ImageView target, const Placement& place, ColourEffect effect, Rgb colour,
           int amount = 1, std::optional<Point> centre = {}, std::uint32_t seed = 0);
void Apply(ConstImageView source, ImageView target, const Placement& place, PaletteEffect effect, int amount = 1);
void ApplyIncremental(ConstImageView source, ImageView target, const Placement& place, PaletteEffect effect,
                      int amount = 1);
void Apply(ConstImageView source, ImageView target, const Placement& place, PixelEffect effect, int amount = 1,
           Rgb colour = {});
void Rotate(ConstImageView source, ImageView target, const Placement& place, int degrees, bool antiAlias = false,
            Rgb outside = {}, std::optional<Point> centre = {});
void Magnify(ConstImageView source, ImageView target, const Placement& place, float factor,
             bool antiAlias = false, Rgb outside = {}, std::optional<Point> centre = {});

}  // namespace scintara::image
