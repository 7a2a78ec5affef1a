// The AVX2 loops of the pixel family, compiled with -mavx2 in their own files; call them only
// after a processor check (Avx2PixelPaths).
#pragma once

#include "kernels/pixel_kernel.h"

namespace scintara {

void BlurAvx2(const PixelJob& job, const PixelRect& rect);
void EdgeDetectAvx2(const PixelJob& job, const PixelRect& rect);
void DiagonalEdgeAvx2(const PixelJob& job, const PixelRect& rect);
void RowWaveAvx2(const PixelJob& job, const PixelRect& rect);
void ReliefAvx2(const PixelJob& job, const PixelRect& rect);
void SwirlAnglesAvx2(const SwirlGeometry& g, int ady, int count, float* cosOut, float* sinOut);
void SwirlRowAvx2(const PixelJob& job, const SwirlGeometry& g, int y, int x0, int x1, const float* cosT,
                  const float* sinT);

}  // namespace scintara
