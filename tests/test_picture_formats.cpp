// The format table and what walks it: loading from bytes by sniffing, saving by extension or
// by name with quality and PNG level, refusals that name the writable formats, EXIF
// orientation, and the size limit's message.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <QByteArray>

#include "runtime/errors.h"
#include "runtime/qt/picture_files_p.h"
#include "runtime/qt/picture_formats_p.h"
#include "tests/picture_file_fixtures.h"

namespace scintara::testing {
namespace {

using rt::ErrorNumber;

// Every pixel is made opaque by setting the top byte to 0xFF. The comparisons below look only at
// the low 24 bits, so a format that drops alpha can still match exactly.
rt::Bitmap PatternBitmap(int width, int height) {
    rt::Bitmap image;
    image.Reset(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.Row(y)[x] = 0xFF000000u | PatternColour(x, y);
    return image;
}

// The largest channel difference between the pattern's width x height pixels and what
// `at(x, y)` gives for each of them.
template <typename At>
int PatternDistance(int width, int height, At at) {
    int worst = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t got = at(x, y), want = PatternColour(x, y);
            // Shifts 0, 8 and 16 cover the three colour channels and leave out the top byte. Each
            // channel becomes an int before the subtraction because unsigned 3 - 5 would wrap to a
            // huge value instead of giving -2.
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF)));
        }
    return worst;
}

// The same for a picture stored as the pattern is; 256 when the sizes differ.
int PatternDistance(const rt::Picture& p, int width, int height) {
    // Two channels differ by at most 255, so 256 fails every tolerance the tests use. Returning
    // here also keeps the index below from being worked out for a picture of another size.
    if (p.width != width || p.height != height) return 256;
    return PatternDistance(width, height, [&](int x, int y) { return p.pixels[static_cast<std::size_t>(y) * p.width + x]; });
}

// The number and text of a caught error, copied out so that a test can check both after the
// exception is gone.
struct Failure {
    ErrorNumber number;
    std::string message;
};

// Runs the call and hands back what its RuntimeError carried; an exception of another type is not
// caught here and goes on to the test framework. If nothing is thrown, the test is already marked
// as failed before the placeholder is returned, so a caller that expects InvalidProcedureCall
// cannot pass by accident.
template <typename Call>
Failure FailureOf(Call call) {
    try {
        call();
    } catch (const rt::RuntimeError& e) {
        return {e.Number(), e.what()};
    }
    ADD_FAILURE() << "no error raised";
    return {ErrorNumber::InvalidProcedureCall, ""};
}

// Each row's sniff, tried in table order as the loader tries them, takes a sample of its own
// format and no earlier row does. The samples are the first bytes of a real file of each
// format, written out by hand; a new row needs one here. (A TGA row, for one, would start
// like a cursor: 00 00 02 00.)
TEST(PictureFormats, EveryRowRecognisesItsSampleInTableOrder) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes inside the samples; a conversion from a plain C string
    // would stop at the first one. The heif and avif literals are split before "ftyp" because f is
    // a hex digit and would otherwise be read as part of the \x escape. In the emf sample, 8 bytes
    // and 32 zeros put " EMF" at offset 40.
    const struct {
        const char* name;
        std::string sample;
    } samples[] = {
        {"bmp", "BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0"s},
        {"gif", "GIF89a\x01\0\x01\0\x80\0\0"s},
        {"jpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF\0"s},
        {"png", "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s},
        {"tiff", "II*\0\x08\0\0\0"s},
        {"webp", "RIFF\x24\0\0\0WEBPVP8 "s},
        {"ppm", "P6\n1 1\n255\n\xFF\0\0"s},
        {"pgm", "P5 1 1 255\n\x80"s},
        {"pbm", "P1\n1 1\n1\n"s},
        {"ico", "\0\0\1\0\1\0\x10\x10\0\0"s},
        {"cur", "\0\0\2\0\1\0\x20\x20\0\0"s},
        {"xpm", "/* XPM */\nstatic char *x[] = {\n"s},
        {"xbm", "#define x_width 1\n#define x_height 1\n"s},
        {"wmf", RedHalfMetafile(4, 4)},
        {"emf", "\1\0\0\0\x6C\0\0\0"s + std::string(32, '\0') + " EMF\0\0\1\0"s},
        {"psd", "8BPS\0\1\0\0\0\0\0\0"s},
        {"heif", "\0\0\0\x18" "ftypheic\0\0\0\0"s},
        {"avif", "\0\0\0\x1C" "ftypavif\0\0\0\0"s},
        {"jxl", "\xFF\x0A\xFA\x7F"s},
        {"jp2", "\0\0\0\x0CjP  \r\n\x87\n"s},
    };
    // The loop walks the format table rather than the samples, so a format without a sample fails,
    // while a sample whose name is not in the table is simply not used.
    for (const rt::PictureFormat& format : rt::PictureFormats()) {
        const auto* row = std::find_if(std::begin(samples), std::end(samples),
                                       [&](const auto& r) { return r.name == format.name; });
        // Has to stop the test, since the row is dereferenced next.
        ASSERT_NE(row, std::end(samples)) << "no sample of " << format.name;
        const rt::ByteView bytes(reinterpret_cast<const std::uint8_t*>(row->sample.data()), row->sample.size());
        const rt::PictureFormat* taken = rt::SniffPictureFormat(bytes);
        ASSERT_NE(taken, nullptr) << format.name << " is recognised by no row";
        EXPECT_EQ(taken->name, format.name) << "the " << format.name << " sample is taken by the earlier row";
    }
}

