/*
 * Keeps the process-wide pixel cap in one relaxed atomic: a reader on another thread gets the old
 * cap or the new one whole.
 */
#include "image/limits_p.h"

#include <atomic>

#include "runtime/picture.h"

namespace scintara::image {

namespace {

std::atomic<std::uint64_t> maxPixels{rt::kMaxPicturePixels};

}  // namespace

std::uint64_t MaxPixels() { return maxPixels.load(std::memory_order_relaxed); }

void SetMaxPixels(std::uint64_t pixels) {
    maxPixels.store(pixels == 0 || pixels > rt::kMaxPicturePixels ? rt::kMaxPicturePixels : pixels,
                    std::memory_order_relaxed);
}

}  // namespace scintara::image
