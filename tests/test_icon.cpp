// The window icon file: 1078 bytes, two 16-colour images of 32 x 32 and 16 x 16, laid out as
// an icon directory and two icon bitmaps; Qt reads both; the generator makes exactly this file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include "temp_folder.h"

namespace {

const std::string kIconPath = std::string(SCINTARA_SOURCE_DIR) + "/app/scintara.ico";

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned U16(const std::vector<std::uint8_t>& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
unsigned U32(const std::vector<std::uint8_t>& b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

TEST(Icon, DirectoryAndBitmapsHaveTheStatedForm) {
    const std::vector<std::uint8_t> icon = ReadFile(kIconPath);
    ASSERT_EQ(icon.size(), 1078u);
    EXPECT_EQ(U16(icon, 0), 0u);  // reserved
    EXPECT_EQ(U16(icon, 2), 1u);  // icon
    ASSERT_EQ(U16(icon, 4), 2u);  // images
    // Size, bytes and offset of each image: header 40, palette 64, 4-bit rows, 1-bit mask rows
    // padded to 32 bits.
    const struct { unsigned size, bytes, offset; } images[] = {
        {32, 40 + 64 + 32 * 16 + 32 * 4, 38}, {16, 40 + 64 + 16 * 8 + 16 * 4, 38 + 744}};
    for (unsigned i = 0; i < 2; ++i) {
        const std::size_t entry = 6 + 16 * i;
        const auto& image = images[i];
        EXPECT_EQ(icon[entry], image.size);
        EXPECT_EQ(icon[entry + 1], image.size);
        EXPECT_EQ(icon[entry + 2], 16u);  // colours
        EXPECT_EQ(U16(icon, entry + 4), 1u);  // planes
        EXPECT_EQ(U16(icon, entry + 6), 4u);  // bits per pixel
        EXPECT_EQ(U32(icon, entry + 8), image.bytes);
        ASSERT_EQ(U32(icon, entry + 12), image.offset);
        const std::size_t header = image.offset;
        EXPECT_EQ(U32(icon, header), 40u);
        EXPECT_EQ(U32(icon, header + 4), image.size);
        EXPECT_EQ(U32(icon, header + 8), 2 * image.size);  // colour and mask halves
        EXPECT_EQ(U16(icon, header + 12), 1u);
        EXPECT_EQ(U16(icon, header + 14), 4u);
    }
    EXPECT_EQ(images[1].offset + images[1].bytes, icon.size());
}

TEST(Icon, QtReadsBothImages) {
    QImageReader reader(QString::fromStdString(kIconPath), "ico");
    ASSERT_EQ(reader.imageCount(), 2);
    std::vector<QSize> sizes;
    do {
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        sizes.push_back(image.size());
    } while (reader.jumpToNextImage());
    EXPECT_EQ(sizes, (std::vector<QSize>{QSize(32, 32), QSize(16, 16)}));
}

#ifdef SCINTARA_MAKE_ICON_PATH
TEST(Icon, GeneratorMakesTheCommittedFileAndTheViewerEmbedsIt) {
    const scintara::testing::TempFolder folder;  // of its own, so that test runs at the same time never share the file
    const std::string made = folder.File("scintara-made.ico");
    ASSERT_EQ(std::system((std::string(SCINTARA_MAKE_ICON_PATH) + " " + made).c_str()), 0);
    const std::vector<std::uint8_t> committed = ReadFile(kIconPath);
    EXPECT_EQ(ReadFile(made), committed);

    QFile embedded(":/scintara.ico");
    ASSERT_TRUE(embedded.open(QIODevice::ReadOnly));
    const QByteArray bytes = embedded.readAll();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), committed);
}
#endif

}  // namespace
