// The AVX2 files of the pixel family; each sets the entries it has. Call them only where
// HasAvx2().
#pragma once

#include "kernels/pixel/pixel_kernel_p.h"

namespace scintara::pixel {

// Blur and row wave (pixel_words_avx2.cpp). With Streamed stores the blur writes with
// non-temporal stores where copy 2 is 4-byte aligned, and with cached stores elsewhere.
void OverridePixelWordsAvx2(PixelPaths& paths, PixelStores stores);
// Edge detection, diagonal edge and relief (pixel_channels_avx2.cpp).
void OverridePixelChannelsAvx2(PixelPaths& paths);
// The swirl's angles, sources and stores (pixel_swirl_avx2.cpp).
void OverridePixelSwirlAvx2(PixelPaths& paths);

}  // namespace scintara::pixel
