// The live preview of one effect on the engine's one-level history. The backup copy holds the
// picture from before the effect for the whole session, so every preview starts from it and
// Cancel returns to it; the session keeps no copy of its own. A picture's alpha carried beside
// the engine (AlphaPlane) takes every step with it.
#pragma once

#include "app/effect_call.h"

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
    // (UndoLastDontDraw), then runs the effect. An engine error puts the picture from before
    // the effect back on show (UndoLast) and passes on.
    void Preview(const EffectCall& call);

    // Cancel restores the picture from before the effect (UndoLast) when a preview changed
    // it; Apply keeps what the last preview left. Either ends the session.
    void Cancel();
    void Apply() { previewed_ = false; }

    // True while a preview's result is in the working copy.
    bool Previewed() const { return previewed_; }

private:
    clsASMpic& engine_;
    AlphaPlane* alpha_;
    bool previewed_ = false;
};

}  // namespace scintara::studio
