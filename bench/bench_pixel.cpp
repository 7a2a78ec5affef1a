// Pixel effects: every mode of the pixel kernel (blur at each level) beside a plain memcpy of
// one copy. Rows run on the table the kernel picks (AVX2, with streaming stores where a copy
// outgrows the caches), the blur also on the AVX2 table with cached stores, and a few modes on
// the plain table. Where OpenCV is installed, its single-threaded filter2D and remap run on the
// same pictures, as rows of their own and as x_opencv on the mode that does the same work.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bench_store.h"
#include "kernels/call_words_p.h"
#include "kernels/pixel/pixel_kernel_p.h"
#include "memcpy_baseline.h"
#include "opencv_compare.h"

namespace scintara::bench {

using namespace pixel;

namespace {

constexpr std::int32_t kTint = 0x204060;
constexpr std::int16_t kWaveAmount = 5;
constexpr std::int32_t kSwirlLevel = 8;

// Which table of per-mode loops a row runs on.
enum class PixelPath { Chosen, Avx2Cached, Plain };

// The table of `path` for a store's record, or nullptr where the processor lacks it.
const PixelPaths* PathsFor(PixelPath path, const KernelArgs& args) {
    switch (path) {
        case PixelPath::Chosen: return &ActivePixelPaths(&args);
        case PixelPath::Avx2Cached: return HasAvx2() ? &PixelPathsFor(CpuPath::Avx2) : nullptr;
        case PixelPath::Plain: return &PixelPathsFor(CpuPath::Plain);
    }
    return nullptr;
}

#ifdef SCINTARA_HAVE_OPENCV
// OpenCV's work nearest to a row of ours, or None.
enum class OpenCvWork {
    None,
    FilterBlur,
    FilterEdge,
    FilterRelief,
    SwirlWithMaps,
    SwirlRemapOnly,
    RowWaveWithMaps,
    RowWaveRemapOnly,
};

// Blur 8, EdgeDetect and Relief against filter2D; Swirl at kSwirlLevel and RowWave against
// remap, building the maps in each call where our row builds its geometry in each call.
OpenCvWork CounterpartOf(PixelMode mode, int level, bool tableEachCall) {
    switch (mode) {
        case PixelMode::Blur: return level == 8 ? OpenCvWork::FilterBlur : OpenCvWork::None;
        case PixelMode::EdgeDetect: return OpenCvWork::FilterEdge;
        case PixelMode::Relief: return OpenCvWork::FilterRelief;
        case PixelMode::Swirl: return level == kSwirlLevel ? OpenCvWork::SwirlWithMaps : OpenCvWork::None;
        case PixelMode::RowWave: return tableEachCall ? OpenCvWork::RowWaveWithMaps : OpenCvWork::RowWaveRemapOnly;
        case PixelMode::DiagonalEdge: return OpenCvWork::None;
    }
    return OpenCvWork::None;
}

const char* OpenCvName(OpenCvWork work) {
    switch (work) {
        case OpenCvWork::FilterBlur: return "filter2D/blur";
        case OpenCvWork::FilterEdge: return "filter2D/edge";
        case OpenCvWork::FilterRelief: return "filter2D/relief";
        case OpenCvWork::SwirlWithMaps: return "remap/swirl/with_maps";
        case OpenCvWork::SwirlRemapOnly: return "remap/swirl/remap_only";
        case OpenCvWork::RowWaveWithMaps: return "remap/row_wave/with_maps";
        case OpenCvWork::RowWaveRemapOnly: return "remap/row_wave/remap_only";
        case OpenCvWork::None: break;
    }
    return "none";
}

// Swirl maps as the kernel defines them (nearest source or outside) at kSwirlLevel.
void BuildSwirlMaps(int w, int h, cv::Mat& mapX, cv::Mat& mapY) {
    mapX.create(h, w, CV_32FC1);
    mapY.create(h, w, CV_32FC1);
    const int cx = w / 2, cy = h / 2, m = std::max(w, h);
    const double twist = SwirlTwist(kSwirlLevel);
    for (int row = 0; row < h; ++row) {
        float* mx = mapX.ptr<float>(row);
        float* my = mapY.ptr<float>(row);
        const int dy = row + 1 - cy;
        for (int col = 0; col < w; ++col) {
            const int dx = col + 1 - cx;
            const double theta = twist * std::sqrt(double(dx) * dx + double(dy) * dy) / m;
            const float c = static_cast<float>(std::cos(theta)), s = static_cast<float>(std::sin(theta));
            mx[col] = static_cast<float>(dx * c - dy * s + cx - 1);
            my[col] = static_cast<float>(dx * s + dy * c + cy - 1);
        }
    }
}

// Row-wave maps: each row reads the row its wave table entry rounds to, columns unchanged.
void BuildWaveMaps(int w, int h, cv::Mat& mapX, cv::Mat& mapY) {
    const std::vector<float> table = BuildWaveTable(w, h, kWaveAmount);
    mapX.create(h, w, CV_32FC1);
    mapY.create(h, w, CV_32FC1);
    for (int row = 0; row < h; ++row) {
        float* mx = mapX.ptr<float>(row);
        float* my = mapY.ptr<float>(row);
        for (int col = 0; col < w; ++col) {
            mx[col] = static_cast<float>(col);
            my[col] = std::nearbyint(table[row]) - 1;
        }
    }
}

// One OpenCV call on a store, copy 3 into copy 2 as 8-bit 4-channel pictures; the filter
// kernel, or the maps of a remap, are set up on construction.
class OpenCvRun {
public:
    OpenCvRun(BenchStore& store, OpenCvWork work)
        : work_(work),
          source_(store.args.Height, store.args.Width, CV_8UC4, store.Copy(3)),
          target_(store.args.Height, store.args.Width, CV_8UC4, store.Copy(2)) {
        switch (work) {
            case OpenCvWork::FilterBlur:
                kernel_ = (cv::Mat_<float>(3, 3) << 1, 1, 1, 1, 0, 1, 1, 1, 1) / 8.0f;
                break;
            case OpenCvWork::FilterEdge:
                kernel_ = (cv::Mat_<float>(3, 3) << -1, -1, -1, -1, 8, -1, -1, -1, -1);
                break;
            case OpenCvWork::FilterRelief:  // (centre + weighted difference) / 2 + 50, rows top to bottom
                kernel_ = (cv::Mat_<float>(3, 3) << 0, 1, 2, -1, 1, 1, -2, -1, 0) / 2.0f;
                delta_ = 50;
                break;
            default:
                BuildMaps();
                break;
        }
    }

