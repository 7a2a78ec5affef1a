// clsASMpic: the picture-effects engine.
//
// Bind a picture control with PictureBox(control); the engine captures the control's image into
// a store of three copies (1 pristine, 2 working, 3 backup), runs effect kernels over the store,
// draws a copy back onto the control, and keeps a one-level history. With AutoDraw on, every
// effect first backs up copy 2 into copy 3 and redraws copy 2 afterwards.
//
// Failures of binding, the guard and the dialogs are shown in message boxes captioned "clsASM"
// and never reach the caller. Errors of argument conversion in an effect's kernel step, and
// AutoDraw (set) / DrawNow without a control or store, are rt::RuntimeError exceptions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/copy_differences.h"
#include "kernels/KernelArgs.h"
#include "runtime/conversions.h"
#include "runtime/gdi.h"
#include "runtime/picture_control.h"

namespace scintara {

class clsASMpic {
public:
    // AutoDraw on, no control, no store, KernelArgs all zero, custom colours black.
    clsASMpic();
    ~clsASMpic();
    clsASMpic(const clsASMpic&) = delete;
    clsASMpic& operator=(const clsASMpic&) = delete;

    // Binds a control: measure, check the screen depth (16 or 32 bits per pixel), capture its
    // persistent image into all three copies, draw copy 3.
    void PictureBox(rt::PictureControl& PicBox);
    // The bound control, or null before a binding.
    rt::PictureControl* PictureBox() const { return pictureBox_; }

    // Stores the flag as given; non-zero draws copy 2, zero checkpoints copy 2 into copy 3.
    void AutoDraw(const std::int16_t& autoON);
    // The flag as last set (a new engine's is on).
    std::int16_t AutoDraw() const { return autoDraw_; }

    void DrawNow();           // draw copy 2, then yield to pending events
    void UndoLast();          // copy 2 := copy 3, draw copy 2
    void UndoLastDontDraw();  // copy 2 := copy 3
    void ResetPic();          // copies 2 and 3 := copy 1, draw copy 1

    // Colour effects, modes 0-9 (the viewer's glow lens is mode 9).
    void ASM_ColorXEffects(const std::int32_t& OpCode, std::int32_t colorX,
                           std::optional<std::int16_t> Amount = {},
                           std::optional<rt::Value> centerX = {},
                           std::optional<rt::Value> centerY = {});
    // Palette effects, modes 0-19, in place on copy 2.
    void ASM_PalEffects(std::int32_t OpCode, std::int16_t Amount = 1, std::int32_t colorX = -1);
    // As ASM_PalEffects with the control's background as colour; the noise (mode 10) is the
    // same pattern on every call.
    void ASM_IncrementalPalEffects(const std::int32_t& OpCode, std::int16_t Amount = 1);
    // Neighbourhood effects, modes 0-5, from copy 3 into copy 2.
    void ASM_PixelEffects(const std::int32_t& OpCode, std::int16_t Amount = 1,
                          std::int32_t colorX = -1);
    // Rotation by Angle degrees about a centre in control pixels.
    void ASM_Rotate(std::int16_t Angle, std::int16_t AntiAlias = rt::kFalse,
                    std::int16_t SourcePic = rt::kTrue, std::int32_t colorX = -1,
                    std::optional<rt::Value> centerX = {}, std::optional<rt::Value> centerY = {});
    // Zoom by Factor (1 is life size; the kernel counts in tenths) about a centre in control
    // pixels, from copy 3 into copy 2.
    void ASM_Magnify(float Factor, std::optional<rt::Value> centerX = {},
                     std::optional<rt::Value> centerY = {}, std::int16_t AntiAlias = rt::kFalse,
                     std::int32_t colorX = -1);

    // Lets the user pick a picture file, loads it into the bound control and rebinds to it.
    void dialogShowOpen(const std::string& Caption = "");
    // Lets the user pick a file name and saves what the control shows as BMP (".bmp" added).
    void dialogShowSave(const std::string& Caption = "");
    // Lets the user pick a colour: 0x00BBGGRR, -1 when cancelled, 0 when no control is bound.
    std::int32_t dialogChoseColor();

