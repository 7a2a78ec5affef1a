// Colours as people write them: "#rrggbb", "#rgb", a CSS colour name ("red", "navy") and
// "rgb(r, g, b)", each turned into the engine's colour value 0x00BBGGRR. The doors (command
// line, Python, studio) take these beside the engine's own numbers, which keep their meaning:
// a number is always 0x00BBGGRR (0x0000FF is red), a text is always red, green, blue in the
// order people read it (#ff0000 is red).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace scintara::rt {

struct NamedColour {
    std::string_view name;  // lower case, as CSS spells it
    std::uint32_t rgb;      // 0xRRGGBB, as CSS writes it
};

// The CSS colour names (CSS Color Module Level 4, "grey" and "gray" both), in alphabetical order.
std::span<const NamedColour> ColourNames();

// The colour value 0x00BBGGRR of a colour text, or nothing when it is none of the forms. Names
// compare without case, and '_', '-' and spaces in them are ignored ("Dark-Blue" is darkblue);
// the hex digits are of either case; rgb() takes three whole numbers 0..255, with spaces
// anywhere between its parts.
std::optional<std::uint32_t> ColourFromText(std::string_view text);

// The forms a colour may be given in, for messages that refuse one.
extern const char* const kColourForms;

// A colour value as "#rrggbb" (its top byte ignored).
std::string ColourHex(std::uint32_t colourValue);

}  // namespace scintara::rt
