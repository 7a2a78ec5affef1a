// Drawing, auto-draw and the one-level edit history.
#include <utility>

#include "engine/clsASMpic.h"
#include "runtime/errors.h"
#include "runtime/host.h"

namespace scintara {

void clsASMpic::BlitCopy(std::int32_t n) {
    if (pictureBox_ == nullptr) rt::Raise(rt::ErrorNumber::ObjectNotSet);
    pictureBox_->SetPicture(rt::Picture{});
    pictureBox_->SetVisible(true);
    const std::uint8_t* bits = CopyAddress(n);
    if (4LL * PicWidth * PicHeight > static_cast<long long>(PixelStore.size() / 3))
        rt::Raise(rt::ErrorNumber::SubscriptOutOfRange);  // the store predates the current size
    BitmapInfo.bmiHeader.biWidth = PicWidth;
    BitmapInfo.bmiHeader.biHeight = PicHeight;

    const StoreRect whole{0, 0, PicWidth, PicHeight};
    StoreRect area = whole;
    // A control that defers draws shows the whole copy without copying it: no smaller area
    // is cheaper.
    const bool defers = std::as_const(*pictureBox_).Image().DefersDraws();
    const bool tracking = Tracking();
    if (tracking && !defers) {
        if (!ImageAsDrawn()) differences_.Wrote(Surface::Screen, whole);
        area = differences_.Between(Surface::Screen, static_cast<Surface>(n));
        // Nothing differs: draw the top-left pixel again, which changes no byte, so that a
        // draw that cannot succeed still fails as the whole draw would.
        if (area.Empty()) area = {0, PicHeight - 1, 1, PicHeight};
    }
    // The draw takes copy rows y0..y1-1, counted from the bottom, to the image rows counted
    // from the top, H - y1 upward.
    const std::int32_t top = PicHeight - area.y1;
    rt::HDC context = pictureBox_->hDC();
    if (rt::StretchDIBits(context, area.x0, top, area.Width(), area.Height(), area.x0, area.y0,
                          area.Width(), area.Height(), bits, &BitmapInfo, 1, rt::SRCCOPY) == 0) {
        LetGoOfShownRows();
        PixelStore = {};
        differences_.Forget();
        rt::CurrentHost().ShowMessage("Blit Error", rt::MessageIcon::Error, "clsASM");
        rt::CurrentHost().EndNow();
    }
    if (tracking) differences_.MadeEqual(Surface::Screen, static_cast<Surface>(n));
    // The image now holds copy n: the copies known to hold it stay so when n was one of them.
    if ((equalToImage_ >> n & 1) == 0) equalToImage_ = 1u << n;
    if (pictureBox_->ShownRows() == bits) viewer_ = pictureBox_;
    drawnControl_ = pictureBox_;
    drawnImageVersion_ = pictureBox_->ImageVersion();
    if (area == whole)
        pictureBox_->Refresh();
    else
        pictureBox_->RefreshArea(area.x0, top, area.Width(), area.Height());
}

bool clsASMpic::ImageAsDrawn() const {
    const rt::PictureControl& control = *pictureBox_;
    return &control == drawnControl_ && control.ImageVersion() == drawnImageVersion_ &&
           control.Image().Width() >= PicWidth && control.Image().Height() >= PicHeight;
}

bool clsASMpic::Tracking() const {
    return dirtyTracking_ && differences_.Tracks(PicWidth, PicHeight) &&
           static_cast<long long>(CopySize) == 4LL * PicWidth * PicHeight &&
           PixelStore.size() == 3 * static_cast<std::size_t>(CopySize);
}

void clsASMpic::SetDirtyTracking(bool on) {
    dirtyTracking_ = on;
    // Whatever was learnt while off no longer holds; start from "anything may differ".
    differences_.Reset(PicWidth, PicHeight);
}

void clsASMpic::AutoDraw(const std::int16_t& autoON) {
    autoDraw_ = autoON;
    if (autoON != 0)
        BlitCopy(2);
    else
        CopyStore(3, 2);
}

void clsASMpic::DrawNow() {
    BlitCopy(2);
    rt::CurrentHost().DoEvents();
}

void clsASMpic::UndoLast() {
    if (PictureMissing()) return;
    CopyStore(2, 3);
    BlitCopy(2);
}

void clsASMpic::UndoLastDontDraw() {
    if (PictureMissing()) return;
    CopyStore(2, 3);
}

void clsASMpic::ResetPic() {
    if (PictureMissing()) return;
    CopyStore(2, 1);
    CopyStore(3, 1);
    BlitCopy(1);
}

}  // namespace scintara
