// Pictures loaded for the store: decoded into a block the engine's store takes over. They must
// be the pictures the plain load gives (or fail with its error), and binding one into a control
// that defers draws must make no store of its own and leave the bytes a plain binding leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <utility>

#include "engine/clsASMpic.h"
#include "runtime/errors.h"
#include "runtime/headless.h"
#include "runtime/qt/picture_files_p.h"
#include "tests/picture_file_fixtures.h"

namespace scintara::testing {
namespace {

// The picture's words, wherever they are kept; or the load's error number.
struct Loaded {
    std::vector<std::uint32_t> words;
    int width = 0, height = 0;
    bool hasAlpha = false;
    int error = 0;
    bool inBlock = false;
    bool operator==(const Loaded& o) const {
        return words == o.words && width == o.width && height == o.height && hasAlpha == o.hasAlpha && error == o.error;
    }
};

// The bytes loaded as they are, or (with `folder`) from a file that holds them.
Loaded Load(const std::string& bytes, bool forStore, TempFolder* folder = nullptr) {
    Loaded out;
    try {
        const rt::LoadOptions options{.forStore = forStore};
        const rt::Picture picture = folder != nullptr ? rt::LoadPictureFileWith(folder->Write("picture", bytes), options)
                                                      : rt::LoadPictureBytes(bytes, options);
        EXPECT_TRUE(picture.SizeMatches());
        out.words.assign(picture.Words(), picture.Words() + picture.Count());
        out.width = picture.width;
        out.height = picture.height;
        out.hasAlpha = picture.hasAlpha;
        out.inBlock = !picture.storeBlock.empty();
    } catch (const rt::RuntimeError& e) {
        out.error = static_cast<int>(e.Number());
    }
    return out;
}

QImage WithAlpha(int width, int height) {
    QImage image = PatternImage(width, height).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, (image.pixel(x, y) & 0x00FFFFFFu) | (x * 40u % 256) << 24);
    return image;
}

std::string Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

TEST(StoreBlockLoad, GivesThePlainLoadsPicturesAndErrors) {
    const std::string png = EncodePattern(30, 20, "png");
    const std::string jpg = EncodePattern(30, 20, "jpg");
    const std::pair<const char*, std::string> rows[] = {
        {"png", png},
        {"bmp", EncodePattern(31, 17, "bmp")},
        {"jpeg", jpg},
        {"progressive jpeg", EncodePattern(30, 20, "jpg", true)},
        {"ppm", EncodePattern(9, 4, "ppm")},
        {"tiff", EncodePattern(12, 7, "tiff")},
        {"webp", EncodePattern(12, 7, "webp")},
        {"webp with alpha", Encoded(WithAlpha(13, 6), "webp")},
        {"tiff with alpha", Encoded(WithAlpha(13, 6), "tiff")},
        {"palette png", Encoded(PatternImage(11, 5).convertToFormat(QImage::Format_Indexed8), "png")},
        {"cut tiff", EncodePattern(12, 7, "tiff").substr(0, 60)},
        {"png with alpha", Encoded(WithAlpha(13, 6), "png")},
        {"grey png", Encoded(PatternImage(11, 5).convertToFormat(QImage::Format_Grayscale8), "png")},
        {"16-bit png", Encoded(PatternImage(11, 5).convertToFormat(QImage::Format_RGBA64), "png")},
        {"palette tiff", PaletteTiff(6, 5)},
        {"gif", GreyGif(40, 30)},
        {"run-length bmp", RunLengthBmp(6, 3)},

        {"cut png", png.substr(0, png.size() * 9 / 10)},
        {"cut jpeg", jpg.substr(0, jpg.size() * 9 / 10)},
        {"not a picture", "this is not a picture\n"},
    };
    std::vector<std::pair<std::string, std::string>> cases(std::begin(rows), std::end(rows));
    // Every orientation, turned while the pixels move into the block, as the codecs' own turn.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string o = std::to_string(orientation);
        cases.push_back({"jpeg turned " + o, JpegWithOrientation(9, 5, orientation)});
        cases.push_back({"png turned " + o, PngWithOrientation(9, 5, orientation)});
        cases.push_back({"tiff turned " + o, TiffWithOrientation(7, 4, orientation)});
        cases.push_back({"webp turned " + o, WebpWithOrientation(7, 4, orientation)});
    }
    TempFolder folder;
    for (const auto& [name, bytes] : cases) {
        const Loaded plain = Load(bytes, false), forStore = Load(bytes, true), fromFile = Load(bytes, true, &folder);
        EXPECT_EQ(forStore, plain) << name;
        EXPECT_EQ(fromFile, plain) << name << " from a file";
        EXPECT_EQ(forStore.inBlock, forStore.error == 0) << name;
        EXPECT_EQ(fromFile.inBlock, fromFile.error == 0) << name;
        EXPECT_FALSE(plain.inBlock) << name;
    }
}

// A store-block picture bound to a control that defers draws, beside the same picture bound the
// plain way.
struct Bound {
    explicit Bound(bool forStore) : box(window) {
        box.SetDefersDraws(forStore);
        picture = rt::LoadPictureBytes(EncodePattern(37, 23, "png"), {.forStore = forStore});
        block = picture.storeBlock.data();
        box.SetPicture(std::move(picture));
        engine.emplace();
        engine->PictureBox(box);
    }
    rt::Picture picture;
    const std::uint8_t* block;
    rt::HeadlessWindow window{"Test window"};
    rt::HeadlessPictureBox box;
    std::optional<clsASMpic> engine;
};

TEST(StoreBlockLoad, BindingTakesTheBlockOverAsTheStore) {
    rt::HeadlessHost host;
    rt::ScopedHost scope(host);
    Bound plain(false), taken(true);
    ASSERT_EQ(taken.engine->Store(), plain.engine->Store());
    // No store of its own: the block is the store, and the control shows copy 3 from it.
    EXPECT_EQ(taken.engine->Store().data(), taken.block);
    const std::size_t copy = taken.engine->Store().size() / 3;
    EXPECT_EQ(taken.box.ShownRows(), taken.engine->Store().data() + 2 * copy);
    EXPECT_EQ(plain.box.ShownRows(), nullptr);

    // Effects and history move what the control shows between copies, never into pixels of
    // its own, while some copy holds them.
    for (Bound* b : {&plain, &taken}) {
        b->engine->ASM_PalEffects(0);
        b->engine->ASM_PixelEffects(1, 2);
        b->engine->AutoDraw(rt::kFalse);
        b->engine->ASM_Rotate(30, rt::kTrue, rt::kFalse);
        b->engine->UndoLastDontDraw();
        b->engine->ASM_PalEffects(3);
    }
    ASSERT_EQ(taken.engine->Store(), plain.engine->Store());
    EXPECT_EQ(taken.box.ShownRows(), taken.engine->Store().data() + 2 * copy);

    // Ending the engine hands the store's memory to the control, whose image is then what the
    // plain control holds, made its own in place.
    plain.engine.reset();
    taken.engine.reset();
    const rt::Bitmap& shown = std::as_const(taken.box).Image();
    const rt::Bitmap& expected = std::as_const(plain.box).Image();
    ASSERT_EQ(shown.Width(), expected.Width());
    EXPECT_TRUE(std::equal(shown.Data(), shown.Data() + 37 * 23, expected.Data()));
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(shown.Data()), taken.block + 2 * copy);
}

}  // namespace
}  // namespace scintara::testing
