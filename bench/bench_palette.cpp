// Palette modes in ns per pixel, each beside a plain memcpy of the same copy (copy 3 := copy 2)
// timed in the same run, so every row reads as a ratio; where OpenCV is present, its nearest
// single-threaded counterparts beside the matching mode.
//
// Counters: ns_px (this row), memcpy_ns_px (the baseline), x_memcpy (their ratio); OpenCV rows
// add scintara_ns_px and x_scintara for the matching mode.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernels/palette.h"

#ifdef SCINTARA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace scintara {
namespace {

using Clock = std::chrono::steady_clock;

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{476, 650}, {4000, 3000}};

// A store of three copies holding a photograph-like gradient with some texture.
struct BenchStore {
    explicit BenchStore(Size size) : bytes(12u * size.width * size.height) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i / 4 % size.width * 200 / size.width + (i * 2654435761u >> 27));
        args.Width = size.width;
        args.Height = size.height;
        args.Pixels = bytes.data();
    }
    std::size_t Pixels() const { return static_cast<std::size_t>(args.Width) * args.Height; }
    std::uint8_t* Copy(int n) { return bytes.data() + static_cast<std::size_t>(n - 1) * 4 * Pixels(); }

    std::vector<std::uint8_t> bytes;
    KernelArgs args;
};

void CopyBaseline(BenchStore& store) { std::memcpy(store.Copy(3), store.Copy(2), 4 * store.Pixels()); }

// Mean ns per pixel of work, repeated for at least a tenth of a second after one warm-up run.
double NsPerPixel(const std::function<void()>& work, std::size_t pixels) {
    work();
    const Clock::time_point start = Clock::now();
    long runs = 0;
    Clock::duration elapsed{};
    do {
        work();
        benchmark::ClobberMemory();
        ++runs;
        elapsed = Clock::now() - start;
    } while (elapsed < std::chrono::milliseconds(100) || runs < 3);
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(runs) /
           static_cast<double>(pixels);
}

// Times work in the benchmark's own loop and sets ns_px, memcpy_ns_px and x_memcpy.
void TimeBesideMemcpy(benchmark::State& state, BenchStore& store, const std::function<void()>& work) {
    double totalNs = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        work();
        benchmark::ClobberMemory();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        state.SetIterationTime(ns * 1e-9);
        totalNs += ns;
    }
    const double nsPerPixel = totalNs / static_cast<double>(state.iterations()) / static_cast<double>(store.Pixels());
    const double memcpyNs = NsPerPixel([&] { CopyBaseline(store); }, store.Pixels());
    state.counters["ns_px"] = nsPerPixel;
    state.counters["memcpy_ns_px"] = memcpyNs;
    state.counters["x_memcpy"] = nsPerPixel / memcpyNs;
}

void RunMode(BenchStore& store, PalMode mode) {
    store.args.Mode = static_cast<std::int32_t>(mode);
    store.args.Level = 16;
    PalKernel(&store.args, FloatBits(2.0f), FloatBits(3.0f), 4);
}

void BM_PalMode(benchmark::State& state, Size size, PalMode mode) {
    BenchStore store(size);
    TimeBesideMemcpy(state, store, [&] { RunMode(store, mode); });
}

void BM_Memcpy(benchmark::State& state, Size size) {
    BenchStore store(size);
    TimeBesideMemcpy(state, store, [&] { CopyBaseline(store); });
}

#ifdef SCINTARA_HAVE_OPENCV
// An OpenCV operation in place on copy 2, single-threaded, beside memcpy and beside the mode
// that does the nearest work.
void BM_OpenCv(benchmark::State& state, Size size, PalMode counterpart,
               const std::function<void(cv::Mat&)>& operation) {
    cv::setNumThreads(1);
    BenchStore store(size);
    cv::Mat copy2(size.height, size.width, CV_8UC4, store.Copy(2));
    TimeBesideMemcpy(state, store, [&] { operation(copy2); });
    const double ours = NsPerPixel([&] { RunMode(store, counterpart); }, store.Pixels());
    state.counters["scintara_ns_px"] = ours;
    state.counters["x_scintara"] = static_cast<double>(state.counters["ns_px"]) / ours;
}
#endif

// "group/name/WxH".
std::string RowName(const char* group, const std::string& name, Size size) {
    std::string row = group;
    row += '/';
    row += name;
    row += '/';
    row += std::to_string(size.width);
    row += 'x';
    row += std::to_string(size.height);
    return row;
}

const char* const kModeNames[kPalModeCount] = {
    "AddRed",  "SubRed",      "AddGreen",    "SubGreen",    "AddBlue",      "SubBlue",      "Brighten",
    "Darken",  "WrapBrighten", "WrapDarken", "Noise",       "Invert",       "GreyAverage",  "CrushBlacks",
    "CrushWhites", "BlackToWhite", "WhiteToBlack", "WhiteOnly", "BlackOnly", "TwoTone",
};

int RegisterAll() {
    for (Size size : kSizes) {
        benchmark::RegisterBenchmark(RowName("Memcpy", "copy", size).c_str(), BM_Memcpy, size)->UseManualTime();
        for (int mode = 0; mode < kPalModeCount; ++mode) {
            std::string name = std::to_string(mode);
            name += '_';
            name += kModeNames[mode];
            benchmark::RegisterBenchmark(RowName("Pal", name, size).c_str(), BM_PalMode, size,
                                         static_cast<PalMode>(mode))
                ->UseManualTime();
        }
#ifdef SCINTARA_HAVE_OPENCV
        const cv::Scalar level(16, 16, 16, 0);
        benchmark::RegisterBenchmark(RowName("OpenCV", "add_scalar", size).c_str(), BM_OpenCv, size, PalMode::Brighten,
                                     [level](cv::Mat& m) { cv::add(m, level, m); })
            ->UseManualTime();
        benchmark::RegisterBenchmark(RowName("OpenCV", "bitwise_not", size).c_str(), BM_OpenCv, size, PalMode::Invert,
                                     [](cv::Mat& m) { cv::bitwise_not(m, m); })
            ->UseManualTime();
        benchmark::RegisterBenchmark(RowName("OpenCV", "threshold", size).c_str(), BM_OpenCv, size, PalMode::TwoTone,
                                     [](cv::Mat& m) { cv::threshold(m, m, 179, 255, cv::THRESH_BINARY); })
            ->UseManualTime();
#endif
    }
    return 0;
}

const int kRegistered = RegisterAll();

}  // namespace
}  // namespace scintara
