// The instruction-set tables of the pixel family and the run-time choice between them.
#include "kernels/pixel_avx2.h"
#include "kernels/pixel_kernel.h"

namespace scintara {

const PixelPaths& PlainPixelPaths() {
    static const PixelPaths plain{"plain",        &BlurPlain,   &EdgeDetectPlain, &DiagonalEdgePlain,
                                  &RowWavePlain,  &ReliefPlain, &SwirlAnglesPlain, &SwirlRowPlain};
    return plain;
}

const PixelPaths* Avx2PixelPaths() {
    static const PixelPaths avx2{"avx2",        &BlurAvx2,   &EdgeDetectAvx2, &DiagonalEdgeAvx2,
                                 &RowWaveAvx2,  &ReliefAvx2, &SwirlAnglesAvx2, &SwirlRowAvx2};
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported ? &avx2 : nullptr;
}

const PixelPaths& ActivePixelPaths() {
    static const PixelPaths& active = Avx2PixelPaths() != nullptr ? *Avx2PixelPaths() : PlainPixelPaths();
    return active;
}

}  // namespace scintara
