// The opaque row copy with AVX-512 (512-bit) vectors; chosen at run time where the processor has them.
#include "runtime/opaque_rows_simd_p.h"

#if SCINTARA_X86
#include <immintrin.h>

#include <cstdint>

#include "runtime/opaque_rows_loops_p.h"

namespace scintara::rt {

namespace opaque_rows {
namespace {

struct Avx512 {
    static constexpr std::size_t kBytes = 64, kPixels = kBytes / 4;
    static __m512i Opaque(const std::uint32_t* p) {
        return _mm512_or_si512(_mm512_loadu_si512(p), _mm512_set1_epi32(static_cast<int>(kOpaque)));
    }
    static void StoreCached(std::uint32_t* p, __m512i v) {
        _mm512_storeu_si512(p, v);
    }
    static void StoreStreamed(std::uint32_t* p, __m512i v) {
        _mm512_stream_si512(reinterpret_cast<__m512i*>(p), v);
    }
};

void Cached(const OpaqueRows& job) { RowsCached<Avx512>(job); }
void Streamed(const OpaqueRows& job) { RowsStreamed<Avx512>(job); }

}  // namespace
}  // namespace opaque_rows

OpaqueRowsPath Avx512OpaqueRows() { return {"avx512", &opaque_rows::Cached, &opaque_rows::Streamed}; }

}  // namespace scintara::rt

#endif  // SCINTARA_X86
