// The benchmarks' shared timing: each row is the mean time of one call over Google Benchmark's
// own loop, reported per pixel beside the mean time of a plain memcpy of one copy of the same
// picture, so that every figure reads as a ratio.
//
// Counters on every row: ns_per_px (this row), memcpy_ns_per_px (the baseline) and x_memcpy
// (this row's time over the baseline's). Rows compared with OpenCV add opencv_ns_per_px and
// x_opencv (opencv_compare.h). The baseline also has a row of its own, BM_MemcpyOneCopy in
// bench_history.cpp.
//
// A single run on a shared machine drifts by a few percent; for figures to quote, run
//   scintara_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// and read the medians.
//
// A kernel row (BenchStore is in bench_store.h):
//   void BM_Thing(benchmark::State& state) {
//       const PictureSize size = SizeOf(state);
//       BenchStore store(size);
//       store.args.Mode = 3;
//       RunAgainstMemcpy(state, size, [&] { ThingKernel(&store.args, 0, 0, 0); });
//   }
//   BENCHMARK(BM_Thing)->Apply(PictureSizes);
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace scintara::bench {

struct PictureSize {
    int width, height;
    std::size_t Pixels() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
};

// The picture sizes every benchmark runs at, as arguments (width, height): the viewer's
// photograph and a large photo.
inline void PictureSizes(benchmark::internal::Benchmark* b) {
    b->Args({476, 650})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);
}

// The size a row registered with PictureSizes runs at.
inline PictureSize SizeOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

// Mean nanoseconds of one call of `work` outside a benchmark loop: one warm-up call, then
// calls until a tenth of a second and at least three calls have passed.
template <class Work>
double MeanNs(Work&& work) {
    using Clock = std::chrono::steady_clock;
    work();
    benchmark::ClobberMemory();
    const Clock::time_point start = Clock::now();
    long calls = 0;
    Clock::duration elapsed{};
    do {
        work();
        benchmark::ClobberMemory();
        ++calls;
        elapsed = Clock::now() - start;
    } while (elapsed < std::chrono::milliseconds(100) || calls < 3);
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(calls);
}

// Mean nanoseconds of one memcpy of `bytes` between two warm buffers; measured once per size
// and kept for the run, so that every row at a size sees the same baseline.
inline double MemcpyNs(std::size_t bytes) {
    static std::map<std::size_t, double> measured;
    if (auto it = measured.find(bytes); it != measured.end()) return it->second;
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 0);
    return measured[bytes] = MeanNs([&] { std::memcpy(to.data(), from.data(), bytes); });
}

// Runs `step` once per iteration of the benchmark loop and sets ns_per_px, memcpy_ns_per_px
// and x_memcpy against a memcpy of one copy of `size` 32-bit pixels. Returns the mean
// nanoseconds of one step, for further ratios.
template <class Step>
double RunAgainstMemcpy(benchmark::State& state, PictureSize size, Step&& step) {
    const double pixels = static_cast<double>(size.Pixels());
    const double baseline = MemcpyNs(size.Pixels() * 4);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    const auto t1 = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() /
                      static_cast<double>(state.iterations());
    state.counters["ns_per_px"] = ns / pixels;
    state.counters["memcpy_ns_per_px"] = baseline / pixels;
    state.counters["x_memcpy"] = ns / baseline;
    return ns;
}

}  // namespace scintara::bench
