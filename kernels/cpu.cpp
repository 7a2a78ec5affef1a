// The processor check, made once per process.
#include "kernels/cpu_p.h"

namespace scintara {

namespace {

struct CpuFeatures {
    bool avx2 = false;
    bool fma = false;
    bool avx512bw = false;
};

CpuFeatures AskProcessor() {
    CpuFeatures features;
#if SCINTARA_X86
    // Fills the data __builtin_cpu_supports reads; it must come first, as a static initialiser may
    // get here before the runtime has done so.
    __builtin_cpu_init();
    features.avx2 = __builtin_cpu_supports("avx2") != 0;
    features.fma = __builtin_cpu_supports("fma") != 0;
    features.avx512bw = __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
#endif
    return features;
}

const CpuFeatures& Features() {
    // Made on the first call, under the language's lock for local statics, so concurrent first
    // callers share one answer.
    static const CpuFeatures features = AskProcessor();
    return features;
}

}  // namespace

bool HasAvx2() { return Features().avx2; }
bool HasAvx2Fma() { return Features().avx2 && Features().fma; }
bool HasAvx512Bw() { return Features().avx512bw; }

bool HasPath(CpuPath path) {
    switch (path) {
        case CpuPath::Plain: return true;
        case CpuPath::Avx2: return HasAvx2();
        // AVX2 is asked for too, since an Avx512 table keeps AVX2 entries where it has no wider
        // one.
        case CpuPath::Avx512: return HasAvx2() && HasAvx512Bw();
    }
    // Reached only by a value outside the enumerators.
    return false;
}

CpuPath BestPath() { return HasPath(CpuPath::Avx512) ? CpuPath::Avx512 : HasAvx2() ? CpuPath::Avx2 : CpuPath::Plain; }

}  // namespace scintara
