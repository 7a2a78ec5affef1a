// JPEG straight through libjpeg-turbo against Qt's own reader, the independent oracle: the
// same pixels for every kind of JPEG it takes, the same turn for every EXIF orientation, the
// same refusal of damaged data; and the EXIF orientation tag read from hand-built segments.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "picture_file_fixtures.h"
#include "runtime/errors.h"
#include "runtime/qt/jpeg_direct_p.h"
#include "runtime/qt/picture_decoders_p.h"
#include "runtime/qt/picture_formats_p.h"

namespace scintara::testing {
namespace {

// The view borrows the string's bytes, so the string must outlive it; a temporary passed in lasts
// only to the end of the full expression.
rt::ByteView View(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The result is converted to ARGB32 because image equality also compares the format, and the two
// decoders need not pick the same one.
QImage ByQt(const std::string& bytes, bool autoOrient = true) {
    rt::LoadOptions options;
    options.autoOrient = autoOrient;
    return rt::DecodeWithQt(View(bytes), *rt::FindPictureFormat("jpeg"), options).convertToFormat(QImage::Format_ARGB32);
}

// A decoder that returns no image gives a null one here. The format is left as decoded, so callers
// can still check it for alpha and must convert before comparing.
QImage Directly(const std::string& bytes, bool autoOrient = true) {
    rt::LoadOptions options;
    options.autoOrient = autoOrient;
    const std::optional<QImage> image = rt::DecodeJpegDirectly(View(bytes), options);
    return image ? *image : QImage();
}

std::string Encoded(const QImage& image, int quality, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes.toStdString();
}

TEST(JpegDirect, SamePixelsAsQtsReaderForEveryKindOfJpeg) {
    // Neither 37 nor 23 is a multiple of 8, so the last blocks of rows and columns are only partly
    // covered by the picture.
    const QImage colour = PatternImage(37, 23);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"baseline, odd size", Encoded(colour, 85, false)},
        {"progressive", Encoded(colour, 60, true)},
        {"quality 100", Encoded(colour, 100, false)},
        {"grey", Encoded(colour.convertToFormat(QImage::Format_Grayscale8), 75, false)},
        {"one pixel", Encoded(PatternImage(1, 1), 75, false)},
    };
    for (const auto& c : cases) {
        const QImage direct = Directly(c.bytes);
        // Two null images compare equal, so this has to stop the test before the comparison below.
        ASSERT_FALSE(direct.isNull()) << c.what;
        // Asked of the unconverted image, since ARGB32 has an alpha channel whatever it was made
        // from.
        EXPECT_FALSE(direct.hasAlphaChannel()) << c.what;
        EXPECT_EQ(direct.convertToFormat(QImage::Format_ARGB32), ByQt(c.bytes)) << c.what;
    }
}

TEST(JpegDirect, EveryExifOrientationTurnsAsQtsReaderTurns) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
        // With unequal sides, orientations 5 to 8 turn 5 x 3 into 3 x 5, so a missed quarter turn
        // already shows in the size.
        const std::string bytes = JpegWithOrientation(5, 3, orientation);
        EXPECT_EQ(Directly(bytes).convertToFormat(QImage::Format_ARGB32), ByQt(bytes)) << orientation;
        EXPECT_EQ(Directly(bytes, false).convertToFormat(QImage::Format_ARGB32), ByQt(bytes, false)) << orientation;
    }
}

TEST(JpegDirect, ExifOrientationTag) {
    // The explicit length keeps the two zero bytes, which a plain literal would lose.
    const auto app1 = [](const std::string& tiff) { return std::string("Exif\0\0", 6) + tiff; };
    const auto read = [](const std::string& segment) {
        return rt::ExifOrientation(reinterpret_cast<const unsigned char*>(segment.data()), segment.size());
    };
    // Big-endian, two entries, the orientation second.
    const std::string motorola = app1(std::string("MM\0*\0\0\0\x08\0\x02", 10) + std::string("\x01\x0F\0\x02\0\0\0\x01\0\0\0\0", 12) +
                                      std::string("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12));
    const std::string intel = JpegWithOrientation(2, 2, 3);
    // The segment is cut out from here: 6 header bytes, then 26 of TIFF data, being 8 of header, 2
    // of entry count, 12 of entry and 4 of next-directory offset.
    const std::size_t exif = intel.find("Exif");
    // Whatever can't be read or lies outside 1 to 8 must give 1, the upright orientation. The cut
    // case drops the last 4 of 40 bytes, which are exactly the second entry's value field.
    const struct {
        const char* what;
        std::string segment;
        int orientation;
    } cases[] = {
        {"big-endian, second entry", motorola, 6},
        {"little-endian, as a JPEG holds it", intel.substr(exif, 6 + 26), 3},
        {"cut inside the entry", motorola.substr(0, motorola.size() - 4), 1},
        {"no Exif header", "JFIF\0\0" + motorola.substr(6), 1},
        {"out of range", app1(std::string("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x09\0\0\0", 22)), 1},
        {"directory past the end", app1(std::string("II*\0\xFF\0\0\0", 8)), 1},
        {"empty", "", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.segment), c.orientation) << c.what;
}

TEST(JpegDirect, DamagedDataIsRefusedAsQtsReaderRefusesIt) {
    std::string cut = Encoded(PatternImage(64, 64), 85, false);
    // The end marker makes the decoder meet a finished file with too little scan data. libjpeg
    // itself only warns about that, so the decoder has to turn the warning into an error.
    cut = cut.substr(0, cut.size() / 2) + "\xFF\xD9";  // scan data cut, end marker after it
    const rt::LoadOptions options;
    try {
        rt::DecodeJpegDirectly(View(cut), options);
        FAIL() << "decoded";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number(), rt::ErrorNumber::InvalidPicture);
        EXPECT_NE(std::string(e.what()).find("Corrupt JPEG data"), std::string::npos) << e.what();
    }
    // After the APP0 marker, "ga" reads as a segment length of 0x6761, or 26465, far beyond the 11
    // bytes given.
    EXPECT_THROW(rt::DecodeJpegDirectly(View(std::string("\xFF\xD8\xFF\xE0garbage", 11)), options), rt::RuntimeError);
    rt::LoadOptions small;
    // 11 x 10 is 110 pixels, just over this limit, so an intact JPEG is refused for its size
    // alone.
    small.maxPixels = 100;
    EXPECT_THROW(rt::DecodeJpegDirectly(View(Encoded(PatternImage(11, 10), 85, false)), small), rt::RuntimeError);
}

}  // namespace
}  // namespace scintara::testing
