// Writes the fuzz targets' seed corpus, made by the project's own code:
//   fuzz_make_seeds DIR  ->  DIR/picture_loader/* (a small picture in every format the loader
//   reads, written by the saver or by the test fixtures, and hostile ones: a damaged palette
//   TIFF, WebP headers of huge pictures and canvases), DIR/statements/* (every statement's
//   usage line and a few scripts in each literal form) and DIR/buffer_effects/* (a call of
//   every family on every pixel format and row order, and views whose strides wrap).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/statements.h"
#include "image/image_view.h"
#include "runtime/qt/picture_files_p.h"
#include "tests/picture_file_fixtures.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void PictureSeeds(const fs::path& folder) {
    using namespace scintara;
    rt::Bitmap image;
    image.Reset(16, 12, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) image.Row(y)[x] = 0xFF000000u | testing::PatternColour(x, y);
    for (const rt::PictureFormat& format : rt::PictureFormats())
        if (format.Writable()) Write(folder / std::string(format.name), rt::EncodePicture(image, format));
    Write(folder / "progressive.jpeg", testing::EncodePattern(16, 12, "jpg", true));
    Write(folder / "cursor.cur", testing::EncodePattern(16, 12, "cur"));
    Write(folder / "grey.gif", testing::GreyGif(16, 12));
    Write(folder / "red-half.wmf", testing::RedHalfMetafile(16, 12));
    Write(folder / "palette.tiff", testing::PaletteTiff(16, 12));
    Write(folder / "palette-map-cut.tiff", testing::PaletteTiff(16, 12, 700));
    Write(folder / "huge-lossless.webp", testing::WebpLosslessHeader(16383, 10900));
    Write(folder / "huge-canvas.webp", testing::AnimatedWebp(13, 8388615, testing::EncodePattern(3, 2, "webp")));
    Write(folder / "upright.png", testing::PngWithOrientation(16, 12, 6));
    Write(folder / "upright.webp", testing::WebpWithOrientation(16, 12, 8));
    Write(folder / "upright-long.jpeg", testing::JpegWithOrientation(16, 12, 5, true));
}

// One call's record as ApplyAnyEffect reads it: sizes, layout, stride, in place, family and
// mode, then the parameters.
std::string CallRecord(int width, int height, int layout, std::uint8_t stride, int family, int mode,
                       std::uint64_t wideStride = 0) {
    std::string record;
    record += static_cast<char>((width - 1) | (height - 1) << 4);
    record += '\0';
    record += static_cast<char>(layout);
    record += static_cast<char>(stride);
    if (stride % 4 == 3) record.append(reinterpret_cast<const char*>(&wideStride), sizeof wideStride);
    record += static_cast<char>(family % 2);  // in place for even families
    record += static_cast<char>(family);
    const std::int32_t numbers[] = {mode, 3};  // mode, amount
    record.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    record += "\x40\x80\xC0";                   // colour
    const float centre[] = {5.5f, 3.25f};
    record.append(reinterpret_cast<const char*>(centre), sizeof centre);
    record += "\x01\x01";                        // with the centre, anti-aliased
    const std::int32_t angleOrZoom = family == 4 ? 30 : 0x40000000;  // 30 degrees, or a zoom of 2.0
    record.append(reinterpret_cast<const char*>(&angleOrZoom), sizeof angleOrZoom);
    return record;
}

void BufferSeeds(const fs::path& folder) {
    int n = 0;
    for (int family = 0; family < 6; ++family)
        for (int layout = 0; layout < 3 * (static_cast<int>(scintara::image::kLastPixelFormat) + 2); ++layout)
            Write(folder / ("call-" + std::to_string(++n)), CallRecord(13, 7, layout, static_cast<std::uint8_t>(4 * layout), family, family * 3 + layout));
    // Strides whose rows wrap around the address space, or reach past what an object can be.
    for (std::uint64_t wide : {std::uint64_t{1} << 63, ~std::uint64_t{0}, std::uint64_t{1} << 62})
        Write(folder / ("wrap-" + std::to_string(++n)), CallRecord(2, 3, 0, 3, 1, 0, wide));
}

void StatementSeeds(const fs::path& folder) {
    using namespace scintara;
    int n = 0;
    for (const fx::StatementSpec& entry : fx::Statements()) Write(folder / ("usage-" + std::to_string(++n)), entry.usage);
    Write(folder / "script",
          "AutoDraw=false\nASM_PalEffects(Invert)\nASM_PixelEffects(0, 8)\nASM_Rotate(30, true)\n"
          "ASM_Magnify(1.25,,,true)\nASM_ColorXEffects(9, 0, 5, 100, 120)\nPictureBox=Picture1\n"
          "UndoLast\nDrawNow\nAutoDraw=true\n");
    Write(folder / "literals", "ASM_PalEffects(0x1F, &H1F, -0x10)\nASM_Rotate(-22.5, 1e3, \"text\", false)\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds DIR\n");
        return 1;
    }
    const fs::path root = argv[1];
    fs::create_directories(root / "picture_loader");
    fs::create_directories(root / "statements");
    fs::create_directories(root / "buffer_effects");
    PictureSeeds(root / "picture_loader");
    StatementSeeds(root / "statements");
    BufferSeeds(root / "buffer_effects");
    return 0;
}
