// A PNG writer built for speed: 8-bit RGB or RGBA, one filter for every row, and the deflate stream
// made in bands of rows that are compressed in parallel on the kernels' pool. The bands are
// fixed by the picture alone (at level 2 and up each primed with the 32 KiB before it), so the
// bytes are the same for every thread count. zlib only.
#pragma once

#include <cstdint>
#include <string>

namespace scintara::rt {

// Encodes width x height pixels 0xAARRGGBB (top row first, `stride` words from one row to the
// next) as an 8-bit RGB PNG, the top byte ignored, or with `alpha` as RGBA with the top byte as
// alpha (not premultiplied), at zlib `level` 0 (stored) .. 9, on as many threads as the kernels
// may use (SetThreadCount).
std::string EncodePng(const std::uint32_t* pixels, int width, int height, std::size_t stride, int level,
                      bool alpha = false);

}  // namespace scintara::rt
