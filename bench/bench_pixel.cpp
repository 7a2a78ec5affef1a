// Pixel effects: every mode of the pixel kernel (blur at each level) at 476 x 650 and
// 4000 x 3000, with a plain memcpy of one copy beside it. Counters: ns_per_px (nanoseconds per
// pixel) and x_memcpy (time over the memcpy of the same copy, measured in the same run). The
// blur also runs with cached stores where the large size streams. Where OpenCV is available,
// its single-threaded filter2D and remap run on the same pictures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <vector>

#include "engine/wave_table.h"
#include "kernels/pixel_kernel.h"

#ifdef SCINTARA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace scintara {
namespace {

using Clock = std::chrono::steady_clock;

// A store of three copies with pseudo-random bytes, one per size, kept for the whole run.
struct BenchStore {
    int w, h;
    std::vector<std::uint8_t> bytes;
    KernelArgs args{};
    std::size_t CopyBytes() const { return 4 * static_cast<std::size_t>(w) * h; }
    std::uint8_t* Copy(int n) { return bytes.data() + (n - 1) * CopyBytes(); }
};

BenchStore& StoreOf(int w, int h) {
    static std::map<std::pair<int, int>, BenchStore> stores;
    auto [it, fresh] = stores.try_emplace({w, h});
    BenchStore& s = it->second;
    if (fresh) {
        s.w = w;
        s.h = h;
        s.bytes.resize(3 * s.CopyBytes());
        std::uint32_t state = 12345;
        for (std::uint8_t& b : s.bytes) b = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
        s.args.Width = w;
        s.args.Height = h;
        s.args.Pixels = s.bytes.data();
    }
    return s;
}

// Nanoseconds of one memcpy of a copy (copy 3 into copy 2), the best of repeated runs.
double MemcpyNs(int w, int h) {
    static std::map<std::pair<int, int>, double> cache;
    auto it = cache.find({w, h});
    if (it != cache.end()) return it->second;
    BenchStore& s = StoreOf(w, h);
    double best = 1e300;
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < until) {
        const auto t0 = Clock::now();
        std::memcpy(s.Copy(2), s.Copy(3), s.CopyBytes());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
    }
    return cache[{w, h}] = best;
}

// Runs body() per iteration and sets the per-pixel and memcpy-ratio counters.
template <class Body>
void Measure(benchmark::State& state, int w, int h, Body body) {
    const double baseline = MemcpyNs(w, h);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        body();
        benchmark::ClobberMemory();
        total += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    }
    const double perCall = total / static_cast<double>(state.iterations());
    state.counters["ns_per_px"] = perCall / (static_cast<double>(w) * h);
    state.counters["x_memcpy"] = perCall / baseline;
    state.counters["memcpy_ns_per_px"] = baseline / (static_cast<double>(w) * h);
}

void BM_Memcpy(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    BenchStore& s = StoreOf(w, h);
    Measure(state, w, h, [&] { std::memcpy(s.Copy(2), s.Copy(3), s.CopyBytes()); });
}

// With tableEachCall, RowWave builds its table inside the timed call, as the method does.
void RunMode(benchmark::State& state, PixelMode mode, int level, const PixelPaths& paths,
             bool tableEachCall = true) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    BenchStore& s = StoreOf(w, h);
    s.args.Mode = static_cast<std::int32_t>(mode);
    s.args.Level = level;
    s.args.Tint = 0x204060;
    std::vector<float> table = BuildWaveTable(w, h, static_cast<std::int16_t>(level));
    Measure(state, w, h, [&] {
        if (mode == PixelMode::RowWave && tableEachCall) table = BuildWaveTable(w, h, static_cast<std::int16_t>(level));
        RunPixelKernel(paths, &s.args, mode == PixelMode::RowWave ? reinterpret_cast<std::uintptr_t>(table.data()) : 4);
    });
}

void BM_Pixel(benchmark::State& state, PixelMode mode, int level) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    RunMode(state, mode, level, ActivePixelPaths(&StoreOf(w, h).args));
}
// The blur with cached stores, beside BM_Pixel's streamed ones at the large size.
void BM_BlurCached(benchmark::State& state, int level) { RunMode(state, PixelMode::Blur, level, *Avx2PixelPaths()); }
void BM_PixelPlain(benchmark::State& state, PixelMode mode, int level) {
    RunMode(state, mode, level, PlainPixelPaths());
}