    // Read-only views for callers that inspect the engine (tests, scintara-fx).
    const std::vector<std::uint8_t>& Store() const { return PixelStore; }
    // The store for a caller that changes copies itself: from then on the engine takes every
    // copy as changed everywhere.
    std::vector<std::uint8_t>& EditStore() {
        differences_.WroteEverywhere();
        LetGoOfShownRows();
        return PixelStore;
    }
    // On (the default), history steps and draws move only the pixels in which the copies and
    // the control's image may differ; off, they move whole copies. Both give the same bytes.
    void SetDirtyTracking(bool on);
    bool DirtyTracking() const { return dirtyTracking_; }
    const KernelArgs& Args() const { return kernelArgs_; }
    std::int32_t Width() const { return PicWidth; }
    std::int32_t Height() const { return PicHeight; }
    const std::array<std::uint32_t, 16>& CustomColours() const { return CustomColors; }

private:
    bool PictureMissing();
    void CapturePicture();
    void GETDIBS(rt::HBITMAP bitmap);
    bool CheckColorDepth(rt::PictureControl& control);
    void BlitCopy(std::int32_t n);

    // Copy `to` := copy `from`: one block copy of CopySize bytes, or only the rows of the
    // rectangle in which the two may differ. A missing store is an error.
    void CopyStore(int to, int from);
    // A control that defers draws shows a store copy without pixels of its own (viewer_).
    // Before copy n changes, it is moved to another copy that holds the same pixels, or keeps
    // them itself when none does.
    void BeforeWriting(int n);
    // Before the store is freed or changed anywhere: the control keeps the pixels it shows.
    void LetGoOfShownRows();
    // Whether viewer_ shows rows of the store.
    bool ViewerShowsStore() const;
    // Whether copies and draws follow differences_: tracking on, and a store of three copies
    // of the picture's size that differences_ describes.
    bool Tracking() const;
    // Whether the bound control's image still holds what the last draw left there, and is
    // large enough that drawing part of the picture clips exactly as drawing all of it.
    bool ImageAsDrawn() const;
    std::uint8_t* CopyAddress(int n);
    // The colour of an optional colorX argument: negative means the control's background.
    std::int32_t ColourOrBackground(std::int32_t colorX) const;

    // The effect-method frame: guard, backup while AutoDraw is on (unless backup is false),
    // the kernel step, redraw while AutoDraw is on. An error in the step leaves at once.
    template <class KernelStep>
    void RunEffect(KernelStep&& step, bool backup = true) {
        if (PictureMissing()) return;
        if (autoDraw_ != 0 && backup) CopyStore(3, 2);
        step();
        if (autoDraw_ != 0) BlitCopy(2);
    }
    // The call gate: enters a kernel with the record and the three call words. The kernel may
    // write any copy anywhere.
    // Every kernel writes copy 2 alone.
    void CallKernel(KernelEntry entry, std::uint32_t PosX, std::uint32_t PosY, std::uintptr_t Extra) {
        differences_.WroteEverywhere();
        BeforeWriting(2);
        entry(&kernelArgs_, PosX, PosY, Extra);
    }
    // The call gate for a kernel that writes copy 2 only inside `area`, in the record's geometry.
    void CallKernelWithin(const StoreRect& area, KernelEntry entry, std::uint32_t PosX,
                          std::uint32_t PosY, std::uintptr_t Extra) {
        if (differences_.Tracks(kernelArgs_.Width, kernelArgs_.Height))
            differences_.Wrote(Surface::Working, area);
        else
            differences_.WroteEverywhere();
        BeforeWriting(2);
        entry(&kernelArgs_, PosX, PosY, Extra);
    }

    rt::BITMAPINFO BitmapInfo{};
    KernelEntry RotateCode, PalCode, PixelCode, ColorXCode, MagnifyCode;
    rt::PictureControl* pictureBox_ = nullptr;
    std::int32_t PicWidth = 0;
    std::int32_t PicHeight = 0;
    std::vector<std::uint8_t> PixelStore;
    std::int32_t CopySize = 0;
    KernelArgs kernelArgs_{};
    std::int16_t autoDraw_ = rt::kFalse;
    std::array<std::uint32_t, 16> CustomColors{};
    bool dirtyTracking_ = true;
    CopyDifferences differences_;
    // The control and its image version right after the last draw.
    const rt::PictureControl* drawnControl_ = nullptr;
    std::uint64_t drawnImageVersion_ = 0;
    // The control whose image may show a store copy (it must outlive the engine or be rebound),
    // and the copies (bit n for copy n) known to hold what its image shows.
    rt::PictureControl* viewer_ = nullptr;
    unsigned equalToImage_ = 0;
};

}  // namespace scintara
