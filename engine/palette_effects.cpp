// Placeholder until the palette family lands.
#include "engine/clsASMpic.h"

namespace scintara {

void clsASMpic::ASM_PalEffects(std::int32_t, std::int16_t, std::int32_t) { RunEffect([] {}); }
void clsASMpic::ASM_IncrementalPalEffects(const std::int32_t&, std::int16_t) { RunEffect([] {}); }

}  // namespace scintara
