// ASM_Magnify: the magnifier's effect method.
#include "engine/clsASMpic.h"
#include "kernels/call_words_p.h"
#include "runtime/errors.h"

namespace scintara {

// Zooms the backup copy about a centre into the working copy. Factor counts in tenths (E =
// Factor x 10 rounded ties-to-even; Overflow when E leaves 32 bits); centres are control
// pixels (default W \ 2, H \ 2) converted as the runtime converts numbers, so text that is no
// number is a Type mismatch; AntiAlias non-zero selects SmoothZoom; a negative colorX takes the
// control's background colour. Conversion errors leave after the backup, before the kernel.
void clsASMpic::ASM_Magnify(float Factor, std::optional<rt::Value> centerX,
                            std::optional<rt::Value> centerY, std::int16_t AntiAlias,
                            std::int32_t colorX) {
    RunEffect([&] {
        const std::int32_t background = ColourOrBackground(colorX);
        const rt::Value x = centerX.value_or(rt::Value(static_cast<double>(DefaultCentre(PicWidth))));
        const rt::Value y = centerY.value_or(rt::Value(static_cast<double>(DefaultCentre(PicHeight))));
        kernelArgs_.Tint = background;
        kernelArgs_.Mode = static_cast<std::int32_t>(AntiAlias != 0 ? ZoomMode::SmoothZoom : ZoomMode::NearestZoom);
        const std::optional<std::uint32_t> zoomTenths = ZoomTenths(Factor);
        if (!zoomTenths) rt::Raise(rt::ErrorNumber::Overflow);  // as the conversion of Factor x 10 raises
        const float posX = rt::CSng(x.ToNumber());
        const float posY = rt::CSng(y.ToNumber());
        CallKernel(MagnifyCode, FloatBits(posX), FloatBits(posY), *zoomTenths);
    });
}

}  // namespace scintara