    void operator()() {
        if (!kernel_.empty()) {
            cv::filter2D(source_, target_, -1, kernel_, cv::Point(-1, -1), delta_);
            return;
        }
        if (work_ == OpenCvWork::SwirlWithMaps || work_ == OpenCvWork::RowWaveWithMaps) BuildMaps();
        cv::remap(source_, target_, mapX_, mapY_, cv::INTER_NEAREST, cv::BORDER_CONSTANT,
                  cv::Scalar(0x60, 0x40, 0x20, 0));
    }

private:
    void BuildMaps() {
        const bool swirl = work_ == OpenCvWork::SwirlWithMaps || work_ == OpenCvWork::SwirlRemapOnly;
        (swirl ? BuildSwirlMaps : BuildWaveMaps)(source_.cols, source_.rows, mapX_, mapY_);
    }

    OpenCvWork work_;
    cv::Mat source_, target_, kernel_, mapX_, mapY_;
    double delta_ = 0;
};

void RunOpenCvRow(benchmark::State& state, OpenCvWork work) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    OpenCvRun run(store, work);
    RunOpenCvAgainstMemcpy(state, size, run);
}
void BM_OpenCvFilter2D(benchmark::State& state, OpenCvWork work) { RunOpenCvRow(state, work); }
void BM_OpenCvRemap(benchmark::State& state, OpenCvWork work) { RunOpenCvRow(state, work); }
#endif

// One mode on one table. With tableEachCall, RowWave builds its wave table inside the timed
// call, as the effect method does.
void RunMode(benchmark::State& state, PixelMode mode, int level, PixelPath path, bool tableEachCall = true) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    const PixelPaths* paths = PathsFor(path, store.args);
    if (paths == nullptr) {
        state.SkipWithError("path not available on this processor");
        return;
    }
    store.args.Mode = static_cast<std::int32_t>(mode);
    store.args.Level = level;
    store.args.Tint = kTint;
    const bool rowWave = mode == PixelMode::RowWave;
    std::vector<float> table = BuildWaveTable(size.width, size.height, kWaveAmount);
    const double ours = RunAgainstMemcpy(state, size, [&] {
        if (rowWave && tableEachCall) table = BuildWaveTable(size.width, size.height, kWaveAmount);
        RunPixelKernel(*paths, &store.args, rowWave ? reinterpret_cast<std::uintptr_t>(table.data()) : 0);
    });
#ifdef SCINTARA_HAVE_OPENCV
    if (const OpenCvWork work = CounterpartOf(mode, level, tableEachCall); work != OpenCvWork::None) {
        OpenCvRun run(store, work);
        CompareWithOpenCv(state, size, ours, OpenCvName(work), run);
    }
#else
    (void)ours;
#endif
}

