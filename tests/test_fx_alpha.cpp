// scintara-fx keeps a picture's alpha by one rule: the colours are the engine's bytes for the
// opaque picture; alpha stays as it is through effects that change each pixel on its own (and
// edges, relief), moves with its pixels through blur, rotation and the magnifier, and is 0
// where no source pixel covers the result. The expected alpha is worked out by hand from the
// effects' own geometry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fx_fixture.h"
#include "runtime/qt/picture_files_p.h"
#include "runtime/qt/png_encoder_p.h"

namespace scintara::testing {
namespace {

constexpr int kWidth = 6, kHeight = 4;

using Plane = std::vector<std::vector<int>>;  // [row from the top][column]

// Colours that vary in every channel, alpha from 0 to 255 in uneven steps.
std::uint32_t InputPixel(int row, int column) {
    const std::uint32_t alpha = (row * kWidth + column) * 11 % 256;
    return alpha << 24 | static_cast<std::uint32_t>(column * 40 + 10) << 16 | static_cast<std::uint32_t>(row * 60 + 5) << 8 |
           static_cast<std::uint32_t>((row + column) * 20);
}

Plane InputAlpha() {
    Plane plane(kHeight, std::vector<int>(kWidth));
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c) plane[r][c] = static_cast<int>(InputPixel(r, c) >> 24);
    return plane;
}

// The mean of two bytes, rounded to nearest with ties to the even one.
int Mean(int a, int b) {
    const int sum = a + b, half = sum / 2;
    return half + (sum & half & 1);
}

Plane Mapped(const std::function<int(int row, int column)>& alphaAt) {
    Plane plane(kHeight, std::vector<int>(kWidth));
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c) plane[r][c] = alphaAt(r, c);
    return plane;
}

class FxAlpha : public Fx {
protected:
    void SetUp() override {
        Fx::SetUp();
        std::vector<std::uint32_t> pixels, opaque;
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c) {
                pixels.push_back(InputPixel(r, c));
                opaque.push_back(InputPixel(r, c) | 0xFF000000u);
            }
        Write("rgba.png", rt::EncodePng(pixels.data(), kWidth, kHeight, kWidth, 1, true));
        Write("opaque.png", rt::EncodePng(opaque.data(), kWidth, kHeight, kWidth, 1, false));
    }

    rt::Picture Picture(const std::string& file) const { return rt::LoadPictureBytes(Read(file)); }

    static Plane AlphaOf(const rt::Picture& picture) {
        return Mapped([&](int r, int c) { return static_cast<int>(picture.pixels[r * picture.width + c] >> 24); });
    }
};

