// Rotation speed: the four modes at 30 degrees about the picture's middle, on the kernel's own,
// the AVX2 and the plain path, beside a plain memcpy of one copy. Where OpenCV is installed, its
// warpAffine does the same turn with a constant border, as rows of its own and as x_opencv on
// ours (nearest modes against INTER_NEAREST, smooth modes against INTER_LINEAR).
#include <string>

#include "bench_store.h"
#include "kernels/rotation/rotation_paths_p.h"
#include "memcpy_baseline.h"
#include "opencv_compare.h"

namespace scintara::bench {

using namespace rotation;

namespace {

constexpr int kAngle = 30;
constexpr std::int32_t kOutsideTint = 0x00204080;

bool IsSmooth(RotateMode mode) { return (static_cast<std::int32_t>(mode) & kRotateSmooth) != 0; }
bool FromPristine(RotateMode mode) { return (static_cast<std::int32_t>(mode) & kRotateFromPristine) != 0; }

// A mode's name from its two flags, as RotateMode spells it.
std::string ModeName(RotateMode mode) {
    return std::string(IsSmooth(mode) ? "Smooth" : "Nearest") + (FromPristine(mode) ? "FromPristine" : "FromBackup");
}

#ifdef SCINTARA_HAVE_OPENCV
// OpenCV's turn about the same centre, copy 1 into copy 2: target (x, y) reads the source at
// the position rotated about the centre.
void OpenCvTurn(BenchStore& store, bool smooth) {
    const int width = store.args.Width, height = store.args.Height;
    cv::Mat source(height, width, CV_8UC4, store.Copy(1));
    cv::Mat target(height, width, CV_8UC4, store.Copy(2));
    const cv::Point2f centre(static_cast<float>(DefaultCentre(width)), static_cast<float>(DefaultCentre(height)));
    const cv::Mat turn = cv::getRotationMatrix2D(centre, kAngle, 1.0);
    const int interpolation = smooth ? cv::INTER_LINEAR : cv::INTER_NEAREST;
    cv::warpAffine(source, target, turn, target.size(), interpolation | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT,
                   cv::Scalar(0x80, 0x40, 0x20, 0));
}

// Kept apart from the magnifier's warpAffine figures, which zoom instead of turning.
const char* OpenCvName(bool smooth) {
    return smooth ? "warpAffine/rotate/INTER_LINEAR" : "warpAffine/rotate/INTER_NEAREST";
}

void BM_OpenCvWarpAffine(benchmark::State& state, bool smooth) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    RunOpenCvAgainstMemcpy(state, size, [&] { OpenCvTurn(store, smooth); });
}
#endif

// `paths` is nullptr where the processor or the build has no such path.
void BM_Rotate(benchmark::State& state, RotateMode mode, const RotatePaths* paths) {
    if (paths == nullptr) {
        state.SkipWithError("path not available on this processor");
        return;
    }
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    store.args.Mode = static_cast<std::int32_t>(mode);
    store.args.Tint = kOutsideTint;
    const std::uint32_t cx = store.MiddleX(), cy = store.MiddleY();
    const auto extra = static_cast<std::uintptr_t>(kAngle + 360);
    const double ours =
        RunAgainstMemcpy(state, size, [&] { RotateWithPaths(&store.args, cx, cy, extra, *paths); });
#ifdef SCINTARA_HAVE_OPENCV
    const bool smooth = IsSmooth(mode);
    CompareWithOpenCv(state, size, ours, OpenCvName(smooth), [&] { OpenCvTurn(store, smooth); });
#else
    (void)ours;
#endif
}

// Rows "Rotate/<mode>/W/H" (the kernel's own path: AVX-512 where the processor has it, else
// AVX2), "Rotate/<mode>_avx2/W/H", "Rotate/<mode>_plain/W/H" and
// "Rotate/OpenCV_warpAffine/<interpolation>/W/H".
int RegisterAll() {
    for (const RotateMode mode : {RotateMode::NearestFromBackup, RotateMode::SmoothFromBackup,
                                  RotateMode::NearestFromPristine, RotateMode::SmoothFromPristine}) {
        const std::string name = "Rotate/" + ModeName(mode);
        benchmark::RegisterBenchmark(name.c_str(), BM_Rotate, mode, &RotatePathsFor(BestPath()))->Apply(PictureSizes);
        benchmark::RegisterBenchmark((name + "_avx2").c_str(), BM_Rotate, mode,
                                     HasAvx2() ? &RotatePathsFor(CpuPath::Avx2) : nullptr)
            ->Apply(PictureSizes);
        benchmark::RegisterBenchmark((name + "_plain").c_str(), BM_Rotate, mode, &PlainRotatePaths())
            ->Apply(PictureSizes);
    }
#ifdef SCINTARA_HAVE_OPENCV
    benchmark::RegisterBenchmark("Rotate/OpenCV_warpAffine/INTER_NEAREST", BM_OpenCvWarpAffine, false)
        ->Apply(PictureSizes);
    benchmark::RegisterBenchmark("Rotate/OpenCV_warpAffine/INTER_LINEAR", BM_OpenCvWarpAffine, true)
        ->Apply(PictureSizes);
#endif
    return 0;
}

const int kRegistered = RegisterAll();

}  // namespace
}  // namespace scintara::bench
