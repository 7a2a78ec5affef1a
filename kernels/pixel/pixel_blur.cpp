// Blur, plain loop: each written pixel is the sum of its neighbours' words, each masked and
// shifted so that every byte is divided (truncating) before the addition.
#include <initializer_list>

#include "kernels/pixel/pixel_kernel.h"

namespace scintara {

// The centre pixel does not contribute, and the spare byte is averaged like the colours. Level 1
// reads left and right and level 2 the rows below and above, so the rectangle must leave out the
// border they reach over; the other levels need a border on all four sides.
void BlurPlain(const PixelJob& job, const PixelRect& rect) {
    const std::ptrdiff_t row = 4 * static_cast<std::ptrdiff_t>(job.width);
    ForEachPixel(job, rect, [&](const std::uint8_t* s, std::uint8_t* d) {
        std::uint32_t sum;
        switch (job.level) {
            case 1:
                // Clearing each byte's low bit first keeps it from sliding into the byte below.
                // Two halves reach at most 127 + 127 = 254, so no carry crosses bytes.
                sum = (LoadPixel(s - 4) & 0xFEFEFEFEu) >> 1;
                sum += (LoadPixel(s + 4) & 0xFEFEFEFEu) >> 1;
                break;
            case 2:
                sum = (LoadPixel(s - row) & 0xFEFEFEFEu) >> 1;
                sum += (LoadPixel(s + row) & 0xFEFEFEFEu) >> 1;
                break;
            case 4:
                sum = (LoadPixel(s - row - 4) & 0xFCFCFCFCu) >> 2;
                sum += (LoadPixel(s - row + 4) & 0xFCFCFCFCu) >> 2;
                sum += (LoadPixel(s + row - 4) & 0xFCFCFCFCu) >> 2;
                sum += (LoadPixel(s + row + 4) & 0xFCFCFCFCu) >> 2;
                break;
            default:
                // Eight terms of at most 31 give 248, so pure white comes out slightly darker.
                sum = (LoadPixel(s - 4) & 0xF8F8F8F8u) >> 3;
                sum += (LoadPixel(s + 4) & 0xF8F8F8F8u) >> 3;
                for (const std::ptrdiff_t dy : {-row, row}) {
                    sum += (LoadPixel(s + dy - 4) & 0xF8F8F8F8u) >> 3;
                    sum += (LoadPixel(s + dy) & 0xF8F8F8F8u) >> 3;
                    sum += (LoadPixel(s + dy + 4) & 0xF8F8F8F8u) >> 3;
                }
                break;
        }
        StorePixel(d, sum);
    });
}

}  // namespace scintara
