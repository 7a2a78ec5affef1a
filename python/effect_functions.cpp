// The module's functions: one per effect family, on numpy arrays, through the buffer effects.
#include "python/effect_functions.h"

#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <utility>

#include "image/effects.h"
#include "python/arguments.h"
#include "python/mode_enums.h"
#include "python/numpy_image.h"
#include "python/regions.h"

namespace scintara::python {

namespace {

using Centre = std::optional<std::pair<float, float>>;

// What every function says about its image, order and out keywords.
constexpr const char* kImageArgument = R"(
    image: a uint8 array of shape (H, W, 3) or (H, W, 4), in any strides; a 4th channel is
        kept as it is, except by the palette modes that treat it as a fourth lane.
)";
// The text opens with its own four spaces because Doc joins it straight onto the arguments before
// it, which end with a line break. An effect's argument text without that last line break would
// run into "order:".
constexpr const char* kCommonArguments = R"(    order: "rgb" (the default) or "bgr", the order of the channels in the array; colours
        are given in the same order.
    out: an array of the image's shape and dtype to write the result into (it may be the
        image itself), instead of a new one.
    region: (x, y, w, h), one rectangle of the result of the whole picture (the canvas), from
        its top left; the result then has the region's size (and out must have it, its
        pixels kept where the effect writes none). The image must hold what the region reads
        (scintara.footprint). Default: the image's own rectangle once canvas or
        source_origin is given.
    canvas: (W, H), the whole picture's size, up to 2**31 - 1 a side (default: the image's).
    source_origin: (x, y), where the image lies in the canvas (default (0, 0)).

Returns the result: a new array, or out.
Raises ValueError for a bad shape, dtype, mode or colour, OverflowError for a number outside
the range the engine accepts.
)";

// The pieces join without separators, so each brings its own line breaks: kImageArgument begins
// with the one that ends the "Arguments:" line. The string returned is a temporary that lives
// until the def call ends, which is long enough because pybind11 keeps its own copy of a
// docstring.
std::string Doc(const std::string& summary, const std::string& arguments) {
    return summary + "\n\nArguments:" + kImageArgument + arguments + kCommonArguments;
}

}  // namespace

