// Placeholder until the Rotate family lands: changes nothing.
#include "kernels/KernelArgs.h"

namespace scintara {

std::uint32_t RotateKernel(const KernelArgs*, std::uint32_t, std::uint32_t, std::uintptr_t) { return 0; }

}  // namespace scintara
