// The floor under the palette modes: the simplest in-place byte operation (every byte of copy 2
// flipped, read and written once) over the whole copy, split over the threads in two ways:
// the kernels' own bands (ForEachBand, oneTBB), the same bands on oneTBB's static partitioner
// (band b on the same thread in every call, so a band's lines can stay in that core's cache
// between back-to-back calls) and a plain team of std::threads that spin between calls (the
// cheapest hand-over there is, with the same fixed mapping). Each split runs an AVX2 and an AVX-512 body,
// with the picture's own alignment ("as_is") or with the body's stores brought onto 64-byte
// boundaries first ("aligned"). Rows "Floor/<split>_<body>_<alignment>/W/H", at 4000 x 3000.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include "bench_store.h"
#include "kernels/bands_p.h"
#include "kernels/threads.h"
#include "memcpy_baseline.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace scintara::bench {
namespace {

// Bytes before the first 64-byte boundary at or after `at`, at most `bytes`.
std::size_t HeadTo64(const std::uint8_t* at, std::size_t bytes) {
    const std::size_t head = (64 - reinterpret_cast<std::uintptr_t>(at) % 64) % 64;
    return head < bytes ? head : bytes;
}

void FlipBytes(std::uint8_t* at, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(~at[i]);
}

__attribute__((target("avx2"))) void FlipAvx2(std::uint8_t* at, std::size_t bytes, bool align) {
    const std::size_t head = align ? HeadTo64(at, bytes) : 0;
    FlipBytes(at, head);
    const __m256i ones = _mm256_set1_epi32(-1);
    std::size_t i = head;
    for (; i + 64 <= bytes; i += 64) {
        auto* v = reinterpret_cast<__m256i*>(at + i);
        _mm256_storeu_si256(v, _mm256_xor_si256(_mm256_loadu_si256(v), ones));
        _mm256_storeu_si256(v + 1, _mm256_xor_si256(_mm256_loadu_si256(v + 1), ones));
    }
    FlipBytes(at + i, bytes - i);
}

__attribute__((target("avx512f"))) void FlipAvx512(std::uint8_t* at, std::size_t bytes, bool align) {
    const std::size_t head = align ? HeadTo64(at, bytes) : 0;
    FlipBytes(at, head);
    const __m512i ones = _mm512_set1_epi32(-1);
    std::size_t i = head;
    for (; i + 64 <= bytes; i += 64) {
        auto* v = reinterpret_cast<__m512i*>(at + i);
        _mm512_storeu_si512(v, _mm512_xor_si512(_mm512_loadu_si512(v), ones));
    }
    FlipBytes(at + i, bytes - i);
}

using Body = void (*)(std::uint8_t* at, std::size_t bytes, bool align);

// Spins briefly, then yields, so that a waiter that the machine's other work preempts does not
// keep its core from the thread it waits for.
void Pause(int& spins) {
    if (++spins < 4096) {
        _mm_pause();
    } else {
        std::this_thread::yield();
    }
}

// Threads that wait, spinning, for the next call and each flip their share of the rows.
class SpinningTeam {
public:
    explicit SpinningTeam(int size) : size_(size) {
        for (int t = 1; t < size; ++t) workers_.emplace_back([this, t] { Serve(t); });
    }
    ~SpinningTeam() {
        stop_.store(true, std::memory_order_release);
        generation_.fetch_add(1, std::memory_order_release);
        for (std::thread& worker : workers_) worker.join();
    }
    // Runs part(t) for t = 0 .. size - 1, part 0 on the calling thread.
    template <class Part>
    void Run(const Part& part) {
        part_ = [](const void* context, int t) { (*static_cast<const Part*>(context))(t); };
        context_ = &part;
        finished_.store(0, std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_release);
        part(0);
        for (int spins = 0; finished_.load(std::memory_order_acquire) != size_ - 1;) Pause(spins);
    }

private:
    void Serve(int t) {
        std::uint64_t seen = 0;
        for (;;) {
            std::uint64_t now;
            for (int spins = 0; (now = generation_.load(std::memory_order_acquire)) == seen;) Pause(spins);
            seen = now;
            if (stop_.load(std::memory_order_acquire)) return;
            part_(context_, t);
            finished_.fetch_add(1, std::memory_order_release);
        }
    }

