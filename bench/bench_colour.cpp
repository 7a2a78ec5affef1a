// The glow lens at Amount 5, the kernel alone: as dispatched, and the plain sample-by-sample
// path for comparison, each beside the memcpy of one copy. The viewer's whole mouse-move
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

BENCHMARK(BM_LensKernel)->Apply(PictureSizes);
BENCHMARK(BM_LensKernelPlainPath)->Apply(PictureSizes);

}  // namespace
}  // namespace scintara::bench
