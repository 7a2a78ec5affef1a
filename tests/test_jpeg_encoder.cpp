// The direct JPEG writer: for every quality and for pictures of awkward sizes it writes the very
// file Qt's writer makes of the same pixels, so the pictures it writes decode to the pixels
// they decoded to before; rows are read through their stride, the top byte ignored.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "runtime/errors.h"
#include "runtime/qt/jpeg_encoder_p.h"
#include "runtime/qt/picture_files_p.h"

namespace scintara::testing {
namespace {

// A smooth picture with some detail, so that every quality's tables make different bytes; the
// top byte varies too.
std::vector<std::uint32_t> Scene(int width, int height, std::size_t stride) {
    std::vector<std::uint32_t> pixels(stride * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto r = static_cast<std::uint32_t>((x * 255) / std::max(1, width - 1));
            const auto g = static_cast<std::uint32_t>((y * 255) / std::max(1, height - 1));
            const auto b = static_cast<std::uint32_t>(((x ^ y) * 37) & 0xFF);
            const auto a = static_cast<std::uint32_t>((x * 7 + y) & 0xFF);
            pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] = a << 24 | r << 16 | g << 8 | b;
        }
    return pixels;
}

std::string QtWriter(const std::vector<std::uint32_t>& pixels, int width, int height, std::size_t stride, int quality) {
    const QImage view(reinterpret_cast<const uchar*>(pixels.data()), width, height,
                      static_cast<qsizetype>(stride * 4), QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (quality >= 0) writer.setQuality(quality);
    EXPECT_TRUE(writer.write(view)) << writer.errorString().toStdString();
    return bytes.toStdString();
}

TEST(JpegEncoder, WritesQtWritersFileForEveryQualityAndSize) {
    const struct { int width, height; std::size_t stride; } sizes[] = {
        {1, 1, 1}, {17, 9, 17}, {16, 16, 16}, {33, 7, 40}, {640, 480, 640}, {301, 203, 305},
    };
    for (const auto& size : sizes) {
        const std::vector<std::uint32_t> pixels = Scene(size.width, size.height, size.stride);
        for (const int quality : {-1, 0, 1, 25, 50, 75, 90, 95, 100}) {
            SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height << " stride " << size.stride
                                              << " quality " << quality);
            const std::optional<std::string> direct =
                rt::EncodeJpegDirectly(pixels.data(), size.width, size.height, size.stride, quality);
            ASSERT_TRUE(direct.has_value());
            ASSERT_EQ(*direct, QtWriter(pixels, size.width, size.height, size.stride, quality));
        }
    }
}

// What scintara-fx and the dialogs save goes through the direct writer and still decodes to
// the pixels of Qt's file.
TEST(JpegEncoder, SavedPicturesDecodeAsQtWritersFiles) {
    rt::Bitmap image;
    image.Reset(123, 77, 0);
    const std::vector<std::uint32_t> pixels = Scene(123, 77, 123);
    std::copy(pixels.begin(), pixels.end(), image.Data());
    rt::SaveOptions options;
    options.quality = 85;
    const std::string saved = rt::EncodePicture(image, rt::WritablePictureFormat("jpg"), options);
    EXPECT_EQ(saved, QtWriter(pixels, 123, 77, 123, 85));
    const rt::Picture decoded = rt::LoadPictureBytes(saved, {});
    const rt::Picture fromQt = rt::LoadPictureBytes(QtWriter(pixels, 123, 77, 123, 85), {});
    EXPECT_EQ(decoded.pixels, fromQt.pixels);
}

TEST(JpegEncoder, RefusesWhatLibjpegRefuses) {
    const std::vector<std::uint32_t> row(70000, 0);
    try {
        rt::EncodeJpegDirectly(row.data(), 70000, 1, 70000, 75);
        FAIL() << "a side above 65500 was written";
    } catch (const rt::RuntimeError& error) {
        EXPECT_EQ(error.Number(), rt::ErrorNumber::PathFileAccessError);
        EXPECT_NE(std::string(error.what()).find("65500"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace scintara::testing
