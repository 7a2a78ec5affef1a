// The glow lens at Amount 5: the kernel alone (as dispatched, and the plain sample-by-sample
// path for comparison) and the viewer's whole mouse-move handler on a bound engine, each
// beside the memcpy of one copy.
#include <array>

#include "bench_store.h"
#include "bench_support.h"
#include "kernels/KernelArgs.h"
#include "kernels/colour/colour_lens.h"
#include "memcpy_baseline.h"

namespace scintara::bench {
namespace {

constexpr std::int16_t kAmount = 5;
constexpr auto kGlowLens = static_cast<std::int32_t>(colour::ColourMode::GlowLens);

// Pointer positions a mouse sweep passes through, inside the smaller picture.
std::array<std::array<float, 2>, 16> SweepPositions() {
    std::array<std::array<float, 2>, 16> out{};
    for (int i = 0; i < 16; ++i) out[i] = {20.0f + 29.0f * i, 30.0f + 37.0f * i};
    return out;
}

// Runs paint(x, y) once per iteration with the pointer moving through the sweep.
template <class Paint>
void RunSweep(benchmark::State& state, Paint&& paint) {
    const auto positions = SweepPositions();
    std::size_t next = 0;
    RunAgainstMemcpy(state, SizeOf(state), [&] {
        const auto& p = positions[next++ % positions.size()];
        paint(p[0], p[1]);
    });
}

void BM_LensKernel(benchmark::State& state) {
    BenchStore store(SizeOf(state));
    store.args.Level = kAmount;
    store.args.Mode = kGlowLens;
    RunSweep(state, [&](float x, float y) { ColorXKernel(&store.args, FloatBits(x), FloatBits(y), 99); });
}

void BM_LensKernelPlainPath(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    const colour::WorkingCopy copy{store.Copy(2), size.width, size.height};
    RunSweep(state, [&](float x, float y) {
        colour::lens::PaintPlain({copy, kAmount, colour::Tint(0), x, y});
    });
}

// UndoLastDontDraw, AutoDraw off, the lens, AutoDraw on: one viewer mouse move.
void BM_MouseMoveHandler(benchmark::State& state) {
    BoundEngine b(SizeOf(state));
    RunSweep(state, [&](float x, float y) {
        b.engine.UndoLastDontDraw();
        b.engine.AutoDraw(rt::kFalse);
        b.engine.ASM_ColorXEffects(kGlowLens, 0, kAmount, x, y);
        b.engine.AutoDraw(rt::kTrue);
    });
}

BENCHMARK(BM_LensKernel)->Apply(PictureSizes);
BENCHMARK(BM_LensKernelPlainPath)->Apply(PictureSizes);
BENCHMARK(BM_MouseMoveHandler)->Apply(PictureSizes);

}  // namespace
}  // namespace scintara::bench
