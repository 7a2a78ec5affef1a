// The opaque row copy with AVX2 (256-bit) vectors; chosen at run time where the processor has them.
#include "runtime/opaque_rows_simd_p.h"

#if SCINTARA_X86
#include <immintrin.h>

#include <cstdint>

#include "runtime/opaque_rows_loops_p.h"

namespace scintara::rt {

namespace opaque_rows {
namespace {

struct Avx2 {
    static constexpr std::size_t kBytes = 32, kPixels = kBytes / 4;
    static __m256i Opaque(const std::uint32_t* p) {
        return _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                               _mm256_set1_epi32(static_cast<int>(kOpaque)));
    }
    static void StoreCached(std::uint32_t* p, __m256i v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
    static void StoreStreamed(std::uint32_t* p, __m256i v) {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v);
    }
};

void Cached(const OpaqueRows& job) { RowsCached<Avx2>(job); }
void Streamed(const OpaqueRows& job) { RowsStreamed<Avx2>(job); }

}  // namespace
}  // namespace opaque_rows

OpaqueRowsPath Avx2OpaqueRows() { return {"avx2", &opaque_rows::Cached, &opaque_rows::Streamed}; }

}  // namespace scintara::rt

#endif  // SCINTARA_X86
