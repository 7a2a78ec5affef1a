// Colours as callers give them, and pixels as the store and the control's bitmap hold them.
#pragma once

#include <cstdint>

namespace scintara {

struct PixelWord;

// A colour value 0x00BBGGRR: red in the low byte, then green and blue. Callers give colours so
// (colorX, BackColor, the record's Tint). The top byte belongs to no channel and is kept as
// given, so a colour with a non-zero top byte equals no pixel's colour.
struct ColourValue {
    std::uint32_t bits = 0;

    [[gnu::always_inline]] static constexpr ColourValue FromChannels(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        return {static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
                static_cast<std::uint32_t>(blue) << 16};
    }
    // A colour from a record's or a caller's 32-bit word, all of its bits kept.
    [[gnu::always_inline]] static constexpr ColourValue FromWord(std::int32_t word) { return {static_cast<std::uint32_t>(word)}; }
    [[gnu::always_inline]] constexpr std::uint8_t Red() const { return static_cast<std::uint8_t>(bits); }
    [[gnu::always_inline]] constexpr std::uint8_t Green() const { return static_cast<std::uint8_t>(bits >> 8); }
    [[gnu::always_inline]] constexpr std::uint8_t Blue() const { return static_cast<std::uint8_t>(bits >> 16); }

    // The colour without its top byte.
    [[gnu::always_inline]] constexpr ColourValue Channels() const { return {bits & 0x00FFFFFFu}; }
    // The pixel word of this colour with `fourth` as its fourth byte.
    [[gnu::always_inline]] constexpr PixelWord ToPixel(std::uint8_t fourth = 0) const;

    friend constexpr bool operator==(ColourValue, ColourValue) = default;
};

// A pixel word 0xXXRRGGBB: blue in the low byte, then green, red and a fourth byte (the store's
// spare byte, 0xFF in the control's bitmap, alpha in a decoded picture). In memory, on the
// little-endian processors this system runs on: blue, green, red, fourth.
struct PixelWord {
    static constexpr std::uint32_t kColourBits = 0x00FFFFFFu;  // blue, green and red

    std::uint32_t bits = 0;

    // Channel c: 0 blue, 1 green, 2 red.
    [[gnu::always_inline]] constexpr std::uint8_t Channel(int c) const { return static_cast<std::uint8_t>(bits >> (8 * c)); }
    [[gnu::always_inline]] constexpr std::uint8_t Fourth() const { return static_cast<std::uint8_t>(bits >> 24); }
    // The colour value of blue, green and red.
    [[gnu::always_inline]] constexpr ColourValue ToColour() const {
        return ColourValue::FromChannels(Channel(2), Channel(1), Channel(0));
    }

    friend constexpr bool operator==(PixelWord, PixelWord) = default;
};

[[gnu::always_inline]] constexpr PixelWord ColourValue::ToPixel(std::uint8_t fourth) const {
    return {static_cast<std::uint32_t>(Blue()) | static_cast<std::uint32_t>(Green()) << 8 |
            static_cast<std::uint32_t>(Red()) << 16 | static_cast<std::uint32_t>(fourth) << 24};
}

// Writes blue, green and red of `colour` to the pixel at `pixel` and keeps its fourth byte.
// Byte stores rather than a masked word: loops of them stay open to the compiler's vectoriser,
// and the colour family's line painting ran about 1.6 times as long with the word.
[[gnu::always_inline]] inline void WriteColour(std::uint8_t* pixel, PixelWord colour) {
    pixel[0] = colour.Channel(0);
    pixel[1] = colour.Channel(1);
    pixel[2] = colour.Channel(2);
}

}  // namespace scintara
