// The part of copy 2 that one call of the glow lens can change.
#pragma once

#include <cstdint>

#include "engine/copy_differences.h"

namespace scintara {

// A rectangle (store rows, counted from the bottom) that holds every pixel the colour kernel's
// mode 9 can write for a picture of width x height, the record's Level and the centre call
// words posX and posY. Empty when no sample can land in the picture.
StoreRect LensWriteBound(std::int32_t width, std::int32_t height, std::int32_t level, float posX,
                         float posY);

}  // namespace scintara
