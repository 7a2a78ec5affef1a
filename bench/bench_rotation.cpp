// Rotation speed: the four modes at 30 degrees, on the chosen path and on the plain path, beside
// a block copy of one picture copy (the baseline), and OpenCV's single-threaded warpAffine
// where it is installed. Every row reports ns per pixel, the baseline's ns per pixel and the
// ratio to it; our rows also give OpenCV's time divided by ours for the same sampling.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "kernels/rotation_paths.h"

#ifdef SCINTARA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace scintara {
namespace {

constexpr int kAngle = 30;
constexpr std::pair<int, int> kSizes[] = {{476, 650}, {4000, 3000}};

// One store of three copies per size, filled with noise once.
struct BenchStore {
    int width, height;
    std::vector<std::uint8_t> bytes;
    std::size_t CopyBytes() const { return 4 * static_cast<std::size_t>(width) * height; }
    std::uint8_t* Copy(int n) { return bytes.data() + (n - 1) * CopyBytes(); }
};

BenchStore& StoreOf(int width, int height) {
    static std::map<std::pair<int, int>, BenchStore> stores;
    auto [it, added] = stores.try_emplace({width, height});
    if (added) {
        it->second = {width, height, std::vector<std::uint8_t>(12 * static_cast<std::size_t>(width) * height)};
        std::mt19937 random(1);
        for (std::uint8_t& b : it->second.bytes) b = static_cast<std::uint8_t>(random());
    }
    return it->second;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The baseline: the best of many block copies of one picture copy (copy 1 onto copy 2).
double MemcpyNsPerPixel(BenchStore& store) {
    static std::map<std::pair<int, int>, double> measured;
    auto [it, added] = measured.try_emplace({store.width, store.height}, 0.0);
    if (added) {
        double best = 1e30;
        for (int i = 0; i < 50; ++i) {
            const auto start = Clock::now();
            std::memcpy(store.Copy(2), store.Copy(1), store.CopyBytes());
            benchmark::ClobberMemory();
            best = std::min(best, Seconds(start));
        }
        it->second = best * 1e9 / (static_cast<double>(store.width) * store.height);
    }
    return it->second;
}

// OpenCV's ns per pixel per (size, smooth), kept for the ratio in our rows.
std::map<std::tuple<int, int, bool>, double>& OpenCvResults() {
    static std::map<std::tuple<int, int, bool>, double> results;
    return results;
}

// Times `run` once per iteration and reports ns per pixel against the baseline.
template <class Run>
double Measure(benchmark::State& state, BenchStore& store, Run&& run) {
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        run();
        benchmark::ClobberMemory();
        const double elapsed = Seconds(start);
        state.SetIterationTime(elapsed);
        total += elapsed;
    }
    const double pixels = static_cast<double>(store.width) * store.height;
    const double ns = total * 1e9 / static_cast<double>(state.iterations()) / pixels;
    const double baseline = MemcpyNsPerPixel(store);
    state.counters["ns/px"] = ns;
    state.counters["memcpy_ns/px"] = baseline;
    state.counters["x_memcpy"] = ns / baseline;
    return ns;
}

void BenchRotate(benchmark::State& state, const RotatePaths* paths) {
    BenchStore& store = StoreOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    KernelArgs args;
    args.Width = store.width;
    args.Height = store.height;
    args.Pixels = store.Copy(1);
    args.Tint = 0x00204080;
    args.Mode = static_cast<std::int32_t>(state.range(2));
    const std::uint32_t posX = FloatBits(static_cast<float>(store.width / 2));
    const std::uint32_t posY = FloatBits(static_cast<float>(store.height / 2));
    const double ns = Measure(state, store, [&] {
        RotateWithPaths(&args, posX, posY, static_cast<std::uint32_t>(kAngle + 360), *paths);
    });
    const auto opencv = OpenCvResults().find({store.width, store.height, (args.Mode & 1) != 0});
    if (opencv != OpenCvResults().end()) state.counters["x_faster_than_opencv"] = opencv->second / ns;
}

#ifdef SCINTARA_HAVE_OPENCV
// The same turn: target (x, y) reads the source at the position rotated about the centre.
void BenchOpenCv(benchmark::State& state) {
    BenchStore& store = StoreOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const bool smooth = state.range(2) != 0;
    cv::setNumThreads(1);
    cv::Mat source(store.height, store.width, CV_8UC4, store.Copy(1));
    cv::Mat target(store.height, store.width, CV_8UC4, store.Copy(2));
    const cv::Point2f centre(static_cast<float>(store.width / 2), static_cast<float>(store.height / 2));
    const cv::Mat turn = cv::getRotationMatrix2D(centre, kAngle, 1.0);
    const int flags = (smooth ? cv::INTER_LINEAR : cv::INTER_NEAREST) | cv::WARP_INVERSE_MAP;
    const double ns = Measure(state, store, [&] {
        cv::warpAffine(source, target, turn, target.size(), flags, cv::BORDER_CONSTANT,
                       cv::Scalar(0x80, 0x40, 0x20, 0));
    });
    OpenCvResults()[{store.width, store.height, smooth}] = ns;
}
#endif

void SizesAndModes(benchmark::internal::Benchmark* b, std::initializer_list<int> modes) {
    for (const auto& [w, h] : kSizes)
        for (const int mode : modes) b->Args({w, h, mode});
    b->ArgNames({"w", "h", "mode"})->UseManualTime()->Unit(benchmark::kMicrosecond);
}

// OpenCV first, so that our rows can give the ratio.
const bool kRegistered = [] {
#ifdef SCINTARA_HAVE_OPENCV
    SizesAndModes(benchmark::RegisterBenchmark("Rotate/OpenCvWarpAffine", BenchOpenCv), {0, 1});
#endif
    SizesAndModes(benchmark::RegisterBenchmark("Rotate/Best", BenchRotate, &BestRotatePaths()), {0, 1, 2, 3});
    SizesAndModes(benchmark::RegisterBenchmark("Rotate/Plain", BenchRotate, &PlainRotatePaths()), {0, 1, 2, 3});
    return true;
}();

}  // namespace
}  // namespace scintara
