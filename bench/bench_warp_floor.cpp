// The floor under the resampling kernels on a large picture (rotation, zoom): the memory traffic
// that any of them has, without their arithmetic or their scattered reads. A warp that keeps the
// spare bytes reads every line of the target and writes it back, and reads the source lines it
// samples; a turn samples about as many source pixels as it writes, a zoom by 2 a quarter.
// Rows "WarpFloor/<traffic>/W/H", split over the threads by the kernels' own bands:
//   colour_copy    copy 1 into copy 2, blue, green and red only (byte-masked stores): the
//                  traffic of a turn, read in order;
//   quarter_copy   the middle quarter of copy 3, each pixel twice along a row and each row
//                  twice, into copy 2 likewise: the traffic of a zoom by 2, read in order.
// Beside the rotation and zoom rows of the same run, these say how much of a row's time is the
// memory system's and how much its sampling.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bench_store.h"
#include "kernels/bands_p.h"
#include "memcpy_baseline.h"

#if defined(__x86_64__)
// GCC 12 takes the undefined pass-through operand inside its own AVX-512 intrinsics for an
// uninitialised value; the warning says nothing about this code.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

namespace scintara::bench {
namespace {

constexpr __mmask64 kColourBytes = 0x7777777777777777ull;

// Pixels of `from` into `to`, colour bytes only: sixteen per store, the last few one by one.
__attribute__((target("avx512f,avx512bw"))) void CopyColours(const std::uint8_t* from, std::uint8_t* to,
                                                             std::size_t pixels) {
    std::size_t i = 0;
    for (; i + 16 <= pixels; i += 16)
        _mm512_mask_storeu_epi8(to + 4 * i, kColourBytes, _mm512_loadu_si512(from + 4 * i));
    for (; i < pixels; ++i) std::memcpy(to + 4 * i, from + 4 * i, 3);
}

// Eight pixels of `from`, each twice, into sixteen of `to` (colour bytes only), over `pixels`
// target pixels.
__attribute__((target("avx512f,avx512bw"))) void DoubleColours(const std::uint8_t* from, std::uint8_t* to,
                                                               std::size_t pixels) {
    const __m512i twice = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
    std::size_t i = 0;
    for (; i + 16 <= pixels; i += 16) {
        const __m512i eight = _mm512_zextsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 2 * i)));
        _mm512_mask_storeu_epi8(to + 4 * i, kColourBytes, _mm512_permutexvar_epi32(twice, eight));
    }
    for (; i < pixels; ++i) std::memcpy(to + 4 * i, from + 4 * (i / 2), 3);
}

// Rows first..last - 1 of copy 2 from `store`'s copies.
using Pass = void (*)(BenchStore& store, PictureSize size, int first, int last);

void ColourCopyRows(BenchStore& store, PictureSize size, int first, int last) {
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(size.width);
    CopyColours(store.Copy(1) + rowBytes * first, store.Copy(2) + rowBytes * first,
                static_cast<std::size_t>(size.width) * static_cast<std::size_t>(last - first));
}

void QuarterCopyRows(BenchStore& store, PictureSize size, int first, int last) {
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(size.width);
    const std::uint8_t* middle = store.Copy(3) + rowBytes * static_cast<std::size_t>(size.height / 4) + 4 * (size.width / 4);
    for (int y = first; y < last; ++y)
        DoubleColours(middle + rowBytes * static_cast<std::size_t>(y / 2), store.Copy(2) + rowBytes * y,
                      static_cast<std::size_t>(size.width));
}

void BM_WarpFloor(benchmark::State& state, Pass pass) {
    if (__builtin_cpu_supports("avx512bw") == 0) {
        state.SkipWithError("the processor lacks AVX-512 BW");
        return;
    }
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    RunAgainstMemcpy(state, size, [&] {
        ForEachBand(size.height, size.width, kCheapBandPixels, [&](int first, int last) { pass(store, size, first, last); });
    });
}

BENCHMARK_CAPTURE(BM_WarpFloor, colour_copy, &ColourCopyRows)->Name("WarpFloor/colour_copy")->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_WarpFloor, quarter_copy, &QuarterCopyRows)->Name("WarpFloor/quarter_copy")->Apply(PictureSizes);

}  // namespace
}  // namespace scintara::bench

#endif  // __x86_64__
