// Writing the viewer's photograph (476 x 650): PNG at the default (fast) level and at zlib's
// usual level 6 beside BMP, JPEG at the default quality through the writer the format uses
// (libjpeg-turbo reading the 32-bit rows) and through Qt's writer, which makes the same file, encoded in memory and saved to a file (which includes the flush
// to disk), the PNG writer on one thread, and an RGBA PNG. Rows report the bytes written; each PNG row also
// reports x_bmp, its time over the BMP row's of the same kind.
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "kernels/threads.h"
#include "memcpy_baseline.h"
#include "runtime/qt/picture_files_p.h"
#include "runtime/qt/png_encoder_p.h"

namespace scintara::bench {
namespace {

// Loads the photograph from the source tree, whose path is fixed at compile time, so the tree must
// still be there when the benchmark runs. The loaded pixels are one packed array, pixel (x, y) at
// y * width + x, and are copied one by one into the bitmap's own rows.
rt::Bitmap Photo() {
    const rt::Picture picture = rt::LoadPictureFile(SCINTARA_SOURCE_DIR "/app/photo.jpg");
    rt::Bitmap image;
    image.Reset(picture.width, picture.height, 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            image.Row(y)[x] = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
    return image;
}

// The rows here are registered without size arguments, so the size is taken from the image instead
// of the benchmark's ranges.
PictureSize SizeOf(const rt::Bitmap& image) { return {image.Width(), image.Height()}; }

rt::SaveOptions Options(const char* format, int pngLevel) {
    rt::SaveOptions options;
    options.format = format;
    options.pngCompression = pngLevel;
    return options;
}

// Loading the photograph and looking up the format stay outside the timed lambda. The returned
// time lets the caller form x_bmp.
double Encode(benchmark::State& state, const char* format, int pngLevel) {
    const rt::Bitmap image = Photo();
    const rt::SaveOptions options = Options(format, pngLevel);
    const rt::PictureFormat& row = rt::WritablePictureFormat(format);
    std::size_t bytes = 0;
    // Keeping the size of each result leaves the last call's byte count for the counter below.
    const double ns = RunAgainstMemcpy(state, SizeOf(image), [&] { bytes = rt::EncodePicture(image, row, options).size(); });
    state.counters["bytes"] = static_cast<double>(bytes);
    return ns;
}

double Save(benchmark::State& state, const char* format, int pngLevel) {
    const rt::Bitmap image = Photo();
    const rt::SaveOptions options = Options(format, pngLevel);
    const std::string path = (std::filesystem::temp_directory_path() / "scintara-bench-photo.out").string();
    // Every timed call saves to the same path, so calls after the first meet an existing file.
    const double ns = RunAgainstMemcpy(state, SizeOf(image), [&] { rt::SavePictureFileWith(image, path, options); });
    // The size has to be read before the file is removed.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    return ns;
}

// Times left by the BMP rows for the PNG rows to divide by. They stay 0 until those rows have run,
// so a filter that leaves a BMP row out gives no usable x_bmp. A PNG time of 3000 ns over a BMP
// time of 1500 ns reports 2.
double bmpEncodeNs = 0, bmpSaveNs = 0;

void BM_EncodePhotoBmp(benchmark::State& state) { bmpEncodeNs = Encode(state, "bmp", 0); }
void BM_EncodePhotoPng(benchmark::State& state) {
    state.counters["x_bmp"] = Encode(state, "png", rt::kDefaultPngCompression) / bmpEncodeNs;
}
void BM_EncodePhotoPngLevel6(benchmark::State& state) { state.counters["x_bmp"] = Encode(state, "png", 6) / bmpEncodeNs; }
void BM_EncodePhotoPngOneThread(benchmark::State& state) {
    const rt::Bitmap image = Photo();
    SetThreadCount(1);
    std::size_t bytes = 0;
    const double ns = RunAgainstMemcpy(state, SizeOf(image), [&] {
        bytes = rt::EncodePng(image.Data(), image.Width(), image.Height(), static_cast<std::size_t>(image.Width()),
                              rt::kDefaultPngCompression)
                    .size();
    });
    SetThreadCount(0);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["x_bmp"] = ns / bmpEncodeNs;
}
// The photograph with an alpha that varies over it, written as an RGBA PNG.
void BM_EncodePhotoPngRgba(benchmark::State& state) {
    rt::Bitmap image = Photo();
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.Row(y)[x] = (image.Row(y)[x] & 0x00FFFFFFu) | static_cast<std::uint32_t>((x + y) & 0xFF) << 24;
    rt::SaveOptions options = Options("png", rt::kDefaultPngCompression);
    options.alpha = true;
    const rt::PictureFormat& row = rt::WritablePictureFormat("png");
    std::size_t bytes = 0;
    const double ns = RunAgainstMemcpy(state, SizeOf(image), [&] { bytes = rt::EncodePicture(image, row, options).size(); });
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["x_bmp"] = ns / bmpEncodeNs;
}
// x_qt: the JPEG writer's time over Qt's writer's, measured by the row before it.
double qtJpegNs = 0;
void BM_EncodePhotoJpegQtWriter(benchmark::State& state) {
    const rt::Bitmap image = Photo();
    const rt::SaveOptions options = Options("jpeg", 0);
    const rt::PictureFormat& row = rt::WritablePictureFormat("jpeg");
    std::size_t bytes = 0;
    qtJpegNs = RunAgainstMemcpy(state, SizeOf(image), [&] { bytes = rt::EncodeWithQtWriter(image, row, options).size(); });
    state.counters["bytes"] = static_cast<double>(bytes);
}
void BM_EncodePhotoJpeg(benchmark::State& state) { state.counters["x_qt"] = Encode(state, "jpeg", 0) / qtJpegNs; }
void BM_SavePhotoBmp(benchmark::State& state) { bmpSaveNs = Save(state, "bmp", 0); }
void BM_SavePhotoPng(benchmark::State& state) {
    state.counters["x_bmp"] = Save(state, "png", rt::kDefaultPngCompression) / bmpSaveNs;
}

BENCHMARK(BM_EncodePhotoBmp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodePhotoPng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodePhotoPngLevel6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodePhotoPngOneThread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodePhotoPngRgba)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodePhotoJpegQtWriter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodePhotoJpeg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SavePhotoBmp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SavePhotoPng)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace scintara::bench
