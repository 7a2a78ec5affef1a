// Splitting a kernel's rows (or columns) into bands that run on the pool's threads.
//
// A kernel calls ForEachBand with the number of items (rows or columns) it writes and the pixels
// one item covers. Small jobs run at once on the calling thread: waking the pool costs tens of
// microseconds (a few hundred after the threads have slept), more than a band of a small picture
// takes. The caller must make every band's result independent of the others (each band writes
// only its own items and reads nothing another band writes), so that the bytes are the same for
// every split.
//
// How many threads a job below the size rule's full split uses is learnt from the calls before
// it: each kind of work (each call site, or the key its caller gives) keeps, per picture size
// and most threads, the time per pixel it took on 1, 2, 4, 8... threads and on the most, and a
// call takes the fastest. A small job split over every thread pays for waking them all and for
// cores whose caches lack the picture; a few threads often finish it sooner. The first call of a
// kind follows the size rule of BandCount; a kind whose whole job takes less than two bands'
// worth of time (kMinBandNs) never splits.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace scintara {

// The pixels a band must cover at least before a job is split: work of about a nanosecond per
// pixel or less (palette, streaks, nearest-pixel sampling, the one- and two-neighbour filters),
// and the rest (the blur, edge and relief neighbourhoods, bilinear sampling, the swirl). A band
// moves its work to a core whose caches do not hold the picture yet, which a call on the
// viewer's photograph after a pause pays for in full.
inline constexpr std::size_t kCheapBandPixels = 1u << 18;
inline constexpr std::size_t kBandPixels = 1u << 16;

// How many bands ForEachBand makes of `count` items of `itemPixels` pixels each: at most the
// thread count, each band at least minBandPixels; 1 means the calling thread does all of it.
int BandCount(int count, std::size_t itemPixels, std::size_t minBandPixels);

// Runs band(context, first, last) for bands = 2 or more consecutive ranges [first, last) that
// cover [0, count), on up to `threads` of the pool's threads (0: the thread count), the calling
// thread among them; returns once all have finished.
using BandFunction = void (*)(void* context, int first, int last);
void RunBands(int count, int bands, BandFunction band, void* context, int threads = 0);

// Starts every thread of the pool for the current thread count now, so that later calls need
// no new thread: a program that may run low on memory (a window that stays open) starts them
// while it still can, since a thread the system refuses later ends the process. Returns once
// they all ran, or after a tenth of a second.
void StartThreadPool();

// Bands per thread once a call of ForEachFineBand splits.
inline constexpr int kBandsPerThread = 4;

// The least work, in nanoseconds on one thread, that a band of a measured split is given: a job
// of less than two such never splits.
inline constexpr double kMinBandNs = 10000;

// The thread counts a measured split chooses among, by level: 1 (the calling thread alone), 2,
// 4, 8 and so on below the most threads a job may use, and that most as the last level.
inline constexpr int kSplitLevels = 8;
// The levels for a job that may use up to maxThreads threads, and the threads of one of them.
int SplitLevelCount(int maxThreads);
int SplitLevelThreads(int level, int maxThreads);

// What the calls of one kind of work at one picture size and most threads have measured.
struct SplitHistory {
    // By level: the mean wall time per pixel (0 before the level's first counted call), and the
    // value of `calls` when it was last counted.
    double nsPerPixel[kSplitLevels] = {};
    std::uint32_t countedAt[kSplitLevels] = {};
    std::uint32_t calls = 0;      // calls recorded so far
    std::int8_t lastLevel = -1;   // the last call's level, -1 before the first
};

// The threads for the next call of a kind with `history`, for a job of `pixels` pixels that the
// size rule would give `sizeThreads` bands and that may use up to `maxThreads` (the threads, at
// most the items); 1 runs it on the calling thread. Each level runs until it has a time (a time
// counts only from a call of the same level as the call before it: the first call after a
// switch pays for threads waking or for other cores' caches); then the fastest runs (the last
// call's level stays while it takes at most a tenth longer), and now and then each other level
// for two calls, so that a change of the machine's load shows.
int ChooseThreads(const SplitHistory& history, int sizeThreads, int maxThreads, std::size_t pixels);

// Takes the time of one call of `level` into `history`.
void CountCall(SplitHistory& history, int level, double nsPerPixel);

// Off, every job splits by the size rule alone (BandCount), as before any call was measured;
// on (the default), by what the calls before it measured. Either way the bytes are the same.
void SetMeasuredSplit(bool on);
bool MeasuredSplit();
// Forgets every measurement.
void ForgetSplitHistory();

namespace detail {

// One kind of work at one size: where its measurements are kept.
struct SplitKind {
    const void* key;
    int sizeClass;
};
// The threads for the next job of `kind` (see ChooseThreads), the level they stand for, and
// whether to time it; RecordJob takes the time of a finished one.
struct SplitPlan {
    int threads;
    int maxThreads;
    int level;
    bool timed;
};
SplitPlan PlanSplit(const SplitKind& kind, int count, std::size_t itemPixels, std::size_t minBandPixels);
void RecordJob(const SplitKind& kind, const SplitPlan& plan, std::size_t pixels, std::chrono::nanoseconds elapsed);
int SizeClassOf(std::size_t pixels);

// A key for each type of work: each call site's lambda has a type of its own.
template <class Target>
const void* KeyOf() {
    static const char key = 0;
    return &key;
}

// Calls work(first, last) over [0, count) on the calling thread when the job does not split
// (see the top of this file) or one thread is set, else over up to `perThread` bands per thread.
template <class Work>
void Split(int count, std::size_t itemPixels, std::size_t minBandPixels, int perThread, Work& work,
           const void* key) {
    if (count <= 0) return;
    using Target = std::remove_reference_t<Work>;
    const std::size_t pixels = static_cast<std::size_t>(count) * itemPixels;
    const SplitKind kind{key != nullptr ? key : KeyOf<std::remove_cv_t<Target>>(), SizeClassOf(pixels)};
    const SplitPlan plan = PlanSplit(kind, count, itemPixels, minBandPixels);
    const auto start = plan.timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    if (plan.threads <= 1)
        work(0, count);
    else
        RunBands(count, std::min(count, perThread * plan.threads),
                 [](void* context, int first, int last) { (*static_cast<Target*>(context))(first, last); },
                 const_cast<void*>(static_cast<const void*>(&work)), plan.threads);
    if (plan.timed) RecordJob(kind, plan, pixels, std::chrono::steady_clock::now() - start);
}

}  // namespace detail

// Calls work(first, last) over bands of [0, count) that together cover it once; on the calling
// thread with (0, count) when the job does not split or one thread is set. `key` names the kind
// of work where one call site runs routines of different cost (a mode's routine, say); by
// default the work's type does.
template <class Work>
void ForEachBand(int count, std::size_t itemPixels, std::size_t minBandPixels, Work&& work,
                 const void* key = nullptr) {
    detail::Split(count, itemPixels, minBandPixels, 1, work, key);
}

// ForEachBand with up to kBandsPerThread bands per thread it runs on once the job splits: the pool's threads
// then even out bands of unequal cost, and a core that the machine's other work holds up delays
// the call by a small band only. Jobs that ForEachBand runs whole on the calling thread run so
// here too.
template <class Work>
void ForEachFineBand(int count, std::size_t itemPixels, std::size_t minBandPixels, Work&& work,
                     const void* key = nullptr) {
    detail::Split(count, itemPixels, minBandPixels, kBandsPerThread, work, key);
}

}  // namespace scintara
