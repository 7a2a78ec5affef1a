// Loading and saving picture files: the formats offered, truncated and damaged files, pictures
// too large to hold, metafiles, and saving that never leaves a partial file behind.
#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "runtime/qt/picture_files.h"
#include "tests/picture_file_fixtures.h"

namespace scintara::testing {
namespace {

using rt::ErrorNumber;

ErrorNumber LoadError(const std::string& path) {
    try {
        rt::LoadPictureFile(path);
    } catch (const rt::RuntimeError& e) {
        return e.Number();
    }
    ADD_FAILURE() << path << " loaded";
    return ErrorNumber::InvalidProcedureCall;
}

// Exact pixels for lossless formats; JPEG within a small tolerance per channel.
void ExpectPattern(const rt::Picture& picture, int width, int height, int tolerance) {
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t got = picture.pixels[static_cast<std::size_t>(y) * width + x];
            const std::uint32_t want = PatternColour(x, y);
            for (int shift : {0, 8, 16}) {
                const int difference = static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF);
                ASSERT_LE(std::abs(difference), tolerance) << x << "," << y;
            }
        }
}

std::string Cut(const std::string& bytes, double fraction) {
    return bytes.substr(0, static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction));
}

// A minimal BMP: 8-bit run-length data of `height` rows of `width` pixels of index 1 (white),
// each row one run and an end of line, then the end of the bitmap.
std::string RunLengthBmp(int width, int height) {
    std::string data;
    for (int y = 0; y < height; ++y) data += std::string{static_cast<char>(width), '\1', '\0', '\0'};
    data += std::string{'\0', '\1'};
    std::string s = "BM";
    PutU32(s, static_cast<std::uint32_t>(54 + 8 + data.size()));
    PutU32(s, 0);
    PutU32(s, 54 + 8);
    for (std::uint32_t v : {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) PutU32(s, v);
    PutU16(s, 1);
    PutU16(s, 8);
    for (std::uint32_t v : {1u, static_cast<std::uint32_t>(data.size()), 2835u, 2835u, 2u, 0u}) PutU32(s, v);
    PutU32(s, 0x00000000);  // palette: black, white
    PutU32(s, 0x00FFFFFF);
    return s + data;
}

TEST(PictureFilesLoad, ReadsEveryOfferedFormat) {
    TempFolder folder;
    struct Row {
        const char* name;
        std::string bytes;
        int tolerance;
    };
    const Row rows[] = {
        {"a.bmp", EncodePattern(7, 5, "bmp"), 0},
        {"a.png", EncodePattern(7, 5, "png"), 0},
        {"a.ico", EncodePattern(7, 5, "ico"), 0},
        {"a.cur", EncodePattern(7, 5, "cur"), 0},
        {"a.jpg", EncodePattern(7, 5, "jpg"), 40},
        {"progressive.jpg", EncodePattern(7, 5, "jpg", true), 40},
        {"trailing.jpg", EncodePattern(7, 5, "jpg") + "trailing bytes", 40},
        {"no-extension", EncodePattern(7, 5, "png"), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectPattern(rt::LoadPictureFile(folder.Write(row.name, row.bytes)), 7, 5, row.tolerance);
    }
}

TEST(PictureFilesLoad, ReadsGif) {
    TempFolder folder;
    const rt::Picture picture = rt::LoadPictureFile(folder.Write("a.gif", GreyGif(40, 30)));
    ASSERT_EQ(picture.width, 40);
    ASSERT_EQ(picture.height, 30);
    for (std::size_t i : {std::size_t{0}, std::size_t{5}, std::size_t{1199}}) {
        const std::uint32_t grey = static_cast<std::uint32_t>(i * 7) & 0xFF;
        EXPECT_EQ(picture.pixels[i] & 0xFFFFFF, grey << 16 | grey << 8 | grey) << i;
    }
}

TEST(PictureFilesLoad, ReadsRunLengthBmpAndTopDownBmp) {
    TempFolder folder;
    const rt::Picture runs = rt::LoadPictureFile(folder.Write("rle.bmp", RunLengthBmp(6, 3)));
    ASSERT_EQ(runs.width, 6);
    ASSERT_EQ(runs.height, 3);
    for (std::uint32_t p : runs.pixels) EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu);

    std::string topDown = EncodePattern(7, 5, "bmp");
    // Flip the height's sign and the row order: the same picture, stored top row first.
    const std::size_t row = 7 * 3 + 3, pixels = 54;
    std::string flipped = topDown.substr(0, pixels);
    for (int y = 4; y >= 0; --y) flipped += topDown.substr(pixels + y * row, row);
    const std::int32_t negative = -5;
    std::memcpy(&flipped[22], &negative, 4);
    ExpectPattern(rt::LoadPictureFile(folder.Write("top-down.bmp", flipped)), 7, 5, 0);
}

TEST(PictureFilesLoad, RejectsEmptyTruncatedAndNonPictureFiles) {
    TempFolder folder;
    const std::string bmp = EncodePattern(30, 20, "bmp");
    const std::string jpg = EncodePattern(30, 20, "jpg");
    const std::string progressive = EncodePattern(30, 20, "jpg", true);
    const std::string gif = GreyGif(40, 30);
    const std::string rle = RunLengthBmp(6, 3);
    const std::pair<const char*, std::string> rows[] = {
        {"empty.bmp", ""},
        {"text.bmp", "this is not a picture\n"},
        {"bmp-header-only.bmp", bmp.substr(0, 54)},
        {"bmp-one-byte-short.bmp", bmp.substr(0, bmp.size() - 1)},
        {"bmp-half.bmp", Cut(bmp, 0.5)},
        {"bmp-run-length-short.bmp", rle.substr(0, rle.size() - 6)},
        {"jpg-90.jpg", Cut(jpg, 0.9)},
        {"jpg-without-end.jpg", jpg.substr(0, jpg.size() - 2)},
        {"jpg-progressive-80.jpg", Cut(progressive, 0.8)},
        {"jpg-header.jpg", Cut(jpg, 0.3)},
        {"gif-90.gif", Cut(gif, 0.9)},
        {"gif-60.gif", Cut(gif, 0.6)},
        {"png-90.png", Cut(EncodePattern(30, 20, "png"), 0.9)},
        {"ico-90.ico", Cut(EncodePattern(30, 20, "ico"), 0.9)},
        {"wmf-90.wmf", Cut(RedHalfMetafile(40, 30), 0.9)},
    };
    for (const auto& [name, bytes] : rows)
        EXPECT_EQ(LoadError(folder.Write(name, bytes)), ErrorNumber::InvalidPicture) << name;
    EXPECT_EQ(LoadError(folder.File("missing.bmp")), ErrorNumber::FileNotFound);
    EXPECT_EQ(LoadError(folder.Path().string()), ErrorNumber::FileNotFound);
}

TEST(PictureFilesLoad, RejectsPicturesTooLargeToHold) {
    TempFolder folder;
    // 13,400 x 13,400 pixels in three 32-bit copies overflow the store's 32-bit size.
    EXPECT_EQ(LoadError(folder.Write("huge.png", PngHeaderOnly(13400, 13400))), ErrorNumber::OutOfMemory);
    EXPECT_EQ(LoadError(folder.Write("huge.wmf", RedHalfMetafile(20000, 20000))), ErrorNumber::OutOfMemory);
}

#ifdef SCINTARA_HAVE_LIBWMF
TEST(PictureFilesLoad, RendersMetafileAtNinetySixPixelsPerInch) {
    TempFolder folder;
    const rt::Picture picture = rt::LoadPictureFile(folder.Write("a.wmf", RedHalfMetafile(40, 30)));
    ASSERT_EQ(picture.width, 40);
    ASSERT_EQ(picture.height, 30);
    auto at = [&](int x, int y) { return picture.pixels[static_cast<std::size_t>(y) * 40 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(2, 2), 0xFF0000u);
    EXPECT_EQ(at(17, 27), 0xFF0000u);
    EXPECT_EQ(at(23, 2), 0xFFFFFFu);
    EXPECT_EQ(at(37, 27), 0xFFFFFFu);
}
#endif

TEST(PictureFilesSave, WritesTwentyFourBitBmpThatReadsBack) {
    TempFolder folder;
    rt::Bitmap image;
    image.Reset(7, 5, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) image.Row(y)[x] = 0xFF000000u | PatternColour(x, y);
    const std::string path = folder.File("out.bmp");
    rt::SavePictureFile(image, path);

    const std::string bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24);                // bits per pixel
    EXPECT_EQ(bytes.size(), 54u + 5 * 24);                                // rows padded to 24 bytes
    ExpectPattern(rt::LoadPictureFile(path), 7, 5, 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// A write that fails part-way (here: the file size limit) leaves the earlier file as it was
// and no temporary file beside it.
TEST(PictureFilesSave, FailedWriteKeepsTheFileItReplaces) {
    TempFolder folder;
    const std::string path = folder.Write("old.bmp", "the previous file");
    rt::Bitmap image;
    image.Reset(64, 64, 0x123456);

    bool raised = false;
    try {
        FileSizeLimit limit(1000);
        rt::SavePictureFile(image, path);
    } catch (const rt::RuntimeError& e) {
        raised = e.Number() == ErrorNumber::PathFileAccessError;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(ReadBytes(path), "the previous file");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(PictureFilesSave, MissingFolderIsAnError) {
    TempFolder folder;
    rt::Bitmap image;
    image.Reset(2, 2, 0);
    EXPECT_THROW(rt::SavePictureFile(image, folder.File("no-such-folder/out.bmp")), rt::RuntimeError);
}

}  // namespace
}  // namespace scintara::testing
