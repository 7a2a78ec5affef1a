// Construction, binding, capture and destruction of the engine.
#include <cstring>
#include <new>

#include "engine/clsASMpic.h"
#include "runtime/errors.h"
#include "runtime/host.h"

namespace scintara {

namespace {

constexpr const char* kCaption = "clsASM";

void ShowError(const char* text) { rt::CurrentHost().ShowMessage(text, rt::MessageIcon::Error, kCaption); }

// The pixels of `area` from one copy of a picture `width` pixels wide into another; whole rows
// are one block copy.
void CopyRows(std::uint8_t* target, const std::uint8_t* source, std::int32_t width, const StoreRect& area) {
    // An empty area means there is nothing to copy.
    if (area.Empty()) return;
    const std::size_t stride = 4 * static_cast<std::size_t>(width);
    // Offsets are in bytes, four per pixel. In a picture 100 wide, an area 10 wide at x0 = 10, y0
    // = 5 gives stride 400, first 2040 and 40 bytes per row.
    const std::size_t first = static_cast<std::size_t>(area.y0) * stride + 4 * static_cast<std::size_t>(area.x0);
    const std::size_t bytes = 4 * static_cast<std::size_t>(area.Width());
    // Rows of full width lie back to back in memory, so they can move together.
    if (area.Width() == width) {
        std::memcpy(target + first, source + first, bytes * static_cast<std::size_t>(area.Height()));
        return;
    }
    for (std::size_t row = first, end = first + area.Height() * stride; row < end; row += stride)
        std::memcpy(target + row, source + row, bytes);
}

// 32-bit signed arithmetic that raises Overflow instead of wrapping.
std::int32_t Mul32(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    // The builtin returns true when the exact product does not fit in r.
    if (__builtin_mul_overflow(a, b, &r)) rt::Raise(rt::ErrorNumber::Overflow);
    return r;
}
std::int32_t Add32(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_add_overflow(a, b, &r)) rt::Raise(rt::ErrorNumber::Overflow);
    return r;
}

}  // namespace

clsASMpic::clsASMpic()
    : RotateCode(&RotateKernel),
      PalCode(&PalKernel),
      PixelCode(&PixelKernel),
      ColorXCode(&ColorXKernel),
      MagnifyCode(&MagnifyKernel),
      autoDraw_(rt::kTrue) {}

clsASMpic::~clsASMpic() {
    // A control that shows a copy takes the store's memory over rather than a copy of it.
    if (ViewerShowsStore()) viewer_->KeepShownBlock(std::move(PixelStore));
    PixelStore = {};
    pictureBox_ = nullptr;
}

void clsASMpic::PictureBox(rt::PictureControl& PicBox) {
    if (viewer_ != &PicBox) LetGoOfShownRows();
    differences_.Forget();
    try {
        pictureBox_ = &PicBox;
        const rt::Screen& screen = rt::CurrentHost().GetScreen();
        PicWidth = rt::CLng(PicBox.Width() / screen.twipsPerPixelX);
        PicHeight = rt::CLng(PicBox.Height() / screen.twipsPerPixelY);
        if (!CheckColorDepth(*pictureBox_)) {
            pictureBox_ = nullptr;
            ShowError("Not 16 or 24-bit color setting");
            return;
        }
        kernelArgs_.Width = PicWidth;
        kernelArgs_.Height = PicHeight;
        differences_.Reset(PicWidth, PicHeight);
        CapturePicture();
        kernelArgs_.Pixels = CopyAddress(1);
        kernelArgs_.Reserved = 0;
        BlitCopy(3);
    } catch (const rt::RuntimeError&) {
        pictureBox_ = nullptr;
        differences_.Forget();
        ShowError("Couldn't assign picturebox");
    }
}

// Returns true after telling the user, so a caller can simply leave.
bool clsASMpic::PictureMissing() {
    if (pictureBox_ != nullptr) return false;
    rt::CurrentHost().ShowMessage("You must assign a picturebox to the class first!",
                                  rt::MessageIcon::Information, kCaption);
    return true;
}

void clsASMpic::CapturePicture() {
    GETDIBS(pictureBox_->ImageHandle());
    // Bytes in one copy: 320 by 200 pixels make 256000. If GETDIBS left the store empty, the
    // copies below raise and the binding fails with a second message.
    CopySize = Mul32(Mul32(PicWidth, 4), PicHeight);
    CopyStore(2, 1);
    CopyStore(3, 1);
}

