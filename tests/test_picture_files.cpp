// Loading and saving picture files: the formats offered, truncated and damaged files, pictures
// too large to hold, metafiles, and saving that never leaves a partial file behind.
#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "runtime/qt/picture_files_p.h"

#include <QByteArray>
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
            const std::uint32_t got = picture.Words()[static_cast<std::size_t>(y) * width + x];
            const std::uint32_t want = PatternColour(x, y);
            for (int shift : {0, 8, 16}) {
                const int difference = static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF);
                ASSERT_LE(std::abs(difference), tolerance) << x << "," << y;
            }
        }
}

// The 7 x 5 pattern as a BMP stored top row first: the height's sign and the row order flipped.
std::string TopDownPatternBmp() {
    const std::string bottomUp = EncodePattern(7, 5, "bmp");
    const std::size_t row = 7 * 3 + 3, pixels = 54;
    std::string flipped = bottomUp.substr(0, pixels);
    for (int y = 4; y >= 0; --y) flipped += bottomUp.substr(pixels + y * row, row);
    const std::int32_t negative = -5;
    std::memcpy(&flipped[22], &negative, 4);
    return flipped;
}

std::string Cut(const std::string& bytes, double fraction) {
    return bytes.substr(0, static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction));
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

    ExpectPattern(rt::LoadPictureFile(folder.Write("top-down.bmp", TopDownPatternBmp())), 7, 5, 0);
}

// A top-down picture counts against the pixel limit as one stored bottom row first does, and
// loads the same for the store.
TEST(PictureFilesLoad, TopDownBmpCountsAgainstThePixelLimit) {
    TempFolder folder;
    const std::string path = folder.Write("top-down.bmp", TopDownPatternBmp());
    for (const bool forStore : {false, true}) {
        SCOPED_TRACE(forStore ? "for the store" : "plain");
        rt::LoadOptions options;
        options.forStore = forStore;
        ExpectPattern(rt::LoadPictureFileWith(path, options), 7, 5, 0);
        options.maxPixels = 34;
        try {
            rt::LoadPictureFileWith(path, options);
            ADD_FAILURE() << "35 pixels loaded under a limit of 34";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.Number(), ErrorNumber::OutOfMemory);
        }
    }
}

// Pixels a run-length BMP skips take palette entry 0, whatever memory the decoder was given held
// before: the heap is first left full of other bytes where the picture's pixels may land.
TEST(PictureFilesLoad, SkippedRunLengthPixelsAreTheFirstPaletteColour) {
    TempFolder folder;
    const std::string path = folder.Write("skips.bmp", RunLengthBmp(64, 64, 1));
    for (const bool forStore : {false, true}) {
        SCOPED_TRACE(forStore ? "for the store" : "plain");
        for (int round = 0; round < 4; ++round) {
            {
                std::vector<std::vector<std::uint8_t>> litter;
                for (std::size_t bytes : {64u * 64u, 64u * 64u + 64u, 64u * 64u * 4u, 64u * 64u * 12u})
                    litter.emplace_back(bytes, std::uint8_t{1});
            }
            rt::LoadOptions options;
            options.forStore = forStore;
            const rt::Picture picture = rt::LoadPictureFileWith(path, options);
            ASSERT_EQ(picture.width, 64);
            ASSERT_EQ(picture.height, 64);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const std::uint32_t want = y == 63 ? 0xFFFFFFu : 0x000000u;
                    ASSERT_EQ(picture.Words()[static_cast<std::size_t>(y) * 64 + x] & 0xFFFFFF, want) << x << "," << y;
                }
        }
    }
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

// A JPEG whose first scan stops at `fraction` of its data and is closed by an end marker right
// there: structurally whole, but its decoder runs out of data and fills the rest in.
std::string ReclosedJpeg(const std::string& jpeg, double fraction) {
    const std::size_t scan = jpeg.find("\xFF\xDA");
    const std::size_t data = scan + 2 + (static_cast<unsigned char>(jpeg[scan + 2]) << 8 | static_cast<unsigned char>(jpeg[scan + 3]));
    const std::size_t end = jpeg.find("\xFF", data + 1);
    std::size_t cut = data + static_cast<std::size_t>(static_cast<double>(end - data) * fraction);
    if (jpeg[cut - 1] == '\xFF') --cut;  // never split a stuffed byte from its zero
    return jpeg.substr(0, cut) + "\xFF\xD9";
}

// A PNG with one more chunk after the header, of 8 bytes, whose length field says `length`.
std::string PngWithChunkLength(std::uint32_t length) {
    const std::string png = EncodePattern(7, 5, "png");
    std::string chunk = PngChunk("tEXt", "abcdefgh");
    for (int i = 0; i < 4; ++i) chunk[static_cast<std::size_t>(i)] = static_cast<char>(length >> (24 - 8 * i) & 0xFF);
    const std::size_t afterHeader = 8 + 25;
    return png.substr(0, afterHeader) + chunk + png.substr(afterHeader);
}