    int size_;
    std::vector<std::thread> workers_;
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<int> finished_{0};
    std::atomic<bool> stop_{false};
    void (*part_)(const void*, int) = nullptr;
    const void* context_ = nullptr;
};

enum class Split { Bands, StaticBands, Team };

struct FloorRow {
    const char* name;
    Split split;
    Body body;
    bool align;
    bool (*available)();
};

bool HasAvx512Body() { return __builtin_cpu_supports("avx512f") != 0; }
bool HasAvx2Body() { return __builtin_cpu_supports("avx2") != 0; }

const FloorRow kRows[] = {
    {"bands_avx2_as_is", Split::Bands, &FlipAvx2, false, &HasAvx2Body},
    {"bands_avx2_aligned", Split::Bands, &FlipAvx2, true, &HasAvx2Body},
    {"bands_avx512_as_is", Split::Bands, &FlipAvx512, false, &HasAvx512Body},
    {"bands_avx512_aligned", Split::Bands, &FlipAvx512, true, &HasAvx512Body},
    {"static_avx2_aligned", Split::StaticBands, &FlipAvx2, true, &HasAvx2Body},
    {"static_avx512_aligned", Split::StaticBands, &FlipAvx512, true, &HasAvx512Body},
    {"team_avx2_as_is", Split::Team, &FlipAvx2, false, &HasAvx2Body},
    {"team_avx2_aligned", Split::Team, &FlipAvx2, true, &HasAvx2Body},
    {"team_avx512_as_is", Split::Team, &FlipAvx512, false, &HasAvx512Body},
    {"team_avx512_aligned", Split::Team, &FlipAvx512, true, &HasAvx512Body},
};

void BM_Floor(benchmark::State& state, const FloorRow* row) {
    if (!row->available()) {
        state.SkipWithError("the processor lacks this body's instructions");
        return;
    }
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    std::uint8_t* copy2 = store.Copy(2);
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(size.width);
    const auto flipRows = [&](int first, int last) {
        row->body(copy2 + rowBytes * static_cast<std::size_t>(first),
                  rowBytes * static_cast<std::size_t>(last - first), row->align);
    };
    const int threads = ThreadCount();
    const auto flipBand = [&](int t) {  // band t of one per thread
        flipRows(static_cast<int>(static_cast<long long>(size.height) * t / threads),
                 static_cast<int>(static_cast<long long>(size.height) * (t + 1) / threads));
    };
    if (row->split == Split::Bands) {
        RunAgainstMemcpy(state, size, [&] {
            ForEachBand(size.height, size.width, kCheapBandPixels, [&](int first, int last) { flipRows(first, last); });
        });
        return;
    }
    if (row->split == Split::StaticBands) {
        tbb::task_arena arena(threads);
        RunAgainstMemcpy(state, size, [&] {
            arena.execute([&] { tbb::parallel_for(0, threads, flipBand, tbb::static_partitioner()); });
        });
        return;
    }
    SpinningTeam team(threads);
    RunAgainstMemcpy(state, size, [&] { team.Run(flipBand); });
}

int RegisterAll() {
    for (const FloorRow& row : kRows)
        benchmark::RegisterBenchmark(("Floor/" + std::string(row.name)).c_str(), BM_Floor, &row)
            ->Args({4000, 3000})
            ->Unit(benchmark::kMicrosecond);
    return 0;
}

const int kRegistered = RegisterAll();

}  // namespace
}  // namespace scintara::bench

#endif  // __x86_64__