void clsASMpic::GETDIBS(rt::HBITMAP bitmap) {
    rt::HDC memory = nullptr;
    rt::HBITMAP replaced = nullptr;
    try {
        rt::BITMAP description{};
        rt::GetObjectA(bitmap, sizeof description, &description);
        memory = rt::CreateCompatibleDC(nullptr);
        replaced = rt::SelectObject(memory, bitmap);

        rt::BITMAPINFOHEADER& h = BitmapInfo.bmiHeader;
        h.biSize = sizeof(rt::BITMAPINFOHEADER);
        h.biWidth = description.bmWidth;
        h.biHeight = description.bmHeight;
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = 0;
        const std::int32_t rowWords = Add32(Mul32(description.bmWidth, 32), 31) / 32;
        h.biSizeImage = static_cast<std::uint32_t>(
            Mul32(Mul32(description.bmHeight < 0 ? -description.bmHeight : description.bmHeight,
                        rowWords), 4));

        // A fresh, zeroed store of three copies; like every store of this engine it must be
        // addressable with 32-bit sizes.
        LetGoOfShownRows();
        PixelStore = {};
        if (PicWidth <= 0 || PicHeight <= 0) rt::Raise(rt::ErrorNumber::SubscriptOutOfRange);
        const auto pixels = static_cast<std::uint64_t>(PicWidth) * static_cast<std::uint64_t>(PicHeight);
        if (pixels > rt::kMaxPicturePixels) rt::Raise(rt::ErrorNumber::OutOfMemory);
        const auto bytes = static_cast<long long>(pixels * rt::kStoreBytesPerPixel);
        // A bitmap of exactly the store's picture that holds its pixels in a block of the
        // store's size (a picture loaded for the store) hands the block over: the capture
        // then fills all of copy 1 from the block's last third, and the copies 2 and 3 that
        // the capture seeds next replace the rest, so no byte differs from a zeroed store's.
        const bool whole = description.bmWidth == PicWidth && description.bmHeight == PicHeight;
        std::vector<std::uint8_t> block = whole ? bitmap->TakeBlock(static_cast<std::size_t>(bytes))
                                                : std::vector<std::uint8_t>{};
        const bool handedOver = !block.empty();
        if (handedOver) {
            PixelStore = std::move(block);
        } else {
            try {
                PixelStore.assign(static_cast<std::size_t>(bytes), 0);
            } catch (const std::bad_alloc&) {
                rt::Raise(rt::ErrorNumber::OutOfMemory);
            }
        }
        // The bitmap's rows land at its own width; never let them run past copy 1.
        const long long lines = description.bmHeight < PicHeight ? description.bmHeight : PicHeight;
        if (4LL * description.bmWidth * lines > bytes / 3) rt::Raise(rt::ErrorNumber::SubscriptOutOfRange);
        rt::GetDIBits(memory, bitmap, 0, static_cast<std::uint32_t>(PicHeight), PixelStore.data(),
                      &BitmapInfo, 1);
        if (handedOver) {
            // The bitmap's pixels are copy 1 now, with the fourth byte set; it shows that copy
            // before the seeding of copy 3 overwrites where they were.
            bitmap->Show(PixelStore.data());
            viewer_ = pictureBox_;
            equalToImage_ = 1u << 1;
        }
        rt::SelectObject(memory, replaced);
        rt::DeleteDC(memory);
    } catch (const rt::RuntimeError&) {
        ShowError("Error in function GETDIBS");
        if (memory != nullptr) {
            rt::SelectObject(memory, replaced);
            rt::DeleteDC(memory);
        }
    }
}

bool clsASMpic::CheckColorDepth(rt::PictureControl& control) {
    // Asks the control's device context, so this is the display depth and not that of the picture
    // file.
    const int bpp = rt::GetDeviceCaps(control.hDC(), rt::BITSPIXEL);
    return bpp == 16 || bpp == 32;
}

std::uint8_t* clsASMpic::CopyAddress(int n) {
    if (PixelStore.empty()) rt::Raise(rt::ErrorNumber::SubscriptOutOfRange);
    // Copies are numbered from 1 and lie one after another: in a store of 768000 bytes, copy 3
    // starts at 512000.
    return PixelStore.data() + static_cast<std::size_t>(n - 1) * (PixelStore.size() / 3);
}

void clsASMpic::CopyStore(int to, int from) {
    std::uint8_t* target = CopyAddress(to);
    const std::uint8_t* source = CopyAddress(from);
    if (static_cast<std::size_t>(CopySize) > PixelStore.size() / 3)
        rt::Raise(rt::ErrorNumber::SubscriptOutOfRange);
    const bool fromShown = (equalToImage_ >> from & 1) != 0;
    BeforeWriting(to);
    if (fromShown) equalToImage_ |= 1u << to;
    if (!Tracking()) {
        std::memcpy(target, source, static_cast<std::size_t>(CopySize));
        return;
    }
    const auto a = static_cast<Surface>(to), b = static_cast<Surface>(from);
    CopyRows(target, source, PicWidth, differences_.Between(a, b));
    differences_.MadeEqual(a, b);
}

bool clsASMpic::ViewerShowsStore() const {
    if (viewer_ == nullptr || PixelStore.empty()) return false;
    const std::uint8_t* rows = viewer_->ShownRows();
    return rows >= PixelStore.data() && rows < PixelStore.data() + PixelStore.size();
}

void clsASMpic::BeforeWriting(int n) {
    equalToImage_ &= ~(1u << n);
    if (!ViewerShowsStore() || viewer_->ShownRows() != CopyAddress(n)) return;
    for (int other = 1; other <= 3; ++other)
        if ((equalToImage_ >> other & 1) != 0) return viewer_->ShowEqualRows(CopyAddress(other));
    viewer_->KeepShownRows();
}

void clsASMpic::LetGoOfShownRows() {
    if (ViewerShowsStore()) viewer_->KeepShownRows();
    viewer_ = nullptr;
    equalToImage_ = 0;
}

std::int32_t clsASMpic::ColourOrBackground(std::int32_t colorX) const {
    // Needs a bound control when colorX is negative. Zero is a real colour, black, and is passed
    // through.
    return colorX < 0 ? static_cast<std::int32_t>(pictureBox_->BackColor()) : colorX;
}

}  // namespace scintara