// Files whose structure is whole (end markers, closed blocks) but whose data are cut short,
// or whose headers claim more than the file holds: each fails as an invalid picture.
TEST(PictureFilesLoad, RejectsDataCutShortOrClaimingMoreThanTheFile) {
    const std::string jpeg = EncodePattern(64, 48, "jpg");
    const std::string progressive = EncodePattern(64, 48, "jpg", true);
    const std::string gif = GreyGif(40, 30);
    // The whole GIF, then a second image of 10 of its 1200 pixels, then the trailer.
    const std::string secondShort = gif.substr(0, gif.size() - 1) + GreyGif(40, 30, 10).substr(13 + 768);
    std::string hugeRecord = RedHalfMetafile(40, 30);
    PutU32Into(hugeRecord, 22 + 12, 0x7F000008);  // the header's longest record, in words
    std::string longFile = RedHalfMetafile(40, 30);
    PutU32Into(longFile, 22 + 6, 0x00100000);      // the header's file size, in words
    std::string longRecord = RedHalfMetafile(40, 30);
    PutU32Into(longRecord, 22 + 18, 0x00010000);   // the first record's size, in words
    const std::pair<const char*, std::string> rows[] = {
        {"jpeg scan cut at a tenth", ReclosedJpeg(jpeg, 0.1)},
        {"jpeg scan cut at a half", ReclosedJpeg(jpeg, 0.5)},
        {"progressive jpeg first scan cut", ReclosedJpeg(progressive, 0.5)},
        {"gif without any pixel", GreyGif(40, 30, 0)},
        {"gif one pixel", GreyGif(40, 30, 1)},
        {"gif half its pixels", GreyGif(40, 30, 600)},
        {"gif one pixel short", GreyGif(40, 30, 1199)},
        {"gif second image short", secondShort},
        {"png chunk of 2 GB", PngWithChunkLength(0x7FFFFFFF)},
        {"png chunk one byte past the end", PngWithChunkLength(static_cast<std::uint32_t>(PngWithChunkLength(8).size() - 33 - 12 + 1))},
        {"wmf longest record 4 GB", hugeRecord},
        {"wmf longer than its file", longFile},
        {"wmf record longer than its file", longRecord},
        {"tiff colour map one byte short", PaletteTiff(4, 2, 1)},
        {"tiff colour map cut in the middle", PaletteTiff(4, 2, 768)},
        {"tiff colour map cut at its start", PaletteTiff(4, 2, 1535)},
    };
    for (const auto& [name, bytes] : rows) {
        SCOPED_TRACE(name);
        try {
            rt::LoadPictureBytes(bytes);
            ADD_FAILURE() << "loaded";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.Number(), ErrorNumber::InvalidPicture) << e.what();
        }
    }
    // The same files whole still load.
    const std::pair<std::string, int> whole[] = {{jpeg, 64}, {progressive, 64}, {gif, 40}, {PngWithChunkLength(8), 7},
                                                 {PaletteTiff(4, 2), 4}};
    for (const auto& [bytes, width] : whole) EXPECT_EQ(rt::LoadPictureBytes(bytes).width, width);
    // The whole palette TIFF in its colours: index (x + y) % 4 of red 60 i, green 255 - 60 i.
    const rt::Picture palette = rt::LoadPictureBytes(PaletteTiff(4, 2));
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t index = static_cast<std::uint32_t>((i % 4 + i / 4) % 4);
        EXPECT_EQ(palette.pixels[static_cast<std::size_t>(i)] & 0xFFFFFFu, (60 * index) << 16 | (255 - 60 * index) << 8 | 7u) << i;
    }
}

// Above Qt's own 128 MB allocation limit (6000 x 6000 32-bit pixels) and well inside what the
// store can hold: loads.
TEST(PictureFilesLoad, LoadsPicturesAboveTheCodecsDefaultLimit) {
    const std::uint32_t side = 6000;
    QByteArray rows(static_cast<qsizetype>(side) * (1 + 3 * side), '\0');  // filter 0, black
    const QByteArray compressed = qCompress(rows, 1).mid(4);                // zlib data only
    std::string header;
    for (std::uint32_t v : {side, side})
        for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>(v >> shift & 0xFF);
    header += std::string{'\x08', '\x02', '\0', '\0', '\0'};
    const std::string png = "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", header) +
                            PngChunk("IDAT", compressed.toStdString()) + PngChunk("IEND", "");
    rows.clear();
    const rt::Picture picture = rt::LoadPictureBytes(png);
    EXPECT_EQ(picture.width, 6000);
    EXPECT_EQ(picture.height, 6000);
    EXPECT_EQ(picture.pixels[12345] & 0xFFFFFF, 0u);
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
