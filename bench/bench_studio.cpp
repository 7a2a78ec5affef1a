// One live-preview step of the studio (restore the picture from before the effect, run the
// effect, draw) beside what it is measured against: the same effect without the frame's copy
// and draw (AutoDraw off) followed by one draw. x_effect_plus_draw is the step's time over that.
#include "app/preview_session.h"
#include "bench_support.h"

namespace scintara::bench {
namespace {

studio::EffectCall Call(Operation operation, std::int32_t mode, std::int16_t amount) {
    studio::EffectCall call = studio::StartingCall(operation, mode);
    call["Amount"] = amount;
    return call;
}

void PreviewStep(benchmark::State& state, const studio::EffectCall& call) {
    const PictureSize size = SizeOf(state);
    BoundEngine b(size);
    // The draw must follow the effect: the engine draws only what changed since the last draw.
    b.engine.AutoDraw(rt::kFalse);
    const double effectAndDraw = MeanNs([&] {
        studio::Run(b.engine, call);
        b.engine.DrawNow();
    });
    b.engine.AutoDraw(rt::kTrue);
    studio::PreviewSession session(b.engine);
    session.Preview(call);
    const double step = RunAgainstMemcpy(state, size, [&] { session.Preview(call); });
    state.counters["effect_plus_draw_ns_per_px"] = effectAndDraw / static_cast<double>(size.Pixels());
    state.counters["x_effect_plus_draw"] = step / effectAndDraw;
}

void BM_StudioPreviewBrighten(benchmark::State& state) {
    PreviewStep(state, Call(Operation::PaletteEffects, 6, 40));
}
void BM_StudioPreviewBlur(benchmark::State& state) {
    PreviewStep(state, Call(Operation::PixelEffects, 0, 8));
}
void BM_StudioPreviewGlowLens(benchmark::State& state) {
    PreviewStep(state, Call(Operation::ColourEffects, 9, 5));
}
void BM_StudioPreviewRotateSmooth(benchmark::State& state) {
    studio::EffectCall call = studio::StartingCall(Operation::Rotate);
    call["Angle"] = 30;
    call["AntiAlias"] = rt::kTrue;
    PreviewStep(state, call);
}

BENCHMARK(BM_StudioPreviewBrighten)->Apply(PictureSizes);
BENCHMARK(BM_StudioPreviewBlur)->Apply(PictureSizes);
BENCHMARK(BM_StudioPreviewGlowLens)->Apply(PictureSizes);
BENCHMARK(BM_StudioPreviewRotateSmooth)->Apply(PictureSizes);

}  // namespace
}  // namespace scintara::bench
