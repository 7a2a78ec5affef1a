// WebP through libwebp: the pixels decoded and the files written must be those of Qt's WebP
// codec byte for byte (lossy and lossless, with and without alpha, odd sizes, every quality
// setting), and the files Qt's reader refuses are refused.
#include <gtest/gtest.h>

#ifdef SCINTARA_HAVE_LIBWEBP

#include <cstring>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/qt/picture_decoders_p.h"
#include "runtime/qt/picture_files_p.h"
#include "runtime/qt/webp_direct_p.h"
#include "tests/picture_file_fixtures.h"

namespace scintara::testing {
namespace {

const rt::PictureFormat& Webp() { return *rt::FindPictureFormat("webp"); }

// Colours that vary from pixel to pixel, so that both encoders have detail to code; with
// `alpha`, alpha runs through transparent, half and opaque values.
rt::Bitmap Noise(int width, int height, bool alpha, bool opaqueAlpha = false) {
    rt::Bitmap image;
    image.Reset(width, height, 0);
    std::uint32_t state = 12345u + static_cast<std::uint32_t>(width * 31 + height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const std::uint32_t a = !alpha || opaqueAlpha ? 0xFFu : static_cast<std::uint32_t>(x * 255 / std::max(1, width - 1));
            // Without alpha the fourth byte is left as junk: the writers must ignore it.
            image.Row(y)[x] = (alpha ? a << 24 : (state & 0xFF000000u)) | (PatternColour(x, y) ^ (state >> 8 & 0x1F1F1Fu));
        }
    return image;
}

std::vector<std::uint8_t> RowsOf(const QImage& image) {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < image.height(); ++y)
        rows.insert(rows.end(), image.constScanLine(y), image.constScanLine(y) + image.width() * 4);
    return rows;
}

struct Case {
    const char* name;
    int width, height;
    bool alpha;
    bool opaqueAlpha;  // written with alpha, every pixel opaque
};

constexpr Case kCases[] = {
    {"1 x 1", 1, 1, false, false},       {"1 x 1 alpha", 1, 1, true, false},
    {"3 x 5", 3, 5, false, false},       {"3 x 5 alpha", 3, 5, true, false},
    {"17 x 9", 17, 9, false, false},     {"17 x 9 alpha", 17, 9, true, false},
    {"64 x 33", 64, 33, false, false},   {"33 x 64 alpha", 33, 64, true, false},
    {"15 x 7 opaque alpha", 15, 7, true, true},
};

TEST(WebpDirect, WritesQtsFilesAndDecodesQtsPixels) {
    for (const Case& c : kCases)
        for (int quality : {-1, 0, 50, 99, 100}) {
            const std::string name = std::string(c.name) + " at quality " + std::to_string(quality);
            const rt::Bitmap image = Noise(c.width, c.height, c.alpha, c.opaqueAlpha);
            const rt::SaveOptions options{.format = {}, .quality = quality, .alpha = c.alpha};
            const std::optional<std::string> direct = rt::EncodeWebpDirectly(image, options);
            ASSERT_TRUE(direct.has_value()) << name;
            const std::string qt = rt::EncodeWithQtWriter(image, Webp(), options);
            EXPECT_EQ(*direct, qt) << name;
            // The format's writer is the direct one.
            EXPECT_EQ(rt::EncodePicture(image, Webp(), options), qt) << name;

            const rt::ByteView bytes(reinterpret_cast<const std::uint8_t*>(qt.data()), qt.size());
            const QImage byQt = rt::DecodeWithQt(bytes, Webp(), {}, nullptr);
            const std::optional<QImage> decoded = rt::DecodeWebpDirectly(bytes, {}, nullptr);
            ASSERT_TRUE(decoded.has_value()) << name;
            EXPECT_EQ(decoded->format(), byQt.format()) << name;
            EXPECT_EQ(RowsOf(*decoded), RowsOf(byQt)) << name;
            rt::StoreBlock block;
            const std::optional<QImage> inBlock = rt::DecodeWebpDirectly(bytes, {}, &block);
            ASSERT_TRUE(inBlock.has_value()) << name;
            EXPECT_EQ(inBlock->constBits(), block.bytes.data()) << name;
            EXPECT_EQ(RowsOf(*inBlock), RowsOf(byQt)) << name;
        }
}

// A file whose extended header leaves the alpha flag clear though alpha data follows: opaque
// to Qt's reader, which takes the flag from the header alone.
TEST(WebpDirect, TakesAlphaFromTheHeaderAsQtsReaderDoes) {
    std::string bytes = rt::EncodeWithQtWriter(Noise(9, 7, true), Webp(), {.format = {}, .alpha = true});
    ASSERT_EQ(bytes.substr(12, 4), "VP8X");
    ASSERT_NE(bytes[20] & 0x10, 0);
    bytes[20] = static_cast<char>(bytes[20] & ~0x10);
    const rt::ByteView view(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const QImage byQt = rt::DecodeWithQt(view, Webp(), {}, nullptr);
    const std::optional<QImage> decoded = rt::DecodeWebpDirectly(view, {}, nullptr);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(byQt.format(), QImage::Format_RGB32);
    EXPECT_EQ(decoded->format(), byQt.format());
    EXPECT_EQ(RowsOf(*decoded), RowsOf(byQt));
}

TEST(WebpDirect, RefusesWhatQtsReaderRefuses) {
    const rt::Bitmap image = Noise(40, 30, true);
    const std::string lossy = rt::EncodeWithQtWriter(image, Webp(), {.format = {}, .alpha = true});
    const std::string lossless = rt::EncodeWithQtWriter(image, Webp(), {.format = {}, .quality = 100, .alpha = true});
    std::string scrambled = lossless;
    for (std::size_t i = 30; i < scrambled.size(); i += 3) scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    const std::pair<const char*, std::string> damaged[] = {
        {"lossy cut", lossy.substr(0, lossy.size() / 2)},
        {"lossless cut", lossless.substr(0, lossless.size() * 3 / 4)},
        {"lossless scrambled", scrambled},
        {"header only", lossy.substr(0, 30)},
    };
    for (const auto& [name, bytes] : damaged) {
        const rt::ByteView view(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_THROW(rt::DecodeWithQt(view, Webp(), {}, nullptr), rt::RuntimeError) << name;
        EXPECT_FALSE(rt::DecodeWebpDirectly(view, {}, nullptr).has_value()) << name;
        rt::StoreBlock block;
        EXPECT_FALSE(rt::DecodeWebpDirectly(view, {}, &block).has_value()) << name;
        EXPECT_TRUE(block.bytes.empty()) << name;
        for (bool forStore : {false, true}) {
            try {
                rt::LoadPictureBytes(bytes, {.forStore = forStore});
                ADD_FAILURE() << name << " loaded";
            } catch (const rt::RuntimeError& e) {
                EXPECT_EQ(e.Number(), rt::ErrorNumber::InvalidPicture) << name;
            }
        }
    }
}

}  // namespace
}  // namespace scintara::testing

#endif  // SCINTARA_HAVE_LIBWEBP
