// The pool behind the kernels' bands, oneTBB, beside OpenMP (where the build has it): the cost
// of waking the threads for an empty region, back to back and after the threads have idled,
// and a row-band loop over a picture (invert, the cheapest palette work) beside memcpy.
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "bench_store.h"
#include "kernels/KernelArgs.h"
#include "memcpy_baseline.h"

#ifdef SCINTARA_HAVE_OPENMP
#include <omp.h>
#endif

namespace scintara::bench {
namespace {

// Band b covers the rows from rows * b / bands up to, but not including, rows * (b + 1) / bands,
// so neighbouring bands meet without gap or overlap even when the division leaves a remainder.
// With 650 rows in 4 bands the cuts fall at 0, 162, 325, 487 and 650.
template <class Band>
void TbbBands(tbb::task_arena& arena, int rows, int bands, Band&& band) {
    // Running the loop inside the arena caps it at the arena's thread count. The call returns only
    // when every band is done, so a caller's clock covers the whole region.
    arena.execute([&] {
        tbb::parallel_for(0, bands, [&](int b) { band(rows * b / bands, rows * (b + 1) / bands); });
    });
}

#ifdef SCINTARA_HAVE_OPENMP
// Cuts the rows as TbbBands does. The static schedule with chunk 1 deals one band to each thread
// of a full team, and the barrier at the loop's end makes the caller wait for all of them.
template <class Band>
void OpenMpBands(int rows, int bands, Band&& band) {
#pragma omp parallel for num_threads(bands) schedule(static, 1)
    for (int b = 0; b < bands; ++b) band(rows * b / bands, rows * (b + 1) / bands);
}
#endif

enum class Pool { Tbb, OpenMp };

template <class Band>
void RunBands(Pool pool, tbb::task_arena& arena, int rows, int bands, Band&& band) {
#ifdef SCINTARA_HAVE_OPENMP
    if (pool == Pool::OpenMp) return OpenMpBands(rows, bands, band);
#endif
    (void)pool;
    TbbBands(arena, rows, bands, band);
}

// Arguments: threads, microseconds idle before each region. Manual time: the region only.
void BM_Wake(benchmark::State& state, Pool pool) {
    const int threads = static_cast<int>(state.range(0));
    const auto idle = std::chrono::microseconds(state.range(1));
    tbb::task_arena arena(threads);
    // Counters sit 64 elements (512 bytes) apart, so threads don't contend for one cache line.
    // With 4 threads, band 2 gets first = 2 and bumps element 128 of 256.
    std::vector<std::uint64_t> touched(64 * static_cast<std::size_t>(threads));
    for (auto _ : state) {
        // The sleep comes before t0, so it is left out of the reported time; an idle of 0 skips
        // the call and gives the back-to-back case.
        if (idle.count() > 0) std::this_thread::sleep_for(idle);
        const auto t0 = std::chrono::steady_clock::now();
        RunBands(pool, arena, threads, threads, [&](int first, int) { ++touched[64 * static_cast<std::size_t>(first)]; });
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

// Arguments: width, height, threads (one band each).
void BM_InvertBands(benchmark::State& state, Pool pool) {
    const PictureSize size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    const int threads = static_cast<int>(state.range(2));
    tbb::task_arena arena(threads);
    // Inverting in place turns 7 into 248 and the next iteration turns it back, so each pass does
    // the same work without a reset.
    std::vector<std::uint8_t> pixels(4 * size.Pixels(), 7);
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(size.width);
    RunAgainstMemcpy(state, size, [&] {
        RunBands(pool, arena, size.height, threads, [&](int first, int last) {
            std::uint8_t* p = pixels.data() + rowBytes * static_cast<std::size_t>(first);
            for (std::size_t i = 0; i < rowBytes * static_cast<std::size_t>(last - first); ++i)
                p[i] = static_cast<std::uint8_t>(255 - p[i]);
        });
    });
}

// One kernel call after the pool has idled for 20 ms, as a call from the viewer meets it:
// manual time, the call only, beside memcpy. Compare SCINTARA_THREADS=1 with the default.
struct ColdCall {
    const char* name;
    KernelEntry kernel;
    std::int32_t mode, level;
    std::uintptr_t extra;
};
const ColdCall kColdCalls[] = {
    {"RotateNearest", &RotateKernel, 0, 0, 397},    {"RotateSmooth", &RotateKernel, 1, 0, 397},
    {"ZoomNearest", &MagnifyKernel, 0, 0, 20},      {"ZoomSmooth", &MagnifyKernel, 1, 0, 20},
    {"Blur8", &PixelKernel, 0, 8, 0},               {"Relief", &PixelKernel, 4, 0, 0},
    {"Swirl", &PixelKernel, 5, 2, 0},               {"PalInvert", &PalKernel, 11, 0, 0},
};

void BM_ColdCall(benchmark::State& state, const ColdCall* call) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    store.args.Mode = call->mode;
    store.args.Level = call->level;
    // Measured before the loop, so that the baseline's own run can't shorten a kernel call's idle
    // time.
    const double baseline = MemcpyNs(4 * size.Pixels());
    double total = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto t0 = std::chrono::steady_clock::now();
        call->kernel(&store.args, store.MiddleX(), store.MiddleY(), call->extra);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    // RunAgainstMemcpy would count the sleeps, so the ratio is built from the summed call times:
    // 50 calls totalling 0.01 s are 200000 ns each, which over a 50000 ns baseline gives 4.
    state.counters["x_memcpy"] = total * 1e9 / static_cast<double>(state.iterations()) / baseline;
}

void WakeArgs(benchmark::internal::Benchmark* b) {
    for (const int threads : {2, 4, 8, 16})
        for (const int idle : {0, 1000, 20000}) b->Args({threads, idle});
    // The count is fixed because manual time leaves out the sleeps: 200 iterations at 20 ms
    // already take about 4 s of waiting.
    b->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);
}

void BandArgs(benchmark::internal::Benchmark* b) {
    for (const auto& [w, h] : {std::pair{476, 650}, std::pair{4000, 3000}})
        for (const int threads : {1, 2, 4, 8, 16}) b->Args({w, h, threads});
    // Wall time is reported because the main thread's CPU time would miss the work done on pool
    // threads.
    b->Unit(benchmark::kMicrosecond)->UseRealTime();
}

int RegisterAll() {
    benchmark::RegisterBenchmark("Pool/Wake/tbb", BM_Wake, Pool::Tbb)->Apply(WakeArgs);
    benchmark::RegisterBenchmark("Pool/InvertBands/tbb", BM_InvertBands, Pool::Tbb)->Apply(BandArgs);
    // Each row keeps a pointer into kColdCalls, so the loop variable must stay a reference; a copy
    // would be gone by the time the row runs.
    for (const ColdCall& call : kColdCalls)
        benchmark::RegisterBenchmark((std::string("Pool/ColdCall/") + call.name).c_str(), BM_ColdCall, &call)
            ->Args({476, 650})->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(50);
#ifdef SCINTARA_HAVE_OPENMP
    benchmark::RegisterBenchmark("Pool/Wake/openmp", BM_Wake, Pool::OpenMp)->Apply(WakeArgs);
    benchmark::RegisterBenchmark("Pool/InvertBands/openmp", BM_InvertBands, Pool::OpenMp)->Apply(BandArgs);
#endif
    return 0;
}

// Initialising this constant registers the rows before main. It must stay below kColdCalls, which
// RegisterAll reads.
const int kRegistered = RegisterAll();

}  // namespace
}  // namespace scintara::bench
