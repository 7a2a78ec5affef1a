// The live preview of one effect on the engine's one-level history. The backup copy holds the
// picture from before the effect for the whole session, so every preview starts from it and
// Cancel returns to it; the session keeps no copy of its own. A picture's alpha carried beside
// the engine (AlphaPlane) takes every step with it.
//
// While the view shows only part of the picture, a preview computes just that part (plus what
// it reads) and shows it, leaving the engine's copies as they are (region_preview.h); what
// scrolling or zooming brings into view is computed then. Apply runs the effect whole on the
// copies, so what is applied is exactly what a whole preview leaves. A preview stays whole
// when its part would read more than half of what the whole call writes (WholeCallWrites),
// when the engine's result cannot be had by a region (RegionCallOf), while AutoDraw is off
// (nothing is shown), and for the blur of a picture whose alpha is carried (the alpha's blur
// has a rule of its own).
#pragma once

#include <cstdint>
#include <optional>

#include "app/effect_call.h"
#include "app/region_preview.h"
#include "image/regions.h"

namespace scintara {
class AlphaPlane;
}

namespace scintara::studio {

class PreviewSession {
public:
    // Starts a session: checkpoints the working copy into the backup (AutoDraw off, then back
    // to its value, which redraws when it is on). Not every effect backs up by itself (AutoDraw
    // off, a rotation of the pristine copy), and every preview and Cancel restore from it.
    explicit PreviewSession(clsASMpic& engine, AlphaPlane* alpha = nullptr);

    // Shows the effect with these values: restores the picture from before the effect
    // (UndoLastDontDraw), then runs the effect, or only its part `visible` (picture pixels
    // from the top-left: what the view shows) where that pays. An engine error puts the
    // picture from before the effect back on show (UndoLast) and passes on.
    void Preview(const EffectCall& call, std::optional<image::Rect> visible = std::nullopt);
    // The view now shows `visible`: a preview of a part computes what of it is not shown yet
    // (or runs whole when that would not pay). Errors as Preview's.
    void Show(image::Rect visible);
    // The working copy was drawn over the screen (Draw now): a preview of a part has to be
    // shown again, by the next Show.
    void ScreenRedrawn() {
        if (part_) part_->shown = {};
    }

    // Cancel restores the picture from before the effect (UndoLast) when a preview changed
    // it. Apply keeps what the last preview left; after a preview of a part it first runs the
    // effect whole, with errors as Preview's. Either ends the session.
    void Cancel();
    void Apply();

    // True while a preview's result is on show.
    bool Previewed() const { return previewed_; }
    // True while the preview on show is of a part, the copies holding the picture from before.
    bool OfPart() const { return part_.has_value(); }

private:
    // Runs `call` whole on the engine's copies (and the alpha's).
    void RunWhole(const EffectCall& call);
    // Shows `visible` of `call` alone when that pays; false when the preview must be whole.
    bool PreviewPart(const EffectCall& call, image::Rect visible);
    // True when a part of `region` that reads this many pixels costs less than the whole call.
    bool Pays(std::int64_t readPixels, const RegionCall& region) const;

    clsASMpic& engine_;
    AlphaPlane* alpha_;
    bool previewed_ = false;
    // The preview of a part: its call, and the rectangle computed for the view last shown.
    struct Part {
        EffectCall call;
        RegionCall region;
        // For alpha carried beside the engine: the same call on it, when the effect moves
        // pixels; nothing when it keeps alpha as it is.
        std::optional<RegionCall> alphaRegion;
        image::Rect shown;
    };
    // Draws the rectangle `r` of a part: the alpha first, as drawing the colours repaints the view.
    void DrawPart(const Part& part, image::Rect r);
    std::optional<Part> part_;
};

}  // namespace scintara::studio
