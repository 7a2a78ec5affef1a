// The draw's row copy: every vector path, with cached and streamed stores, gives the plain
// loop's bytes, and writes nothing beside its rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "runtime/gdi.h"
#include "runtime/opaque_rows_p.h"

namespace scintara::testing {
namespace {

constexpr std::uint32_t kUntouched = 0x5A5A5A5Au;

struct Shape {
    std::size_t columns, rows;
    std::size_t targetOffset, sourceOffset;  // pixels from the buffers' starts (alignment)
    bool flip;                               // walk the source upward
};

// The target after copying `shape` with `copy`, from a source of random words.
std::vector<std::uint32_t> CopiedWith(rt::OpaqueRowsCopy copy, const Shape& s) {
    const std::size_t targetStride = s.columns + 5, sourceStride = s.columns + 3;
    std::vector<std::uint32_t> source(s.sourceOffset + sourceStride * (s.rows + 1));
    std::mt19937 random(static_cast<unsigned>(s.columns * 31 + s.rows));
    for (std::uint32_t& w : source) w = random();
    std::vector<std::uint32_t> target(s.targetOffset + targetStride * (s.rows + 1), kUntouched);
    const std::uint32_t* first = source.data() + s.sourceOffset + (s.flip ? sourceStride * (s.rows - 1) : 0);
    const auto step = static_cast<std::ptrdiff_t>(sourceStride);
    copy({target.data() + s.targetOffset, static_cast<std::ptrdiff_t>(targetStride), first,
          s.flip ? -step : step, s.columns, s.rows});
    return target;
}

TEST(OpaqueRows, EveryPathGivesThePlainBytes) {
    const Shape shapes[] = {
        {0, 3, 0, 0, false},   {1, 1, 1, 0, true},    {7, 2, 3, 1, false},  {8, 3, 0, 0, true},
        {15, 4, 5, 2, true},   {16, 2, 1, 1, false},  {17, 3, 15, 7, true}, {33, 5, 9, 3, true},
        {64, 3, 0, 0, false},  {77, 6, 13, 11, true}, {476, 4, 2, 5, true}, {130, 1, 7, 0, false},
    };
    const std::vector<rt::OpaqueRowsPath>& paths = rt::OpaqueRowsPaths();
    ASSERT_STREQ(paths.front().name, "plain");
    for (const Shape& s : shapes) {
        const std::vector<std::uint32_t> expected = CopiedWith(paths.front().cached, s);
        for (const rt::OpaqueRowsPath& path : paths) {
            EXPECT_EQ(CopiedWith(path.cached, s), expected) << path.name << " cached, " << s.columns << " x " << s.rows;
            EXPECT_EQ(CopiedWith(path.streamed, s), expected) << path.name << " streamed, " << s.columns << " x " << s.rows;
        }
    }
}

TEST(OpaqueRows, PlainPathSetsTheOpaqueByteAndKeepsTheRest) {
    const std::uint32_t source[] = {0x00000000u, 0x12345678u, 0xFFFFFFFFu, 0x7F00FF01u};
    std::uint32_t target[5] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
    rt::OpaqueRowsPaths().front().cached({target, 2, source + 2, -2, 2, 2});
    const std::uint32_t expected[5] = {0xFFFFFFFFu, 0xFF00FF01u, 0xFF000000u, 0xFF345678u, kUntouched};
    EXPECT_TRUE(std::equal(target, target + 5, expected));
}

// Large draws take the streamed stores: a whole picture above the threshold still lands row
// for row, flipped, opaque.
TEST(OpaqueRows, LargeDrawLandsFlippedAndOpaque) {
    constexpr int w = 1500, h = 1500;  // 9 MB
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint32_t>(i * 2654435761u);
    rt::Bitmap image;
    image.Reset(w, h, 0);
    rt::DeviceContext context;
    context.selected = &image;
    rt::BITMAPINFO info{};
    info.bmiHeader = {sizeof(rt::BITMAPINFOHEADER), w, h, 1, 32, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(rt::StretchDIBits(&context, 0, 0, w, h, 0, 0, w, h, bits.data(), &info, 1, rt::SRCCOPY), h);
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 13)
            ASSERT_EQ(image.Row(y)[x], bits[static_cast<std::size_t>(h - 1 - y) * w + x] | 0xFF000000u)
                << x << ", " << y;
}

}  // namespace
}  // namespace scintara::testing
