// The persistent image of a picture control: a 32-bit bitmap that drawing goes into and
// that the screen is painted from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace scintara::rt {

// Top-down rows of pixel words whose fourth byte is 0xFF (in memory: blue, green, red, 0xFF),
// so a Qt image can wrap the pixels without a copy.
//
// The pixels are its own, or lie in a block of memory it has taken over (a picture loaded
// for the engine's store). Instead of pixels it may also show rows that someone else keeps (a
// copy of the engine's store, bottom row first): reading or writing its pixels then first
// makes them its own, as those rows with the fourth byte set.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&& other) noexcept { *this = std::move(other); }
    Bitmap& operator=(Bitmap&& other) noexcept;

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint32_t* Row(int y) { return Data() + static_cast<std::size_t>(y) * width_; }
    const std::uint32_t* Row(int y) const { return Data() + static_cast<std::size_t>(y) * width_; }
    std::uint32_t* Data() {
        if (shown_ != nullptr) Realise();
        return words_;
    }
    const std::uint32_t* Data() const { return const_cast<Bitmap*>(this)->Data(); }

    // Resizes to width x height and fills every pixel with `colour`, a colour value.
    void Reset(int width, int height, std::uint32_t colour);

    // Takes over `block` as its memory: its pixels are the width x height words (top row first,
    // fourth byte 0xFF) at `offset` bytes into it.
    void Adopt(std::vector<std::uint8_t> block, std::size_t offset, int width, int height);
    // The block taken over, when it is `bytes` long and its pixels lie past its first third:
    // handed to the caller, who keeps them unchanged until the bitmap shows other rows (Show).
    // Otherwise nothing, and the bitmap is as it was.
    std::vector<std::uint8_t> TakeBlock(std::size_t bytes);

    // Shows `rows`, Height() rows of Width() pixels from the bottom row up, blue, green, red
    // and a byte taken as 0xFF (a copy of the store), without copying them: the caller keeps
    // them unchanged until it calls Realise or Show again, or hands them over with KeepBlock.
    void Show(const std::uint8_t* rows);
    // The rows shown (Show), or null when the pixels are the bitmap's.
    const std::uint8_t* Shown() const { return shown_; }
    // Makes the rows shown its own pixels (nothing when it shows none). In a block it has
    // been handed (KeepBlock) they are turned top row first in place, and the rest of the
    // block is given back to the system; otherwise they are copied.
    void Realise();
    // Takes over `block`, which holds the rows shown, so that they stay valid without the
    // one who kept them.
    void KeepBlock(std::vector<std::uint8_t> block);

    // Whether a draw of a whole bottom-up copy (StretchDIBits) shows its rows (Show) rather
    // than copying them; off unless the control's owner switches it on.
    bool DefersDraws() const { return defersDraws_; }
    void SetDefersDraws(bool on) { defersDraws_ = on; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;  // its own pixels
    std::vector<std::uint8_t> block_;    // a block taken over
    std::uint32_t* words_ = nullptr;     // the pixels: in pixels_, in block_, or lent out
    const std::uint8_t* shown_ = nullptr;
    bool defersDraws_ = false;
};

// A colour value as a bitmap pixel: its pixel word with 0xFF as the fourth byte.
std::uint32_t BitmapPixel(std::uint32_t colour);

}  // namespace scintara::rt
