// Placeholder until the colour family lands.
#include "engine/clsASMpic.h"

namespace scintara {

void clsASMpic::ASM_ColorXEffects(const std::int32_t&, std::int32_t, std::optional<std::int16_t>,
                                  std::optional<rt::Value>, std::optional<rt::Value>) {
    RunEffect([] {});
}

}  // namespace scintara
