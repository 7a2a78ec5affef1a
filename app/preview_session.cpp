#include "app/preview_session.h"

#include "engine/clsASMpic.h"

namespace scintara::studio {

PreviewSession::PreviewSession(clsASMpic& engine) : engine_(engine) {
    if (engine_.Store().empty()) return;  // unbound: the effects' guard will say so
    const std::int16_t autoDraw = engine_.AutoDraw();
    engine_.AutoDraw(rt::kFalse);
    if (autoDraw != rt::kFalse) engine_.AutoDraw(autoDraw);
}

void PreviewSession::Preview(const EffectCall& call) {
    if (previewed_) engine_.UndoLastDontDraw();
    previewed_ = true;
    try {
        Run(engine_, call);
    } catch (...) {
        previewed_ = false;
        engine_.UndoLast();
        throw;
    }
}

void PreviewSession::Cancel() {
    if (previewed_) engine_.UndoLast();
    previewed_ = false;
}

}  // namespace scintara::studio
