// The vector paths of the opaque row copy, each built for its own instruction set.
#pragma once

#include "runtime/opaque_rows.h"

// The vector files hold code on x86 only; elsewhere they build empty and only the plain path
// exists.
#if defined(__x86_64__) || defined(__i386__)
#define OPAQUE_ROWS_X86 1
#else
#define OPAQUE_ROWS_X86 0
#endif

namespace scintara::rt {

OpaqueRowsPath Avx2OpaqueRows();
OpaqueRowsPath Avx512OpaqueRows();

}  // namespace scintara::rt
