// The glow lens at Amount 5, the kernel alone: as dispatched, the plain sample-by-sample path,
// and the table's paths one by one (range 2: 0 plain lookups, 1 AVX2, 2 AVX-512), each beside
// the memcpy of one copy. The viewer's whole mouse-move
// handler is in bench_lens_handler.cpp.
#include "bench_store.h"
#include "lens_sweep.h"
#include "kernels/KernelArgs.h"
#include "kernels/colour/colour_lens_p.h"
#include "memcpy_baseline.h"

namespace scintara::bench {

using namespace colour;

namespace {

void BM_LensKernel(benchmark::State& state) {
    BenchStore store(SizeOf(state));
    store.args.Level = kSweepAmount;
    store.args.Mode = kSweepLensMode;
    RunSweep(state, [&](float x, float y) { ColorXKernel(&store.args, FloatBits(x), FloatBits(y), 99); });
}

void BM_LensKernelPlainPath(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    const colour::WorkingCopy copy{store.Copy(2), size.width, size.height};
    RunSweep(state, [&](float x, float y) {
        colour::PaintLensPlain(colour::WholeCopyCall(copy, kSweepAmount, 0, x, y));
    });
}

void BM_LensKernelTablePath(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    const auto path = static_cast<CpuPath>(state.range(2));
    if (!HasPath(path)) {
        state.SkipWithError("path not available on this processor");
        return;
    }
    BenchStore store(size);
    const colour::WorkingCopy copy{store.Copy(2), size.width, size.height};
    RunSweep(state, [&](float x, float y) {
        colour::PaintLensPrecomputed(colour::WholeCopyCall(copy, kSweepAmount, 0, x, y), path);
    });
}

BENCHMARK(BM_LensKernel)->Apply(PictureSizes);
BENCHMARK(BM_LensKernelTablePath)
    ->ArgNames({"w", "h", "path"})
    ->ArgsProduct({{476}, {650}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LensKernelPlainPath)->Apply(PictureSizes);

}  // namespace
}  // namespace scintara::bench