void BM_Pixel(benchmark::State& state, PixelMode mode, int level) { RunMode(state, mode, level, PixelPath::Chosen); }
// The blur with cached stores, beside BM_Pixel's streamed ones at the large size.
void BM_BlurCached(benchmark::State& state, int level) {
    RunMode(state, PixelMode::Blur, level, PixelPath::Avx2Cached);
}
void BM_PixelPlain(benchmark::State& state, PixelMode mode, int level) {
    RunMode(state, mode, level, PixelPath::Plain);
}
void BM_RowWaveKernelOnly(benchmark::State& state) {
    RunMode(state, PixelMode::RowWave, kWaveAmount, PixelPath::Chosen, false);
}

BENCHMARK_CAPTURE(BM_Pixel, Blur1, PixelMode::Blur, 1)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_Pixel, Blur2, PixelMode::Blur, 2)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_Pixel, Blur4, PixelMode::Blur, 4)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_Pixel, Blur8, PixelMode::Blur, 8)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_Pixel, EdgeDetect, PixelMode::EdgeDetect, 0)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_Pixel, DiagonalEdge, PixelMode::DiagonalEdge, 0)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_Pixel, RowWave, PixelMode::RowWave, kWaveAmount)->Apply(PictureSizes);
BENCHMARK(BM_RowWaveKernelOnly)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_Pixel, Relief, PixelMode::Relief, 0)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_Pixel, Swirl, PixelMode::Swirl, kSwirlLevel)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_BlurCached, Blur1, 1)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_BlurCached, Blur2, 2)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_BlurCached, Blur4, 4)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_BlurCached, Blur8, 8)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_PixelPlain, Blur8, PixelMode::Blur, 8)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_PixelPlain, EdgeDetect, PixelMode::EdgeDetect, 0)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_PixelPlain, Relief, PixelMode::Relief, 0)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_PixelPlain, Swirl, PixelMode::Swirl, kSwirlLevel)->Apply(PictureSizes);
#ifdef SCINTARA_HAVE_OPENCV
BENCHMARK_CAPTURE(BM_OpenCvFilter2D, Blur8, OpenCvWork::FilterBlur)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_OpenCvFilter2D, EdgeDetect, OpenCvWork::FilterEdge)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_OpenCvFilter2D, Relief, OpenCvWork::FilterRelief)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_OpenCvRemap, SwirlWithMaps, OpenCvWork::SwirlWithMaps)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_OpenCvRemap, SwirlRemapOnly, OpenCvWork::SwirlRemapOnly)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_OpenCvRemap, RowWaveWithMaps, OpenCvWork::RowWaveWithMaps)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_OpenCvRemap, RowWaveRemapOnly, OpenCvWork::RowWaveRemapOnly)->Apply(PictureSizes);
#endif

}  // namespace
}  // namespace scintara::bench
