#include "app/preview_session.h"

#include <algorithm>

#include "engine/alpha_plane_p.h"
#include "engine/clsASMpic.h"
#include "engine/operation_call.h"

namespace scintara::studio {

namespace {

std::int64_t Area(image::Rect r) { return r.Empty() ? 0 : std::int64_t{r.width} * r.height; }

image::Rect Intersection(image::Rect a, image::Rect b) {
    const std::int32_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const std::int32_t x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x0 >= x1 || y0 >= y1) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The parts of `visible` outside `shown`: up to four rectangles (the rows above and below what
// both share, then the columns left and right of it).
std::vector<image::Rect> NewlyVisible(image::Rect visible, image::Rect shown) {
    const image::Rect both = Intersection(visible, shown);
    if (both.Empty()) return {visible};
    const std::int32_t right = visible.x + visible.width, bottom = visible.y + visible.height;
    const std::int32_t bothRight = both.x + both.width, bothBottom = both.y + both.height;
    std::vector<image::Rect> parts = {
        {visible.x, visible.y, visible.width, both.y - visible.y},
        {visible.x, bothBottom, visible.width, bottom - bothBottom},
        {visible.x, both.y, both.x - visible.x, both.height},
        {bothRight, both.y, right - bothRight, both.height},
    };
    std::erase_if(parts, [](image::Rect r) { return r.Empty(); });
    return parts;
}

// The call as the alpha carried beside the engine repeats it: what no source pixel covers
// becomes transparent, alpha 0.
EffectCall OnAlpha(EffectCall call) {
    call.values.resize(std::max(call.values.size(), EnginePositions(call.Info())));
    std::size_t position = 0;
    for (const ParameterInfo* parameter : ParametersAt(call.Info(), kEngineDoor)) {
        if (parameter->kind == ParameterKind::Colour) call.values[position] = 0.0;
        position += parameter->kind == ParameterKind::Point ? 2 : 1;
    }
    return call;
}

}  // namespace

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

void PreviewSession::Preview(const EffectCall& call, std::optional<image::Rect> visible) {
    if (previewed_ && !part_) {
        engine_.UndoLastDontDraw();
        if (alpha_ != nullptr) alpha_->UndoLastDontDraw();
    }
    part_.reset();
    previewed_ = true;
    if (visible && PreviewPart(call, *visible)) return;
    RunWhole(call);
}

void PreviewSession::Show(image::Rect visible) {
    if (!part_) return;
    const image::Rect picture{0, 0, engine_.Width(), engine_.Height()};
    visible = Intersection(visible, picture);
    if (visible.Empty()) return;
    try {
        const std::vector<image::Rect> parts = NewlyVisible(visible, part_->shown);
        std::int64_t read = 0;
        for (const image::Rect& r : parts) read += Area(ReadFootprint(engine_, part_->region, r));
        if (Pays(read, part_->region)) {
            for (const image::Rect& r : parts) DrawPart(*part_, r);
            part_->shown = visible;
            return;
        }
    } catch (const image::ImageError&) {
    }
    const EffectCall call = std::move(part_->call);
    part_.reset();
    RunWhole(call);
}

// A part pays while what it reads is at most half of what the whole call writes (and the whole
// preview restores and draws): a region call costs about what the whole call costs per pixel,
// and copying its result to the screen is extra.
bool PreviewSession::Pays(std::int64_t readPixels, const RegionCall& region) const {
    return 2 * readPixels <= WholeCallWrites(engine_, region);
}

bool PreviewSession::PreviewPart(const EffectCall& call, image::Rect visible) {
    const image::Rect picture{0, 0, engine_.Width(), engine_.Height()};
    visible = Intersection(visible, picture);
    if (engine_.AutoDraw() == 0 || visible.Empty() || visible == picture) return false;
    std::optional<RegionCall> region = RegionCallOf(engine_, call);
    if (!region) return false;
    Part part{call, std::move(*region), std::nullopt, visible};
    if (alpha_ != nullptr && MovesAlpha(call.operation, call.Mode())) {
        if (call.operation == Operation::PixelEffects && call.Mode() == static_cast<std::int32_t>(PixelMode::Blur))
            return false;
        part.alphaRegion = RegionCallOf(alpha_->Engine(), OnAlpha(call));
        if (!part.alphaRegion) return false;
    }
    try {
        if (!Pays(Area(ReadFootprint(engine_, part.region, visible)), part.region)) return false;
        DrawPart(part, visible);
    } catch (const image::ImageError&) {
        return false;  // the whole call says what the engine makes of these values
    }
    part_ = std::move(part);
    return true;
}

void PreviewSession::DrawPart(const Part& part, image::Rect r) {
    if (part.alphaRegion)
        DrawRegion(alpha_->Engine(), *part.alphaRegion, r);
    else if (alpha_ != nullptr)
        DrawWorkingRegion(alpha_->Engine(), r);  // an earlier preview may have moved it on screen
    DrawRegion(engine_, part.region, r);
}

void PreviewSession::RunWhole(const EffectCall& call) {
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
    // A turn by 0 degrees ends before the method's frame and draws nothing, while the screen
    // still shows the last preview: draw the picture from before the effect, which the working
    // copy holds again, as every other effect's frame does.
    const std::int16_t autoDraw = engine_.AutoDraw();
    if (call.operation == Operation::Rotate && rt::CInt(call["Angle"].value_or(0)) == 0 && autoDraw != 0) {
        if (alpha_ != nullptr) alpha_->AutoDraw(autoDraw);
        engine_.AutoDraw(autoDraw);
    }
}

void PreviewSession::Apply() {
    if (part_) {
        const EffectCall call = std::move(part_->call);
        part_.reset();
        RunWhole(call);
    }
    previewed_ = false;
}

void PreviewSession::Cancel() {
    if (previewed_) {
        engine_.UndoLast();
        if (alpha_ != nullptr) alpha_->UndoLast();
    }
    part_.reset();
    previewed_ = false;
}

}  // namespace scintara::studio
