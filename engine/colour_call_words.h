// The call words that the colour effects pass besides the record, shared by clsASMpic and the
// buffer effects so that both make the same kernel calls.
#pragma once

#include <cstdint>

namespace scintara {

inline constexpr float kBlendStart = 0.9f, kBlendStep = 0.1f;  // PosX, PosY of modes 4-8
inline constexpr std::int16_t kSpecklesPerAmount = 20;          // mode 0: one call per speckle

}  // namespace scintara
