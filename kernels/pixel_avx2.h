// The AVX2 loops of the pixel family, compiled for AVX2 in their own files; call them only
// after a processor check (Avx2PixelPaths). The blur with Stream = true writes with
// non-temporal stores where copy 2 is 4-byte aligned, and with cached stores elsewhere.
#pragma once

#include "kernels/pixel_kernel.h"

namespace scintara {

template <bool Stream>
void BlurAvx2(const PixelJob& job, const PixelRect& rect);
void EdgeDetectAvx2(const PixelJob& job, const PixelRect& rect);
void DiagonalEdgeAvx2(const PixelJob& job, const PixelRect& rect);
void RowWaveAvx2(const PixelJob& job, const PixelRect& rect);
void ReliefAvx2(const PixelJob& job, const PixelRect& rect);
void SwirlAnglesAvx2(const SwirlGeometry& g, int ady, int k0, int count, float* cosOut, float* sinOut);
void SwirlSourcesAvx2(const PixelJob& job, const SwirlGeometry& g, int y, int x0, int x1, int k0,
                      const float* cosT, const float* sinT, std::int64_t* sources);
void SwirlStoreAvx2(const PixelJob& job, int y, int x0, int x1, const std::int64_t* sources);

}  // namespace scintara