// The five bindings share one shape. The lambda first turns the Python arguments into C++ values,
// so a bad mode, order or colour raises before a pixel is written. It then picks one of two paths:
// RunRegion, with a separate source and target and a Placement, when RegionArguments yields a
// request, or else Run, with one view that is both. An option added to an effect has to reach both
// paths, or a region would differ from the same part of the whole result.
void AddEffectFunctions(py::module_& module) {
    module.def(
        "palette",
        [](const py::object& value, const py::object& mode, const py::int_& amount, bool incremental,
           const std::string& order, const py::object& out, const py::object& region, const py::object& canvas, const py::object& sourceOrigin) {
            // The parameter is a plain py::object, so pybind11 converts nothing on the way in: a
            // list or an array of another dtype arrives as it is and CheckImage decides about it.
            const py::array image = CheckImage(value, "image");
            const ChannelOrder channels = ParseOrder(order);
            // The cast checks nothing. It relies on ModeNumber for a number of this family, and on
            // the enumerators of PaletteEffect having the same numbers as the mode table.
            const auto effect = static_cast<image::PaletteEffect>(ModeNumber(ModeFamily::Palette, mode));
            // Taking py::int_ and not int lets a Python integer of any size get this far, so the
            // range is judged by IntArgument and not by pybind11's own argument matching.
            const int level = IntArgument(amount, "amount");
            // The callback captures by reference, here and in the other functions, so it is valid
            // only while this call runs and must not be stored by RunRegion or Run.
            if (const auto request = RegionArguments(image, region, canvas, sourceOrigin))
                return RunRegion(image, *request, out, channels, [&](image::ConstImageView s, image::ImageView t, const image::Placement& p) {
                    // The same choice is made again in the whole-image path below. The two must
                    // stay alike, or noise over a region would follow another pattern than noise
                    // over the full picture.
                    if (incremental)
                        image::ApplyIncremental(s, t, p, effect, level);
                    else
                        image::Apply(s, t, p, effect, level);
                });
            // With a single view the palette effect overwrites the pixels it reads. That works
            // because each result depends on its own pixel alone, with no neighbour that could
            // have been changed already.
            return Run(image, out, channels, [&](image::ImageView view) {
                if (incremental)
                    image::ApplyIncremental(view, effect, level);
                else
                    image::Apply(view, effect, level);
            });
        },
        py::arg("image"), py::arg("mode"), py::arg("amount") = 1, py::kw_only(),
        py::arg("incremental") = false, py::arg("order") = "rgb", py::arg("out") = py::none(),
        py::arg("region") = py::none(), py::arg("canvas") = py::none(), py::arg("source_origin") = py::none(),
        Doc("A palette effect: each pixel changed on its own, as ASM_PalEffects.",
            "    mode: a PaletteMode, its name or its number:\n" + ModeList(ModeFamily::Palette, "        ") +
                "    amount: the level each mode adds, subtracts or scales by (16 bits, default 1).\n"
                "    incremental: the noise of ASM_IncrementalPalEffects (the same pattern on every\n"
                "        call) instead of that of ASM_PalEffects; other modes are the same.\n")
            .c_str());

    // The colour comes before the amount here, while "pixel" has them the other way round. By
    // position, colour(image, mode, 4) therefore sets the colour to 4, and pixel(image, mode, 4)
    // sets the amount.
    module.def(
        "colour",
        [](const py::object& value, const py::object& mode, const py::object& colour, const py::int_& amount,
           const Centre& centre, std::uint32_t seed, const std::string& order, const py::object& out, const py::object& region, const py::object& canvas, const py::object& sourceOrigin) {
            const py::array image = CheckImage(value, "image");
            // The order has to be known before the colour is read, since ColourArgument interprets
            // the colour's components by it.
            const ChannelOrder channels = ParseOrder(order);
            const auto effect = static_cast<image::ColourEffect>(ModeNumber(ModeFamily::Colour, mode));
            // With order "bgr" the colour (255, 0, 0) means blue, and with "rgb" it means red.
            // From here on rgb no longer depends on the caller's order, and the effect needs no
            // knowledge of it.
            const image::Rgb rgb = ColourArgument(colour, channels, "colour");
            const int level = IntArgument(amount, "amount");
            // A request exists only for calls that use the region keywords; the plain call falls
            // through to Run below.
            if (const auto request = RegionArguments(image, region, canvas, sourceOrigin))
                return RunRegion(image, *request, out, channels, [&](image::ConstImageView s, image::ImageView t, const image::Placement& p) {
                    // Everything the callback uses is a C++ value by now, the centre included,
                    // which pybind11 has already turned into an optional pair. It touches no
                    // Python object, and additions to it should keep to that.
                    image::Apply(s, t, p, effect, rgb, level, CentreArgument(centre), seed);
                });
            return Run(image, out, channels, [&](image::ImageView view) {
                // An empty centre is passed on through CentreArgument and stands for the middle:
                // for a picture 5 wide and 4 high that is (2, 2), by whole division.
                image::Apply(view, effect, rgb, level, CentreArgument(centre), seed);
            });
        },
        py::arg("image"), py::arg("mode"), py::arg("colour") = py::none(), py::arg("amount") = 1,
        py::arg("center") = py::none(), py::kw_only(), py::arg("seed") = 0, py::arg("order") = "rgb",
        py::arg("out") = py::none(),
        py::arg("region") = py::none(), py::arg("canvas") = py::none(), py::arg("source_origin") = py::none(),
        Doc("A colour effect, as ASM_ColorXEffects.",
            "    mode: a ColourMode, its name or its number:\n" + ModeList(ModeFamily::Colour, "        ") +
                "    colour: the colour the mode draws or looks for (default black).\n"
                "    amount: the strength (16 bits, default 1): 20 x amount speckles, the spacing of\n"
                "        lines and dots, the reach of halos and streaks, the lens radius 24 x amount.\n"
                "    center: (x, y) in pixels from the top-left corner, read by glow_lens only\n"
                "        (default: the middle, width // 2 and height // 2).\n"
                "    seed: where speckle's random places start; one seed always gives the same picture.\n")
            .c_str());

    // A neighbourhood effect reads pixels other than the one it writes, so it takes a source and a
    // target even for the whole image, unlike the palette and colour effects.
    module.def(
        "pixel",
        [](const py::object& value, const py::object& mode, const py::int_& amount, const py::object& colour,
           const std::string& order, const py::object& out, const py::object& region, const py::object& canvas, const py::object& sourceOrigin) {
            const py::array image = CheckImage(value, "image");
            const ChannelOrder channels = ParseOrder(order);
            const auto effect = static_cast<image::PixelEffect>(ModeNumber(ModeFamily::Pixel, mode));
            const int level = IntArgument(amount, "amount");
            // One colour serves two purposes: the offset for the edge modes and the fill for
            // pixels read from outside the picture. It is converted for every mode, so a malformed
            // colour is refused even where the mode has no use for it.
            const image::Rgb rgb = ColourArgument(colour, channels, "colour");
            if (const auto request = RegionArguments(image, region, canvas, sourceOrigin))
                return RunRegion(image, *request, out, channels, [&](image::ConstImageView s, image::ImageView t, const image::Placement& p) {
                    // Here the target does not start as a copy of the source. Pixels that the mode
                    // leaves unwritten keep what a given out array held, whereas in the
                    // whole-image path they keep the image's own colours.
                    image::Apply(s, t, p, effect, level, rgb);
                });
            // The target holds the image's pixels: it is the effect's source as well.
            return Run(image, out, channels,
                       [&](image::ImageView view) { image::Apply(view, view, effect, level, rgb); });
        },
        py::arg("image"), py::arg("mode"), py::arg("amount") = 1, py::arg("colour") = py::none(), py::kw_only(),
        py::arg("order") = "rgb", py::arg("out") = py::none(),
        py::arg("region") = py::none(), py::arg("canvas") = py::none(), py::arg("source_origin") = py::none(),
        Doc("A neighbourhood effect: each pixel from the pixels around it, as ASM_PixelEffects.",
            "    mode: a PixelMode, its name or its number:\n" + ModeList(ModeFamily::Pixel, "        ") +
                "    amount: the blur (1, 2, 4, 8), the wave height or the twist (16 bits, default 1).\n"
                "    colour: the edge effects' offset and the colour of what falls outside (default\n"
                "        black). Pixels a mode does not write (the edge modes' border rows) keep the\n"
                "        image's.\n")
            .c_str());

    // There is no mode to look up: the angle and the antialias flag select the work. Degrees has
    // no default, so leaving it out is a TypeError from pybind11.
    module.def(
        "rotate",
        [](const py::object& value, const py::int_& degrees, bool antialias, const py::object& outside,
           const Centre& centre, const std::string& order, const py::object& out, const py::object& region, const py::object& canvas, const py::object& sourceOrigin) {
            const py::array image = CheckImage(value, "image");
            const ChannelOrder channels = ParseOrder(order);
            // Degrees is a py::int_, so a fractional angle such as 22.5 is refused and not
            // silently cut to 22.
            const int angle = IntArgument(degrees, "degrees");
            const image::Rgb rgb = ColourArgument(outside, channels, "outside");
            if (const auto request = RegionArguments(image, region, canvas, sourceOrigin))
                return RunRegion(image, *request, out, channels, [&](image::ConstImageView s, image::ImageView t, const image::Placement& p) {
                    // The argument order follows the engine's call and not the Python signature:
                    // the placement comes third, and the outside colour precedes the centre.
                    image::Rotate(s, t, p, angle, antialias, rgb, CentreArgument(centre));
                });
            return Run(image, out, channels, [&](image::ImageView view) {
                // Source and target are the same memory here. A turned pixel comes from another
                // place in the picture, so this call depends on Rotate coping with a source that
                // it is overwriting.
                image::Rotate(view, view, angle, antialias, rgb, CentreArgument(centre));
            });
        },
        py::arg("image"), py::arg("degrees"), py::arg("antialias") = false, py::arg("outside") = py::none(),
        py::arg("center") = py::none(), py::kw_only(), py::arg("order") = "rgb", py::arg("out") = py::none(),
        py::arg("region") = py::none(), py::arg("canvas") = py::none(), py::arg("source_origin") = py::none(),
        Doc("The image turned by whole degrees, as ASM_Rotate.",
            "    degrees: the angle, a whole number (0 gives the image's colours unchanged).\n"
            "    antialias: blend four source pixels instead of taking the nearest.\n"
            "    outside: the colour of pixels whose source lies outside the image (default black).\n"
            "    center: (x, y) in pixels from the top-left corner (default: the middle).\n")
            .c_str());

    // The factor goes to Magnify as a float, with no helper to check it first, so its limits and
    // its rounding to tenths are the effect's business. A Python int is accepted as well: 2
    // arrives as 2.0.
    module.def(
        "magnify",
        [](const py::object& value, float factor, bool antialias, const py::object& outside, const Centre& centre,
           const std::string& order, const py::object& out, const py::object& region, const py::object& canvas, const py::object& sourceOrigin) {
            const py::array image = CheckImage(value, "image");
            const ChannelOrder channels = ParseOrder(order);
            const image::Rgb rgb = ColourArgument(outside, channels, "outside");
            if (const auto request = RegionArguments(image, region, canvas, sourceOrigin))
                return RunRegion(image, *request, out, channels, [&](image::ConstImageView s, image::ImageView t, const image::Placement& p) {
                    // The source view may hold only part of the canvas, so p has to go along: it
                    // ties the positions in s and t to the whole picture about whose centre the
                    // zoom works.
                    image::Magnify(s, t, p, factor, antialias, rgb, CentreArgument(centre));
                });
            return Run(image, out, channels, [&](image::ImageView view) {
                // As with Rotate, one view is both source and target, although a zoomed pixel is
                // taken from elsewhere in the picture.
                image::Magnify(view, view, factor, antialias, rgb, CentreArgument(centre));
            });
        },
        py::arg("image"), py::arg("factor"), py::arg("antialias") = false, py::arg("outside") = py::none(),
        py::arg("center") = py::none(), py::kw_only(), py::arg("order") = "rgb", py::arg("out") = py::none(),
        py::arg("region") = py::none(), py::arg("canvas") = py::none(), py::arg("source_origin") = py::none(),
        Doc("The image zoomed about a centre, as ASM_Magnify.",
            "    factor: the zoom, 1 life size, 2 twice; it counts in tenths, so only one decimal\n"
            "        counts.\n"
            "    antialias: blend four source pixels instead of taking the nearest.\n"
            "    outside: the colour of pixels whose source lies outside the image (default black).\n"
            "    center: (x, y) in pixels from the top-left corner (default: the middle).\n")
            .c_str());
}

}  // namespace scintara::python
