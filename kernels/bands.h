// Splitting a kernel's rows (or columns) into bands that run on the pool's threads.
//
// A kernel calls ForEachBand with the number of items (rows or columns) it writes and the pixels
// one item covers. Small jobs run at once on the calling thread: waking the pool costs tens of
// microseconds, more than a band of a small picture takes. The caller must make every band's
// result independent of the others (each band writes only its own items and reads nothing
// another band writes), so that the bytes are the same for every split.
#pragma once

#include <algorithm>
#include <cstddef>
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

namespace band_detail {

// Calls work(first, last) over [0, count) on the calling thread when the job is below the
// splitting size or one thread is set, else over up to `perThread` bands per thread.
template <class Work>
void Split(int count, std::size_t itemPixels, std::size_t minBandPixels, int perThread, Work& work) {
    if (count <= 0) return;
    const int bands = BandCount(count, itemPixels, minBandPixels);
    if (bands <= 1) {
        work(0, count);
        return;
    }
    using Target = std::remove_reference_t<Work>;
    RunBands(count, std::min(count, perThread * bands),
             [](void* context, int first, int last) { (*static_cast<Target*>(context))(first, last); },
             const_cast<void*>(static_cast<const void*>(&work)));
}

}  // namespace band_detail

// Calls work(first, last) over bands of [0, count) that together cover it once; on the calling
// thread with (0, count) when the job is below the splitting size or one thread is set.
template <class Work>
void ForEachBand(int count, std::size_t itemPixels, std::size_t minBandPixels, Work&& work) {
    band_detail::Split(count, itemPixels, minBandPixels, 1, work);
}

// ForEachBand with up to kBandsPerThread bands per thread once the job splits: the pool's threads
// then even out bands of unequal cost, and a core that the machine's other work holds up delays
// the call by a small band only. Jobs that ForEachBand runs whole on the calling thread run so
// here too.
template <class Work>
void ForEachFineBand(int count, std::size_t itemPixels, std::size_t minBandPixels, Work&& work) {
    band_detail::Split(count, itemPixels, minBandPixels, kBandsPerThread, work);
}

}  // namespace scintara
