// The names of every family's modes: the one list that the engine, the command line, the
// studio, the benchmarks and the language bindings show and look up.
//
// A mode name is lower case with words joined by '_' ("glow_lens"). Look-ups ignore case, '_'
// and '-', so "GlowLens", "glow-lens" and "GLOW_LENS" all find mode 9 of the colour family.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace scintara {

// One mode of a family: the number a caller passes as OpCode, its name, and one line on what
// it does.
struct ModeInfo {
    std::int32_t number;
    std::string_view name;
    std::string_view summary;
};

// The families whose effect methods take an OpCode. Rotation and the magnifier pick their
// sampling by flags (AntiAlias, SourcePic), not by a mode number.
enum class ModeFamily { Colour, Palette, Pixel };

inline constexpr std::array<ModeInfo, 10> kColourModeInfo{{
    {0, "speckle", "one pixel in colorX at a random place per call (Amount x 20 of them)"},
    {1, "horizontal_lines", "a line in colorX every Amount rows, from the top row down"},
    {2, "vertical_lines", "a line in colorX every Amount columns, from the right edge leftwards"},
    {3, "dot_grid", "a dot in colorX where those rows and columns cross"},
    {4, "halo", "a soft square blended around every pixel of exactly colorX"},
    {5, "streak_up", "a fading streak above every pixel of exactly colorX"},
    {6, "streak_down", "a fading streak below every pixel of exactly colorX"},
    {7, "streak_left", "a fading streak left of every pixel of exactly colorX"},
    {8, "streak_right", "a fading streak right of every pixel of exactly colorX"},
    {9, "glow_lens", "rings about the centre brightened up to 2x, radius 24 x Amount pixels"},
}};

inline constexpr std::array<ModeInfo, 20> kPaletteModeInfo{{
    {0, "add_red", "red + Amount, saturating at 255"},
    {1, "sub_red", "red - Amount, saturating at 0"},
    {2, "add_green", "green + Amount, saturating at 255"},
    {3, "sub_green", "green - Amount, saturating at 0"},
    {4, "add_blue", "blue + Amount, saturating at 255"},
    {5, "sub_blue", "blue - Amount, saturating at 0"},
    {6, "brighten", "every channel + Amount, saturating at 255"},
    {7, "darken", "every channel - Amount, saturating at 0"},
    {8, "wrap_brighten", "every channel + Amount, wrapping past 255"},
    {9, "wrap_darken", "every channel - Amount, wrapping below 0"},
    {10, "noise", "random noise of +/- 20 x Amount per channel"},
    {11, "invert", "every channel c becomes 255 - c"},
    {12, "grey_average", "grey from the average of the three channels"},
    {13, "crush_blacks", "pixels with every channel at most 24 become black"},
    {14, "crush_whites", "pixels with every channel at least 249 become white"},
    {15, "black_to_white", "pure black pixels become white"},
    {16, "white_to_black", "pure white pixels become black"},
    {17, "white_only", "pure white pixels stay, every other pixel becomes black"},
    {18, "black_only", "pure black pixels stay, every other pixel becomes white"},
    {19, "two_tone", "black or white by a threshold of 180"},
}};

inline constexpr std::array<ModeInfo, 6> kPixelModeInfo{{
    {0, "blur", "average of neighbours; Amount 1 horizontal, 2 vertical, 4 diagonal, 8 all eight"},
    {1, "edge_detect", "8 x centre - its eight neighbours + colorX, clamped"},
    {2, "diagonal_edge", "|centre - upper-right neighbour - colorX|, capped at 255"},
    {3, "row_wave", "rows shifted sideways along a sine wave"},
    {4, "relief", "embossed relief: weighted difference, halved, + 50"},
    {5, "swirl", "a twist about the centre growing with the distance; Amount picks the twist"},
}};

// True when the modes are numbered 0, 1, 2, ... in table order, so that a family's enum and its
// table meet row by row.
constexpr bool NumberedInOrder(std::span<const ModeInfo> modes) {
    for (std::size_t i = 0; i < modes.size(); ++i)
        if (modes[i].number != static_cast<std::int32_t>(i)) return false;
    return true;
}

// Every mode of a family, in number order.
constexpr std::span<const ModeInfo> ModesOf(ModeFamily family) {
    switch (family) {
        case ModeFamily::Colour: return kColourModeInfo;
        case ModeFamily::Palette: return kPaletteModeInfo;
        case ModeFamily::Pixel: return kPixelModeInfo;
    }
    return {};
}

// True when two mode names are the same up to case, '_' and '-'.
constexpr bool SameModeName(std::string_view a, std::string_view b) {
    auto skip = [](std::string_view s, std::size_t i) {
        while (i < s.size() && (s[i] == '_' || s[i] == '-')) ++i;
        return i;
    };
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::size_t i = skip(a, 0), j = skip(b, 0);
    while (i < a.size() && j < b.size()) {
        if (lower(a[i]) != lower(b[j])) return false;
        i = skip(a, i + 1);
        j = skip(b, j + 1);
    }
    return i == a.size() && j == b.size();
}

// The mode of `family` called `name`, or nothing.
constexpr std::optional<ModeInfo> FindMode(ModeFamily family, std::string_view name) {
    for (const ModeInfo& mode : ModesOf(family))
        if (SameModeName(mode.name, name)) return mode;
    return std::nullopt;
}

// The mode of `family` with `number`, or nothing for a number outside the family's range.
constexpr std::optional<ModeInfo> ModeByNumber(ModeFamily family, std::int32_t number) {
    for (const ModeInfo& mode : ModesOf(family))
        if (mode.number == number) return mode;
    return std::nullopt;
}

}  // namespace scintara
