// Rectangles of a caller's views packed the way the kernels address a store: rows of 4-byte
// pixels (blue, green, red, spare) from the bottom row up, one copy after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/image_view.h"
#include "kernels/KernelArgs.h"

namespace scintara::image {

/// Throws ImageError unless `view` can be read or written: CheckView (view_check_p.h).
void CheckPackable(const ConstImageView& view, const char* what);

class PackedCopy {
public:
    // The store's copies: the kernels write copy 2 and read copy 3 where they read another.
    enum Which { Working = 2, Backup = 3 };

    /// Room for copies 1..last of width x height pixels, not filled (copy 1 is never used).
    PackedCopy(std::int32_t width, std::int32_t height, Which last = Working);

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::uint8_t* Pixels(Which which = Working) const;

    /// Fills the copy's pixels from those of `view` whose top-left pixel is (viewX, viewY), or
    /// only the copy's w x h pixels at (x, y) (from its top left) when a rectangle is given.
    void Load(const ConstImageView& view, std::int32_t viewX, std::int32_t viewY, Which which = Working) {
        LoadRect(view, viewX, viewY, 0, 0, width_, height_, which);
    }
    void LoadRect(const ConstImageView& view, std::int32_t viewX, std::int32_t viewY, std::int32_t x, std::int32_t y,
                  std::int32_t w, std::int32_t h, Which which = Working);
    /// Writes the copy's w x h pixels at (x, y) (from its top left) to `view` at (viewX, viewY).
    void Save(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const ImageView& view, std::int32_t viewX,
              std::int32_t viewY, Which which = Working) const;

    /// Calls call(args) with a record of this store: Width, Height and Pixels set.
    template <class Call>
    void RunInPlace(Call call) const {
        KernelArgs args;
        args.Width = width_;
        args.Height = height_;
        args.Pixels = block_.get();
        call(args);
    }

private:
    std::int32_t width_;
    std::int32_t height_;
    std::size_t copyBytes_;
    std::unique_ptr<std::uint8_t[]> block_;
};

}  // namespace scintara::image