// Every writable row writes bytes that its own sniff recognises and the loader reads back:
// a row with a wrong signature, codec name or writer breaks here.
TEST(PictureFormats, EveryWritableFormatReadsBackWhatItWrote) {
    const rt::Bitmap image = PatternBitmap(7, 5);
    int writable = 0;
    for (const rt::PictureFormat& format : rt::PictureFormats()) {
        if (!format.Writable()) continue;
        ++writable;
        SCOPED_TRACE(std::string(format.name));
        const std::string bytes = rt::EncodePicture(image, format);
        const auto* view = reinterpret_cast<const std::uint8_t*>(bytes.data());
        // Compares addresses, not names: the sniffer must return the very row being walked. This
        // is why the loop takes each format by reference; a copy would have another address.
        EXPECT_EQ(rt::SniffPictureFormat({view, bytes.size()}), &format);
        const rt::Picture back = rt::LoadPictureBytes(bytes);
        EXPECT_EQ(back.width, 7);
        EXPECT_EQ(back.height, 5);
        // These three formats do not keep the pattern's colours, so for them only the size is
        // checked after reading back.
        const bool colour = format.name != "pbm" && format.name != "pgm" && format.name != "xbm";
        // The lossy formats may be off by up to 40 per channel; the other colour formats must give
        // back the exact pixels.
        const bool lossy = format.name == "jpeg" || format.name == "webp";
        if (colour) {
            EXPECT_LE(PatternDistance(back, 7, 5), lossy ? 40 : 0);
        }
    }
    // Without this, a table with no writable row would skip the whole loop and pass.
    EXPECT_GT(writable, 0);
}

TEST(PictureFormats, NamesAndExtensionsFindTheirRow) {
    // Lookup ignores case and takes extensions as well as names, so "dib" finds bmp. It also finds
    // rows that can only be read: wmf is found here but is absent from the writable names below.
    const std::pair<const char*, const char*> rows[] = {
        {"png", "png"}, {"PNG", "png"}, {"jpg", "jpeg"}, {"JPEG", "jpeg"}, {"tif", "tiff"},
        {"webp", "webp"}, {"dib", "bmp"}, {"wmf", "wmf"},
    };
    for (const auto& [text, name] : rows) {
        const rt::PictureFormat* format = rt::FindPictureFormat(text);
        ASSERT_NE(format, nullptr) << text;
        EXPECT_EQ(format->name, name) << text;
    }
    EXPECT_EQ(rt::FindPictureFormat("xyz"), nullptr);
    EXPECT_EQ(rt::FindPictureFormat(""), nullptr);
    // Only the last part of the path counts: the dot in "a.b" is passed over, and
    // "a.png/noextension" has no extension although its folder seems to.
    EXPECT_EQ(rt::PictureFormatOfPath("a.b/out.Tiff")->name, "tiff");
    EXPECT_EQ(rt::PictureFormatOfPath("a.png/noextension"), nullptr);
    // The whole text is compared, so adding, removing or reordering a writable format means
    // changing this line. The refusal test below also relies on the first three names.
    EXPECT_EQ(rt::WritablePictureFormatNames(), "bmp, jpeg, png, tiff, webp, ppm, pgm, pbm, ico, xpm, xbm");
}

