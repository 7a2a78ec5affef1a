// The vector paths of the opaque row copy, each built for its own instruction set.
#pragma once

#include "runtime/opaque_rows.h"

namespace scintara::rt {

OpaqueRowsPath Avx2OpaqueRows();
OpaqueRowsPath Avx512OpaqueRows();

}  // namespace scintara::rt
