// The vector paths of the opaque row copy, each built for its own instruction set.
#pragma once

// The vector files hold code on x86 only (SCINTARA_X86); elsewhere they build empty and only
// the plain path exists.
#include "kernels/cpu_p.h"
#include "runtime/opaque_rows_p.h"

namespace scintara::rt {

OpaqueRowsPath Avx2OpaqueRows();
OpaqueRowsPath Avx512OpaqueRows();

}  // namespace scintara::rt
