// OpenCV beside our kernels, either as rows of their own or as the x_opencv ratio on the row of
// the kernel that does the same work. It runs on one thread when ours do (SCINTARA_THREADS=1),
// else on its default threads, as users meet it.
//
//   #ifdef SCINTARA_HAVE_OPENCV
//   const double ours = RunAgainstMemcpy(state, size, [&] { ... our kernel ... });
//   CompareWithOpenCv(state, size, ours, "warpAffine/INTER_LINEAR", [&] { cv::warpAffine(...); });
//   #endif
#pragma once

#ifdef SCINTARA_HAVE_OPENCV

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <map>
#include <string>
#include <tuple>

#include "kernels/threads.h"
#include "memcpy_baseline.h"

namespace scintara::bench {

// One thread for OpenCV when our kernels run on one, else its default (a count below 0).
inline void MatchOpenCvThreads() { cv::setNumThreads(ThreadCount() > 1 ? -1 : 1); }

// An OpenCV call as a row of its own, in the benchmark loop, beside memcpy.
template <class Call>
double RunOpenCvAgainstMemcpy(benchmark::State& state, PictureSize size, Call&& call) {
    MatchOpenCvThreads();
    return RunAgainstMemcpy(state, size, call);
}

// OpenCV's mean ns per call by call name, width and height, kept for the run.
inline std::map<std::tuple<std::string, int, int>, double>& OpenCvMeans() {
    static std::map<std::tuple<std::string, int, int>, double> means;
    return means;
}

// Sets opencv_ns_per_px and x_opencv (OpenCV's time over ours, above 1 when ours is faster) on
// a row whose step took `oursNs` on average; with `counter` "resize", resize_ns_per_px and
// x_resize instead, so that one row can stand beside two OpenCV calls. `call` is timed the first time
// `name` is asked for at this size and the mean is kept for the run, so that the plain and the
// fast path of a kernel are set against the same OpenCV figure.
template <class Call>
void CompareWithOpenCv(benchmark::State& state, PictureSize size, double oursNs, const std::string& name,
                       Call&& call, const std::string& counter = "opencv") {
    auto [it, fresh] = OpenCvMeans().try_emplace({name, size.width, size.height}, 0.0);
    if (fresh) {
        MatchOpenCvThreads();
        it->second = MeanNs(call);
    }
    state.counters[counter + "_ns_per_px"] = it->second / static_cast<double>(size.Pixels());
    state.counters["x_" + counter] = it->second / oursNs;
}

}  // namespace scintara::bench

#endif  // SCINTARA_HAVE_OPENCV
