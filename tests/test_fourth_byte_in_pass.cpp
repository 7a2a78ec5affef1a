// Alpha as the fourth byte, given in the colours' pass (how the buffer API moves and mixes it):
// the rotation and the zoom carrying it with their pixels leave the bytes of two passes, the
// colours with the fourth byte kept and then the fourth byte as a grey picture with a black
// outside, whose blue becomes the fourth byte; the blur mixing it leaves those of the blur and
// then BlurAlphaOn over that grey picture. Every path, on one and three threads, against the two
// passes on the plain path.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernels/magnifier/magnifier_p.h"
#include "kernels/picture_view_p.h"
#include "kernels/pixel/pixel_kernel_p.h"
#include "kernels/rotation/rotation_paths_p.h"
#include "kernels/staged_rows_p.h"
#include "tests/cpu_paths.h"
#include "tests/fixtures.h"
#include "tests/thread_counts.h"

namespace scintara::testing {

using rotation::RotatePathsFor;
using rotation::RotateWithPaths;
using pixel::PixelPathsFor;
using pixel::PixelStores;
using pixel::RunPixelKernel;
using magnifier::MagnifyKernelOn;

namespace {

// One kernel call over the store's copies 3 (source) and 2 (target) with `tint`, on a path.
using KernelCall = std::function<void(CpuPath, const KernelViews&, std::int32_t tint)>;

struct Case {
    std::string name;
    KernelCall call;
    // The second pass over the fourth bytes as a grey picture; by default `call` with tint 0.
    std::function<void(const KernelViews&)> greyPass = nullptr;
};

KernelCall Rotation(RotateMode mode, int degrees, float posX, float posY) {
    return [=](CpuPath path, const KernelViews& views, std::int32_t tint) {
        KernelArgs args;
        args.Tint = tint;
        args.Mode = static_cast<std::int32_t>(mode);
        RotateWithPaths(views, args, FloatBits(posX), FloatBits(posY), static_cast<std::uint32_t>(degrees + 360),
                        RotatePathsFor(path));
    };
}

KernelCall Zoom(ZoomMode mode, std::int32_t tenths, float posX, float posY) {
    return [=](CpuPath path, const KernelViews& views, std::int32_t tint) {
        KernelArgs args;
        args.Tint = tint;
        args.Mode = static_cast<std::int32_t>(mode);
        MagnifyKernelOn(path, views, args, FloatBits(posX), FloatBits(posY), static_cast<std::uint32_t>(tenths));
    };
}

// The blur of a level with the table of `stores` (streamed or cached).
Case Blur(std::int16_t level, PixelStores stores) {
    return {"blur " + std::to_string(level) + (stores == PixelStores::Streamed ? " streamed" : ""),
            [=](CpuPath path, const KernelViews& views, std::int32_t) {
                KernelArgs args;
                args.Level = level;
                args.Mode = static_cast<std::int32_t>(PixelMode::Blur);
                RunPixelKernel(PixelPathsFor(path, stores), views, args, kFixedExtra);
            },
            [=](const KernelViews& grey) { BlurAlphaOn(grey, level); }};
}

// Angle 90 about a centre half a pixel off the grid puts the bilinear fractions a hair from 0.5,
// so that many blends lie next to a rounding tie; the zooms shrink, enlarge and turn.
std::vector<Case> Cases(int width, int height) {
    const float cx = static_cast<float>(width / 2), cy = static_cast<float>(height / 2);
    return {
        Blur(1, PixelStores::Cached),
        Blur(2, PixelStores::Cached),
        Blur(4, PixelStores::Cached),
        Blur(8, PixelStores::Cached),
        Blur(8, PixelStores::Streamed),
        {"nearest rotation 30", Rotation(RotateMode::NearestFromBackup, 30, cx, cy)},
        {"nearest rotation -71", Rotation(RotateMode::NearestFromBackup, -71, 7.25f, 3.75f)},
        {"smooth rotation 30", Rotation(RotateMode::SmoothFromBackup, 30, cx, cy)},
        {"smooth rotation 90 near ties", Rotation(RotateMode::SmoothFromBackup, 90, 10.5f, 7)},
        {"smooth rotation -71", Rotation(RotateMode::SmoothFromBackup, -71, 7.25f, 3.75f)},
        {"nearest zoom 2", Zoom(ZoomMode::NearestZoom, 20, cx, cy)},
        {"nearest zoom 1.7", Zoom(ZoomMode::NearestZoom, 17, 4, 5)},
        {"smooth zoom 2", Zoom(ZoomMode::SmoothZoom, 20, cx, cy)},
        {"smooth zoom 0.6", Zoom(ZoomMode::SmoothZoom, 6, cx, cy)},
        {"smooth zoom -1.3", Zoom(ZoomMode::SmoothZoom, -13, 3.5f, 2)},
    };
}

constexpr std::int32_t kTint = Rgb(0x10, 0x20, 0x30);

// The two passes: the colours, then the fourth byte as a grey picture (AlphaGrey reads it into
// blue, green and red and writes blue back into it) with a black outside.
void TwoPasses(const Case& c, TestStore& store) {
    const KernelViews views = StoreViews(store.args, 2, 3);
    c.call(CpuPath::Plain, views, kTint);
    KernelViews grey = views;
    grey.target.layout = PixelLayout::AlphaGrey;
    grey.source.layout = PixelLayout::AlphaGrey;
    if (c.greyPass)
        c.greyPass(grey);
    else
        c.call(CpuPath::Plain, grey, 0);
}

void Carried(const KernelCall& call, CpuPath path, TestStore& store) {
    KernelViews views = StoreViews(store.args, 2, 3);
    views.fourth = FourthByte::Written;
    call(path, views, kTint);
}

void ExpectCarriedGivesTwoPasses(int width, int height, const std::vector<int>& threadCounts) {
    const TestStore start = RandomStore(width, height);
    for (const Case& c : Cases(width, height)) {
        TestStore want = start;
        want.args.Pixels = want.Bytes().data();
        TwoPasses(c, want);
        for (const CpuPath path : PathsOfThisProcessor())
            for (const int threads : threadCounts) {
                TestStore got = start;
                got.args.Pixels = got.Bytes().data();
                {
                    ScopedThreadCount scope(threads);
                    Carried(c.call, path, got);
                }
                ASSERT_EQ(got.Bytes(), want.Bytes())
                    << c.name << ", " << PathName(path) << ", " << threads << " threads, " << width << " x " << height;
            }
    }
}

// Narrow and odd sizes end rows in short vector groups and tails; the large one splits into
// bands on three threads.
TEST(FourthByteInPass, OnePassGivesTheColoursAndTheFourthBytesPass) {
    for (const auto& [w, h] : {std::pair{1, 9}, std::pair{2, 2}, std::pair{17, 5}, std::pair{37, 23}, std::pair{301, 203}})
        ExpectCarriedGivesTwoPasses(w, h, {1});
    ExpectCarriedGivesTwoPasses(1031, 797, {1, 3});
}

}  // namespace
}  // namespace scintara::testing
