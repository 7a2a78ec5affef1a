// The buffer API on a caller's packed top-down BGRX view against the same kernel on the engine's
// store: one row per family and sampling, each with x_store (the API's time over the kernel's on
// a store, measured in the same row) beside x_memcpy. The API runs in the caller's memory with
// no copy; a call into a separate target (`into`) and in place (a source read whole needs a
// copy of itself first) are both measured for the families that read a source.
#include <cstdint>
#include <functional>
#include <vector>

#include "bench_store.h"
#include "image/effects.h"
#include "kernels/KernelArgs.h"
#include "kernels/call_words_p.h"
#include "kernels/rotation/rotation_paths_p.h"

namespace scintara::bench {

using namespace rotation;

namespace {

// A view of one copy of the store's bytes, top-down, as a caller's picture lies.
image::ImageView TopDown(std::uint8_t* bytes, PictureSize size) {
    return {bytes, size.width, size.height, 4u * static_cast<std::size_t>(size.width), image::PixelFormat::Bgrx,
            image::RowOrder::TopDown};
}

// Sets x_store: `api` over `kernel`, each timed on its own.
void AgainstStore(benchmark::State& state, PictureSize size, const std::function<void()>& api,
                  const std::function<void()>& kernel) {
    const double apiNs = RunAgainstMemcpy(state, size, api);
    const double kernelNs = MeanNs(kernel);
    state.counters["store_ns_per_px"] = kernelNs / static_cast<double>(size.Pixels());
    state.counters["x_store"] = apiNs / kernelNs;
}

void BM_ViewPaletteInvert(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    store.args.Mode = static_cast<std::int32_t>(PalMode::Invert);
    AgainstStore(state, size, [&] { image::Apply(TopDown(store.Copy(1), size), image::PaletteEffect::Invert); },
                 [&] { PalKernel(&store.args, kFixedPosX, 0, 0); });
}

void BM_ViewColourLines(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    store.args.Mode = static_cast<std::int32_t>(ColourMode::HorizontalLines);
    store.args.Level = 3;
    AgainstStore(state, size,
                 [&] { image::Apply(TopDown(store.Copy(1), size), image::ColourEffect::HorizontalLines, {}, 3); },
                 [&] { ColorXKernel(&store.args, kFixedPosX, kFixedPosY, 0); });
}

// Blur 8 (mode 0), row wave 3 (3) and swirl 2 (5), into a separate target (range 2 = 0) or in place (1).
void BM_ViewPixel(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    const auto mode = static_cast<std::int32_t>(state.range(2));
    const bool inPlace = state.range(3) != 0;
    const std::int16_t level = mode == 0 ? 8 : mode == 3 ? 3 : 2;
    store.args.Mode = mode;
    store.args.Level = level;
    std::vector<float> table;
    const std::uintptr_t extra = PixelExtra(mode, size.width, size.height, level, table);
    const image::ConstImageView source = TopDown(store.Copy(inPlace ? 2 : 3), size);
    AgainstStore(state, size,
                 [&] { image::Apply(source, TopDown(store.Copy(2), size), static_cast<image::PixelEffect>(mode), level); },
                 [&] { PixelKernel(&store.args, kFixedPosX, kFixedPosY, extra); });
}

// Rotation by 30 degrees: nearest (range 2 = 0) or smooth (1), into a target or in place (range 3).
void BM_ViewRotate(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    const bool smooth = state.range(2) != 0;
    const bool inPlace = state.range(3) != 0;
    store.args.Mode = static_cast<std::int32_t>(smooth ? RotateMode::SmoothFromPristine : RotateMode::NearestFromPristine);
    const image::ConstImageView source = TopDown(store.Copy(inPlace ? 2 : 1), size);
    AgainstStore(state, size, [&] { image::Rotate(source, TopDown(store.Copy(2), size), 30, smooth); },
                 [&] { RotateKernel(&store.args, store.MiddleX(), store.MiddleY(), 390); });
}

// Zoom 2: nearest or smooth, into a target or in place.
void BM_ViewMagnify(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    BenchStore store(size);
    const bool smooth = state.range(2) != 0;
    const bool inPlace = state.range(3) != 0;
    store.args.Mode = smooth ? 1 : 0;
    const image::ConstImageView source = TopDown(store.Copy(inPlace ? 2 : 3), size);
    AgainstStore(state, size, [&] { image::Magnify(source, TopDown(store.Copy(2), size), 2.0f, smooth); },
                 [&] { MagnifyKernel(&store.args, store.MiddleX(), store.MiddleY(), 20); });
}

void EachSize(benchmark::internal::Benchmark* b, std::initializer_list<int> variants) {
    for (int variant : variants)
        for (int inPlace : {0, 1}) b->Args({476, 650, variant, inPlace})->Args({4000, 3000, variant, inPlace});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ViewPaletteInvert)->Apply(PictureSizes);
BENCHMARK(BM_ViewColourLines)->Apply(PictureSizes);
BENCHMARK(BM_ViewPixel)->Apply([](benchmark::internal::Benchmark* b) { EachSize(b, {0, 3, 5}); });
BENCHMARK(BM_ViewRotate)->Apply([](benchmark::internal::Benchmark* b) { EachSize(b, {0, 1}); });
BENCHMARK(BM_ViewMagnify)->Apply([](benchmark::internal::Benchmark* b) { EachSize(b, {0, 1}); });

}  // namespace
}  // namespace scintara::bench
