// The pool behind ForEachBand: oneTBB, in an arena of the set thread count. oneTBB was chosen
// over OpenMP on measurement: its idle workers sleep instead of spinning, so a region on a busy
// machine does not wait for a spinning thread that lost its core. A build without oneTBB (the
// WebAssembly one) runs the bands one after another on the calling thread: every band's result
// is independent of the others, so the bytes are the same.
#include "kernels/bands.h"

#if SCINTARA_WITH_TBB
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#endif

#include <algorithm>
#include <memory>
#include <mutex>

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

}  // namespace scintara
