// Blur, plain loops: each written pixel is the sum of its neighbours' words, each masked and
// shifted so that every byte is divided (truncating) before the addition; where the fourth byte
// is alpha it is mixed instead, as the rounded mean of the neighbours' alpha.
#include <initializer_list>

#include "kernels/pixel/pixel_kernel_p.h"

namespace scintara::pixel {

namespace {

// The blur's word for the pixel at s: each neighbour word masked and shifted so that every byte
// is divided (truncating), the shifted words summed.
[[gnu::always_inline]] inline std::uint32_t BlurWord(const std::uint8_t* s, std::ptrdiff_t row, std::int32_t level) {
    std::uint32_t sum;
    switch (level) {
        case 1:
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
            sum = (LoadPixel(s - 4) & 0xF8F8F8F8u) >> 3;
            sum += (LoadPixel(s + 4) & 0xF8F8F8F8u) >> 3;
            for (const std::ptrdiff_t dy : {-row, row}) {
                sum += (LoadPixel(s + dy - 4) & 0xF8F8F8F8u) >> 3;
                sum += (LoadPixel(s + dy) & 0xF8F8F8F8u) >> 3;
                sum += (LoadPixel(s + dy + 4) & 0xF8F8F8F8u) >> 3;
            }
            break;
    }
    return sum;
}

// The rounded mean, ties to even, of the fourth bytes of the blur's neighbours of the pixel at s.
[[gnu::always_inline]] inline std::uint32_t FourthMean(const std::uint8_t* s, std::ptrdiff_t row, std::int32_t level) {
    std::uint32_t sum = 0;
    int shift = 1;  // the neighbours are 2, 4 or 8
    switch (level) {
        case 1: sum = s[-4 + 3] + s[4 + 3]; break;
        case 2: sum = s[-row + 3] + s[row + 3]; break;
        case 4:
            sum = s[-row - 4 + 3] + s[-row + 4 + 3] + s[row - 4 + 3] + s[row + 4 + 3];
            shift = 2;
            break;
        default:
            for (const std::ptrdiff_t at : {-4 - row, -row, 4 - row, std::ptrdiff_t{-4}, std::ptrdiff_t{4}, row - 4, row, row + 4})
                sum += s[at + 3];
            shift = 3;
            break;
    }
    return RoundedShift(sum, shift);
}

}  // namespace

void BlurPlain(const PixelJob& job, const PixelRect& rect) {
    const std::ptrdiff_t row = job.source.rowStep;
    ForEachPixel(job, rect, [&](const std::uint8_t* s, std::uint8_t* d) { StorePixel(d, BlurWord(s, row, job.level)); });
}

void BlurMixingFourthPlain(const PixelJob& job, const PixelRect& rect) {
    const std::ptrdiff_t row = job.source.rowStep;
    ForEachPixel(job, rect, [&](const std::uint8_t* s, std::uint8_t* d) {
        StorePixel(d, (BlurWord(s, row, job.level) & PixelWord::kColourBits) | FourthMean(s, row, job.level) << 24);
    });
}

void BlurMeanPlain(const PixelJob& job, const PixelRect& rect) {
    const std::ptrdiff_t row = job.source.rowStep;
    // The neighbours of each level, as byte offsets from the pixel.
    const std::ptrdiff_t level1[] = {-4, 4};
    const std::ptrdiff_t level2[] = {-row, row};
    const std::ptrdiff_t level4[] = {-row - 4, -row + 4, row - 4, row + 4};
    const std::ptrdiff_t level8[] = {-4, 4, -row - 4, -row, -row + 4, row - 4, row, row + 4};
    const std::ptrdiff_t* offsets = job.level == 1 ? level1 : job.level == 2 ? level2 : job.level == 4 ? level4 : level8;
    const int count = job.level == 1 || job.level == 2 ? 2 : job.level == 4 ? 4 : 8;
    ForEachPixel(job, rect, [&](const std::uint8_t* s, std::uint8_t* d) {
        for (int c = 0; c < 4; ++c) {
            int sum = 0;
            for (int i = 0; i < count; ++i) sum += s[offsets[i] + c];
            const int quotient = sum / count, twice = 2 * (sum % count);
            const bool up = twice > count || (twice == count && quotient % 2 == 1);
            d[c] = static_cast<std::uint8_t>(quotient + (up ? 1 : 0));
        }
    });
}

}  // namespace scintara::pixel
