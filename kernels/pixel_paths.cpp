// The instruction-set tables of the pixel family and the run-time choice between them.
#include "kernels/pixel_avx2.h"
#include "kernels/pixel_kernel.h"

namespace scintara {

namespace {

// Blurs of copies larger than this go to memory with streaming stores: they would not stay
// in the caches until the next effect anyway, and streaming spares reading the target lines
// first. The other modes read copy 2 for its spare bytes, and streaming would only evict
// the lines they just read.
constexpr std::size_t kStreamCopyBytes = 8u << 20;

template <bool Stream>
PixelPaths Avx2Table(const char* name) {
    return {name,
            &BlurAvx2<Stream>,
            &EdgeDetectAvx2,
            &DiagonalEdgeAvx2,
            &RowWaveAvx2,
            &ReliefAvx2,
            &SwirlAnglesAvx2,
            &SwirlSourcesAvx2,
            &SwirlStoreAvx2};
}

bool HasAvx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

}  // namespace

const PixelPaths& PlainPixelPaths() {
    static const PixelPaths plain{"plain",        &BlurPlain,        &EdgeDetectPlain,   &DiagonalEdgePlain,
                                  &RowWavePlain,  &ReliefPlain,      &SwirlAnglesPlain,  &SwirlSourcesPlain,
                                  &SwirlStorePlain};
    return plain;
}

const PixelPaths* Avx2PixelPaths() {
    static const PixelPaths avx2 = Avx2Table<false>("avx2");
    return HasAvx2() ? &avx2 : nullptr;
}

const PixelPaths* Avx2StreamPixelPaths() {
    static const PixelPaths avx2 = Avx2Table<true>("avx2-stream");
    return HasAvx2() ? &avx2 : nullptr;
}

const PixelPaths& ActivePixelPaths(const KernelArgs* args) {
    const bool big = args != nullptr && args->Width > 0 && args->Height > 0 &&
                     4 * static_cast<std::size_t>(args->Width) * static_cast<std::size_t>(args->Height) > kStreamCopyBytes;
    if (big && Avx2StreamPixelPaths() != nullptr)
        return *Avx2StreamPixelPaths();
    if (Avx2PixelPaths() != nullptr) return *Avx2PixelPaths();
    return PlainPixelPaths();
}

}  // namespace scintara
