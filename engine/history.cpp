// Drawing, auto-draw and the one-level edit history.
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
    rt::HDC context = pictureBox_->hDC();
    if (rt::StretchDIBits(context, 0, 0, PicWidth, PicHeight, 0, 0, PicWidth, PicHeight, bits,
                          &BitmapInfo, 1, rt::SRCCOPY) == 0) {
        PixelStore = {};
        rt::CurrentHost().ShowMessage("Blit Error", rt::MessageIcon::Error, "clsASM");
        rt::CurrentHost().EndNow();
    }
    pictureBox_->Refresh();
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
