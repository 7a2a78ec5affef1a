// The row traversal shared by the AVX2 loops of the pixel family: each row of the written
// rectangle in steps of eight pixels (32 bytes), one pass per target row.
//
// Streamed rows first run the plain loop up to the first 32-byte aligned target pixel, so that
// every step is one aligned non-temporal store; the picture then goes to memory without being
// read into the caches first. Cached rows store unaligned from the first column. The columns
// after the last full step run the plain loop in both cases. Source rows, and for cached rows
// the target rows, are prefetched a little ahead.
//
// Include only from the AVX2 files (built for AVX2 by their name).
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "kernels/colour_value_avx2_p.h"
#include "kernels/pixel/pixel_kernel_p.h"

namespace scintara::pixel::avx2 {

inline __m256i Load8(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// Rows are fetched two rows ahead of the row they serve: one row beyond the upper neighbours
// of the neighbourhood modes, far enough ahead to arrive in time; never past a plane's top row.
constexpr int kRowsAhead = 2;
inline std::int64_t AheadRow(std::int64_t y, std::int64_t top) { return y + kRowsAhead < top ? y + kRowsAhead : top; }

// Runs step(s, d) for each eight-pixel step of each row of the rectangle and stores the eight
// pixel words it returns at d; s addresses the same column in source row sourceRow(y). The
// other columns go through `plain`, whose rows are the target rows.
template <bool Stream, class SourceRow, class Step>
void ForEachStep(const PixelJob& job, const PixelRect& rect, PixelLoop plain, SourceRow sourceRow, Step step) {
    for (std::int64_t row = rect.y0; row <= rect.y1; ++row) {
        const int y = static_cast<int>(row);
        const int from = sourceRow(y);
        const std::uint8_t* s = job.SourceAt(rect.x0, from);
        std::uint8_t* d = job.TargetAt(rect.x0, y);
        const std::uint8_t* sAhead = job.SourceAt(rect.x0, AheadRow(from, job.source.Top()));
        const std::uint8_t* dAhead = job.TargetAt(rect.x0, AheadRow(y, job.target.Top()));
        std::int64_t x = rect.x0;  // 64 bits: one past the last column may be 2^31
        if constexpr (Stream) {
            // Streamed rows run only on 4-byte aligned target rows, so the head is whole pixels.
            const int head = static_cast<int>((0u - reinterpret_cast<std::uintptr_t>(d)) & 31u) / 4;
            const int lead = head < rect.x1 - x + 1 ? head : static_cast<int>(rect.x1 - x + 1);
            if (lead > 0) plain(job, {static_cast<int>(x), static_cast<int>(x + lead - 1), y, y});
            x += lead;
            s += 4 * lead;
            d += 4 * lead;
            sAhead += 4 * lead;
            dAhead += 4 * lead;
        }
        for (; x + 7 <= rect.x1; x += 8, s += 32, d += 32, sAhead += 32, dAhead += 32) {
            _mm_prefetch(reinterpret_cast<const char*>(sAhead), _MM_HINT_T0);
            if constexpr (!Stream) _mm_prefetch(reinterpret_cast<const char*>(dAhead), _MM_HINT_T0);
            const __m256i v = step(s, d);
            if constexpr (Stream)
                _mm256_stream_si256(reinterpret_cast<__m256i*>(d), v);
            else
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
        }
        if (x <= rect.x1) plain(job, {static_cast<int>(x), rect.x1, y, y});
    }
    if constexpr (Stream) _mm_sfence();
}

// The same over target rows that read their own source row.
template <bool Stream, class Step>
void ForEachStep(const PixelJob& job, const PixelRect& rect, PixelLoop plain, Step step) {
    ForEachStep<Stream>(job, rect, plain, [](int y) { return y; }, step);
}

}  // namespace scintara::pixel::avx2
