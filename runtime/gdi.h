// A small stand-in for the platform drawing calls the engine was designed around, over the
// runtime's bitmaps and device contexts: read a bitmap as 32-bit bottom-up rows, report the
// bits per pixel of a context, draw 32-bit rows into a context. Failures are reported as 0.
#pragma once

#include <cstdint>

#include "runtime/bitmap.h"

namespace scintara::rt {

// A drawing context: the bitmap drawing lands in, and the screen's depth.
class DeviceContext {
public:
    Bitmap* selected = nullptr;
    bool failDrawing = false;  // makes every draw into this context fail (for tests)
};

using HBITMAP = Bitmap*;
using HDC = DeviceContext*;

struct BITMAP {
    std::int32_t bmType;
    std::int32_t bmWidth;
    std::int32_t bmHeight;
    std::int32_t bmWidthBytes;
    std::uint16_t bmPlanes;
    std::uint16_t bmBitsPixel;
    void* bmBits;
};

struct BITMAPINFOHEADER {
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight;  // positive: rows bottom-up
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};

struct RGBQUAD {
    std::uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr int BITSPIXEL = 12;
constexpr std::uint32_t SRCCOPY = 0x00CC0020;

// Describes a bitmap; returns the bytes written, 0 on failure.
int GetObjectA(HBITMAP bitmap, int size, BITMAP* description);
// A memory context on the screen; reference must be null. Null on failure.
HDC CreateCompatibleDC(HDC reference);
// Selects a bitmap into a context and returns the one it replaces.
HBITMAP SelectObject(HDC context, HBITMAP bitmap);
int DeleteDC(HDC context);
// BITSPIXEL gives the screen's bits per pixel; other indices give 0.
int GetDeviceCaps(HDC context, int index);
// Reads lines [start, start + lines) of a bitmap (0 = bottom row) as 32-bit pixels, blue,
// green, red and a spare byte of 0, each row biWidth pixels, into bits. Returns the lines read.
int GetDIBits(HDC context, HBITMAP bitmap, std::uint32_t start, std::uint32_t lines, void* bits,
              BITMAPINFO* info, std::uint32_t usage);
// Draws a 32-bit bottom-up source into the context's bitmap at 1:1 (no scaling is supported),
// clipped to the bitmap; a bitmap that defers draws (Bitmap::DefersDraws) shows a whole
// source of its own size instead (Bitmap::Show), which the caller then keeps unchanged.
// Returns the lines drawn, 0 on failure.
int StretchDIBits(HDC context, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                  int ySrc, int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                  std::uint32_t usage, std::uint32_t rop);

}  // namespace scintara::rt
