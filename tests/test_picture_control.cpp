// The shared picture-control behaviour: auto-size, the persistent image and transparency.
#include <gtest/gtest.h>

#include "runtime/headless.h"

namespace scintara::rt {
namespace {

TEST(PictureControl, AutoSizeTakesThePictureSizeInTwipsAndPaintsIt) {
    HeadlessHost host;
    host.screen.twipsPerPixelX = 12;
    host.screen.twipsPerPixelY = 15;
    ScopedHost scope(host);
    HeadlessWindow window;
    HeadlessPictureBox box(window);
    box.SetBackColor(0x00302010);  // 0x00BBGGRR
    // Opaque, fully transparent and half transparent pixels.
    box.SetPicture(Picture{3, 1, {0xFF0A0B0Cu, 0x00FFFFFFu, 0x80FF0000u}});
    EXPECT_EQ(box.Width(), 36.0f);
    EXPECT_EQ(box.Height(), 15.0f);
    ASSERT_EQ(box.Image().Width(), 3);
    EXPECT_EQ(box.Image().Row(0)[0], 0xFF0A0B0Cu);
    EXPECT_EQ(box.Image().Row(0)[1], 0xFF102030u);  // the background shows through
    // red: (255·128 + 0x10·127 + 127) / 255 = 136; green (0x20·127 + 127) / 255 = 16; blue 24
    EXPECT_EQ(box.Image().Row(0)[2], 0xFF881018u);
    // An empty picture keeps the size and the image.
    box.SetPicture(Picture{});
    EXPECT_EQ(box.Width(), 36.0f);
    EXPECT_EQ(box.Image().Row(0)[0], 0xFF0A0B0Cu);
}

// Pixels that the size does not account for are refused by the constructor and, for a picture
// assembled field by field, by SetPicture, which then keeps the picture it had.
TEST(PictureControl, PixelsMustMatchTheSize) {
    auto raisesInvalidPicture = [](auto call) {
        try {
            call();
        } catch (const RuntimeError& e) {
            return e.Number() == ErrorNumber::InvalidPicture;
        }
        return false;
    };
    const struct {
        const char* name;
        int width, height;
        std::size_t count;
    } mismatches[] = {{"64 x 64 from one pixel", 64, 64, 1}, {"one too many", 2, 3, 7},
                      {"one too few", 2, 3, 5}, {"empty size with pixels", 0, 3, 3},
                      {"negative size with pixels", -2, -3, 6}};
    HeadlessHost host;
    ScopedHost scope(host);
    HeadlessWindow window;
    HeadlessPictureBox box(window);
    box.SetPicture(Picture{1, 1, {0xFF010203u}});
    for (const auto& m : mismatches) {
        const std::vector<std::uint32_t> pixels(m.count, 0xFFFFFFFFu);
        EXPECT_TRUE(raisesInvalidPicture([&] { Picture{m.width, m.height, pixels}; })) << m.name;
        Picture assembled;
        assembled.width = m.width;
        assembled.height = m.height;
        assembled.pixels = pixels;
        EXPECT_TRUE(raisesInvalidPicture([&] { box.SetPicture(assembled); })) << m.name;
        EXPECT_EQ(box.Image().Row(0)[0], 0xFF010203u) << m.name;
    }
    EXPECT_FALSE(raisesInvalidPicture([] { Picture{0, 0, {}}; }));
    EXPECT_FALSE(raisesInvalidPicture([] { Picture{2, 1, {1u, 2u}}; }));
}

}  // namespace
}  // namespace scintara::rt
