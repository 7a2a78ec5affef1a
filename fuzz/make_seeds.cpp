// Writes the fuzz targets' seed corpus, made by the project's own code:
//   fuzz_make_seeds DIR  ->  DIR/picture_loader/* (a small picture in every format the loader
//   reads, written by the saver or by the test fixtures) and DIR/statements/* (every
//   statement's usage line and a few scripts in each literal form).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/statements.h"
#include "runtime/qt/picture_files.h"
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
    PictureSeeds(root / "picture_loader");
    StatementSeeds(root / "statements");
    return 0;
}
