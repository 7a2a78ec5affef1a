// The draw: a whole copy flipped into the persistent image with the opaque byte set, through
// StretchDIBits as the engine calls it, and through every opaque-row path on its own (cached
// and streamed stores), beside a flip that only copies rows and the memcpy of one copy.
#include <cstring>
#include <string>
#include <vector>

#include "memcpy_baseline.h"
#include "runtime/bitmap.h"
#include "runtime/gdi.h"
#include "runtime/opaque_rows_p.h"

namespace scintara::bench {
namespace {

// A bottom-up source of `size` and the image it is drawn into.
struct DrawJob {
    explicit DrawJob(PictureSize size) : source(size.Pixels()) {
        for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint32_t>(i * 2654435761u);
        image.Reset(size.width, size.height, 0);
        context.selected = &image;
        info.bmiHeader = {sizeof(rt::BITMAPINFOHEADER), size.width, size.height, 1, 32, 0, 0, 0, 0, 0, 0};
    }
    rt::OpaqueRows Rows(PictureSize size) {
        const auto stride = static_cast<std::ptrdiff_t>(size.width);
        return {image.Data(), stride, source.data() + (size.Pixels() - static_cast<std::size_t>(size.width)),
                -stride, static_cast<std::size_t>(size.width), static_cast<std::size_t>(size.height)};
    }
    std::vector<std::uint32_t> source;
    rt::Bitmap image;
    rt::DeviceContext context;
    rt::BITMAPINFO info{};
};

void BM_Draw(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    DrawJob job(size);
    RunAgainstMemcpy(state, size, [&] {
        rt::StretchDIBits(&job.context, 0, 0, size.width, size.height, 0, 0, size.width, size.height,
                          job.source.data(), &job.info, 1, rt::SRCCOPY);
    });
}

void BM_FlipOnly(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    DrawJob job(size);
    const rt::OpaqueRows rows = job.Rows(size);
    RunAgainstMemcpy(state, size, [&] {
        for (std::size_t r = 0; r < rows.rows; ++r)
            std::memcpy(rows.target + static_cast<std::ptrdiff_t>(r) * rows.targetStride,
                        rows.source + static_cast<std::ptrdiff_t>(r) * rows.sourceStride, 4 * rows.columns);
    });
}

void RunPath(benchmark::State& state, rt::OpaqueRowsCopy copy) {
    const PictureSize size = SizeOf(state);
    DrawJob job(size);
    const rt::OpaqueRows rows = job.Rows(size);
    RunAgainstMemcpy(state, size, [&] { copy(rows); });
}

BENCHMARK(BM_Draw)->Apply(PictureSizes);
BENCHMARK(BM_FlipOnly)->Apply(PictureSizes);

const bool registered = [] {
    for (const rt::OpaqueRowsPath& path : rt::OpaqueRowsPaths()) {
        benchmark::RegisterBenchmark((std::string("BM_DrawPath/") + path.name + "/cached").c_str(),
                                     RunPath, path.cached)->Apply(PictureSizes);
        benchmark::RegisterBenchmark((std::string("BM_DrawPath/") + path.name + "/streamed").c_str(),
                                     RunPath, path.streamed)->Apply(PictureSizes);
    }
    return true;
}();

}  // namespace
}  // namespace scintara::bench