TEST(PictureFormats, SavesInTheFormatOfTheExtensionOrTheOneNamed) {
    TempFolder folder;
    const rt::Bitmap image = PatternBitmap(7, 5);
    struct Row {
        const char* file;
        const char* format;
        const char* written;
    };
    // An empty format leaves the choice to the extension. A named one wins over it: "g.png" with
    // "jpg" holds JPEG data, and "f.out" can be saved only because png is named.
    const Row rows[] = {
        {"a.png", "", "png"},   {"b.JPG", "", "jpeg"},     {"c.tif", "", "tiff"}, {"d.webp", "", "webp"},
        {"e.ppm", "", "ppm"},   {"f.out", "png", "png"},   {"no-extension", "bmp", "bmp"},
        {"g.png", "jpg", "jpeg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        rt::SaveOptions options;
        options.format = row.format;
        rt::SavePictureFileWith(image, folder.File(row.file), options);
        const std::string bytes = ReadBytes(folder.File(row.file));
        // The format is judged from the bytes written, since the file name may say something else.
        const rt::PictureFormat* sniffed =
            rt::SniffPictureFormat({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_NE(sniffed, nullptr);
        EXPECT_EQ(sniffed->name, row.written);
    }
}

TEST(PictureFormats, UnknownOrUnwritableFormatIsRefusedNamingTheWritableOnes) {
    TempFolder folder;
    const rt::Bitmap image = PatternBitmap(2, 2);
    // The first three rows fail on the extension: unknown, absent, and one that can be loaded but
    // not written. The last two show that a bad named format is refused even when the extension,
    // png, would do.
    const std::pair<const char*, const char*> rows[] = {
        {"out.xyz", ""}, {"no-extension", ""}, {"out.gif", ""}, {"out.png", "wmf"}, {"out.png", "nope"},
    };
    for (const auto& [file, format] : rows) {
        SCOPED_TRACE(std::string(file) + " " + format);
        rt::SaveOptions options;
        options.format = format;
        const Failure failure = FailureOf([&] { rt::SavePictureFileWith(image, folder.File(file), options); });
        EXPECT_EQ(failure.number, ErrorNumber::InvalidProcedureCall);
        EXPECT_NE(failure.message.find("formats that can be written: bmp, jpeg, png"), std::string::npos)
            << failure.message;
        // A refusal must come before anything is created at the target path.
        EXPECT_FALSE(std::filesystem::exists(folder.File(file)));
    }
}

TEST(PictureFormats, QualityAndPngLevelChangeTheBytesNotThePicture) {
    const rt::Bitmap image = PatternBitmap(64, 48);
    const rt::PictureFormat& jpeg = rt::WritablePictureFormat("jpeg");
    const rt::PictureFormat& png = rt::WritablePictureFormat("png");
    auto encode = [&](const rt::PictureFormat& format, int quality, int level) {
        rt::SaveOptions options;
        options.quality = quality;
        options.pngCompression = level;
        return rt::EncodePicture(image, format, options);
    };
    EXPECT_LT(encode(jpeg, 10, 1).size(), encode(jpeg, 95, 1).size());
    // Equal bytes, not just equal sizes, show that -1 and 75 lead to the same encoding.
    EXPECT_EQ(encode(jpeg, -1, 1), encode(jpeg, 75, 1));  // the codec's default quality

    const std::string stored = encode(png, -1, 0), fast = encode(png, -1, 1), smallest = encode(png, -1, 9);
    // Level 0 must be strictly larger than level 1, but level 9 need only be no larger than level
    // 1, as more effort may gain nothing on a small picture.
    EXPECT_GT(stored.size(), fast.size());
    EXPECT_GE(fast.size(), smallest.size());
    EXPECT_EQ(rt::EncodePicture(image, png), fast);  // the default level is the fast one
    for (const std::string& bytes : {stored, fast, smallest}) EXPECT_EQ(PatternDistance(rt::LoadPictureBytes(bytes), 64, 48), 0);

    // Each pair has one bad value. The number -1 is accepted as a quality, where it means the
    // default, but refused as a PNG level. The qualities 101 and -2 are refused even though the
    // picture is being written as PNG.
    for (auto [quality, level] : {std::pair{101, 1}, {-2, 1}, {50, 10}, {50, -1}})
        EXPECT_EQ(FailureOf([&] { encode(png, quality, level); }).number, ErrorNumber::InvalidProcedureCall);
}

TEST(PictureFormats, ExifOrientationTurnsThePictureUprightUnlessSwitchedOff) {
    // Unequal sides make a quarter turn visible in the size: 7 x 5 becomes 5 x 7.
    const int w = 7, h = 5;
    // The maker is held as a plain function pointer of three parameters. JpegWithOrientation takes
    // a fourth, and a default argument is not part of a pointer's type, so it is wrapped in
    // lambdas that capture nothing.
    const struct {
        const char* name;
        std::string (*bytes)(int width, int height, int orientation);
    } rows[] = {
        {"jpeg, a SHORT", [](int width, int height, int o) { return JpegWithOrientation(width, height, o); }},
        {"jpeg, a LONG", [](int width, int height, int o) { return JpegWithOrientation(width, height, o, true); }},
        {"png eXIf", PngWithOrientation},
        {"webp EXIF", WebpWithOrientation},
        {"tiff", TiffWithOrientation},
    };
    for (const auto& row : rows)
    for (int orientation : {6, 8}) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(orientation));
        const std::string bytes = row.bytes(w, h, orientation);
        const rt::Picture upright = rt::LoadPictureBytes(bytes);
        // 6: the stored picture is turned a quarter clockwise; 8: a quarter anticlockwise.
        // Stored (x, y) then shows at (h-1-y, x) or (y, w-1-x) of an h x w picture.
        auto shown = [&](int x, int y) {
            // For stored pixel (0, 0), orientation 6 gives (4, 0), the top right corner of the 5 x
            // 7 result, and orientation 8 gives (0, 6), the bottom left.
            const int sx = orientation == 6 ? h - 1 - y : y, sy = orientation == 6 ? x : w - 1 - x;
            // The row length is h, not w, because the upright picture is h pixels wide.
            return upright.pixels[static_cast<std::size_t>(sy) * h + sx];
        };
        // The size must be right before `shown` is called, or its index could fall outside the
        // pixels.
        ASSERT_EQ(upright.width, h);
        ASSERT_EQ(upright.height, w);
        EXPECT_LE(PatternDistance(w, h, shown), 40);

        rt::LoadOptions stored;
        stored.autoOrient = false;
        // With turning switched off, the same bytes must come back in their stored size and pixel
        // order.
        EXPECT_LE(PatternDistance(rt::LoadPictureBytes(bytes, stored), w, h), 40);
    }
}

TEST(PictureFormats, LoaderNamesTheProblem) {
    struct Row {
        const char* name;
        std::string bytes;
        ErrorNumber number;
        const char* message;
        // Last and with a default, so that rows testing no special limit can leave it out.
        std::uint64_t maxPixels = rt::kMaxPicturePixels;
    };
    // The default limit fits three copies of 4 bytes a pixel: 178956970 x 12 = 2147483640, just
    // under 2^31. The rows with their own limit would all pass that default, so only the limit
    // given can refuse them. The animation is counted by its canvas, not its 3 x 2 frame, and
    // 999999 against 999998 tests the exact boundary.
    const Row rows[] = {
        {"empty", "", ErrorNumber::InvalidPicture, "Invalid picture (empty file)"},
        {"text", "just text\n", ErrorNumber::InvalidPicture, "Invalid picture (not a picture of a known format)"},
        {"psd", "8BPS\0\1" + std::string(40, '\0'), ErrorNumber::InvalidPicture, "unsupported picture format: psd"},
        {"huge", PngHeaderOnly(13400, 13400), ErrorNumber::OutOfMemory,
         "picture too large (13400 x 13400 = 179560000 pixels, at most 178956970)"},
        // An operator's cap, from the header before anything is decoded.
        {"lossless webp of 34 bytes", WebpLosslessHeader(16383, 10900), ErrorNumber::OutOfMemory,
         "picture too large (16383 x 10900 = 178574700 pixels, at most 1000000)", 1000000},
        {"animation canvas", AnimatedWebp(13, 8388615, EncodePattern(3, 2, "webp")), ErrorNumber::OutOfMemory,
         "picture too large (13 x 8388615 = 109051995 pixels, at most 1000000)", 1000000},
        {"metafile", RedHalfMetafile(2000, 1000), ErrorNumber::OutOfMemory,
         "picture too large (2000 x 1000 = 2000000 pixels, at most 1000000)", 1000000},
        {"png one pixel over", PngHeaderOnly(1001, 999), ErrorNumber::OutOfMemory,
         "picture too large (1001 x 999 = 999999 pixels, at most 999998)", 999998},
        {"damaged palette tiff", PaletteTiff(4, 2, 700), ErrorNumber::InvalidPicture,
         "Invalid picture (tiff data damaged: TIFFReadDirectory: IO error during reading of \"ColorMap\"; tag ignored)"},
    };
    for (const Row& row : rows) {
        const Failure failure = FailureOf([&] { rt::LoadPictureBytes(row.bytes, {.maxPixels = row.maxPixels}); });
        EXPECT_EQ(failure.number, row.number) << row.name;
        // The full message must match. The last row includes text from the TIFF library, so a
        // change of wording there would need a change here.
        EXPECT_EQ(failure.message, row.message) << row.name;
    }
}

}  // namespace
}  // namespace scintara::testing
