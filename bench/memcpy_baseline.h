// Every figure beside the cost of a plain memcpy of one copy of the same picture, so that a
// result reads as a ratio: counters ns_per_px and x_memcpy.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <vector>

namespace scintara::bench {

// The picture sizes every benchmark runs at: the viewer's photograph and a large photo.
inline void PictureSizes(benchmark::internal::Benchmark* b) {
    b->Args({476, 650})->Args({4000, 3000})->Unit(benchmark::kMicrosecond);
}

// Nanoseconds for one memcpy of `bytes` between two warm buffers, timed as the benchmarks
// are timed: back-to-back copies, the best of several batches.
inline double MemcpyNs(std::size_t bytes) {
    static std::map<std::size_t, double> cache;
    if (auto it = cache.find(bytes); it != cache.end()) return it->second;
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 0);
    const int perBatch = bytes > (8u << 20) ? 10 : 200;
    double best = 1e300;
    for (int batch = 0; batch < 7; ++batch) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < perBatch; ++i) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::ClobberMemory();
        }
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / perBatch);
    }
    return cache[bytes] = best;
}

// Runs `step` in the benchmark loop and reports it per pixel and against the memcpy of one
// copy of width x height 32-bit pixels.
template <class Step>
void RunAgainstMemcpy(benchmark::State& state, int width, int height, Step&& step) {
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    const double baseline = MemcpyNs(pixels * 4);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    const auto t1 = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() /
                      static_cast<double>(state.iterations());
    state.counters["ns_per_px"] = ns / static_cast<double>(pixels);
    state.counters["memcpy_ns_per_px"] = baseline / static_cast<double>(pixels);
    state.counters["x_memcpy"] = ns / baseline;
}

}  // namespace scintara::bench
