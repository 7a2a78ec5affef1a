// The loops of the vector paths of the opaque row copy, over a vector type that supplies
// kBytes, kPixels, Opaque (load and set the opaque byte), StoreCached and StoreStreamed.
// Included by one file per instruction set after its other includes and its target pragma,
// so that every loop is built for that set and nothing shared is. An OR with 0xFF000000 per 32-bit lane is the plain loop's
// operation lane by lane, so every path gives its bytes; the streamed loops store aligned
// vectors past the caches, handle the unaligned ends of each row with the plain loop, then
// fence so the stores are done before the draw returns.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "runtime/opaque_rows_p.h"

namespace scintara::rt::opaque_rows {
// Internal to each including file: every copy is built for that file's instruction set.
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

void PlainSpan(std::uint32_t* target, const std::uint32_t* source, std::size_t count) {
    for (std::size_t x = 0; x < count; ++x) target[x] = source[x] | kOpaque;
}

// Pixels before `target` reaches an `alignment`-byte boundary, at most `count`.
std::size_t HeadPixels(const std::uint32_t* target, std::size_t alignment, std::size_t count) {
    const auto misalignment = reinterpret_cast<std::uintptr_t>(target) % alignment;
    if (misalignment == 0) return 0;
    const std::size_t head = (alignment - misalignment) / 4;  // rows of 32-bit pixels stay 4-aligned
    return head < count ? head : count;
}

// One vector width's loops, as templates over the load/or/store steps.
template <class Vector>
void RowsCached(const OpaqueRows& job) {
    std::uint32_t* target = job.target;
    const std::uint32_t* source = job.source;
    for (std::size_t r = 0; r < job.rows; ++r, target += job.targetStride, source += job.sourceStride) {
        std::size_t x = 0;
        for (; x + 2 * Vector::kPixels <= job.columns; x += 2 * Vector::kPixels) {
            Vector::StoreCached(target + x, Vector::Opaque(source + x));
            Vector::StoreCached(target + x + Vector::kPixels, Vector::Opaque(source + x + Vector::kPixels));
        }
        for (; x + Vector::kPixels <= job.columns; x += Vector::kPixels)
            Vector::StoreCached(target + x, Vector::Opaque(source + x));
        PlainSpan(target + x, source + x, job.columns - x);
    }
}

// Whole cache lines per store group, so that each line's write-combining buffer fills at once;
// four lines per step, with the source read a kilobyte ahead.
constexpr std::size_t kLineBytes = 64;
constexpr std::size_t kPrefetchBytes = 1024;

// Asks for the four source lines kPrefetchBytes past p. The address may lie past the source's
// end: a prefetch never faults, and the address is formed as an integer.
void PrefetchAhead(const std::uint32_t* p) {
    const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(p) + kPrefetchBytes;
    for (std::uintptr_t line = 0; line < 4 * kLineBytes; line += kLineBytes)
        _mm_prefetch(reinterpret_cast<const char*>(ahead + line), _MM_HINT_T0);
}

template <class Vector>
void RowsStreamed(const OpaqueRows& job) {
    constexpr std::size_t perLine = kLineBytes / Vector::kBytes, linePixels = kLineBytes / 4;
    std::uint32_t* target = job.target;
    const std::uint32_t* source = job.source;
    for (std::size_t r = 0; r < job.rows; ++r, target += job.targetStride, source += job.sourceStride) {
        std::size_t x = HeadPixels(target, kLineBytes, job.columns);
        PlainSpan(target, source, x);
        for (; x + 4 * linePixels <= job.columns; x += 4 * linePixels) {
            PrefetchAhead(source + x);
            for (std::size_t v = 0; v < 4 * perLine; ++v)
                Vector::StoreStreamed(target + x + v * Vector::kPixels,
                                      Vector::Opaque(source + x + v * Vector::kPixels));
        }
        for (; x + linePixels <= job.columns; x += linePixels)
            for (std::size_t v = 0; v < perLine; ++v)
                Vector::StoreStreamed(target + x + v * Vector::kPixels,
                                      Vector::Opaque(source + x + v * Vector::kPixels));
        PlainSpan(target + x, source + x, job.columns - x);
    }
    _mm_sfence();
}

}  // namespace
}  // namespace scintara::rt::opaque_rows
