// The pixel family's tables: the plain loops in every entry, then the AVX2 overrides, and the
// run-time choice between them.
#include "kernels/dispatch_p.h"
#include "kernels/pixel/pixel_avx2_p.h"
#include "kernels/pixel/pixel_kernel_p.h"
#include "kernels/staged_rows_p.h"

namespace scintara::pixel {

namespace {

// Blurs of copies larger than this go to memory with streaming stores: they would not stay
// in the caches until the next effect anyway, and streaming spares reading the target lines
// first. The other modes read copy 2 for its spare bytes, and streaming would only evict
// the lines they just read.
constexpr std::size_t kStreamCopyBytes = 8u << 20;

constexpr PixelPaths kPlain = EveryEntry<PixelPaths>(&BlurPlain, &BlurMixingFourthPlain, &BlurMeanPlain, &EdgeDetectPlain, &DiagonalEdgePlain, &RowWavePlain,
                                                      &ReliefPlain, &SwirlAnglesPlain, &SwirlSourcesPlain,
                                                      &SwirlStorePlain, &SwirlPlanStorePlain);

template <PixelStores Stores>
PixelPaths MakePixelPaths(CpuPath path) {
    PixelPaths paths = kPlain;
    if (path >= CpuPath::Avx2 && HasAvx2()) {
        OverridePixelWordsAvx2(paths, Stores);
        OverridePixelChannelsAvx2(paths);
        OverridePixelSwirlAvx2(paths);
    }
    return paths;
}

}  // namespace

const PixelPaths& PixelPathsFor(CpuPath path, PixelStores stores) {
    if (stores == PixelStores::Streamed)
        return CachedTable<PixelPaths, &MakePixelPaths<PixelStores::Streamed>>(path);
    return CachedTable<PixelPaths, &MakePixelPaths<PixelStores::Cached>>(path);
}

const PixelPaths& ActivePixelPaths(const KernelViews& views) {
    static const PixelPaths& cached = PixelPathsFor(BestPath(), PixelStores::Cached);
    static const PixelPaths& streamed = PixelPathsFor(BestPath(), PixelStores::Streamed);
    const Plane& target = views.target;
    // A target in another layout is written through cached scratch, read back at once.
    const bool big = !target.Empty() && WritesAsIs(target.layout, FourthByte::Written) &&
                     4 * static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height) > kStreamCopyBytes;
    return big ? streamed : cached;
}

const PixelPaths& ActivePixelPaths(const KernelArgs* args) {
    if (args == nullptr || args->Width <= 0 || args->Height <= 0) return ActivePixelPaths(KernelViews{});
    return ActivePixelPaths(StoreViews(*args, 2, 3));
}

}  // namespace scintara::pixel
