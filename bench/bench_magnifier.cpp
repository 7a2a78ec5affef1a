// Magnifier speed: both zoom modes at 2.0 about the picture's middle, at 476 x 650 and
// 4000 x 3000, in ns per pixel beside a plain memcpy of one copy (x_memcpy is the ratio). Where
// OpenCV is installed, its single-threaded warpAffine does the same zoom on the same 8-bit
// 4-channel picture, and vs_opencv is OpenCV's time over ours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "kernels/magnifier.h"

#ifdef SCINTARA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using scintara::KernelArgs;
using scintara::ZoomMode;
using scintara::ZoomPath;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kTenths = 20;

// A random store of three copies, kept per size for the whole run.
struct BenchPicture {
    int width, height;
    std::vector<std::uint8_t> store;
    KernelArgs args;

    double Pixels() const { return static_cast<double>(width) * height; }
    std::size_t CopyBytes() const { return store.size() / 3; }
    std::uint8_t* Copy(int n) { return store.data() + (n - 1) * CopyBytes(); }
};

BenchPicture& PictureOf(int width, int height) {
    static std::map<std::pair<int, int>, std::unique_ptr<BenchPicture>> pictures;
    auto& slot = pictures[{width, height}];
    if (!slot) {
        slot = std::make_unique<BenchPicture>();
        slot->width = width;
        slot->height = height;
        slot->store.resize(12u * width * height);
        std::uint32_t state = 7;  // a cheap generator: the content does not matter
        for (std::uint8_t& byte : slot->store) byte = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
        slot->args.Width = width;
        slot->args.Height = height;
        slot->args.Pixels = slot->store.data();
        slot->args.Tint = 0x00406080;
    }
    return *slot;
}

// ns per pixel of the fastest call of `work`, after one warm-up call, over at least 20 calls
// and half a second.
template <class Work>
double BestNsPerPixel(Work&& work, double pixels) {
    work();
    double best = 1e300, spent = 0;
    for (int i = 0; i < 20 || spent < 0.5e9; ++i) {
        const auto start = Clock::now();
        work();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        best = std::min(best, ns);
        spent += ns;
    }
    return best / pixels;
}

// The baseline: copy 3 to copy 2 with memcpy, measured once per size.
double MemcpyNsPerPixel(BenchPicture& pic) {
    static std::map<std::pair<int, int>, double> cache;
    auto [slot, fresh] = cache.try_emplace({pic.width, pic.height}, 0.0);
    if (fresh)
        slot->second = BestNsPerPixel([&] { std::memcpy(pic.Copy(2), pic.Copy(3), pic.CopyBytes()); }, pic.Pixels());
    return slot->second;
}

// Runs `work` in the benchmark loop and reports the fastest iteration in ns per pixel beside
// the baseline, which is also a fastest run: on a shared machine the minimum is the steady figure.
template <class Work>
double TimeAndReport(benchmark::State& state, BenchPicture& pic, Work&& work) {
    const double baseline = MemcpyNsPerPixel(pic);
    double best = 1e300;
    for (auto _ : state) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count());
        benchmark::ClobberMemory();
    }
    const double nsPerPixel = best / pic.Pixels();
    state.counters["ns_px"] = nsPerPixel;
    state.counters["memcpy_ns_px"] = baseline;
    state.counters["x_memcpy"] = nsPerPixel / baseline;
    return nsPerPixel;
}

#ifdef SCINTARA_HAVE_OPENCV
// OpenCV's zoom 2 about the same centre: dest (x, y) samples centre + (d - centre) / 2.
void OpenCvZoom(BenchPicture& pic, int interpolation) {
    cv::Mat source(pic.height, pic.width, CV_8UC4, pic.Copy(3));
    cv::Mat dest(pic.height, pic.width, CV_8UC4, pic.Copy(2));
    const double s = 10.0 / kTenths, cx = pic.width / 2, cy = pic.height / 2;
    const cv::Matx23d map(s, 0, cx * (1 - s), 0, s, cy * (1 - s));
    cv::warpAffine(source, dest, map, dest.size(), interpolation | cv::WARP_INVERSE_MAP,
                   cv::BORDER_CONSTANT, cv::Scalar(0x80, 0x60, 0x40, 0));
}

int OpenCvInterpolation(ZoomMode mode) { return mode == ZoomMode::SmoothZoom ? cv::INTER_LINEAR : cv::INTER_NEAREST; }

double OpenCvNsPerPixel(BenchPicture& pic, ZoomMode mode) {
    static std::map<std::tuple<int, int, ZoomMode>, double> cache;
    auto [slot, fresh] = cache.try_emplace({pic.width, pic.height, mode}, 0.0);
    if (fresh) {
        cv::setNumThreads(1);
        slot->second = BestNsPerPixel([&] { OpenCvZoom(pic, OpenCvInterpolation(mode)); }, pic.Pixels());
    }
    return slot->second;
}

void BM_OpenCvWarpAffine(benchmark::State& state, ZoomMode mode) {
    cv::setNumThreads(1);
    BenchPicture& pic = PictureOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TimeAndReport(state, pic, [&] { OpenCvZoom(pic, OpenCvInterpolation(mode)); });
}
#endif

void BM_Memcpy(benchmark::State& state) {
    BenchPicture& pic = PictureOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TimeAndReport(state, pic, [&] { std::memcpy(pic.Copy(2), pic.Copy(3), pic.CopyBytes()); });
}

void BM_Zoom(benchmark::State& state, ZoomMode mode, ZoomPath path) {
    if (!scintara::ZoomPathAvailable(path)) {
        state.SkipWithError("path not available on this processor");
        return;
    }
    BenchPicture& pic = PictureOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    pic.args.Mode = static_cast<std::int32_t>(mode);
    const float cx = static_cast<float>(pic.width / 2), cy = static_cast<float>(pic.height / 2);
    const double ours = TimeAndReport(state, pic, [&] {
        scintara::MagnifyKernelOn(path, &pic.args, scintara::FloatBits(cx), scintara::FloatBits(cy), kTenths);
    });
#ifdef SCINTARA_HAVE_OPENCV
    state.counters["vs_opencv"] = OpenCvNsPerPixel(pic, mode) / ours;
#else
    (void)ours;
#endif
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({476, 650})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Memcpy)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Zoom, NearestZoom, ZoomMode::NearestZoom, ZoomPath::Avx2)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Zoom, SmoothZoom, ZoomMode::SmoothZoom, ZoomPath::Avx2)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Zoom, NearestZoom_plain, ZoomMode::NearestZoom, ZoomPath::Plain)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Zoom, SmoothZoom_plain, ZoomMode::SmoothZoom, ZoomPath::Plain)->Apply(Sizes);
#ifdef SCINTARA_HAVE_OPENCV
BENCHMARK_CAPTURE(BM_OpenCvWarpAffine, INTER_NEAREST, ZoomMode::NearestZoom)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_OpenCvWarpAffine, INTER_LINEAR, ZoomMode::SmoothZoom)->Apply(Sizes);
#endif

}  // namespace
