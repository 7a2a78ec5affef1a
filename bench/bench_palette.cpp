// Palette modes at Level 16, each beside a plain memcpy of one copy; where OpenCV is present,
// its nearest single-threaded counterparts as rows of their own and as x_opencv on the mode
// that does the same work.
#include <string>

#include "bench_store.h"
#include "kernels/palette/palette.h"
#include "memcpy_baseline.h"
#include "opencv_compare.h"

namespace scintara::bench {
namespace {

constexpr std::int32_t kLevel = 16;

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
    RunOpenCvAgainstMemcpy(state, size, [&] { counterpart->run(copy2); });
}
#endif

void BM_PalMode(benchmark::State& state, PalMode mode) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    store.args.Mode = static_cast<std::int32_t>(mode);
    store.args.Level = kLevel;
    const double ours = RunAgainstMemcpy(state, size, [&] { PalKernel(&store.args, kFixedPosX, kFixedPosY, kFixedExtra); });
#ifdef SCINTARA_HAVE_OPENCV
    for (const OpenCvCounterpart& counterpart : kCounterparts) {
        if (counterpart.mode != mode) continue;
        cv::Mat copy2 = Copy2(store, size);
        CompareWithOpenCv(state, size, ours, counterpart.name, [&] { counterpart.run(copy2); });
    }
#else
    (void)ours;
#endif
}

// Rows "Pal/<mode>_<name>/W/H" and "OpenCV/<name>/W/H".
int RegisterAll() {
    for (const ModeInfo& mode : kPaletteModeInfo) {
        const std::string name = "Pal/" + std::to_string(mode.number) + '_' + std::string(mode.name);
        benchmark::RegisterBenchmark(name.c_str(), BM_PalMode, static_cast<PalMode>(mode.number))->Apply(PictureSizes);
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
