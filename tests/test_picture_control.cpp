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

}  // namespace
}  // namespace scintara::rt
