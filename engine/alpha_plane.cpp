#include "engine/alpha_plane.h"

#include <vector>

#include "kernels/modes.h"

namespace scintara {

namespace {

constexpr std::int32_t kNoMode = -1;     // a palette mode that runs nothing: the frame alone
constexpr std::int32_t kTransparent = 0;  // the colour of uncovered pixels: alpha 0
// Outside the picture the control shows its background, which the capture takes as opaque.
constexpr std::uint32_t kOpaque = 0x00FFFFFF;

rt::Picture GreyPicture(int width, int height, std::span<const std::uint8_t> alpha) {
    std::vector<std::uint32_t> pixels(alpha.size());
    for (std::size_t i = 0; i < alpha.size(); ++i) pixels[i] = 0xFF000000u | 0x010101u * alpha[i];
    return rt::Picture(width, height, std::move(pixels));
}

}  // namespace

bool PixelModeMovesAlpha(std::int32_t mode) {
    switch (static_cast<PixelMode>(mode)) {
        case PixelMode::Blur:
        case PixelMode::RowWave:
        case PixelMode::Swirl: return true;
        default: return false;
    }
}

AlphaPlane::AlphaPlane(const rt::PictureControl& colours, int width, int height, std::span<const std::uint8_t> alpha)
    : window_("alpha") {
    host_.screen = rt::CurrentHost().GetScreen();
    Quietly([&] {
        control_.SetBackColor(kOpaque);
        control_.SetAutoSize(colours.AutoSize());
        if (!colours.AutoSize()) control_.Resize(colours.Width(), colours.Height());
        control_.SetPicture(GreyPicture(width, height, alpha));
        engine_.PictureBox(control_);
    });
}

void AlphaPlane::Keep() {
    Quietly([&] { engine_.ASM_PalEffects(kNoMode); });
}

void AlphaPlane::PixelEffects(std::int32_t opCode, std::int16_t amount) {
    if (!PixelModeMovesAlpha(opCode)) return Keep();
    Quietly([&] { engine_.ASM_PixelEffects(opCode, amount, kTransparent); });
}

void AlphaPlane::Rotate(std::int16_t angle, std::int16_t antiAlias, std::int16_t sourcePic,
                        std::optional<rt::Value> centerX, std::optional<rt::Value> centerY) {
    Quietly([&] { engine_.ASM_Rotate(angle, antiAlias, sourcePic, kTransparent, centerX, centerY); });
}

void AlphaPlane::Magnify(float factor, std::optional<rt::Value> centerX, std::optional<rt::Value> centerY,
                         std::int16_t antiAlias) {
    Quietly([&] { engine_.ASM_Magnify(factor, centerX, centerY, antiAlias, kTransparent); });
}

void AlphaPlane::FailedAfterBackup() {
    if (engine_.AutoDraw() == 0) return;
    Quietly([&] {
        engine_.AutoDraw(rt::kFalse);  // copy 3 := copy 2, the backup
        engine_.AutoDraw(rt::kTrue);   // draws copy 2, which the failed effect left as it was
    });
}

void AlphaPlane::UndoLast() {
    Quietly([&] { engine_.UndoLast(); });
}
void AlphaPlane::UndoLastDontDraw() {
    Quietly([&] { engine_.UndoLastDontDraw(); });
}
void AlphaPlane::ResetPic() {
    Quietly([&] { engine_.ResetPic(); });
}
void AlphaPlane::DrawNow() {
    Quietly([&] { engine_.DrawNow(); });
}
void AlphaPlane::AutoDraw(std::int16_t on) {
    Quietly([&] { engine_.AutoDraw(on); });
}
void AlphaPlane::Rebind() {
    Quietly([&] { engine_.PictureBox(control_); });
}

}  // namespace scintara
