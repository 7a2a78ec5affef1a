// Halo and the streaks on a random store, where C is rare (the usual case: the scan finds few
// matches, so its cost is the search), beside the memcpy of one copy.
#include "bench_store.h"
#include "kernels/KernelArgs.h"
#include "kernels/colour/colour_modes_p.h"
#include "memcpy_baseline.h"

namespace scintara::bench {

using namespace colour;

namespace {

void BM_ColourSpread(benchmark::State& state, colour::ColourMode mode) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    store.args.Mode = static_cast<std::int32_t>(mode);
    store.args.Level = 6;
    store.args.Tint = 0x00336699;
    RunAgainstMemcpy(state, size, [&] { ColorXKernel(&store.args, FloatBits(0.9f), FloatBits(0.1f), 0); });
}

BENCHMARK_CAPTURE(BM_ColourSpread, Halo, colour::ColourMode::Halo)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_ColourSpread, StreakUp, colour::ColourMode::StreakUp)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_ColourSpread, StreakRight, colour::ColourMode::StreakRight)->Apply(PictureSizes);

}  // namespace
}  // namespace scintara::bench
