// Writes the viewer's window icon: an icon file of 1078 bytes with two 16-colour images,
// 32 x 32 and 16 x 16, of a glowing lens over a small landscape.
//
//   make_icon OUTPUT.ico
//
// Each image is stored as an icon bitmap: a BITMAPINFOHEADER of doubled height, the 16-entry
// palette, the 4-bit colour rows and the 1-bit mask rows, both bottom-up and padded to 32 bits.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// The 16 colours, as blue, green, red, 0.
constexpr std::uint8_t kPalette[16][4] = {
    {0, 0, 0, 0},       {0, 0, 128, 0},     {0, 128, 0, 0},     {0, 128, 128, 0},
    {128, 0, 0, 0},     {128, 0, 128, 0},   {128, 128, 0, 0},   {192, 192, 192, 0},
    {128, 128, 128, 0}, {0, 0, 255, 0},     {0, 255, 0, 0},     {0, 255, 255, 0},
    {255, 0, 0, 0},     {255, 0, 255, 0},   {255, 255, 0, 0},   {255, 255, 255, 0}};
enum Colour : std::uint8_t { Black = 0, DarkRed = 1, Green = 2, Olive = 3, Navy = 4, Grey = 8,
                             Red = 9, Yellow = 11, Blue = 12, White = 15 };

// The colour of pixel (x, y), counted from the top-left, in an image of size x size pixels.
std::uint8_t ColourAt(int x, int y, int size) {
    if (x == 0 || y == 0 || x == size - 1 || y == size - 1) return Black;
    const double c = (size - 1) / 2.0;
    const double r = std::hypot(x - c, y - c) / (size / 2.0);  // 1 at the lens's rim
    if (r < 0.30) return White;
    if (r < 0.55) return Yellow;
    if (r < 0.72) return Red;
    if (r < 0.80) return DarkRed;
    if (y < size * 5 / 8) return Blue;
    return (x + y) % 4 == 0 ? Olive : Green;
}

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back(v >> 8 & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, unsigned v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

int RowBytes(int size, int bitsPerPixel) { return (size * bitsPerPixel + 31) / 32 * 4; }
int ImageBytes(int size) { return 40 + 64 + size * (RowBytes(size, 4) + RowBytes(size, 1)); }

void PutImage(std::vector<std::uint8_t>& out, int size) {
    Put32(out, 40);
    Put32(out, size);
    Put32(out, 2 * size);  // colour rows and mask rows
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, 0);
    Put32(out, size * (RowBytes(size, 4) + RowBytes(size, 1)));
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    for (const auto& entry : kPalette) out.insert(out.end(), entry, entry + 4);
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(RowBytes(size, 4), 0);
        for (int x = 0; x < size; ++x)
            row[x / 2] |= static_cast<std::uint8_t>(ColourAt(x, y, size) << (x % 2 == 0 ? 4 : 0));
        out.insert(out.end(), row.begin(), row.end());
    }
    // Every pixel is opaque: the mask is all zero.
    out.insert(out.end(), static_cast<std::size_t>(size) * RowBytes(size, 1), 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.ico\n");
        return 1;
    }
    const int sizes[] = {32, 16};
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);  // an icon, not a cursor
    Put16(out, 2);
    unsigned offset = 6 + 16 * 2;
    for (int size : sizes) {
        out.push_back(static_cast<std::uint8_t>(size));
        out.push_back(static_cast<std::uint8_t>(size));
        out.push_back(16);  // colours
        out.push_back(0);
        Put16(out, 1);  // planes
        Put16(out, 4);  // bits per pixel
        Put32(out, ImageBytes(size));
        Put32(out, offset);
        offset += ImageBytes(size);
    }
    for (int size : sizes) PutImage(out, size);
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() ||
        std::fclose(file) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
