// The viewer's mouse-move handler on a bound engine (UndoLastDontDraw, AutoDraw off, the lens at
// Amount 5, AutoDraw on), with the engine's dirty tracking on (the default) and off (whole
// copies and whole draws), beside the memcpy of one copy.
#include "bench_support.h"
#include "lens_sweep.h"

namespace scintara::bench {
namespace {

void BM_MouseMoveHandler(benchmark::State& state) {
    BoundEngine b(SizeOf(state));
    b.engine.SetDirtyTracking(state.range(2) != 0);
    b.engine.PictureBox(b.box);
    RunSweep(state, [&](float x, float y) {
        b.engine.UndoLastDontDraw();
        b.engine.AutoDraw(rt::kFalse);
        b.engine.ASM_ColorXEffects(kSweepLensMode, 0, kSweepAmount, x, y);
        b.engine.AutoDraw(rt::kTrue);
    });
}

BENCHMARK(BM_MouseMoveHandler)
    ->ArgNames({"w", "h", "tracking"})
    ->Args({476, 650, 1})
    ->Args({476, 650, 0})
    ->Args({4000, 3000, 1})
    ->Args({4000, 3000, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace scintara::bench
