// Placeholder until the magnifier lands.
#include "engine/clsASMpic.h"

namespace scintara {

void clsASMpic::ASM_Magnify(float, std::optional<rt::Value>, std::optional<rt::Value>, std::int16_t,
                            std::int32_t) {
    RunEffect([] {});
}

}  // namespace scintara
