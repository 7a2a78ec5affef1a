// The pool behind ForEachBand: oneTBB, in an arena of the threads a call runs on (the set thread
// count, or fewer where a small job measured faster on fewer). oneTBB was chosen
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
#include <tuple>
#include <utility>

#include "kernels/threads.h"

namespace scintara {

#if SCINTARA_WITH_TBB
namespace {

// One arena per thread count a call has used (the set count, and the levels of measured splits
// below it), so that a split over a few threads wakes no more than those. Callers keep a
// reference while they run, so that nothing pulls an arena away during a call.
std::shared_ptr<tbb::task_arena> ArenaFor(int threads) {
    static std::mutex guard;
    static std::map<int, std::shared_ptr<tbb::task_arena>> arenas;
    std::lock_guard lock(guard);
    std::shared_ptr<tbb::task_arena>& arena = arenas[threads];
    if (arena == nullptr) arena = std::make_shared<tbb::task_arena>(threads);
    return arena;
}

// Marks the thread as running a band for the band's time.
class InsideBand {
public:
    InsideBand() : outer_(std::exchange(inside_, true)) {}
    ~InsideBand() { inside_ = outer_; }
    InsideBand(const InsideBand&) = delete;
    InsideBand& operator=(const InsideBand&) = delete;
    static bool Now() { return inside_; }

private:
    static thread_local bool inside_;
    bool outer_;
};
thread_local bool InsideBand::inside_ = false;

}  // namespace
#endif

namespace {

// Another level runs again kCloseRaceEvery calls per other level after it was last counted while
// it took less than kCloseRace times the fastest level's time, else kFarRaceEvery calls per other
// level after: the other levels together run again about once in that many calls, whatever the
// thread count.
constexpr std::uint32_t kCloseRaceEvery = 256;
constexpr std::uint32_t kFarRaceEvery = 2048;
constexpr double kCloseRace = 2.0;
// A call stays on the last call's level unless the fastest took less than 1 / kSwitchMargin of
// its time.
constexpr double kSwitchMargin = 1.1;
// Each new time moves a level's mean by this share of the difference; a time counts as at most
// kMostOverMean times the mean, so that one call held up by the machine (a thread that lost its
// core for milliseconds) cannot make a level look slow for thousands of calls.
constexpr double kNewTimeWeight = 0.25;
constexpr double kMostOverMean = 2.0;

std::atomic<bool> measuredSplit{true};

// Every kind's measurements, by key, size class and most threads.
struct Histories {
    std::mutex guard;
    std::map<std::tuple<const void*, int, int>, SplitHistory> byKind;
};
Histories& AllHistories() {
    static Histories histories;
    return histories;
}

// The level of the most threads up to `threads`.
int LevelAtMost(int threads, int maxThreads) {
    int level = 0;
    while (level + 1 < SplitLevelCount(maxThreads) && SplitLevelThreads(level + 1, maxThreads) <= threads) ++level;
    return level;
}

}  // namespace

int SplitLevelCount(int maxThreads) {
    if (maxThreads <= 1) return 1;
    return std::min(kSplitLevels, 1 + static_cast<int>(std::bit_width(static_cast<unsigned>(maxThreads - 1))));
}

int SplitLevelThreads(int level, int maxThreads) {
    return level + 1 >= SplitLevelCount(maxThreads) ? std::max(maxThreads, 1) : 1 << level;
}

int ChooseThreads(const SplitHistory& history, int sizeThreads, int maxThreads, std::size_t pixels) {
    if (maxThreads <= 1) return 1;
    if (history.calls == 0) return SplitLevelThreads(LevelAtMost(sizeThreads, maxThreads), maxThreads);
    const double* const ns = history.nsPerPixel;
    if (ns[0] > 0 && ns[0] * static_cast<double>(pixels) < 2 * kMinBandNs) return 1;
    const int levels = SplitLevelCount(maxThreads);
    const int last = history.lastLevel < levels ? history.lastLevel : -1;
    const auto threadsOf = [&](int level) { return SplitLevelThreads(level, maxThreads); };
    // Every level runs until it has a time: the last call's first (its first call paid for the
    // switch), then the calling thread alone, then from the most threads down.
    if (last >= 0 && ns[last] == 0) return threadsOf(last);
    if (ns[0] == 0) return 1;
    for (int level = levels - 1; level > 0; --level)
        if (ns[level] == 0) return threadsOf(level);
    int fastest = 0;
    for (int level = 1; level < levels; ++level)
        if (ns[level] < ns[fastest]) fastest = level;
    // A slower level runs again for two calls once its time is old: the first pays for the
    // switch and is not counted, the second is. Of several, the last call's (its second call),
    // else the one counted longest ago.
    const auto age = [&](int level) { return history.calls - history.countedAt[level]; };
    const auto others = static_cast<std::uint32_t>(levels - 1);
    const auto due = [&](int level) {
        const std::uint32_t every = ns[level] < kCloseRace * ns[fastest] ? kCloseRaceEvery : kFarRaceEvery;
        return level != fastest && age(level) >= every * others;
    };
    if (last >= 0 && due(last)) return threadsOf(last);
    int oldest = -1;
    for (int level = 0; level < levels; ++level)
        if (due(level) && (oldest < 0 || age(level) > age(oldest))) oldest = level;
    if (oldest >= 0) return threadsOf(oldest);
    // The last call's level stays while it is about as fast: every switch pays once.
    if (last >= 0 && ns[last] <= kSwitchMargin * ns[fastest]) return threadsOf(last);
    return threadsOf(fastest);
}

void CountCall(SplitHistory& history, int level, double nsPerPixel) {
    if (level < 0 || level >= kSplitLevels) return;
    // A call of another level than the one before it pays for the switch: a split wakes the
    // pool's sleeping threads, a call on fewer threads reads what other cores' caches hold.
    if (history.lastLevel == level) {
        double& mean = history.nsPerPixel[level];
        // A time older than a close race's round (a level run again after a pause) is replaced:
        // the machine's load may have changed since.
        const bool old = history.calls - history.countedAt[level] >= kCloseRaceEvery;
        if (mean == 0 || old)
            mean = nsPerPixel;
        else
            mean += (std::min(nsPerPixel, kMostOverMean * mean) - mean) * kNewTimeWeight;
        history.countedAt[level] = history.calls;
    }
    history.lastLevel = static_cast<std::int8_t>(level);
    ++history.calls;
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

SplitPlan PlanSplit(const SplitKind& kind, int count, std::size_t itemPixels, std::size_t minBandPixels) {
    const int threads = ThreadCount();
    if (threads <= 1 || count <= 1) return {1, 1, 0, false};
    const int sizeThreads = BandCount(count, itemPixels, minBandPixels);
    const int maxThreads = std::min(threads, count);
    // A job that the size rule splits over every thread has bands of minBandPixels or more:
    // nothing to learn.
    if (!MeasuredSplit() || sizeThreads >= maxThreads) return {sizeThreads, maxThreads, 0, false};
    Histories& histories = AllHistories();
    std::lock_guard lock(histories.guard);
    const SplitHistory& history = histories.byKind[{kind.key, kind.sizeClass, maxThreads}];
    const std::size_t pixels = static_cast<std::size_t>(count) * itemPixels;
    // Work that takes less than one band's worth never splits: no need to time it again.
    if (history.nsPerPixel[0] > 0 && history.nsPerPixel[0] * static_cast<double>(pixels) < kMinBandNs)
        return {1, maxThreads, 0, false};
    const int chosen = ChooseThreads(history, sizeThreads, maxThreads, pixels);
    return {chosen, maxThreads, LevelAtMost(chosen, maxThreads), true};
}

void RecordJob(const SplitKind& kind, const SplitPlan& plan, std::size_t pixels, std::chrono::nanoseconds elapsed) {
    if (pixels == 0) return;
    const double nsPerPixel = static_cast<double>(std::max<std::int64_t>(elapsed.count(), 1)) / static_cast<double>(pixels);
    Histories& histories = AllHistories();
    std::lock_guard lock(histories.guard);
    CountCall(histories.byKind[{kind.key, kind.sizeClass, plan.maxThreads}], plan.level, nsPerPixel);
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

void RunBands(int count, int bands, BandFunction band, void* context, int threads) {
    const auto first = [&](int b) { return static_cast<int>(static_cast<long long>(count) * b / bands); };
#if SCINTARA_WITH_TBB
    const auto run = [&](int b) {
        const InsideBand inside;
        band(context, first(b), first(b + 1));
    };
    // A band that splits work of its own runs it in the arena it is in, as before any split was
    // measured: a pool thread that entered an arena of fewer threads would be held out of its
    // own arena while it waited there.
    if (InsideBand::Now()) {
        tbb::parallel_for(0, bands, run);
        return;
    }
    const std::shared_ptr<tbb::task_arena> arena = ArenaFor(threads > 0 ? threads : ThreadCount());
    arena->execute([&] { tbb::parallel_for(0, bands, run); });
#else
    (void)threads;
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
