// ASM_Rotate: turns the picture by whole degrees about a centre, through RotateCode.
#include "engine/clsASMpic.h"
#include "kernels/modes.h"

namespace scintara {

// Angle 0 does nothing at all (after the guard). With SourcePic set the pristine copy is turned
// and the backup is left alone; otherwise the frame backs up copy 2 and the backup is turned.
// Angle + 360 is 16-bit arithmetic: above 32407 it raises Overflow before the kernel runs. A
// centre that is text but no number raises Type mismatch, also before the kernel runs.
void clsASMpic::ASM_Rotate(std::int16_t Angle, std::int16_t AntiAlias, std::int16_t SourcePic,
                           std::int32_t colorX, std::optional<rt::Value> centerX,
                           std::optional<rt::Value> centerY) {
    if (Angle == 0) {
        PictureMissing();
        return;
    }
    RunEffect(
        [&] {
            const std::int32_t colour = ColourOrBackground(colorX);
            const rt::Value x = centerX ? *centerX : rt::Value(static_cast<double>(DefaultCentre(PicWidth)));
            const rt::Value y = centerY ? *centerY : rt::Value(static_cast<double>(DefaultCentre(PicHeight)));
            kernelArgs_.Tint = colour;
            const bool smooth = AntiAlias != 0;
            const RotateMode mode = SourcePic != 0
                                        ? (smooth ? RotateMode::SmoothFromPristine : RotateMode::NearestFromPristine)
                                        : (smooth ? RotateMode::SmoothFromBackup : RotateMode::NearestFromBackup);
            kernelArgs_.Mode = static_cast<std::int32_t>(mode);
            const std::int16_t extra = rt::Int16Add(Angle, 360);
            const float posY = rt::CSng(y.ToNumber());
            const float posX = rt::CSng(x.ToNumber());
            CallKernel(RotateCode, FloatBits(posX), FloatBits(posY),
                       static_cast<std::uint32_t>(std::int32_t{extra}));
        },
        SourcePic == 0);
}

}  // namespace scintara
