// Placeholder until the dialogs land.
#include "engine/clsASMpic.h"

namespace scintara {

void clsASMpic::dialogShowOpen(const std::string&) { PictureMissing(); }
void clsASMpic::dialogShowSave(const std::string&) { PictureMissing(); }
std::int32_t clsASMpic::dialogChoseColor() { return PictureMissing() ? 0 : -1; }

}  // namespace scintara
