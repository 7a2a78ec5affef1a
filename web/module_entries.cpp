// The entry points of the WebAssembly module that scintara.js calls: the five effect functions on
// RGBA pixels in the module's memory, the mode look-up and the list of modes for menus.
//
// Each function returns null when it ran, or the message of the call it refused (valid until
// the next call); it touches no pixel before it has checked every argument. Numbers arrive as
// JavaScript numbers (doubles) and are checked here, so that a fraction or an out-of-range
// value is refused, never wrapped.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "image/effects.h"
#include "kernels/modes.h"
#include "runtime/colour_text.h"

namespace scintara::web {

namespace {

std::string lastMessage;

// ImageData keeps red, green, blue and alpha; the alpha is the spare byte of every pixel.
constexpr image::PixelFormat kRgbaFormat = image::PixelFormat::Rgbx;

image::ImageView Rgba(std::uint8_t* pixels, int width, int height) {
    return {pixels, width, height, 4u * static_cast<std::size_t>(width < 0 ? 0 : width), kRgbaFormat};
}

struct Refused {
    std::string message;
};

// A whole JavaScript number as an int; numbers past the int range come out as its nearest end,
// which every engine check refuses as it would the number itself.
int WholeNumber(double value, const char* name) {
    if (!std::isfinite(value) || value != std::floor(value))
        throw Refused{std::string(name) + " must be a whole number"};
    if (value < INT32_MIN) return INT32_MIN;
    if (value > INT32_MAX) return INT32_MAX;
    return static_cast<int>(value);
}

std::optional<image::Point> Centre(int hasCentre, float x, float y) {
    if (!hasCentre) return std::nullopt;
    return image::Point{x, y};
}

// Runs a call and turns what it refuses into the message returned to JavaScript.
template <class Call>
const char* Run(Call call) {
    try {
        call();
        return nullptr;
    } catch (const Refused& refused) {
        lastMessage = refused.message;
    } catch (const image::ImageError& error) {
        lastMessage = error.what();
    } catch (const std::bad_alloc&) {
        lastMessage = "not enough memory for the picture";
    } catch (const std::exception& error) {
        lastMessage = error.what();
    }
    return lastMessage.c_str();
}

std::string NameList(ModeFamily family) {
    std::string list;
    for (const ModeInfo& mode : ModesOf(family)) list += (list.empty() ? "" : ", ") + std::string(mode.name);
    return list;
}

void AppendJsonText(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

}  // namespace

extern "C" {

// The number of the mode called `name` (when not null) or numbered `number` in `family`
// (0 colour, 1 palette, 2 pixel), into *out.
const char* scintara_mode(int family, const char* name, double number, int* out) {
    return Run([&] {
        const auto which = static_cast<ModeFamily>(family);
        if (name != nullptr) {
            const auto mode = FindMode(which, name);
            if (!mode) throw Refused{"unknown mode '" + std::string(name) + "'; the modes are " + NameList(which)};
            *out = mode->number;
            return;
        }
        const auto mode = ModeByNumber(which, WholeNumber(number, "mode"));
        if (!mode) {
            char text[32];
            std::snprintf(text, sizeof text, "%.17g", number);
            throw Refused{"mode " + std::string(text) + " out of range; the modes are " + NameList(which)};
        }
        *out = mode->number;
    });
}

// The colour value 0x00BBGGRR of a colour text ("#rrggbb", "#rgb", a CSS name, "rgb(r, g, b)"),
// into *out; `name` names the argument in the message.
const char* scintara_colour_text(const char* text, const char* name, std::int32_t* out) {
    return Run([&] {
        const auto value = rt::ColourFromText(text);
        if (!value) throw Refused{std::string(name) + " must be [r, g, b] of 0..255, " + rt::kColourForms};
        *out = static_cast<std::int32_t>(*value);
    });
}

// Every family's modes as JSON: {"colour": [{"number", "name", "summary"}...], ...}.
const char* scintara_modes_json() {
    static const std::string json = [] {
        std::string out = "{";
        const std::pair<const char*, ModeFamily> families[] = {
            {"colour", ModeFamily::Colour}, {"palette", ModeFamily::Palette}, {"pixel", ModeFamily::Pixel}};
        for (const auto& [key, family] : families) {
            if (out.size() > 1) out += ',';
            AppendJsonText(out, key);
            out += ":[";
            bool first = true;
            for (const ModeInfo& mode : ModesOf(family)) {
                out += first ? "{" : ",{";
                first = false;
                out += "\"number\":" + std::to_string(mode.number) + ",\"name\":";
                AppendJsonText(out, mode.name);
                out += ",\"summary\":";
                AppendJsonText(out, mode.summary);
                out += '}';
            }
            out += ']';
        }
        return out + "}";
    }();
    return json.c_str();
}

const char* scintara_palette(std::uint8_t* rgba, int width, int height, int mode, double amount, int incremental) {
    return Run([&] {
        const int level = WholeNumber(amount, "amount");
        const auto effect = static_cast<image::PaletteEffect>(mode);
        if (incremental)
            image::ApplyIncremental(Rgba(rgba, width, height), effect, level);
        else
            image::Apply(Rgba(rgba, width, height), effect, level);
    });
}

const char* scintara_colour(std::uint8_t* rgba, int width, int height, int mode, std::int32_t colour,
                            double amount, int hasCentre, float x, float y, double seed) {
    return Run([&] {
        const int level = WholeNumber(amount, "amount");
        if (!std::isfinite(seed) || seed != std::floor(seed) || seed < 0 || seed > UINT32_MAX)
            throw Refused{"seed must be a whole number 0..4294967295"};
        image::Apply(Rgba(rgba, width, height), static_cast<image::ColourEffect>(mode),
                     image::Rgb::FromColourValue(colour), level, Centre(hasCentre, x, y),
                     static_cast<std::uint32_t>(seed));
    });
}

const char* scintara_pixel(std::uint8_t* rgba, int width, int height, int mode, double amount, std::int32_t colour) {
    return Run([&] {
        const int level = WholeNumber(amount, "amount");
        const image::ImageView view = Rgba(rgba, width, height);
        image::Apply(view, view, static_cast<image::PixelEffect>(mode), level, image::Rgb::FromColourValue(colour));
    });
}

const char* scintara_rotate(std::uint8_t* rgba, int width, int height, double degrees, int antiAlias,
                            std::int32_t outside, int hasCentre, float x, float y) {
    return Run([&] {
        const int angle = WholeNumber(degrees, "degrees");
        const image::ImageView view = Rgba(rgba, width, height);
        image::Rotate(view, view, angle, antiAlias != 0, image::Rgb::FromColourValue(outside), Centre(hasCentre, x, y));
    });
}

const char* scintara_magnify(std::uint8_t* rgba, int width, int height, float factor, int antiAlias,
                             std::int32_t outside, int hasCentre, float x, float y) {
    return Run([&] {
        const image::ImageView view = Rgba(rgba, width, height);
        image::Magnify(view, view, factor, antiAlias != 0, image::Rgb::FromColourValue(outside), Centre(hasCentre, x, y));
    });
}

}  // extern "C"

}  // namespace scintara::web
