/*
 * Puts a fresh random source through fixed steps, so the seed comes out equal every call.
 */
#include "image/noise_seed_p.h"

#include "kernels/KernelArgs.h"
#include "runtime/random_p.h"

namespace scintara::image {

std::uint32_t IncrementalNoiseSeed() {
    rt::RandomSource random;
    random.Next(-1.0f);
    random.Reseed(1.0);
    return FloatBits(random.Next() * 255.0f);
}

}  // namespace scintara::image
