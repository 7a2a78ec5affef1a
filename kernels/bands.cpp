// The pool behind ForEachBand: oneTBB, in an arena of the set thread count. oneTBB was chosen
// over OpenMP on measurement: its idle workers sleep instead of spinning, so a region on a busy
// machine does not wait for a spinning thread that lost its core. A build without oneTBB (the
// WebAssembly one) runs the bands one after another on the calling thread: every band's result
// is independent of the others, so the bytes are the same.
#include "kernels/bands_p.h"

#if SCINTARA_WITH_TBB
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "kernels/threads.h"

namespace scintara {

#if SCINTARA_WITH_TBB
namespace {

// The arena for the current thread count, made again when the count changes. Callers keep a
// reference while they run, so a change during a call does not pull it away.
std::shared_ptr<tbb::task_arena> ArenaFor(int threads) {
    static std::mutex guard;
    static std::shared_ptr<tbb::task_arena> arena;
    static int arenaThreads = 0;
    std::lock_guard lock(guard);
    if (arena == nullptr || arenaThreads != threads) {
        arena = std::make_shared<tbb::task_arena>(threads);
        arenaThreads = threads;
    }
    return arena;
}

}  // namespace
#endif

namespace {

// A kind's slower choice runs again every kCloseRaceEvery calls while it takes less than
// kCloseRace times the faster one's time, else every kFarRaceEvery calls.
constexpr std::uint32_t kCloseRaceEvery = 256;
constexpr std::uint32_t kFarRaceEvery = 2048;
constexpr double kCloseRace = 2.0;
// Each new time moves a kind's mean by this share of the difference.
constexpr double kNewTimeWeight = 0.25;

std::atomic<bool> measuredSplit{true};

// Every kind's measurements, by key and size class.
struct Histories {
    std::mutex guard;
    std::map<std::pair<const void*, int>, SplitHistory> byKind;
};
Histories& AllHistories() {
    static Histories histories;
    return histories;
}

void Blend(double& mean, double sample) { mean = mean == 0 ? sample : mean + (sample - mean) * kNewTimeWeight; }

}  // namespace

int ChooseBands(const SplitHistory& history, int sizeBands, int maxBands, std::size_t pixels) {
    if (maxBands <= 1) return 1;
    if (history.calls == 0) return std::clamp(sizeBands, 1, maxBands);
    const bool wholeKnown = history.wholeNsPerPixel > 0, splitKnown = history.splitNsPerPixel > 0;
    // The size rule's bands where it splits (bands of its own kind of work), else as many as
    // the measured time fills with bands of kMinBandNs.
    int bands = sizeBands > 1 ? std::min(sizeBands, maxBands) : 0;
    if (wholeKnown) {
        const double wholeNs = history.wholeNsPerPixel * static_cast<double>(pixels);
        if (wholeNs < 2 * kMinBandNs) return 1;
        if (bands == 0) bands = static_cast<int>(std::min(static_cast<double>(maxBands), wholeNs / kMinBandNs));
    }
    if (bands < 2) return 1;
    if (!splitKnown) return bands;
    if (!wholeKnown) return 1;
    const bool splitFaster = history.splitNsPerPixel < history.wholeNsPerPixel;
    const double ratio = splitFaster ? history.wholeNsPerPixel / history.splitNsPerPixel
                                     : history.splitNsPerPixel / history.wholeNsPerPixel;
    // The slower choice runs for the last two calls of each round: the first pays for the
    // switch (threads waking, or caches of other cores) and is not counted, the second is.
    const std::uint32_t every = ratio < kCloseRace ? kCloseRaceEvery : kFarRaceEvery;
    const bool slowerNow = history.calls % every >= every - 2;
    return splitFaster != slowerNow ? bands : 1;
}

void SetMeasuredSplit(bool on) { measuredSplit.store(on, std::memory_order_relaxed); }
bool MeasuredSplit() { return measuredSplit.load(std::memory_order_relaxed); }

void ForgetSplitHistory() {
    Histories& histories = AllHistories();
    std::lock_guard lock(histories.guard);
    histories.byKind.clear();
}

namespace detail {

int SizeClassOf(std::size_t pixels) { return static_cast<int>(std::bit_width(pixels)); }

BandPlan PlanBands(const SplitKind& kind, int count, std::size_t itemPixels, std::size_t minBandPixels) {
    const int threads = ThreadCount();
    if (threads <= 1 || count <= 1) return {1, false};
    const int sizeBands = BandCount(count, itemPixels, minBandPixels);
    const int maxBands = std::min(threads, count);
    // A job that the size rule splits over every thread has bands of minBandPixels or more:
    // nothing to learn.
    if (!MeasuredSplit() || sizeBands >= maxBands) return {sizeBands, false};
    Histories& histories = AllHistories();
    std::lock_guard lock(histories.guard);
    const SplitHistory& history = histories.byKind[{kind.key, kind.sizeClass}];
    const std::size_t pixels = static_cast<std::size_t>(count) * itemPixels;
    // Work that takes less than one band's worth never splits: no need to time it again.
    if (history.wholeNsPerPixel > 0 && history.wholeNsPerPixel * static_cast<double>(pixels) < kMinBandNs) return {1, false};
    return {ChooseBands(history, sizeBands, maxBands, pixels), true};
}

void RecordJob(const SplitKind& kind, bool split, std::size_t pixels, std::chrono::nanoseconds elapsed) {
    if (pixels == 0) return;
    const double nsPerPixel = static_cast<double>(std::max<std::int64_t>(elapsed.count(), 1)) / static_cast<double>(pixels);
    Histories& histories = AllHistories();
    std::lock_guard lock(histories.guard);
    SplitHistory& history = histories.byKind[{kind.key, kind.sizeClass}];
    // A call that made another choice than the one before it pays for the switch: a split
    // wakes the pool's sleeping threads, a whole call reads what other cores' caches hold.
    const std::int8_t choice = split ? 1 : 0;
    if (history.lastChoice == choice) Blend(split ? history.splitNsPerPixel : history.wholeNsPerPixel, nsPerPixel);
    history.lastChoice = choice;
    ++history.calls;
}

}  // namespace detail

int BandCount(int count, std::size_t itemPixels, std::size_t minBandPixels) {
    const int threads = ThreadCount();
    if (threads <= 1 || count <= 1) return 1;
    const std::size_t pixels = static_cast<std::size_t>(count) * itemPixels;
    const std::size_t bySize = pixels / std::max<std::size_t>(minBandPixels, 1);
    return static_cast<int>(std::min<std::size_t>({bySize, static_cast<std::size_t>(threads),
                                                   static_cast<std::size_t>(count)}));
}

void RunBands(int count, int bands, BandFunction band, void* context) {
    const auto first = [&](int b) { return static_cast<int>(static_cast<long long>(count) * b / bands); };
#if SCINTARA_WITH_TBB
    const std::shared_ptr<tbb::task_arena> arena = ArenaFor(ThreadCount());
    arena->execute([&] {
        tbb::parallel_for(0, bands, [&](int b) { band(context, first(b), first(b + 1)); });
    });
#else
    for (int b = 0; b < bands; ++b) band(context, first(b), first(b + 1));
#endif
}

void StartThreadPool() {
#if SCINTARA_WITH_TBB
    const int threads = ThreadCount();
    if (threads <= 1) return;
    const std::shared_ptr<tbb::task_arena> arena = ArenaFor(threads);
    std::atomic<int> arrived{0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    arena->execute([&] {
        // One task per thread, each waiting for the others, so that every thread takes one.
        tbb::parallel_for(
            tbb::blocked_range<int>(0, threads, 1),
            [&](const tbb::blocked_range<int>&) {
                arrived.fetch_add(1);
                while (arrived.load() < threads && std::chrono::steady_clock::now() < until) std::this_thread::yield();
            },
            tbb::simple_partitioner());
    });
#endif
}

}  // namespace scintara
