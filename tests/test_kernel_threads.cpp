// Every kernel family gives the same bytes for every thread count it may be split over.
#include <gtest/gtest.h>

#include "kernels/KernelArgs.h"
#include "kernels/bands.h"
#include "kernels/palette/palette.h"
#include "tests/thread_counts.h"

namespace scintara::testing {
namespace {

// Large enough for the cheap per-pixel modes to split into three uneven bands.
constexpr int kCheapWidth = 1031;
constexpr int kCheapHeight = 997;

TEST(KernelThreads, FixturesAreLargeEnoughToSplit) {
    ScopedThreadCount scope(3);
    EXPECT_EQ(BandCount(kCheapHeight, kCheapWidth, kCheapBandPixels), 3);
}

TEST(KernelThreads, PaletteModes) {
    const TestStore start = RandomStore(kCheapWidth, kCheapHeight);
    for (int mode = 0; mode < kPalModeCount; ++mode) {
        SCOPED_TRACE(mode);
        ExpectSameForEveryThreadCount(start, [&](TestStore& store) {
            store.args.Mode = mode;
            store.args.Level = 0x2A1B0C37;  // every lane byte different
            PalKernel(&store.args, FloatBits(2.0f), 0, 0);
        });
    }
}

}  // namespace
}  // namespace scintara::testing
