#include "engine/alpha_plane_p.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/operation_call.h"
#include "kernels/modes.h"
#include "kernels/picture_view_p.h"

namespace scintara {

namespace {

constexpr std::int32_t kNoMode = -1;     // a palette mode that runs nothing: the frame alone
constexpr std::int32_t kTransparent = 0;  // the colour of uncovered pixels: alpha 0
// Outside the picture the control shows its background, which the capture takes as opaque.
constexpr std::uint32_t kOpaque = 0x00FFFFFF;

// The alpha as a grey picture; with `inStoreBlock`, its words in a store block.
rt::Picture GreyPicture(int width, int height, std::span<const std::uint8_t> alpha, bool inStoreBlock) {
    rt::Picture picture;
    if (inStoreBlock) {
        picture.width = width;
        picture.height = height;
        picture.storeBlock.resize(alpha.size() * rt::kStoreBytesPerPixel);
    } else {
        picture = rt::Picture(width, height, std::vector<std::uint32_t>(alpha.size()));
    }
    std::uint32_t* words = picture.Words();
    for (std::size_t i = 0; i < alpha.size(); ++i) words[i] = 0xFF000000u | 0x010101u * alpha[i];
    return picture;
}

}  // namespace

bool MovesAlpha(Operation operation, std::int32_t mode) {
    switch (operation) {
        case Operation::Rotate:
        case Operation::Magnify: return true;
        case Operation::PixelEffects:
            return mode == static_cast<std::int32_t>(PixelMode::Blur) || mode == static_cast<std::int32_t>(PixelMode::RowWave) ||
                   mode == static_cast<std::int32_t>(PixelMode::Swirl);
        default: return false;  // colour and palette effects
    }
}

AlphaPlane::AlphaPlane(const rt::PictureControl& colours, int width, int height, std::span<const std::uint8_t> alpha,
                       bool defersDraws)
    : window_("alpha") {
    host_.screen = rt::CurrentHost().GetScreen();
    Quietly([&] {
        control_.SetBackColor(kOpaque);
        control_.SetAutoSize(colours.AutoSize());
        control_.SetDefersDraws(defersDraws);
        if (!colours.AutoSize()) control_.Resize(colours.Width(), colours.Height());
        control_.SetPicture(GreyPicture(width, height, alpha, defersDraws));
        engine_->PictureBox(control_);
    });
}

void AlphaPlane::Keep() {
    Quietly([&] { engine_->ASM_PalEffects(kNoMode); });
}

void AlphaPlane::Follow(Operation operation, std::span<const std::optional<rt::Value>> arguments) {
    const OperationInfo& info = OperationOf(operation);
    // The first engine converted the OpCode already, so this conversion cannot fail.
    const std::int32_t mode = info.family && !arguments.empty() && arguments[0] ? rt::CLng(arguments[0]->ToNumber()) : 0;
    if (!MovesAlpha(operation, mode)) return Keep();
    if (operation == Operation::PixelEffects && mode == static_cast<std::int32_t>(PixelMode::Blur))
        return Blur(arguments.size() > 1 && arguments[1] ? rt::CInt(arguments[1]->ToNumber()) : 1);
    std::vector<std::optional<rt::Value>> own(arguments.begin(), arguments.end());
    own.resize(std::max(own.size(), EnginePositions(info)));
    std::size_t position = 0;
    for (const ParameterInfo* parameter : ParametersAt(info, kEngineDoor)) {
        if (parameter->kind == ParameterKind::Colour) own[position] = rt::Value(static_cast<double>(kTransparent));
        position += parameter->kind == ParameterKind::Point ? 2 : 1;
    }
    Quietly([&] { Invoke(*engine_, operation, own); });
}

void AlphaPlane::Blur(std::int16_t level) {
    Quietly([&] {
        const std::int32_t width = engine_->Width(), height = engine_->Height();
        const std::size_t copy = 4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        // Unbound (the first engine's guard spoke) or without a store: nothing, as there.
        if (engine_->PictureBox() == nullptr || copy == 0 || engine_->Store().size() < 3 * copy) return;
        const bool autoDraw = engine_->AutoDraw() != 0;
        std::vector<std::uint8_t>& store = engine_->EditStore();
        std::uint8_t* working = store.data() + copy;
        std::uint8_t* backup = store.data() + 2 * copy;
        if (autoDraw) std::memcpy(backup, working, copy);  // the frame's backup
        const std::ptrdiff_t row = 4 * static_cast<std::ptrdiff_t>(width);
        const KernelViews views{width, height, Plane{working, row, 1, 1, width, height},
                                ConstPlane{backup, row, 1, 1, width, height}};
        BlurAlphaOn(views, level);  // copy 2 from copy 3, as the blur reads and writes them
        if (autoDraw) engine_->DrawNow();
    });
}

void AlphaPlane::FailedAfterBackup() {
    if (engine_->AutoDraw() == 0) return;
    Quietly([&] {
        engine_->AutoDraw(rt::kFalse);  // copy 3 := copy 2, the backup
        engine_->AutoDraw(rt::kTrue);   // draws copy 2, which the failed effect left as it was
    });
}

void AlphaPlane::UndoLast() {
    Quietly([&] { engine_->UndoLast(); });
}
void AlphaPlane::UndoLastDontDraw() {
    Quietly([&] { engine_->UndoLastDontDraw(); });
}
void AlphaPlane::ResetPic() {
    Quietly([&] { engine_->ResetPic(); });
}
void AlphaPlane::DrawNow() {
    Quietly([&] { engine_->DrawNow(); });
}
void AlphaPlane::AutoDraw(std::int16_t on) {
    Quietly([&] { engine_->AutoDraw(on); });
}
void AlphaPlane::Rebind() {
    Quietly([&] { engine_->PictureBox(control_); });
}

}  // namespace scintara
