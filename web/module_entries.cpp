// The entry points of the WebAssembly module that scintara.js calls: the registry of operations
// (kernels/operations.h) as JSON with the order of each one's buffer door, an entry that runs
// any operation on RGBA pixels in the module's memory, and the look-ups of modes and colour
// texts that their arguments need.
//
// Each function returns null when it ran, or the message of the call it refused (valid until
// the next call); it touches no pixel before it has checked every argument.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "image/operation_call.h"
#include "kernels/modes.h"
#include "kernels/operations.h"
#include "kernels/operations_json_p.h"
#include "runtime/colour_text_p.h"

namespace scintara::web {

namespace {

std::string lastMessage;

// ImageData keeps red, green, blue and alpha, which the buffer API keeps, moves or mixes by its
// transparency rule.
constexpr image::PixelFormat kRgbaFormat = image::PixelFormat::Rgba;

struct Refused {
    std::string message;
};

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

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

extern "C" {

// The registry as scintara-fx --list --json prints it.
const char* scintara_operations_json() {
    static const std::string json = OperationsJson();
    return json.c_str();
}

// Where each operation's buffer door takes its parameters (BufferOrdersJson).
const char* scintara_buffer_orders() {
    static const std::string json = BufferOrdersJson();
    return json.c_str();
}

// The number of the mode called `name` (when not null) or numbered `number` in the family
// called `family` ("colour", "palette", "pixel"), into *out.
const char* scintara_mode(const char* family, const char* name, double number, std::int32_t* out) {
    return Run([&] {
        std::optional<ModeFamily> which;
        for (const ModeFamily f : {ModeFamily::Colour, ModeFamily::Palette, ModeFamily::Pixel})
            if (ModeFamilyName(f) == family) which = f;
        if (!which) throw Refused{"no family of modes called '" + std::string(family) + "'"};
        std::optional<ModeInfo> mode;
        if (name != nullptr) {
            mode = FindMode(*which, name);
            if (!mode) throw Refused{"unknown mode '" + std::string(name) + "'; the modes are " + NameList(*which)};
        } else {
            if (number >= INT32_MIN && number <= INT32_MAX && number == std::floor(number))
                mode = ModeByNumber(*which, static_cast<std::int32_t>(number));
            if (!mode) throw Refused{"mode " + Number(number) + " out of range; the modes are " + NameList(*which)};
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

// Runs operation number `operation` of the registry in place on width x height RGBA pixels.
// `words` holds three numbers per argument, in the buffer door's order: a tag (0 the default,
// 1 a number, 2 a colour value 0x00BBGGRR, 3 a point) and the value (a point's x and y).
const char* scintara_apply(std::uint8_t* rgba, int width, int height, int operation, int count,
                           const double* words) {
    return Run([&] {
        const auto operations = Operations();
        if (operation < 0 || static_cast<std::size_t>(operation) >= operations.size())
            throw Refused{"no operation number " + std::to_string(operation)};
        std::vector<image::OperationArgument> arguments;
        for (int i = 0; i < count; ++i) {
            const double* word = words + 3 * i;
            switch (static_cast<int>(word[0])) {
                case 1: arguments.emplace_back(word[1]); break;
                case 2: arguments.emplace_back(image::Rgb::FromColourValue(static_cast<std::int32_t>(word[1]))); break;
                case 3: arguments.emplace_back(image::Point{static_cast<float>(word[1]), static_cast<float>(word[2])}); break;
                default: arguments.emplace_back(); break;
            }
        }
        const image::ImageView view(rgba, width, height, 4u * static_cast<std::size_t>(width > 0 ? width : 0),
                                    kRgbaFormat);
        image::Apply(view, operations[static_cast<std::size_t>(operation)].id, arguments);
    });
}

}  // extern "C"

}  // namespace scintara::web
