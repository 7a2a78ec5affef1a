#include "runtime/picture_control.h"

#include <algorithm>
#include <cmath>

#include "runtime/host.h"

namespace scintara::rt {

std::uint32_t OverBackground(std::uint32_t pixel, std::uint32_t back) {
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 0xFF) return pixel;
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c = (pixel >> shift & 0xFF) * alpha + (back >> shift & 0xFF) * (255 - alpha);
        out |= (c + 127) / 255 << shift;
    }
    return out;
}

PictureControl::PictureControl() { context_.selected = &image_; }

void PictureControl::Resize(float widthTwips, float heightTwips) {
    widthTwips_ = widthTwips;
    heightTwips_ = heightTwips;
    ResizeImage();
    OnResized();
}

namespace {

// The control's size in pixels along one side.
int Pixels(float twips, float ratio) {
    const double px = std::nearbyint(static_cast<double>(twips) / ratio);
    return std::isfinite(px) ? static_cast<int>(std::clamp(px, 0.0, 1e6)) : 0;
}

}  // namespace

void PictureControl::ResizeImage() {
    const Screen& screen = CurrentHost().GetScreen();
    ++imageVersion_;
    image_.Reset(Pixels(widthTwips_, screen.twipsPerPixelX), Pixels(heightTwips_, screen.twipsPerPixelY), backColour_);
}

void PictureControl::SetPicture(Picture picture) {
    // Fields can be set one by one, so a picture may arrive with pixels that its size does
    // not cover; painting it would read past them.
    // The picture is painted into the image and not kept: nothing reads a stored picture
    // again, and a kept copy would cost a picture's worth of memory beside the engine's store.
    if (!picture.SizeMatches()) Raise(ErrorNumber::InvalidPicture);
    if (picture.Empty()) return;
    if (autoSize_) {
        const Screen& screen = CurrentHost().GetScreen();
        widthTwips_ = static_cast<float>(picture.width) * screen.twipsPerPixelX;
        heightTwips_ = static_cast<float>(picture.height) * screen.twipsPerPixelY;
    }
    // A picture in a store block that fills the image becomes the image where it lies, its
    // transparent pixels painted over the background in place.
    const Screen& screen = CurrentHost().GetScreen();
    const bool adopt = !picture.storeBlock.empty() && Pixels(widthTwips_, screen.twipsPerPixelX) == picture.width &&
                       Pixels(heightTwips_, screen.twipsPerPixelY) == picture.height;
    const std::uint32_t* words = picture.Words();
    if (adopt) {
        ++imageVersion_;
        image_.Adopt(std::move(picture.storeBlock), Picture::StoreBlockOffset(picture.Count()), picture.width,
                     picture.height);
    } else {
        ResizeImage();
    }
    const int columns = std::min(picture.width, image_.Width());
    const int rows = std::min(picture.height, image_.Height());
    const std::uint32_t back = BitmapPixel(backColour_);
    for (int y = 0; y < rows; ++y) {
        const std::uint32_t* src = words + static_cast<std::size_t>(y) * picture.width;
        std::uint32_t* dst = image_.Row(y);
        // Most rows are opaque throughout: they are one copy (none in place).
        std::uint32_t alphas = 0xFF000000u;
        for (int x = 0; x < columns; ++x) alphas &= src[x];
        if (alphas == 0xFF000000u) {
            if (dst != src) std::copy(src, src + columns, dst);
        } else {
            for (int x = 0; x < columns; ++x) dst[x] = OverBackground(src[x], back);
        }
    }
    if (autoSize_) OnResized();
}

}  // namespace scintara::rt
