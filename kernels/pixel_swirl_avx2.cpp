/*
 * Hands the swirl angle work straight to SwirlAnglesPlain, so both paths give identical values.
 */
#include "kernels/pixel_avx2.h"
namespace scintara {
void SwirlAnglesAvx2(const SwirlGeometry& g, int ady, int count, float* cosOut, float* sinOut) {
    SwirlAnglesPlain(g, ady, count, cosOut, sinOut);
}
}  // namespace scintara
