// The engine's whole-copy steps: memcpy of one copy (the baseline), drawing into the persistent
// image, and the history steps of one viewer mouse move. Dirty tracking is off, so that each
// step moves the whole picture (with it on, a repeated step finds nothing to move).
#include <cstring>
#include <functional>
#include <vector>

#include "bench_support.h"
#include "memcpy_baseline.h"

namespace scintara::bench {
namespace {

void Run(benchmark::State& state, const std::function<void(clsASMpic&)>& step) {
    const PictureSize size = SizeOf(state);
    BoundEngine b(size);
    b.engine.SetDirtyTracking(false);
    RunAgainstMemcpy(state, size, [&] { step(b.engine); });
}

// The baseline as a row of its own, timed as every other row is.
void BM_MemcpyOneCopy(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    std::vector<std::uint8_t> a(4 * size.Pixels(), 1), c(a.size());
    RunAgainstMemcpy(state, size, [&] { std::memcpy(c.data(), a.data(), a.size()); });
}

void BM_BlitCopy(benchmark::State& state) {
    Run(state, [](clsASMpic& e) { e.AutoDraw(rt::kTrue); });  // AutoDraw on is one BlitCopy(2)
}
void BM_UndoLast(benchmark::State& state) {
    Run(state, [](clsASMpic& e) { e.UndoLast(); });
}
void BM_UndoLastDontDraw(benchmark::State& state) {
    Run(state, [](clsASMpic& e) { e.UndoLastDontDraw(); });
}
void BM_AutoDrawOff(benchmark::State& state) {
    Run(state, [](clsASMpic& e) { e.AutoDraw(rt::kFalse); });
}

BENCHMARK(BM_MemcpyOneCopy)->Apply(PictureSizes);
BENCHMARK(BM_BlitCopy)->Apply(PictureSizes);
BENCHMARK(BM_UndoLast)->Apply(PictureSizes);
BENCHMARK(BM_UndoLastDontDraw)->Apply(PictureSizes);
BENCHMARK(BM_AutoDrawOff)->Apply(PictureSizes);

}  // namespace
}  // namespace scintara::bench
