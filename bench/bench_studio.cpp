// One live-preview step of the studio (restore the picture from before the effect, run the
// effect, draw) beside what it is measured against: the same effect without the frame's copy
// and draw (AutoDraw off) followed by one draw. x_effect_plus_draw is the step's time over that.
//
// The Part rows preview only what a 1280 x 800 view shows at 1:1 in the middle of a 4000 x 3000
// picture, beside the whole preview of the same call (x_whole_preview: the part's time over
// the whole's); the Scroll rows show what a scroll of 64 rows brings into view.
#include "app/preview_session.h"
#include "bench_support.h"

namespace scintara::bench {
namespace {

studio::EffectCall Call(Operation operation, std::int32_t mode, std::int16_t amount) {
    studio::EffectCall call = studio::StartingCall(operation, mode);
    call["Amount"] = amount;
    return call;
}

// A smooth turn by 30 degrees about the middle.
studio::EffectCall SmoothTurn() {
    studio::EffectCall call = studio::StartingCall(Operation::Rotate);
    call["Angle"] = 30;
    call["AntiAlias"] = rt::kTrue;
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
void BM_StudioPreviewRotateSmooth(benchmark::State& state) { PreviewStep(state, SmoothTurn()); }

constexpr image::Rect kView{0, 0, 1280, 800};
constexpr int kScrollRows = 64;

image::Rect MiddleView(PictureSize size) {
    return {(size.width - kView.width) / 2, (size.height - kView.height) / 2, kView.width, kView.height};
}

void PartPreviewStep(benchmark::State& state, const studio::EffectCall& call) {
    const PictureSize size = SizeOf(state);
    BoundEngine b(size);
    double whole = 0;
    {
        studio::PreviewSession session(b.engine);
        whole = MeanNs([&] { session.Preview(call); });
        session.Cancel();
    }
    studio::PreviewSession session(b.engine);
    const image::Rect view = MiddleView(size);
    session.Preview(call, view);
    if (!session.OfPart()) state.SkipWithError("the preview stays whole");
    const double part = RunAgainstMemcpy(state, size, [&] { session.Preview(call, view); });
    state.counters["whole_preview_ns_per_px"] = whole / static_cast<double>(size.Pixels());
    state.counters["x_whole_preview"] = part / whole;
}

// Each iteration scrolls the view 64 rows down or back up, computing the strip that came into view.
void ScrollStep(benchmark::State& state, const studio::EffectCall& call) {
    const PictureSize size = SizeOf(state);
    BoundEngine b(size);
    studio::PreviewSession session(b.engine);
    const image::Rect view = MiddleView(size);
    session.Preview(call, view);
    if (!session.OfPart()) state.SkipWithError("the preview stays whole");
    bool down = false;
    RunAgainstMemcpy(state, size, [&] {
        down = !down;
        session.Show({view.x, view.y + (down ? kScrollRows : 0), view.width, view.height});
    });
}

void BM_StudioPartBrighten(benchmark::State& state) { PartPreviewStep(state, Call(Operation::PaletteEffects, 6, 40)); }
void BM_StudioPartBlur(benchmark::State& state) { PartPreviewStep(state, Call(Operation::PixelEffects, 0, 8)); }
// A lens of radius 720: its square is more than twice the view (a smaller one stays whole).
void BM_StudioPartGlowLens(benchmark::State& state) { PartPreviewStep(state, Call(Operation::ColourEffects, 9, 30)); }
void BM_StudioPartSwirl(benchmark::State& state) { PartPreviewStep(state, Call(Operation::PixelEffects, 5, 2)); }
void BM_StudioPartRotateSmooth(benchmark::State& state) { PartPreviewStep(state, SmoothTurn()); }
void BM_StudioScrollBlur(benchmark::State& state) { ScrollStep(state, Call(Operation::PixelEffects, 0, 8)); }
void BM_StudioScrollRotateSmooth(benchmark::State& state) { ScrollStep(state, SmoothTurn()); }

void LargePicture(benchmark::internal::Benchmark* b) { b->Args({4000, 3000})->Unit(benchmark::kMicrosecond); }

BENCHMARK(BM_StudioPreviewBrighten)->Apply(PictureSizes);
BENCHMARK(BM_StudioPreviewBlur)->Apply(PictureSizes);
BENCHMARK(BM_StudioPreviewGlowLens)->Apply(PictureSizes);
BENCHMARK(BM_StudioPreviewRotateSmooth)->Apply(PictureSizes);
BENCHMARK(BM_StudioPartBrighten)->Apply(LargePicture);
BENCHMARK(BM_StudioPartBlur)->Apply(LargePicture);
BENCHMARK(BM_StudioPartGlowLens)->Apply(LargePicture);
BENCHMARK(BM_StudioPartSwirl)->Apply(LargePicture);
BENCHMARK(BM_StudioPartRotateSmooth)->Apply(LargePicture);
BENCHMARK(BM_StudioScrollBlur)->Apply(LargePicture);
BENCHMARK(BM_StudioScrollRotateSmooth)->Apply(LargePicture);

}  // namespace
}  // namespace scintara::bench