TEST_F(FxAlpha, EachFamilyCarriesAlphaByTheRule) {
    const Plane in = InputAlpha();
    const Plane kept = in;
    // 180 degrees, nearest, about the default centre of an even picture: pixel (x, y) takes
    // (W - x, H - y); column W and row H (kernel numbering, row H the top) are uncovered.
    const Plane turned = Mapped([&](int r, int c) { return r == 0 || c == kWidth - 1 ? 0 : in[kHeight - r][kWidth - 2 - c]; });
    const struct {
        std::string statements;
        Plane alpha;
    } rows[] = {
        {"'ASM_PalEffects(Invert)'", kept},
        {"'ASM_PalEffects(brighten, 40)' 'ASM_IncrementalPalEffects(noise, 3)'", kept},
        {"'ASM_ColorXEffects(horizontal_lines, 0, 2)' 'ASM_ColorXEffects(glow_lens, 0, 1)'", kept},
        {"'ASM_PixelEffects(edge_detect)' 'ASM_PixelEffects(relief)' 'ASM_PixelEffects(diagonal_edge)'", kept},
        // Blur 1: columns 2 .. W-1 (kernel numbering) take the mean of their side neighbours,
        // rounded, ties to even.
        {"'ASM_PixelEffects(blur, 1)'",
         Mapped([&](int r, int c) { return c == 0 || c == kWidth - 1 ? in[r][c] : Mean(in[r][c - 1], in[r][c + 1]); })},
        {"'ASM_Rotate(180)'", turned},
        {"'ASM_Magnify(1)'", kept},
        // Half size about (3, 2): column 1 maps to column -1, outside.
        {"'ASM_Magnify(0.5)' 'ASM_Magnify(1)' UndoLast",
         Mapped([&](int, int c) { return c == 0 ? 0 : -1; })},
        // History: the backup holds the alpha of the picture before the last effect.
        {"'ASM_PixelEffects(blur, 1)' UndoLast", kept},
        {"'ASM_Rotate(180, false, false)' 'ASM_PalEffects(11)' UndoLast", turned},
        {"'ASM_Rotate(180)' ResetPic", kept},
        {"AutoDraw=false 'ASM_Rotate(180)'", kept},  // not drawn: OUTPUT shows the picture before it
        {"AutoDraw=false 'ASM_Rotate(180)' DrawNow", turned},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.statements);
        const FxResult rgba = RunFx("--quiet rgba.png out.png " + row.statements);
        ASSERT_EQ(rgba.status, 0) << rgba.err;
        ASSERT_EQ(RunFx("--quiet opaque.png colours.png " + row.statements).status, 0);
        const std::string png = Read("out.png");
        EXPECT_EQ(png[25], 6) << "an RGBA PNG";
        const rt::Picture out = Picture("out.png"), colours = Picture("colours.png");
        ASSERT_EQ(out.pixels.size(), colours.pixels.size());
        for (std::size_t i = 0; i < out.pixels.size(); ++i)
            EXPECT_EQ(out.pixels[i] & 0xFFFFFFu, colours.pixels[i] & 0xFFFFFFu) << "colours of pixel " << i;
        const Plane alpha = AlphaOf(out);
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c)
                if (row.alpha[r][c] >= 0) {
                    EXPECT_EQ(alpha[r][c], row.alpha[r][c]) << "alpha at row " << r << ", column " << c;
                }
    }
}

TEST_F(FxAlpha, AnOpaquePictureStaysOpaqueThroughTheBlur) {
    std::vector<std::uint32_t> opaque(kWidth * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i) opaque[i] = 0xFF000000u | InputPixel(i / kWidth, i % kWidth);
    Write("opaque-rgba.png", rt::EncodePng(opaque.data(), kWidth, kHeight, kWidth, 1, true));
    ASSERT_EQ(RunFx("opaque-rgba.png out.png blur:8 blur:1 blur:4").status, 0);
    for (std::uint32_t pixel : Picture("out.png").pixels) EXPECT_EQ(pixel >> 24, 0xFFu);
}

TEST_F(FxAlpha, FormatsWithoutAlphaFlattenWithAWarning) {
    const FxResult jpeg = RunFx("rgba.png out.jpg 'ASM_PalEffects(11)'");
    EXPECT_EQ(jpeg.status, 0);
    EXPECT_EQ(jpeg.err, "scintara-fx: warning: rgba.png has transparent pixels and JPEG has no alpha channel: OUTPUT "
                        "shows them on the background colour (--back-color)\n");
    // What a format without alpha gets is the picture on the background, as before.
    ASSERT_EQ(RunFx("rgba.png flat.ppm").status, 0);
    const rt::Picture flat = Picture("flat.ppm");
    const std::uint32_t pixel = InputPixel(0, 0);  // alpha 0: the background alone
    EXPECT_EQ(pixel >> 24, 0u);
    EXPECT_EQ(flat.pixels[0], 0xFFC0C0C0u);
    // A picture without alpha stays without; one whose alpha is all opaque keeps its channel.
    ASSERT_EQ(RunFx("opaque.png rgb.png 'ASM_Rotate(180)'").status, 0);
    EXPECT_EQ(Read("rgb.png")[25], 2);
    std::vector<std::uint32_t> opaque(kWidth * kHeight, 0xFF102030u);
    Write("opaque-rgba.png", rt::EncodePng(opaque.data(), kWidth, kHeight, kWidth, 1, true));
    const FxResult turned = RunFx("opaque-rgba.png turned.tif 'ASM_Rotate(180)'");
    EXPECT_EQ(turned.err, "");
    const rt::Picture tiff = Picture("turned.tif");
    EXPECT_TRUE(tiff.hasAlpha);
    EXPECT_EQ(tiff.pixels[0] >> 24, 0u) << "the uncovered top row is transparent";
    EXPECT_EQ(tiff.pixels[kWidth + 1], 0xFF102030u);
}

}  // namespace
}  // namespace scintara::testing
