// Palette modes at Level 16, each beside a plain memcpy of one copy; where OpenCV is present,
// its nearest counterparts as rows of their own and as x_opencv on the mode that does the same
// work.
//
// x_opencv is timed in the mode's row in every repetition, right after ours, on the same copy
// and after the same untimed calls, so that its median is taken like ours; OpenCV's own rows
// get the same untimed calls.
#include <string>
#include <utility>

#include "bench_store.h"
#include "kernels/palette/palette_p.h"
#include "memcpy_baseline.h"
#include "opencv_compare.h"

namespace scintara::bench {

using namespace palette;

namespace {

constexpr std::int32_t kLevel = 16;
// Calls before any timing, ours and OpenCV's alike: the pool's threads awake and the copy in
// the caches of the cores that will work on it.
constexpr int kWarmUpCalls = 3;

#ifdef SCINTARA_HAVE_OPENCV
// An OpenCV operation in place on copy 2, and the mode that does the nearest work.
struct OpenCvCounterpart {
    const char* name;
    PalMode mode;
    void (*run)(cv::Mat& copy2);
};

const OpenCvCounterpart kCounterparts[] = {
    {"add_scalar", PalMode::Brighten, [](cv::Mat& m) { cv::add(m, cv::Scalar(kLevel, kLevel, kLevel, 0), m); }},
    {"bitwise_not", PalMode::Invert, [](cv::Mat& m) { cv::bitwise_not(m, m); }},
    {"threshold", PalMode::TwoTone, [](cv::Mat& m) { cv::threshold(m, m, 179, 255, cv::THRESH_BINARY); }},
};

cv::Mat Copy2(BenchStore& store, PictureSize size) { return {size.height, size.width, CV_8UC4, store.Copy(2)}; }

void BM_OpenCv(benchmark::State& state, const OpenCvCounterpart* counterpart) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    cv::Mat copy2 = Copy2(store, size);
    MatchOpenCvThreads();
    for (int i = 0; i < kWarmUpCalls; ++i) counterpart->run(copy2);
    RunOpenCvAgainstMemcpy(state, size, [&] { counterpart->run(copy2); });
}

const OpenCvCounterpart* CounterpartOf(PalMode mode) {
    for (const OpenCvCounterpart& counterpart : kCounterparts)
        if (counterpart.mode == mode) return &counterpart;
    return nullptr;
}

// Our mode in the benchmark loop, then its OpenCV counterpart on the same copy, timed again in
// every repetition; both after the same untimed calls.
void RunBesideOpenCv(benchmark::State& state, PictureSize size, BenchStore& store, const OpenCvCounterpart& counterpart) {
    cv::Mat copy2 = Copy2(store, size);
    const double ours = RunAgainstMemcpy(state, size, [&] { PalKernel(&store.args, kFixedPosX, kFixedPosY, kFixedExtra); });
    MatchOpenCvThreads();
    const auto theirs = [&] { counterpart.run(copy2); };
    for (int i = 1; i < kWarmUpCalls; ++i) theirs();  // MeanNs makes one more
    const double theirsNs = MeanNs(theirs);
    state.counters["opencv_ns_per_px"] = theirsNs / static_cast<double>(size.Pixels());
    state.counters["x_opencv"] = theirsNs / ours;
}
#endif

void BM_PalMode(benchmark::State& state, PalMode mode) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    store.args.Mode = static_cast<std::int32_t>(mode);
    store.args.Level = kLevel;
    for (int i = 0; i < kWarmUpCalls; ++i) PalKernel(&store.args, kFixedPosX, kFixedPosY, kFixedExtra);
#ifdef SCINTARA_HAVE_OPENCV
    if (const OpenCvCounterpart* counterpart = CounterpartOf(mode)) {
        RunBesideOpenCv(state, size, store, *counterpart);
        return;
    }
#endif
    RunAgainstMemcpy(state, size, [&] { PalKernel(&store.args, kFixedPosX, kFixedPosY, kFixedExtra); });
}

// Noise with a new Level in every call, as a slider that changes the amount gives it: every
// call draws afresh from the seed instead of replaying the kept draws of the call before.
void BM_NoiseNewLevel(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    store.args.Mode = static_cast<std::int32_t>(PalMode::Noise);
    std::int32_t call = 0;
    const auto step = [&] {
        store.args.Level = kLevel + call++ % 2;
        PalKernel(&store.args, kFixedPosX, kFixedPosY, kFixedExtra);
    };
    for (int i = 0; i < kWarmUpCalls; ++i) step();
    RunAgainstMemcpy(state, size, step);
}

// One mode through a given table, to set the vector paths against each other.
void BM_PalTable(benchmark::State& state, PalMode mode, const PalTable* table) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    store.args.Mode = static_cast<std::int32_t>(mode);
    store.args.Level = kLevel;
    RunAgainstMemcpy(state, size, [&] { RunPalMode(*table, store.args, kFixedPosX); });
}

// Rows "Pal/<mode>_<name>/W/H", "Pal/10_noise_new_level/W/H", "OpenCV/<name>/W/H" and
// "PalTable/<mode>_<name>_<path>/W/H".
int RegisterAll() {
    for (const ModeInfo& mode : kPaletteModeInfo) {
        const std::string name = "Pal/" + std::to_string(mode.number) + '_' + std::string(mode.name);
        const auto palMode = static_cast<PalMode>(mode.number);
        benchmark::RegisterBenchmark(name.c_str(), BM_PalMode, palMode)->Apply(PictureSizes);
    }
    benchmark::RegisterBenchmark("Pal/10_noise_new_level", BM_NoiseNewLevel)->Apply(PictureSizes);
    const std::pair<const char*, const PalTable*> tables[] = {
        {"avx2", HasAvx2() ? &PalTableFor(CpuPath::Avx2) : nullptr}, {"avx512", HasPath(CpuPath::Avx512) ? &PalTableFor(CpuPath::Avx512) : nullptr}};
    for (const ModeInfo& mode : kPaletteModeInfo) {
        const auto palMode = static_cast<PalMode>(mode.number);
        for (const auto& [path, table] : tables)
            if (table != nullptr)
                benchmark::RegisterBenchmark(
                    ("PalTable/" + std::to_string(mode.number) + '_' + std::string(mode.name) + '_' + path).c_str(),
                    BM_PalTable, palMode, table)
                    ->Apply(PictureSizes);
    }
#ifdef SCINTARA_HAVE_OPENCV
    for (const OpenCvCounterpart& counterpart : kCounterparts)
        benchmark::RegisterBenchmark(("OpenCV/" + std::string(counterpart.name)).c_str(), BM_OpenCv, &counterpart)
            ->Apply(PictureSizes);
#endif
    return 0;
}

const int kRegistered = RegisterAll();

}  // namespace
}  // namespace scintara::bench