void BM_RowWaveKernelOnly(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    RunMode(state, PixelMode::RowWave, 5, ActivePixelPaths(&StoreOf(w, h).args), false);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({476, 650})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Memcpy)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Pixel, Blur1, PixelMode::Blur, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Pixel, Blur2, PixelMode::Blur, 2)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Pixel, Blur4, PixelMode::Blur, 4)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Pixel, Blur8, PixelMode::Blur, 8)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Pixel, EdgeDetect, PixelMode::EdgeDetect, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Pixel, DiagonalEdge, PixelMode::DiagonalEdge, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Pixel, RowWave, PixelMode::RowWave, 5)->Apply(Sizes);
BENCHMARK(BM_RowWaveKernelOnly)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Pixel, Relief, PixelMode::Relief, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Pixel, Swirl, PixelMode::Swirl, 8)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_BlurCached, Blur1, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_BlurCached, Blur2, 2)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_BlurCached, Blur4, 4)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_BlurCached, Blur8, 8)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_PixelPlain, Blur8, PixelMode::Blur, 8)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_PixelPlain, EdgeDetect, PixelMode::EdgeDetect, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_PixelPlain, Relief, PixelMode::Relief, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_PixelPlain, Swirl, PixelMode::Swirl, 8)->Apply(Sizes);

#ifdef SCINTARA_HAVE_OPENCV

// Copy 3 and copy 2 of the store as 4-channel OpenCV pictures (no copying).
struct CvPictures {
    cv::Mat source, target;
};
CvPictures Pictures(int w, int h) {
    BenchStore& s = StoreOf(w, h);
    return {cv::Mat(h, w, CV_8UC4, s.Copy(3)), cv::Mat(h, w, CV_8UC4, s.Copy(2))};
}

void BM_OpenCvFilter2D(benchmark::State& state, const char* which) {
    cv::setNumThreads(1);
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    CvPictures p = Pictures(w, h);
    cv::Mat kernel;
    double delta = 0;
    if (std::strcmp(which, "blur") == 0) {
        kernel = (cv::Mat_<float>(3, 3) << 1, 1, 1, 1, 0, 1, 1, 1, 1) / 8.0f;
    } else if (std::strcmp(which, "edge") == 0) {
        kernel = (cv::Mat_<float>(3, 3) << -1, -1, -1, -1, 8, -1, -1, -1, -1);
    } else {  // relief: (centre + weighted difference) / 2 + 50, rows top to bottom
        kernel = (cv::Mat_<float>(3, 3) << 0, 1, 2, -1, 1, 1, -2, -1, 0) / 2.0f;
        delta = 50;
    }
    Measure(state, w, h, [&] { cv::filter2D(p.source, p.target, -1, kernel, cv::Point(-1, -1), delta); });
}

// Swirl maps as the kernel defines them (nearest source or outside), then remap.
void BuildSwirlMaps(int w, int h, cv::Mat& mapX, cv::Mat& mapY) {
    mapX.create(h, w, CV_32FC1);
    mapY.create(h, w, CV_32FC1);
    const int cx = w / 2, cy = h / 2, m = std::max(w, h);
    const double twist = 2 * std::numbers::pi;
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

void BuildWaveMaps(int w, int h, cv::Mat& mapX, cv::Mat& mapY) {
    const std::vector<float> table = BuildWaveTable(w, h, 5);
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

void BM_OpenCvRemap(benchmark::State& state, bool swirl, bool buildMaps) {
    cv::setNumThreads(1);
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    CvPictures p = Pictures(w, h);
    cv::Mat mapX, mapY;
    const auto build = [&] { swirl ? BuildSwirlMaps(w, h, mapX, mapY) : BuildWaveMaps(w, h, mapX, mapY); };
    build();
    Measure(state, w, h, [&] {
        if (buildMaps) build();
        cv::remap(p.source, p.target, mapX, mapY, cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0x60, 0x40, 0x20, 0));
    });
}

BENCHMARK_CAPTURE(BM_OpenCvFilter2D, Blur8, "blur")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_OpenCvFilter2D, EdgeDetect, "edge")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_OpenCvFilter2D, Relief, "relief")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_OpenCvRemap, SwirlWithMaps, true, true)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_OpenCvRemap, SwirlRemapOnly, true, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_OpenCvRemap, RowWaveWithMaps, false, true)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_OpenCvRemap, RowWaveRemapOnly, false, false)->Apply(Sizes);

#endif

}  // namespace
}  // namespace scintara
