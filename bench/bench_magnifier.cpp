// Magnifier speed: both zoom modes at 2.0 about the picture's middle, on the path the engine
// takes on this processor (NearestZoom, SmoothZoom) and on each path by name, beside a plain
// memcpy of one copy. Where OpenCV
// is installed, its warpAffine does the same zoom on the same 8-bit 4-channel picture, as rows
// of its own and as x_opencv on ours; the smooth rows also stand beside cv::resize of the middle
// quarter to the whole picture (x_resize), the same output from the same source pixels by
// OpenCV's fastest bilinear path.
#include "bench_store.h"
#include "kernels/magnifier/magnifier_p.h"
#include "memcpy_baseline.h"
#include "opencv_compare.h"

namespace scintara::bench {

using namespace magnifier;

namespace {

constexpr std::int32_t kTenths = 20;
constexpr std::int32_t kOutsideTint = 0x00406080;

#ifdef SCINTARA_HAVE_OPENCV
// OpenCV's zoom 2 about the same centre, copy 3 into copy 2: dest d samples
// centre + (d - centre) / 2.
void OpenCvZoom(BenchStore& store, ZoomMode mode) {
    const int width = store.args.Width, height = store.args.Height;
    cv::Mat source(height, width, CV_8UC4, store.Copy(3));
    cv::Mat dest(height, width, CV_8UC4, store.Copy(2));
    const double s = 10.0 / kTenths, cx = width / 2, cy = height / 2;
    const cv::Matx23d map(s, 0, cx * (1 - s), 0, s, cy * (1 - s));
    const int interpolation = mode == ZoomMode::SmoothZoom ? cv::INTER_LINEAR : cv::INTER_NEAREST;
    cv::warpAffine(source, dest, map, dest.size(), interpolation | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT,
                   cv::Scalar(0x80, 0x60, 0x40, 0));
}

// cv::resize of the picture's middle half in each direction, copy 3, into the whole of copy 2:
// the bilinear zoom 2 without the outside tint, which resize never needs.
void OpenCvResize(BenchStore& store) {
    const int width = store.args.Width, height = store.args.Height;
    cv::Mat source(height, width, CV_8UC4, store.Copy(3));
    cv::Mat dest(height, width, CV_8UC4, store.Copy(2));
    const cv::Rect middle(width / 4, height / 4, width / 2, height / 2);
    cv::resize(source(middle), dest, dest.size(), 0, 0, cv::INTER_LINEAR);
}

const char* OpenCvName(ZoomMode mode) {
    return mode == ZoomMode::SmoothZoom ? "warpAffine/INTER_LINEAR" : "warpAffine/INTER_NEAREST";
}

void BM_OpenCvWarpAffine(benchmark::State& state, ZoomMode mode) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    RunOpenCvAgainstMemcpy(state, size, [&] { OpenCvZoom(store, mode); });
}

void BM_OpenCvResize(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    RunOpenCvAgainstMemcpy(state, size, [&] { OpenCvResize(store); });
}
#endif

void BM_Zoom(benchmark::State& state, ZoomMode mode, CpuPath path) {
    if (!HasPath(path)) {
        state.SkipWithError("path not available on this processor");
        return;
    }
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    store.args.Mode = static_cast<std::int32_t>(mode);
    store.args.Tint = kOutsideTint;
    const std::uint32_t cx = store.MiddleX(), cy = store.MiddleY();
    const double ours = RunAgainstMemcpy(state, size, [&] { MagnifyKernelOn(path, &store.args, cx, cy, kTenths); });
#ifdef SCINTARA_HAVE_OPENCV
    CompareWithOpenCv(state, size, ours, OpenCvName(mode), [&] { OpenCvZoom(store, mode); });
    if (mode == ZoomMode::SmoothZoom)
        CompareWithOpenCv(state, size, ours, "resize/INTER_LINEAR", [&] { OpenCvResize(store); }, "resize");
#else
    (void)ours;
#endif
}

BENCHMARK_CAPTURE(BM_Zoom, NearestZoom, ZoomMode::NearestZoom, BestPath())->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_Zoom, SmoothZoom, ZoomMode::SmoothZoom, BestPath())->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_Zoom, NearestZoom_avx2, ZoomMode::NearestZoom, CpuPath::Avx2)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_Zoom, SmoothZoom_avx2, ZoomMode::SmoothZoom, CpuPath::Avx2)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_Zoom, SmoothZoom_avx512, ZoomMode::SmoothZoom, CpuPath::Avx512)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_Zoom, NearestZoom_plain, ZoomMode::NearestZoom, CpuPath::Plain)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_Zoom, SmoothZoom_plain, ZoomMode::SmoothZoom, CpuPath::Plain)->Apply(PictureSizes);
#ifdef SCINTARA_HAVE_OPENCV
BENCHMARK_CAPTURE(BM_OpenCvWarpAffine, INTER_NEAREST, ZoomMode::NearestZoom)->Apply(PictureSizes);
BENCHMARK_CAPTURE(BM_OpenCvWarpAffine, INTER_LINEAR, ZoomMode::SmoothZoom)->Apply(PictureSizes);
BENCHMARK(BM_OpenCvResize)->Apply(PictureSizes);
#endif

}  // namespace
}  // namespace scintara::bench
