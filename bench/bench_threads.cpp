// Every family's modes on all threads beside the same call on one thread, at the viewer's
// photograph and a large photo: x_one_thread is the time on all threads over the time on one
// (at most 1 where threads never lose), with memcpy of one copy beside both. The one-thread
// figure is taken first in each row, the row's own loop then runs on the default threads.
// ApiThreads rows do the same through the buffer API on a caller's top-down BGRX view, into a
// target of its own where the effect reads a source.
#include <string>
#include <vector>

#include "bench_store.h"
#include "image/effects.h"
#include "kernels/call_words_p.h"
#include "kernels/KernelArgs.h"
#include "kernels/modes.h"
#include "kernels/threads.h"
#include "memcpy_baseline.h"

namespace scintara::bench {
namespace {

struct FamilyCall {
    std::string name;
    KernelEntry kernel;
    std::int32_t mode, level;
    // Call words: the picture's middle for the centred families, else these.
    bool centred;
    std::uint32_t posX, posY;
    std::uintptr_t extra;
    bool waveTable;  // Extra is a row-wave table of Amount `level`
};

std::vector<FamilyCall> Calls() {
    std::vector<FamilyCall> calls;
    // The speckle (mode 0) paints one pixel per call and never splits.
    for (const ModeInfo& mode : kColourModeInfo)
        if (mode.number > 0)
            calls.push_back({"colour/" + std::string(mode.name), &ColorXKernel, mode.number, 5,
                             mode.number == static_cast<int>(ColourMode::GlowLens), FloatBits(kBlendStart),
                             FloatBits(kBlendStep), 0, false});
    for (const ModeInfo& mode : kPaletteModeInfo)
        calls.push_back({"palette/" + std::string(mode.name), &PalKernel, mode.number, 40, false, 0, 0, 0, false});
    for (const int level : {1, 2, 4, 8})
        calls.push_back({"pixel/blur_" + std::to_string(level), &PixelKernel, 0, level, false, 0, 0, 4, false});
    for (const ModeInfo& mode : kPixelModeInfo)
        if (mode.number > 0)
            calls.push_back({"pixel/" + std::string(mode.name), &PixelKernel, mode.number, 2, false, 0, 0, 4,
                             mode.number == static_cast<int>(PixelMode::RowWave)});
    // Rotation by 37 degrees (Extra = Angle + 360); modes 0-3: nearest or smooth, from copy 3 or 1.
    const char* rotations[] = {"nearest_from_backup", "smooth_from_backup", "nearest_from_pristine", "smooth_from_pristine"};
    for (int mode = 0; mode < 4; ++mode)
        calls.push_back({"rotation/" + std::string(rotations[mode]), &RotateKernel, mode, 0, true, 0, 0, 397, false});
    // Zoom 2 (Extra in tenths).
    const char* zooms[] = {"nearest_zoom", "smooth_zoom"};
    for (int mode = 0; mode < 2; ++mode)
        calls.push_back({"magnifier/" + std::string(zooms[mode]), &MagnifyKernel, mode, 0, true, 0, 0, 20, false});
    return calls;
}

void BM_Threads(benchmark::State& state, const FamilyCall* call) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    store.args.Mode = call->mode;
    store.args.Level = call->level;
    store.args.Tint = 0x00402010;
    const std::vector<float> wave = call->waveTable ? BuildWaveTable(size.width, size.height, 2) : std::vector<float>{};
    const std::uint32_t x = call->centred ? store.MiddleX() : call->posX;
    const std::uint32_t y = call->centred ? store.MiddleY() : call->posY;
    const std::uintptr_t extra = call->waveTable ? reinterpret_cast<std::uintptr_t>(wave.data()) : call->extra;
    const auto run = [&] { call->kernel(&store.args, x, y, extra); };
    SetThreadCount(1);
    const double one = MeanNs(run);
    SetThreadCount(0);
    const double all = RunAgainstMemcpy(state, size, run);
    state.counters["one_thread_ns_per_px"] = one / static_cast<double>(size.Pixels());
    state.counters["x_one_thread"] = all / one;
}

// One buffer API call on views of the store's copies: `source` (copy 3) into `target` (copy 2).
using ApiCall = void (*)(image::ConstImageView source, image::ImageView target);

struct NamedApiCall {
    const char* name;
    ApiCall call;
};

constexpr NamedApiCall kApiCalls[] = {
    {"colour/glow_lens", [](image::ConstImageView, image::ImageView t) { image::Apply(t, image::ColourEffect::GlowLens, {}, 5); }},
    {"palette/invert", [](image::ConstImageView, image::ImageView t) { image::Apply(t, image::PaletteEffect::Invert); }},
    {"palette/noise", [](image::ConstImageView, image::ImageView t) { image::Apply(t, image::PaletteEffect::Noise, 40); }},
    {"pixel/blur_8", [](image::ConstImageView s, image::ImageView t) { image::Apply(s, t, image::PixelEffect::Blur, 8); }},
    {"pixel/edge_detect", [](image::ConstImageView s, image::ImageView t) { image::Apply(s, t, image::PixelEffect::EdgeDetect, 2); }},
    {"pixel/row_wave", [](image::ConstImageView s, image::ImageView t) { image::Apply(s, t, image::PixelEffect::RowWave, 2); }},
    {"pixel/swirl", [](image::ConstImageView s, image::ImageView t) { image::Apply(s, t, image::PixelEffect::Swirl, 2); }},
    {"rotation/nearest", [](image::ConstImageView s, image::ImageView t) { image::Rotate(s, t, 37); }},
    {"rotation/smooth", [](image::ConstImageView s, image::ImageView t) { image::Rotate(s, t, 37, true); }},
    {"magnifier/nearest_zoom", [](image::ConstImageView s, image::ImageView t) { image::Magnify(s, t, 2.0f); }},
    {"magnifier/smooth_zoom", [](image::ConstImageView s, image::ImageView t) { image::Magnify(s, t, 2.0f, true); }},
};

image::ImageView TopDownCopy(BenchStore& store, int copy, PictureSize size) {
    return {store.Copy(copy), size.width, size.height, 4u * static_cast<std::size_t>(size.width),
            image::PixelFormat::Bgrx, image::RowOrder::TopDown};
}

void BM_ApiThreads(benchmark::State& state, const NamedApiCall* call) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    const image::ImageView source = TopDownCopy(store, 3, size), target = TopDownCopy(store, 2, size);
    const auto run = [&] { call->call(source, target); };
    SetThreadCount(1);
    const double one = MeanNs(run);
    SetThreadCount(0);
    const double all = RunAgainstMemcpy(state, size, run);
    state.counters["one_thread_ns_per_px"] = one / static_cast<double>(size.Pixels());
    state.counters["x_one_thread"] = all / one;
}

int RegisterAll() {
    static const std::vector<FamilyCall> calls = Calls();
    for (const FamilyCall& call : calls)
        benchmark::RegisterBenchmark(("Threads/" + call.name).c_str(), BM_Threads, &call)->Apply(PictureSizes);
    for (const NamedApiCall& call : kApiCalls)
        benchmark::RegisterBenchmark((std::string("ApiThreads/") + call.name).c_str(), BM_ApiThreads, &call)
            ->Apply(PictureSizes);
    return 0;
}

const int kRegistered = RegisterAll();

}  // namespace
}  // namespace scintara::bench
