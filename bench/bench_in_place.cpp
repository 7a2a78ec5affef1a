// The buffer API in place on the layouts a numpy array comes in (packed top-down RGB, RGBX with a
// spare byte, RGBA with alpha) beside OpenCV: the C++ side of the in-place table of
// bench/python_effects.py. Each row sets x_opencv against the same OpenCV call with dst the input
// itself (in place, for which OpenCV copies its source first) and x_opencv_new against dst a
// separate Mat, beside x_memcpy (a memcpy of one 32-bit copy of the picture). Our pool runs on
// SCINTARA_THREADS threads, OpenCV on one when that is 1 and on its default threads otherwise.
#ifdef SCINTARA_HAVE_OPENCV

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/effects.h"
#include "memcpy_baseline.h"
#include "opencv_compare.h"

namespace scintara::bench {
namespace {

using OpenCvCall = std::function<void(const cv::Mat& src, cv::Mat& dst)>;

// The three layouts, by range 2: 0 RGB, 1 RGBX (the spare byte kept), 2 RGBA (alpha moved or
// mixed by the transparency rule).
image::PixelFormat FormatOf(const benchmark::State& state) {
    switch (state.range(2)) {
        case 0: return image::PixelFormat::Rgb;
        case 1: return image::PixelFormat::Rgbx;
        default: return image::PixelFormat::Rgba;
    }
}

// Runs `ours` on a varied picture in place and sets the two OpenCV ratios of `theirs`.
void InPlace(benchmark::State& state, const std::function<void(image::ImageView)>& ours, const std::string& name,
             const OpenCvCall& theirs) {
    const PictureSize size = SizeOf(state);
    const image::PixelFormat format = FormatOf(state);
    const std::size_t bytesPerPixel = image::BytesPerPixel(format);
    std::vector<std::uint8_t> bytes(size.Pixels() * bytesPerPixel);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 1000);
    const image::ImageView view(bytes.data(), size.width, size.height, bytesPerPixel * static_cast<std::size_t>(size.width),
                                format);
    const double oursNs = RunAgainstMemcpy(state, size, [&] { ours(view); });
    const int type = bytesPerPixel == 3 ? CV_8UC3 : CV_8UC4;
    cv::Mat image(size.height, size.width, type, bytes.data());
    cv::Mat apart(size.height, size.width, type);
    const std::string key = name + (bytesPerPixel == 3 ? " 3" : " 4");
    CompareWithOpenCv(state, size, oursNs, key + " in place", [&] { theirs(image, image); });
    CompareWithOpenCv(state, size, oursNs, key + " into new", [&] { theirs(image, apart); }, "opencv_new");
}

OpenCvCall Warp(PictureSize size, double degrees, double scale, bool smooth) {
    const cv::Mat turn = cv::getRotationMatrix2D(
        cv::Point2f(static_cast<float>(size.width / 2), static_cast<float>(size.height / 2)), degrees, scale);
    return [=](const cv::Mat& src, cv::Mat& dst) {
        cv::warpAffine(src, dst, turn, cv::Size(size.width, size.height), smooth ? cv::INTER_LINEAR : cv::INTER_NEAREST);
    };
}

void BM_InPlaceInvert(benchmark::State& state) {
    InPlace(state, [](image::ImageView im) { image::Apply(im, image::PaletteEffect::Invert); }, "bitwise_not",
            [](const cv::Mat& src, cv::Mat& dst) { cv::bitwise_not(src, dst); });
}

void BM_InPlaceBlur(benchmark::State& state) {
    cv::Mat ring(3, 3, CV_32F, cv::Scalar(1.0 / 8));
    ring.at<float>(1, 1) = 0;
    InPlace(state, [](image::ImageView im) { image::Apply(im, im, image::PixelEffect::Blur, 8); }, "filter2D",
            [ring](const cv::Mat& src, cv::Mat& dst) { cv::filter2D(src, dst, -1, ring); });
}

void BM_InPlaceRotate(benchmark::State& state) {
    const bool smooth = state.range(3) != 0;
    InPlace(state, [smooth](image::ImageView im) { image::Rotate(im, im, 30, smooth); },
            smooth ? "warpAffine 30 linear" : "warpAffine 30 nearest", Warp(SizeOf(state), 30, 1.0, smooth));
}

void BM_InPlaceZoom(benchmark::State& state) {
    const bool smooth = state.range(3) != 0;
    InPlace(state, [smooth](image::ImageView im) { image::Magnify(im, im, 2.0f, smooth); },
            smooth ? "warpAffine x2 linear" : "warpAffine x2 nearest", Warp(SizeOf(state), 0, 2.0, smooth));
}

// 4000 x 3000 in each layout (range 2), nearest and smooth (range 3) where the effect has both.
void Layouts(benchmark::internal::Benchmark* b, std::initializer_list<int> samplings) {
    for (int layout : {0, 1, 2})
        for (int smooth : samplings) b->Args({4000, 3000, layout, smooth});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_InPlaceInvert)->Apply([](benchmark::internal::Benchmark* b) { Layouts(b, {0}); });
BENCHMARK(BM_InPlaceBlur)->Apply([](benchmark::internal::Benchmark* b) { Layouts(b, {0}); });
BENCHMARK(BM_InPlaceRotate)->Apply([](benchmark::internal::Benchmark* b) { Layouts(b, {0, 1}); });
BENCHMARK(BM_InPlaceZoom)->Apply([](benchmark::internal::Benchmark* b) { Layouts(b, {0, 1}); });

}  // namespace
}  // namespace scintara::bench

#endif  // SCINTARA_HAVE_OPENCV
