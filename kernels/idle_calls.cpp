/*
 * Turns a mode and Amount into a warning text, checking the mode first and the blur's Amount
 * second; an empty string means no warning.
 */
#include "kernels/idle_calls_p.h"

namespace scintara {

std::string WhyItChangesNothing(ModeFamily family, std::int32_t mode, std::optional<std::int32_t> amount) {
    const auto modes = ModesOf(family);
    // The range quoted is right only while the family's modes are non-empty and in ascending
    // order.
    if (!ModeByNumber(family, mode))
        return "mode " + std::to_string(mode) + " is outside the " + std::string(ModeFamilyName(family)) + " modes " +
               std::to_string(modes.front().number) + ".." + std::to_string(modes.back().number) + " and does nothing";
    const bool blur = family == ModeFamily::Pixel && mode == static_cast<std::int32_t>(PixelMode::Blur);
    // Amounts are matched whole, not as flags: 3 gets the warning although 1 and 2 are directions.
    if (!blur || !amount || *amount == 1 || *amount == 2 || *amount == 4 || *amount == 8) return {};
    return "the blur's Amount " + std::to_string(*amount) +
           " is none of its directions 1 (horizontal), 2 (vertical), 4 (diagonal), 8 (all eight) and blurs nothing";
}

}  // namespace scintara
