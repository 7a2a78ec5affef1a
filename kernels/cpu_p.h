// The processor check that every family's dispatch table relies on, and the paths a family's
// table can be built for.
//
// A family keeps one table of named entries. The plain file fills every entry; each vector file
// (name_avx2.cpp) overrides the entries it has, and its override runs only when the processor
// has the instruction set. An entry a vector file leaves alone stays plain.
#pragma once

// True on processors whose vector files hold code; elsewhere they build empty.
#if defined(__x86_64__) || defined(__i386__)
#define SCINTARA_X86 1
#else
#define SCINTARA_X86 0
#endif

namespace scintara {

// The instruction sets a family's table can be built for, each including the ones before it
// (Avx512: the AVX2 table with the AVX-512 F/BW overrides a family has); every one gives the
// same bytes.
enum class CpuPath { Plain, Avx2, Avx512 };

// What the processor offers; asked once, then remembered. Always false off x86.
bool HasAvx2();
bool HasAvx2Fma();
bool HasAvx512Bw();  // AVX-512 F and BW

// True when the processor runs `path`.
bool HasPath(CpuPath path);

// The fastest path the processor runs.
CpuPath BestPath();

}  // namespace scintara
