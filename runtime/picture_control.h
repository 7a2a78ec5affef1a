// A borderless picture control with a persistent image: what the engine binds to.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/bitmap.h"
#include "runtime/gdi.h"
#include "runtime/picture.h"
#include "runtime/window.h"

namespace scintara::rt {

// A picture pixel 0xAARRGGBB composited over an opaque background pixel (each channel
// (c x alpha + back x (255 - alpha)) / 255, rounded half up), so transparent parts of icons,
// cursors and GIFs show the control's background colour.
std::uint32_t OverBackground(std::uint32_t pixel, std::uint32_t back);

// The state and behaviour every realisation shares: size in twips, the stored picture, the
// persistent image (a bitmap with its device context), background colour, auto-size and
// visibility. Realisations add how refresh reaches a screen and which window holds it.
class PictureControl {
public:
    PictureControl();
    virtual ~PictureControl() = default;
    PictureControl(const PictureControl&) = delete;
    PictureControl& operator=(const PictureControl&) = delete;

    // Outer size in twips, as 32-bit floats.
    float Width() const { return widthTwips_; }
    float Height() const { return heightTwips_; }
    // Resizes the control (twips); the persistent image follows in pixels, cleared to BackColor.
    void Resize(float widthTwips, float heightTwips);

    // Stores a picture: repaints the persistent image with the background and the picture at
    // (0, 0), after which the picture's pixels are let go; with AutoSize the control first takes
    // the picture's size. An empty picture clears the stored picture and leaves size and image
    // as they are. Pixels that are not width x height raise Invalid picture and change nothing.
    // A picture in a store block (Picture::storeBlock) that fills the image exactly is painted
    // where it lies: the image takes the block over.
    void SetPicture(Picture picture);

    // The persistent image: drawing goes here, and the screen is painted from it.
    Bitmap& Image() { return Touched(image_); }
    const Bitmap& Image() const { return image_; }
    HBITMAP ImageHandle() { return &Touched(image_); }
    HDC hDC() { return &Touched(context_); }
    // Changes whenever the image may have been written: on every non-const access above (do
    // not keep what they return across other callers' draws), and when a picture or a size
    // repaints it. Equal versions mean an unchanged image.
    std::uint64_t ImageVersion() const { return imageVersion_; }

    // A control that defers draws keeps no pixels of its own for a whole draw of a store copy:
    // its image shows the copy's rows (Bitmap::Show) until the one who drew them, the engine,
    // moves it to other rows that hold the same pixels or has it keep them. None of these
    // changes what the image holds, so none changes ImageVersion.
    void SetDefersDraws(bool on) { image_.SetDefersDraws(on); }
    const std::uint8_t* ShownRows() const { return image_.Shown(); }
    void ShowEqualRows(const std::uint8_t* rows) { image_.Show(rows); }
    void KeepShownRows() { image_.Realise(); }
    // Takes over the block that holds the rows shown (the engine's store, when it ends).
    void KeepShownBlock(std::vector<std::uint8_t> block) { image_.KeepBlock(std::move(block)); }

    std::uint32_t BackColor() const { return backColour_; }
    void SetBackColor(std::uint32_t colour) { backColour_ = colour; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on) { autoSize_ = on; }
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible) { visible_ = visible; }

    // Brings the persistent image to the screen.
    virtual void Refresh() = 0;
    // Brings the part of the image at (x, y) from the top-left, width x height pixels, to the
    // screen, which already shows the rest of it.
    virtual void RefreshArea(int /*x*/, int /*y*/, int /*width*/, int /*height*/) { Refresh(); }
    virtual Window& Parent() = 0;

protected:
    // Called after the control's size in pixels changed.
    virtual void OnResized() {}

private:
    void ResizeImage();
    template <class T>
    T& Touched(T& part) {
        ++imageVersion_;
        return part;
    }

    float widthTwips_ = 0;
    float heightTwips_ = 0;
    Bitmap image_;
    DeviceContext context_;
    std::uint32_t backColour_ = 0x00C0C0C0;
    bool autoSize_ = true;
    bool visible_ = true;
    std::uint64_t imageVersion_ = 0;
};

}  // namespace scintara::rt
