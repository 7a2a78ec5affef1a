// The alpha of a picture with transparency, carried beside an engine that holds its colours.
//
// The engine's copies hold blue, green and red; they stay exactly as they are. The alpha runs
// through a second engine bound to a grey picture of it (blue = green = red = alpha), which
// repeats every call of the first by one rule:
// - effects that change each pixel on its own (colour and palette effects) and the effects
//   whose arithmetic looks at differences (edges, diagonal edge, relief) leave alpha as it is;
// - effects that move pixels (row wave, swirl, rotation, magnifier) run the same kernel on the
//   alpha with the same arguments, so alpha moves with its pixels, and the colour for what no
//   source pixel covers is 0: transparent;
// - the blur mixes alpha as the rounded mean of the pixels it mixes (the buffer API's rule), not
//   by the kernel's own arithmetic, which truncates each share and would let an opaque picture
//   lose its opacity;
// - history steps, AutoDraw and draws are repeated as they are, so that the alpha the second
//   control shows is always that of the picture the first one shows.
// Its own message boxes go nowhere: the first engine has already shown the same ones.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/clsASMpic.h"
#include "kernels/operations.h"
#include "runtime/headless.h"

namespace scintara {

class AlphaPlane {
public:
    // The alpha of a picture of `width` x `height` pixels (`alpha`: one byte per pixel, top-down
    // rows), on a control the size of `colours` (the control the first engine is bound to, its
    // picture already set), bound with the current host's screen.
    // With `defersDraws`, its control shows the alpha engine's copies without pixels of its own
    // (PictureControl::SetDefersDraws), and the grey picture is bound from a store block.
    AlphaPlane(const rt::PictureControl& colours, int width, int height, std::span<const std::uint8_t> alpha,
               bool defersDraws = false);

    // Repeats an effect with the arguments the first engine got (engine positions, as
    // engine/operation_call.h takes them), by the rule above.
    void Follow(Operation operation, std::span<const std::optional<rt::Value>> arguments);
    // What an effect that raised an error after its backup left: the backup, while AutoDraw is on.
    void FailedAfterBackup();

    // History, drawing and binding, as the first engine's.
    void UndoLast();
    void UndoLastDontDraw();
    void ResetPic();
    void DrawNow();
    void AutoDraw(std::int16_t on);
    void Rebind();

    // The alpha the control shows at (x, y), from the top-left.
    std::uint8_t Shown(int x, int y) const { return static_cast<std::uint8_t>(control_.Image().Row(y)[x]); }
    // The engine that holds the alpha, for callers that keep or restore its store.
    clsASMpic& Engine() { return *engine_; }
    // Ends the alpha's engine, as its destruction does: the control keeps showing the alpha
    // (Shown), in the store's memory when it deferred draws. Nothing but Shown may follow.
    void EndEngine() { engine_.reset(); }
    rt::HeadlessPictureBox& Control() { return control_; }

private:
    void Keep();  // the frame of an effect that changes nothing
    // The blur's frame with alpha mixed as the buffer API mixes it: the rounded mean of the
    // pixels the blur mixes, so that an opaque picture stays opaque.
    void Blur(std::int16_t level);

    // Runs `call` on the alpha's engine with the silent host current.
    template <class Call>
    void Quietly(Call call) {
        rt::ScopedHost scope(host_);
        call();
    }

    rt::HeadlessHost host_{rt::HeadlessHost::Messages::Record};
    rt::HeadlessWindow window_;
    rt::HeadlessPictureBox control_{window_};
    std::optional<clsASMpic> engine_{std::in_place};
};

// True when an effect moves or mixes pixels (blur, row wave, swirl, rotation, magnifier), so
// that alpha goes the same way; false when it leaves alpha as it is. `mode`: the OpCode of an
// operation with modes.
bool MovesAlpha(Operation operation, std::int32_t mode);

}  // namespace scintara
