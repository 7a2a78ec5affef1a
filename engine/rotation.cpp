// Placeholder until rotation lands.
#include "engine/clsASMpic.h"

namespace scintara {

void clsASMpic::ASM_Rotate(std::int16_t, std::int16_t, std::int16_t, std::int32_t,
                           std::optional<rt::Value>, std::optional<rt::Value>) {
    RunEffect([] {});
}

}  // namespace scintara
