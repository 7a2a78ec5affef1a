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

// Every family's modes, one row each in number order from 0: X(Enumerator, "name", "summary").
// Each list is expanded twice below, into the family's enum and into its name table, so a new
// mode is one row here.
#define SCINTARA_COLOUR_MODES(X) \
    X(Speckle, "speckle", "one pixel in colorX at a random place per call (Amount x 20 of them)") \
    X(HorizontalLines, "horizontal_lines", "a line in colorX every Amount rows, from the top row down") \
    X(VerticalLines, "vertical_lines", "a line in colorX every Amount columns, from the right edge leftwards") \
    X(DotGrid, "dot_grid", "a dot in colorX where those rows and columns cross") \
    X(Halo, "halo", "a soft square blended around every pixel of exactly colorX") \
    X(StreakUp, "streak_up", "a fading streak above every pixel of exactly colorX") \
    X(StreakDown, "streak_down", "a fading streak below every pixel of exactly colorX") \
    X(StreakLeft, "streak_left", "a fading streak left of every pixel of exactly colorX") \
    X(StreakRight, "streak_right", "a fading streak right of every pixel of exactly colorX") \
    X(GlowLens, "glow_lens", "rings about the centre brightened up to 2x, radius 24 x Amount pixels")

#define SCINTARA_PALETTE_MODES(X) \
    X(AddRed, "add_red", "red + Amount, saturating at 255") \
    X(SubRed, "sub_red", "red - Amount, saturating at 0") \
    X(AddGreen, "add_green", "green + Amount, saturating at 255") \
    X(SubGreen, "sub_green", "green - Amount, saturating at 0") \
    X(AddBlue, "add_blue", "blue + Amount, saturating at 255") \
    X(SubBlue, "sub_blue", "blue - Amount, saturating at 0") \
    X(Brighten, "brighten", "every channel + Amount, saturating at 255") \
    X(Darken, "darken", "every channel - Amount, saturating at 0") \
    X(WrapBrighten, "wrap_brighten", "every channel + Amount, wrapping past 255") \
    X(WrapDarken, "wrap_darken", "every channel - Amount, wrapping below 0") \
    X(Noise, "noise", "random noise of +/- 20 x Amount per channel") \
    X(Invert, "invert", "every channel c becomes 255 - c") \
    X(GreyAverage, "grey_average", "grey from the average of the three channels") \
    X(CrushBlacks, "crush_blacks", "pixels with every channel at most 24 become black") \
    X(CrushWhites, "crush_whites", "pixels with every channel at least 249 become white") \
    X(BlackToWhite, "black_to_white", "pure black pixels become white") \
    X(WhiteToBlack, "white_to_black", "pure white pixels become black") \
    X(WhiteOnly, "white_only", "pure white pixels stay, every other pixel becomes black") \
    X(BlackOnly, "black_only", "pure black pixels stay, every other pixel becomes white") \
    X(TwoTone, "two_tone", "black or white by a threshold of 180")

#define SCINTARA_PIXEL_MODES(X) \
    X(Blur, "blur", "average of neighbours; Amount 1 horizontal, 2 vertical, 4 diagonal, 8 all eight") \
    X(EdgeDetect, "edge_detect", "8 x centre - its eight neighbours + colorX, clamped") \
    X(DiagonalEdge, "diagonal_edge", "|centre - upper-right neighbour - colorX|, capped at 255") \
    X(RowWave, "row_wave", "rows shifted sideways along a sine wave") \
    X(Relief, "relief", "embossed relief: weighted difference, halved, + 50") \
    X(Swirl, "swirl", "a twist about the centre growing with the distance; Amount picks the twist")

// The families' modes by the number a caller passes as OpCode (the kernels' Mode word).
#define SCINTARA_MODE_ENUMERATOR(id, name, summary) id,
enum class ColourMode : std::int32_t { SCINTARA_COLOUR_MODES(SCINTARA_MODE_ENUMERATOR) };
enum class PalMode : std::int32_t { SCINTARA_PALETTE_MODES(SCINTARA_MODE_ENUMERATOR) };
enum class PixelMode : std::int32_t { SCINTARA_PIXEL_MODES(SCINTARA_MODE_ENUMERATOR) };
#undef SCINTARA_MODE_ENUMERATOR

// The name tables, row by row from the same lists; `using enum` gives each row its number.
#define SCINTARA_MODE_ROW(id, name, summary) {static_cast<std::int32_t>(id), name, summary},
inline constexpr auto kColourModeInfo = [] {
    using enum ColourMode;
    return std::to_array<ModeInfo>({SCINTARA_COLOUR_MODES(SCINTARA_MODE_ROW)});
}();
inline constexpr auto kPaletteModeInfo = [] {
    using enum PalMode;
    return std::to_array<ModeInfo>({SCINTARA_PALETTE_MODES(SCINTARA_MODE_ROW)});
}();
inline constexpr auto kPixelModeInfo = [] {
    using enum PixelMode;
    return std::to_array<ModeInfo>({SCINTARA_PIXEL_MODES(SCINTARA_MODE_ROW)});
}();
#undef SCINTARA_MODE_ROW

// The rotation kernel's Mode word, which ASM_Rotate makes of its flags: 1 selects bilinear
// sampling, 2 the pristine copy as the source.
enum class RotateMode : std::int32_t {
    NearestFromBackup = 0,
    SmoothFromBackup = 1,
    NearestFromPristine = 2,
    SmoothFromPristine = 3,
};

// The magnifier kernel's Mode word: the nearest source pixel, or bilinear interpolation
// between four.
enum class ZoomMode : std::int32_t { NearestZoom = 0, SmoothZoom = 1 };

// True when the modes are numbered 0, 1, 2, ... in table order, so that a family's enum and its
// table meet row by row.
constexpr bool NumberedInOrder(std::span<const ModeInfo> modes) {
    for (std::size_t i = 0; i < modes.size(); ++i)
        if (modes[i].number != static_cast<std::int32_t>(i)) return false;
    return true;
}
static_assert(NumberedInOrder(kColourModeInfo) && NumberedInOrder(kPaletteModeInfo) &&
                  NumberedInOrder(kPixelModeInfo),
              "every family's enum and name table meet row by row");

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
