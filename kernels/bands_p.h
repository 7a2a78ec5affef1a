// Splitting a kernel's rows (or columns) into bands that run on the pool's threads.
//
// A kernel calls ForEachBand with the number of items (rows or columns) it writes and the pixels
// one item covers. Small jobs run at once on the calling thread: waking the pool costs tens of
// microseconds (a few hundred after the threads have slept), more than a band of a small picture
// takes. The caller must make every band's result independent of the others (each band writes
// only its own items and reads nothing another band writes), so that the bytes are the same for
// every split.
//
// Whether a job splits is learnt from the calls before it: each kind of work (each call site,
// or the key its caller gives) keeps, per picture size, the time per pixel it took on the
// calling thread alone and split over the pool, and a call takes whichever was faster. The
// first call of a kind follows the size rule of BandCount; a kind whose whole job takes less
// than two bands' worth of time (kMinBandNs) never splits.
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
// cover [0, count), on the pool's threads; returns once all have finished.
using BandFunction = void (*)(void* context, int first, int last);
void RunBands(int count, int bands, BandFunction band, void* context);

// Starts every thread of the pool for the current thread count now, so that later calls need
// no new thread: a program that may run low on memory (a window that stays open) starts them
// while it still can, since a thread the system refuses later ends the process. Returns once
// they all ran, or after a tenth of a second.
void StartThreadPool();

// Bands per thread once a call of ForEachFineBand splits.
inline constexpr int kBandsPerThread = 4;

// The least work, in nanoseconds on one thread, that a band of a measured split is given.
inline constexpr double kMinBandNs = 10000;

// What the calls of one kind of work at one picture size have measured.
struct SplitHistory {
    double wholeNsPerPixel = 0;  // on the calling thread alone; 0 before the first such call
    double splitNsPerPixel = 0;  // wall time split over the pool; 0 before the first such call
    std::uint32_t calls = 0;     // calls recorded so far
    std::int8_t lastChoice = -1;  // the last call's: 1 split, 0 whole, -1 none yet
};

// The bands of the next call of a kind with `history`, for a job of `pixels` pixels that the size
// rule would give `sizeBands` bands and that may have up to `maxBands` (the threads, at most the
// items); 1 runs it on the calling thread. Each choice runs until it has a time (a time counts
// only from a call that made the same choice as the call before it); then the faster one runs,
// and now and then the other for two calls, so that a change of the machine's load shows.
int ChooseBands(const SplitHistory& history, int sizeBands, int maxBands, std::size_t pixels);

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
// The bands for the next job of `kind` (see ChooseBands), and whether to time it; RecordJob
// takes the time of a finished one.
struct BandPlan {
    int bands;
    bool timed;
};
BandPlan PlanBands(const SplitKind& kind, int count, std::size_t itemPixels, std::size_t minBandPixels);
void RecordJob(const SplitKind& kind, bool split, std::size_t pixels, std::chrono::nanoseconds elapsed);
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
    const BandPlan plan = PlanBands(kind, count, itemPixels, minBandPixels);
    const auto start = plan.timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    if (plan.bands <= 1)
        work(0, count);
    else
        RunBands(count, std::min(count, perThread * plan.bands),
                 [](void* context, int first, int last) { (*static_cast<Target*>(context))(first, last); },
                 const_cast<void*>(static_cast<const void*>(&work)));
    if (plan.timed) RecordJob(kind, plan.bands > 1, pixels, std::chrono::steady_clock::now() - start);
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

// ForEachBand with up to kBandsPerThread bands per thread once the job splits: the pool's threads
// then even out bands of unequal cost, and a core that the machine's other work holds up delays
// the call by a small band only. Jobs that ForEachBand runs whole on the calling thread run so
// here too.
template <class Work>
void ForEachFineBand(int count, std::size_t itemPixels, std::size_t minBandPixels, Work&& work,
                     const void* key = nullptr) {
    detail::Split(count, itemPixels, minBandPixels, kBandsPerThread, work, key);
}

}  // namespace scintara
