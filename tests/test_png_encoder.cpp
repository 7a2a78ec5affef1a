// The fast PNG writer: what it writes decodes (by Qt's reader and by plain zlib) to exactly the
// pixels given, at every level, for sizes of one band and of several (rows narrower and wider
// than the window a band is primed with), and the bytes are the same for every thread count.
#include <gtest/gtest.h>

#include <zlib.h>

#include "runtime/qt/picture_files_p.h"
#include "runtime/qt/png_encoder_p.h"
#include "tests/thread_counts.h"

namespace scintara::testing {
namespace {

// Pixels with every byte varying (the top byte too, which the writer must ignore).
std::vector<std::uint32_t> Hashed(int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint32_t>(i * 2654435761u ^ (i >> 3) * 40503u);
    return pixels;
}

std::uint32_t BigEndian(const std::string& s, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 | static_cast<unsigned char>(s[at + 1]) << 16 |
           static_cast<unsigned char>(s[at + 2]) << 8 | static_cast<unsigned char>(s[at + 3]);
}

// The IDAT data inflated by zlib (which checks the stream's own checksum), or "" on failure or
// when a chunk's CRC does not match its type and data.
std::string Inflated(const std::string& png, std::size_t expected) {
    std::string idat;
    for (std::size_t pos = 8; pos + 12 <= png.size();) {
        const std::uint32_t length = BigEndian(png, pos);
        if (pos + 12 + length > png.size()) return "";
        const auto* typeAndData = reinterpret_cast<const Bytef*>(png.data() + pos + 4);
        if (crc32(0, typeAndData, length + 4) != BigEndian(png, pos + 8 + length)) return "";
        if (png.compare(pos + 4, 4, "IDAT") == 0) idat += png.substr(pos + 8, length);
        pos += 12 + length;
    }
    std::string raw(expected + 1, '\0');
    uLongf size = raw.size();
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK)
        return "";
    raw.resize(size);
    return raw;
}

// The rows as PNG's "Up" filter stores them, worked out byte by byte: red, green, blue and,
// with alpha, the top byte.
std::string UpFiltered(const std::vector<std::uint32_t>& pixels, int width, int height, bool alpha) {
    std::string rows;
    for (int y = 0; y < height; ++y) {
        rows += '\x02';
        for (int x = 0; x < width; ++x)
            for (int shift : {16, 8, 0, 24}) {
                if (shift == 24 && !alpha) continue;
                const int here = pixels[static_cast<std::size_t>(y) * width + x] >> shift & 0xFF;
                const int above = y > 0 ? pixels[static_cast<std::size_t>(y - 1) * width + x] >> shift & 0xFF : 0;
                rows += static_cast<char>((here - above) & 0xFF);
            }
    }
    return rows;
}

TEST(PngEncoder, DecodesToThePixelsGivenAtEveryLevelAndSize) {
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 70}, {3, 100}, {700, 70}, {37, 33}, {5, 32}, {12000, 34}};
    for (bool alpha : {false, true})
        for (const auto& [width, height] : sizes)
            for (int level : {0, 1, 6, 9}) {
                SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " level " + std::to_string(level) +
                             (alpha ? " RGBA" : " RGB"));
                const std::vector<std::uint32_t> pixels = Hashed(width, height);
                const std::string png =
                    rt::EncodePng(pixels.data(), width, height, static_cast<std::size_t>(width), level, alpha);
                EXPECT_EQ(png[25], alpha ? 6 : 2) << "colour type";
                const std::string rows = UpFiltered(pixels, width, height, alpha);
                EXPECT_EQ(Inflated(png, rows.size()), rows);
                const rt::Picture back = rt::LoadPictureBytes(png);
                ASSERT_EQ(back.width, width);
                ASSERT_EQ(back.height, height);
                EXPECT_EQ(back.hasAlpha, alpha);
                for (std::size_t i = 0; i < pixels.size(); ++i)
                    ASSERT_EQ(back.pixels[i], alpha ? pixels[i] : 0xFF000000u | (pixels[i] & 0xFFFFFF)) << i;
            }
}

TEST(PngEncoder, SameBytesForEveryThreadCount) {
    const int width = 300, height = 600;  // eight bands, each primed from the one before
    const std::vector<std::uint32_t> pixels = Hashed(width, height);
    for (int level : {1, 6}) {
        std::string one;
        {
            ScopedThreadCount scope(1);
            one = rt::EncodePng(pixels.data(), width, height, width, level);
        }
        for (int threads : {2, 3, 7, 16, 0}) {
            ScopedThreadCount scope(threads);
            EXPECT_EQ(rt::EncodePng(pixels.data(), width, height, width, level), one) << threads << " threads, level " << level;
        }
    }
}

TEST(PngEncoder, ReadsRowsByTheirStride) {
    const int width = 5, height = 40, stride = 8;
    std::vector<std::uint32_t> padded = Hashed(stride, height), packed;
    for (int y = 0; y < height; ++y)
        packed.insert(packed.end(), padded.begin() + y * stride, padded.begin() + y * stride + width);
    EXPECT_EQ(rt::EncodePng(padded.data(), width, height, stride, 1), rt::EncodePng(packed.data(), width, height, width, 1));
}

}  // namespace
}  // namespace scintara::testing
