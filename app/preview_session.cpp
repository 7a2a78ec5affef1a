#include "app/preview_session.h"

#include "engine/alpha_plane_p.h"
#include "engine/clsASMpic.h"
#include "engine/operation_call.h"

namespace scintara::studio {

PreviewSession::PreviewSession(clsASMpic& engine, AlphaPlane* alpha) : engine_(engine), alpha_(alpha) {
    if (engine_.Store().empty()) return;  // unbound: the effects' guard will say so
    const std::int16_t autoDraw = engine_.AutoDraw();
    engine_.AutoDraw(rt::kFalse);
    if (autoDraw != rt::kFalse) engine_.AutoDraw(autoDraw);
    if (alpha_ != nullptr) {
        alpha_->AutoDraw(rt::kFalse);
        if (autoDraw != rt::kFalse) alpha_->AutoDraw(autoDraw);
    }
}

void PreviewSession::Preview(const EffectCall& call) {
    if (previewed_) {
        engine_.UndoLastDontDraw();
        if (alpha_ != nullptr) alpha_->UndoLastDontDraw();
    }
    previewed_ = true;
    const std::vector<std::optional<rt::Value>> arguments = EngineArguments(engine_, call);
    try {
        Invoke(engine_, call.operation, arguments);
    } catch (...) {
        previewed_ = false;
        engine_.UndoLast();
        if (alpha_ != nullptr) alpha_->UndoLast();
        throw;
    }
    if (alpha_ != nullptr) alpha_->Follow(call.operation, arguments);
}

void PreviewSession::Cancel() {
    if (previewed_) {
        engine_.UndoLast();
        if (alpha_ != nullptr) alpha_->UndoLast();
    }
    previewed_ = false;
}

}  // namespace scintara::studio
