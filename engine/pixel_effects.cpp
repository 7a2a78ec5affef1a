// Placeholder until the pixel family lands.
#include "engine/clsASMpic.h"

namespace scintara {

void clsASMpic::ASM_PixelEffects(const std::int32_t&, std::int16_t, std::int32_t) { RunEffect([] {}); }

}  // namespace scintara
